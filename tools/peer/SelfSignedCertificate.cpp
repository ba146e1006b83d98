/*
 * Makes a throwaway self-signed certificate for local encrypted test connections. A fresh P-256
 * key is generated, the certificate gets a random serial number, a validity window, the common
 * name as both subject and issuer and its extensions, and is signed with the key. The certificate
 * and key then go through PEM text into Qt's certificate and key types. Any failing OpenSSL step
 * returns the default object, whose empty certificate and key make isNull() true.
 */
#include "tools/peer/SelfSignedCertificate.h"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <functional>
#include <memory>

namespace {

// One deleter with an overload per OpenSSL type, so a single unique_ptr alias frees each of them
// with its own free function.
struct OpenSslFree
{
    void operator()(EVP_PKEY *key) const { EVP_PKEY_free(key); }
    void operator()(X509 *certificate) const { X509_free(certificate); }
    void operator()(X509_EXTENSION *extension) const { X509_EXTENSION_free(extension); }
    void operator()(BIO *bio) const { BIO_free(bio); }
};

template<typename T> using OpenSslPtr = std::unique_ptr<T, OpenSslFree>;

// Builds the extension from OpenSSL's configuration text; the context names the certificate as its
// own issuer and subject. False when the text cannot be parsed or the extension cannot be added;
// the local extension is freed either way, because X509_add_ext adds a copy.
bool addExtension(X509 *certificate, int nid, const char *value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    const OpenSslPtr<X509_EXTENSION> extension(X509V3_EXT_conf_nid(nullptr, &context, nid, value));
    return extension && X509_add_ext(certificate, extension.get(), -1) == 1;
}

// An empty array when the memory BIO cannot be made or the writer does not return 1. The
// QByteArray copies the BIO's buffer before the BIO is freed on return.
QByteArray toPem(const std::function<int(BIO *)> &write)
{
    const OpenSslPtr<BIO> bio(BIO_new(BIO_s_mem()));
    if (!bio || write(bio.get()) != 1)
        return QByteArray();
    char *data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    return QByteArray(data, int(size));
}

} // namespace

SelfSignedCertificate SelfSignedCertificate::generate(const QString &commonName)
{
    SelfSignedCertificate result;
    const OpenSslPtr<EVP_PKEY> key(EVP_EC_gen("P-256"));
    const OpenSslPtr<X509> certificate(X509_new());
    if (!key || !certificate)
        return result;

    // A DER INTEGER is signed, so clearing the top bit keeps the serial positive; a first byte of
    // 0xFF becomes 0x7F.
    unsigned char serial[8];
    RAND_bytes(serial, sizeof serial);
    serial[0] &= 0x7F;
    BIGNUM *serialNumber = BN_bin2bn(serial, sizeof serial, nullptr);
    // Version 2 is X.509 v3, because the field counts from zero, and v3 is needed for the
    // extensions below. The certificate is valid from one hour before now to 7 days (604800 s)
    // after now.
    const bool ok = X509_set_version(certificate.get(), 2) == 1 && serialNumber
        && BN_to_ASN1_INTEGER(serialNumber, X509_get_serialNumber(certificate.get()))
        && X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -3600)
        && X509_gmtime_adj(X509_getm_notAfter(certificate.get()), 7L * 24 * 3600)
        && X509_set_pubkey(certificate.get(), key.get()) == 1;
    // Freed whatever the outcome, because BN_to_ASN1_INTEGER stored its own copy in the
    // certificate.
    BN_free(serialNumber);
    if (!ok)
        return result;

    X509_NAME *name = X509_get_subject_name(certificate.get());
    const QByteArray cn = commonName.toUtf8();
    if (X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                                   reinterpret_cast<const unsigned char *>(cn.constData()), -1, -1,
                                   0)
            != 1
        || X509_set_issuer_name(certificate.get(), name) != 1
        || !addExtension(certificate.get(), NID_basic_constraints, "critical,CA:TRUE")
        || !addExtension(certificate.get(), NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1")
        || X509_sign(certificate.get(), key.get(), EVP_sha256()) == 0)
        return result;

    const QByteArray certificatePem
        = toPem([&](BIO *bio) { return PEM_write_bio_X509(bio, certificate.get()); });
    const QByteArray keyPem = toPem([&](BIO *bio) {
        return PEM_write_bio_PrivateKey(bio, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
    });
    // An empty PEM after a failed write gives a null certificate or key here, which isNull()
    // reports.
    result.m_certificate = QSslCertificate(certificatePem, QSsl::Pem);
    result.m_key = QSslKey(keyPem, QSsl::Ec, QSsl::Pem);
    return result;
}
