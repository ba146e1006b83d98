#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <memory>

struct evp_pkey_st;

// An RSA key pair, signing RS256 (RSASSA-PKCS1-v1_5 with SHA-256) and publishing its public
// half as a JSON web key. The private key leaves the object only as PEM, for its owner to keep.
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
    // The JSON web key thumbprint (RFC 7638, SHA-256, base64url): the same for the same key.
    QString thumbprint() const;

    // The private key as unencrypted PKCS #8 PEM; empty for an invalid key.
    QByteArray privateKeyPem() const;
    // The key of privateKeyPem(); an invalid key for anything but an unencrypted RSA key of at
    // least DefaultBits.
    static RsaSigningKey fromPrivateKeyPem(const QByteArray &pem);

private:
    struct Adopt
    {
    };
    RsaSigningKey(Adopt, evp_pkey_st *key);

    struct KeyDeleter
    {
        void operator()(evp_pkey_st *key) const;
    };
    QByteArray bigNumberParameter(const char *name) const;

    std::unique_ptr<evp_pkey_st, KeyDeleter> m_key;
};
