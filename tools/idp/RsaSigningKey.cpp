/*
 * Holds one OpenSSL key in an owning handle, makes it either by generating a fresh RSA pair or by
 * reading PEM, and uses it to sign and verify SHA-256 digests. The public modulus and exponent are
 * read back as raw bytes, base64url-encoded, and used for the published JSON web key and for the
 * thumbprint that names the key. Each operation checks the handle first and answers with empty
 * bytes or false when it is null. A failed generation or read therefore leaves an object whose
 * isValid() is false; nothing is thrown.
 */
#include "RsaSigningKey.h"

#include "session/JsonWebToken.h"

#include <QCryptographicHash>
#include <QJsonDocument>

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

namespace {

// These deleters let unique_ptr free each OpenSSL object on every early return below.
struct MdCtxDeleter
{
    void operator()(EVP_MD_CTX *context) const { EVP_MD_CTX_free(context); }
};
using MdContext = std::unique_ptr<EVP_MD_CTX, MdCtxDeleter>;
struct PkeyCtxDeleter
{
    void operator()(EVP_PKEY_CTX *context) const { EVP_PKEY_CTX_free(context); }
};
struct BnDeleter
{
    void operator()(BIGNUM *number) const { BN_free(number); }
};
struct BioDeleter
{
    void operator()(BIO *bio) const { BIO_free(bio); }
};
using Bio = std::unique_ptr<BIO, BioDeleter>;

// Refuses to ask for a pass phrase: the key is kept unencrypted, and nobody is there to type.
int noPassphrase(char *, int, int, void *)
{
    // Returning zero as the pass phrase length makes an encrypted PEM fail to read, so
    // fromPrivateKeyPem yields an invalid key instead of waiting for input.
    return 0;
}

} // namespace

void RsaSigningKey::KeyDeleter::operator()(evp_pkey_st *key) const
{
    EVP_PKEY_free(key);
}

RsaSigningKey::RsaSigningKey(int bits, unsigned long publicExponent)
{
    const std::unique_ptr<EVP_PKEY_CTX, PkeyCtxDeleter> context(
        EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr));
    const std::unique_ptr<BIGNUM, BnDeleter> exponent(BN_new());
    EVP_PKEY *key = nullptr;
    // The chain stops at the first call that does not return 1. key is only set by a successful
    // EVP_PKEY_generate, so on any failure m_key stays null.
    if (context && exponent && BN_set_word(exponent.get(), publicExponent) == 1
        && EVP_PKEY_keygen_init(context.get()) == 1
        && EVP_PKEY_CTX_set_rsa_keygen_bits(context.get(), bits) == 1
        && EVP_PKEY_CTX_set1_rsa_keygen_pubexp(context.get(), exponent.get()) == 1
        && EVP_PKEY_generate(context.get(), &key) == 1) {
        // m_key now owns the generated key and frees it through KeyDeleter.
        m_key.reset(key);
    }
}

// The empty Adopt tag keeps this constructor apart from the public (bits, exponent) one. It takes
// ownership of key, which may be null and then gives an invalid object.
RsaSigningKey::RsaSigningKey(Adopt, evp_pkey_st *key)
    : m_key(key)
{ }

RsaSigningKey::~RsaSigningKey() = default;
RsaSigningKey::RsaSigningKey(RsaSigningKey &&other) noexcept = default;
RsaSigningKey &RsaSigningKey::operator=(RsaSigningKey &&other) noexcept = default;

QByteArray RsaSigningKey::bigNumberParameter(const char *name) const
{
    BIGNUM *number = nullptr;
    if (!m_key || EVP_PKEY_get_bn_param(m_key.get(), name, &number) != 1)
        return {};
    // BN_num_bytes gives the minimal big-endian length with no leading zero byte; an exponent of
    // 65537 becomes the three bytes 01 00 01.
    QByteArray bytes(BN_num_bytes(number), Qt::Uninitialized);
    BN_bn2bin(number, reinterpret_cast<unsigned char *>(bytes.data()));
    // EVP_PKEY_get_bn_param hands out a new BIGNUM, so it is freed here once copied.
    BN_free(number);
    return bytes;
}

QByteArray RsaSigningKey::modulus() const
{
    return bigNumberParameter(OSSL_PKEY_PARAM_RSA_N);
}

QByteArray RsaSigningKey::exponent() const
{
    return bigNumberParameter(OSSL_PKEY_PARAM_RSA_E);
}

QByteArray RsaSigningKey::sign(const QByteArray &data) const
{
    const MdContext context(EVP_MD_CTX_new());
    size_t length = 0;
    // The first EVP_DigestSignFinal call, with a null buffer, only reports the largest signature
    // length to allocate.
    if (!m_key || !context
        || EVP_DigestSignInit(context.get(), nullptr, EVP_sha256(), nullptr, m_key.get()) != 1
        || EVP_DigestSignUpdate(context.get(), data.constData(), size_t(data.size())) != 1
        || EVP_DigestSignFinal(context.get(), nullptr, &length) != 1) {
        return {};
    }
    QByteArray signature(int(length), Qt::Uninitialized);
    if (EVP_DigestSignFinal(context.get(), reinterpret_cast<unsigned char *>(signature.data()),
                            &length)
        != 1) {
        return {};
    }
    // The second call stores the real length, which may be below the reported maximum, so the
    // extra bytes are cut.
    signature.truncate(int(length));
    return signature;
}

bool RsaSigningKey::verify(const QByteArray &data, const QByteArray &signature) const
{
    const MdContext context(EVP_MD_CTX_new());
    // Any failed step, including a signature of the wrong length or content, ends in false.
    return m_key && context
        && EVP_DigestVerifyInit(context.get(), nullptr, EVP_sha256(), nullptr, m_key.get()) == 1
        && EVP_DigestVerifyUpdate(context.get(), data.constData(), size_t(data.size())) == 1
        && EVP_DigestVerifyFinal(context.get(),
                                 reinterpret_cast<const unsigned char *>(signature.constData()),
                                 size_t(signature.size()))
        == 1;
}

QJsonObject RsaSigningKey::publicJwk(const QString &kid) const
{
    return QJsonObject{
        {QStringLiteral("kty"), QStringLiteral("RSA")},
        {QStringLiteral("use"), QStringLiteral("sig")},
        {QStringLiteral("alg"), QStringLiteral("RS256")},
        {QStringLiteral("kid"), kid},
        {QStringLiteral("n"), QString::fromLatin1(JsonWebToken::encodeBase64Url(modulus()))},
        {QStringLiteral("e"), QString::fromLatin1(JsonWebToken::encodeBase64Url(exponent()))},
    };
}

QByteArray RsaSigningKey::signCompact(const QJsonObject &header, const QJsonObject &payload) const
{
    // The signed bytes are the two encoded parts joined by a dot. A verifier must rebuild exactly
    // these bytes, as handleEndSession does from the token's own parts.
    const QByteArray signingInput
        = JsonWebToken::encodeBase64Url(QJsonDocument(header).toJson(QJsonDocument::Compact)) + '.'
        + JsonWebToken::encodeBase64Url(QJsonDocument(payload).toJson(QJsonDocument::Compact));
    return signingInput + '.' + JsonWebToken::encodeBase64Url(sign(signingInput));
}

QString RsaSigningKey::thumbprint() const
{
    if (!m_key)
        return QString();
    // The required members in lexicographic order, no white space: what a compact document of
    // this object is.
    const QJsonObject members{
        {QStringLiteral("e"), QString::fromLatin1(JsonWebToken::encodeBase64Url(exponent()))},
        {QStringLiteral("kty"), QStringLiteral("RSA")},
        {QStringLiteral("n"), QString::fromLatin1(JsonWebToken::encodeBase64Url(modulus()))},
    };
    // The hash covers the compact document's bytes, so the same modulus and exponent always give
    // the same thumbprint.
    return QString::fromLatin1(JsonWebToken::encodeBase64Url(QCryptographicHash::hash(
        QJsonDocument(members).toJson(QJsonDocument::Compact), QCryptographicHash::Sha256)));
}

QByteArray RsaSigningKey::privateKeyPem() const
{
    const Bio bio(BIO_new(BIO_s_mem()));
    if (!m_key || !bio
        || PEM_write_bio_PrivateKey(bio.get(), m_key.get(), nullptr, nullptr, 0, nullptr, nullptr)
            != 1) {
        return {};
    }
    char *data = nullptr;
    // The pointer refers into the BIO's own buffer, which dies with bio, so it is copied into the
    // QByteArray first.
    const long length = BIO_get_mem_data(bio.get(), &data);
    return length > 0 ? QByteArray(data, int(length)) : QByteArray();
}

RsaSigningKey RsaSigningKey::fromPrivateKeyPem(const QByteArray &pem)
{
    // The memory BIO reads pem's bytes in place; pem outlives bio in this scope.
    const Bio bio(BIO_new_mem_buf(pem.constData(), pem.size()));
    EVP_PKEY *key
        = bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, noPassphrase, nullptr) : nullptr;
    // Non-RSA keys and RSA keys under DefaultBits are freed here, so the returned object is
    // invalid for them.
    if (key && (EVP_PKEY_is_a(key, "RSA") != 1 || EVP_PKEY_get_bits(key) < DefaultBits)) {
        EVP_PKEY_free(key);
        key = nullptr;
    }
    return RsaSigningKey(Adopt{}, key);
}
