/*
 * Builds an OpenSSL public RSA key from raw modulus and exponent bytes once, in the constructor,
 * and later checks RS256 signatures with it. Each OpenSSL object is held by a unique_ptr with its
 * matching free call, so every early return releases whatever was made so far. A failed build
 * leaves m_key empty, and verify, not the constructor, logs that. Before hashing anything, verify
 * also refuses keys shorter than MinimumKeyBits.
 */
#include "session/Rs256Verifier.h"

#include "core/Logger.h"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>

namespace {

const QString Origin = QStringLiteral("Rs256Verifier::verify");

struct BnDeleter
{
    void operator()(BIGNUM *bn) const { BN_free(bn); }
};
struct ParamBuildDeleter
{
    void operator()(OSSL_PARAM_BLD *builder) const { OSSL_PARAM_BLD_free(builder); }
};
struct ParamDeleter
{
    void operator()(OSSL_PARAM *params) const { OSSL_PARAM_free(params); }
};
struct PkeyCtxDeleter
{
    void operator()(EVP_PKEY_CTX *context) const { EVP_PKEY_CTX_free(context); }
};
struct MdCtxDeleter
{
    void operator()(EVP_MD_CTX *context) const { EVP_MD_CTX_free(context); }
};

// BN_bin2bn reads the bytes as a big-endian unsigned number and gives null if it cannot allocate.
// The constructor rejects empty input before this is called.
std::unique_ptr<BIGNUM, BnDeleter> toBignum(const QByteArray &bytes)
{
    return std::unique_ptr<BIGNUM, BnDeleter>(BN_bin2bn(
        reinterpret_cast<const unsigned char *>(bytes.constData()), bytes.size(), nullptr));
}

} // namespace

void Rs256Verifier::KeyDeleter::operator()(evp_pkey_st *key) const
{
    EVP_PKEY_free(key);
}

// Any failure returns early and leaves m_key null, so hasKey() is false and every later verify
// call fails.
Rs256Verifier::Rs256Verifier(const QByteArray &modulus, const QByteArray &exponent)
{
    if (modulus.isEmpty() || exponent.isEmpty())
        return;
    const auto n = toBignum(modulus);
    // Worked numbers for the check below: exponent 1 has one bit and is refused; 3 (binary 11) has
    // two bits and passes; 65537 is odd and passes. A null e skips that check and is caught by the
    // one after it.
    const auto e = toBignum(exponent);
    // An RSA exponent is odd and at least 3; with 1 a "signature" needs no private key.
    if (e && (!BN_is_odd(e.get()) || BN_num_bits(e.get()) < 2)) {
        Logger::info(QStringLiteral("Rs256Verifier::Rs256Verifier: The public key's exponent "
                                    "is even or below 3."));
        return;
    }
    const std::unique_ptr<OSSL_PARAM_BLD, ParamBuildDeleter> builder(OSSL_PARAM_BLD_new());
    if (!n || !e || !builder
        || OSSL_PARAM_BLD_push_BN(builder.get(), OSSL_PKEY_PARAM_RSA_N, n.get()) != 1
        || OSSL_PARAM_BLD_push_BN(builder.get(), OSSL_PKEY_PARAM_RSA_E, e.get()) != 1) {
        return;
    }
    const std::unique_ptr<OSSL_PARAM, ParamDeleter> params(OSSL_PARAM_BLD_to_param(builder.get()));
    const std::unique_ptr<EVP_PKEY_CTX, PkeyCtxDeleter> context(
        EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr));
    // Raw until EVP_PKEY_fromdata succeeds; m_key takes ownership only on success.
    EVP_PKEY *key = nullptr;
    if (!params || !context || EVP_PKEY_fromdata_init(context.get()) != 1
        || EVP_PKEY_fromdata(context.get(), &key, EVP_PKEY_PUBLIC_KEY, params.get()) != 1) {
        return;
    }
    m_key.reset(key);
}

Rs256Verifier::~Rs256Verifier() = default;

int Rs256Verifier::keyBits() const
{
    // 0 without a key, so a missing key would also fail the length test. Verify checks m_key first
    // so the log names the right cause.
    return m_key ? EVP_PKEY_get_bits(m_key.get()) : 0;
}

bool Rs256Verifier::verify(const QByteArray &headerPart, const QByteArray &payloadPart,
                           const QByteArray &signature) const
{
    if (!m_key) {
        Logger::info(Origin + QStringLiteral(": The public key could not be built."));
        return false;
    }
    // For example, a 1024-bit key is refused here even when its signature would match.
    if (keyBits() < MinimumKeyBits) {
        Logger::info(Origin + QStringLiteral(": The public key is too short: ")
                     + QString::number(keyBits()));
        return false;
    }
    const std::unique_ptr<EVP_MD_CTX, MdCtxDeleter> context(EVP_MD_CTX_new());
    if (!context) {
        Logger::info(Origin + QStringLiteral(": Cannot allocate MD CTX"));
        return false;
    }
    // SHA-256 is the digest; with an RSA key and no padding set, OpenSSL uses PKCS#1 v1.5, which
    // RS256 needs.
    if (EVP_DigestVerifyInit(context.get(), nullptr, EVP_sha256(), nullptr, m_key.get()) != 1) {
        Logger::info(Origin + QStringLiteral(": Verification context could not be set up."));
        return false;
    }
    const auto update = [&context](const QByteArray &bytes) {
        return EVP_DigestVerifyUpdate(context.get(), bytes.constData(), size_t(bytes.size())) == 1;
    };
    if (!update(headerPart)) {
        Logger::info(Origin
                     + QStringLiteral(": Header could not be added to the verification context"));
        return false;
    }
    // The three updates hash the same bytes as the single string header "." payload, which is the
    // JWS signing input; leaving out the dot would make every genuine signature fail.
    if (!update(QByteArrayLiteral("."))) {
        Logger::info(Origin
                     + QStringLiteral(": Spacer could not be added to the verification context"));
        return false;
    }
    if (!update(payloadPart)) {
        Logger::info(Origin
                     + QStringLiteral(": Payload could not be added to the verification context"));
        return false;
    }
    // Only 1 means the signature matches. 0 (mismatch) and negative values (error) both take the
    // warning path.
    const int result = EVP_DigestVerifyFinal(
        context.get(), reinterpret_cast<const unsigned char *>(signature.constData()),
        size_t(signature.size()));
    if (result == 1) {
        Logger::info(Origin + QStringLiteral(": ID Token is successfully verified"));
        return true;
    }
    Logger::warn(Origin + QStringLiteral(": ID Token could not been verified."));
    return false;
}
