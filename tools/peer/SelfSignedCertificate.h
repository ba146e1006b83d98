#pragma once

#include <QSslCertificate>
#include <QSslKey>
#include <QString>

// A fresh self-signed certificate and its key for "localhost" and 127.0.0.1, made in memory
// for the test peers' encrypted connections; nothing is read from or kept on disk.
class SelfSignedCertificate
{
public:
    // Empty certificate and key when generation failed.
    static SelfSignedCertificate generate(const QString &commonName = QStringLiteral("localhost"));

    bool isNull() const { return m_certificate.isNull() || m_key.isNull(); }
    QSslCertificate certificate() const { return m_certificate; }
    QSslKey key() const { return m_key; }
    // The certificate in PEM form, for a trust setting that names a file.
    QByteArray certificatePem() const { return m_certificate.toPem(); }

private:
    QSslCertificate m_certificate;
    QSslKey m_key;
};
