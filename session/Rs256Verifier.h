#pragma once

#include <QByteArray>

#include <memory>

struct evp_pkey_st;

// Checks RS256 signatures (RSASSA-PKCS1-v1_5 with SHA-256) with a public RSA key given by its
// modulus and exponent as big-endian unsigned bytes, as a JSON web key carries them. A key
// whose exponent is even or below 3 is no RSA key and is refused (hasKey() is false).
class Rs256Verifier
{
public:
    // Keys shorter than this are refused: they no longer protect a signature.
    static constexpr int MinimumKeyBits = 2048;

    Rs256Verifier(const QByteArray &modulus, const QByteArray &exponent);
    ~Rs256Verifier();
    Rs256Verifier(const Rs256Verifier &) = delete;
    Rs256Verifier &operator=(const Rs256Verifier &) = delete;

    bool hasKey() const { return m_key != nullptr; }
    int keyBits() const;

    // The signing input is headerPart "." payloadPart, exactly as they stand in the token.
    bool verify(const QByteArray &headerPart, const QByteArray &payloadPart,
                const QByteArray &signature) const;

private:
    struct KeyDeleter
    {
        void operator()(evp_pkey_st *key) const;
    };
    std::unique_ptr<evp_pkey_st, KeyDeleter> m_key;
};
