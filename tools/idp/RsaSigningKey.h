#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <memory>

struct evp_pkey_st;

// An RSA key pair generated in memory, signing RS256 (RSASSA-PKCS1-v1_5 with SHA-256) and
// publishing its public half as a JSON web key. The private key never leaves the object.
class RsaSigningKey
{
public:
    static constexpr int DefaultBits = 2048;
    static constexpr unsigned long DefaultPublicExponent = 65537;

    explicit RsaSigningKey(int bits = DefaultBits,
                           unsigned long publicExponent = DefaultPublicExponent);
    ~RsaSigningKey();
    RsaSigningKey(RsaSigningKey &&other) noexcept;
    RsaSigningKey &operator=(RsaSigningKey &&other) noexcept;
    RsaSigningKey(const RsaSigningKey &) = delete;
    RsaSigningKey &operator=(const RsaSigningKey &) = delete;

    bool isValid() const { return m_key != nullptr; }
    // Big-endian unsigned bytes.
    QByteArray modulus() const;
    QByteArray exponent() const;

    QByteArray sign(const QByteArray &data) const;
    bool verify(const QByteArray &data, const QByteArray &signature) const;

    // {"kty":"RSA","use":"sig","alg":"RS256","kid":kid,"n":...,"e":...}
    QJsonObject publicJwk(const QString &kid) const;
    // "header.payload.signature", each part base64url without padding.
    QByteArray signCompact(const QJsonObject &header, const QJsonObject &payload) const;

private:
    struct KeyDeleter
    {
        void operator()(evp_pkey_st *key) const;
    };
    QByteArray bigNumberParameter(const char *name) const;

    std::unique_ptr<evp_pkey_st, KeyDeleter> m_key;
};
