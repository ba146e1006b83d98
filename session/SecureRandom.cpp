/*
 * Fills byte arrays from OpenSSL's generator, falling back to Qt's system generator if OpenSSL
 * fails, and turns them into unpadded base64url text.
 */
#include "session/SecureRandom.h"

#include "core/Logger.h"

#include <QRandomGenerator>

#include <openssl/rand.h>

QByteArray SecureRandom::bytes(int count)
{
    QByteArray result(count, Qt::Uninitialized);
    if (count > 0 && RAND_bytes(reinterpret_cast<unsigned char *>(result.data()), count) != 1) {
        // Qt's system generator reads the same kernel source; OpenSSL failing here is rare.
        Logger::warn(QStringLiteral("SecureRandom::bytes")
                     + QStringLiteral(": OpenSSL could not deliver random bytes"));
        // Whole 32-bit words first, then the leftover bytes one by one: for count 10, two words
        // fill bytes 0 to 7 and the loop fills bytes 8 and 9.
        QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(result.data()),
                                              count / int(sizeof(quint32)));
        for (int i = count - count % int(sizeof(quint32)); i < count; ++i)
            result[i] = char(QRandomGenerator::system()->bounded(256));
    }
    return result;
}

QString SecureRandom::urlSafeToken(int count)
{
    // 32 bytes give 43 characters, because the padding "=" is dropped.
    return QString::fromLatin1(
        bytes(count).toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}
