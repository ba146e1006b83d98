/*
 * Packs a settings payload into the AES-128-CBC container and back through OpenSSL's EVP
 * interface, with EVP's padding turned off. encrypt lays out a random block, the big-endian
 * payload length and CRC, the payload and random padding, then enciphers it under a fresh random
 * IV that is not kept. decrypt deciphers under a zero IV, which changes only the random first
 * block, and then checks the length and the CRC. The key always holds KeySize bytes, and deriveKey
 * takes the 16-byte MD5 of the passphrase's UTF-8.
 */
#include "core/SettingsCipher.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QtEndian>

#include <openssl/evp.h>

#include <memory>

namespace {

QByteArray randomBytes(int count)
{
    QByteArray bytes(count, Qt::Uninitialized);
    // Fills count / 4 whole 32-bit words; every caller passes BlockSize, so all 16 bytes are set.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(bytes.data()),
                                          count / int(sizeof(quint32)));
    return bytes;
}

struct CipherContextDeleter
{
    void operator()(EVP_CIPHER_CTX *context) const { EVP_CIPHER_CTX_free(context); }
};

} // namespace

SettingsCipher::SettingsCipher(const QByteArray &key)
    : m_key(key.left(KeySize))
{
    // A 20-byte key is cut to 16 bytes; a 10-byte key gets 6 zero bytes.
    m_key.append(QByteArray(KeySize - m_key.size(), '\0'));
}

SettingsCipher SettingsCipher::deriveKey(const QString &passphrase)
{
    return SettingsCipher(QCryptographicHash::hash(passphrase.toUtf8(), QCryptographicHash::Md5));
}

quint16 SettingsCipher::checksum(const QByteArray &bytes)
{
    // CRC-16 as ISO 3309 (X.25) defines it.
    return qChecksum(bytes.constData(), uint(bytes.size()), Qt::ChecksumIso3309);
}

QByteArray SettingsCipher::encrypt(const QByteArray &payload) const
{
    if (payload.size() > MaxPayloadSize)
        return QByteArray();
    QByteArray plain = randomBytes(BlockSize);
    plain.resize(HeadSize);
    qToBigEndian<quint16>(quint16(payload.size()), plain.data() + BlockSize);
    qToBigEndian<quint16>(checksum(payload), plain.data() + BlockSize + 2);
    plain.append(payload);
    // Example: a 5-byte payload makes 16 + 4 + 5 = 25 bytes, so padding is (16 - 9) % 16 = 7 and
    // the result is two blocks; the outer % gives 0 when the bytes are already aligned.
    const int padding = (BlockSize - plain.size() % BlockSize) % BlockSize;
    plain.append(randomBytes(BlockSize).left(padding));
    return encipherBlocks(plain, randomBytes(BlockSize));
}

QString SettingsCipher::encryptToBase64(const QByteArray &payload) const
{
    const QByteArray cipher = encrypt(payload);
    return cipher.isEmpty() ? QString() : QString::fromLatin1(cipher.toBase64());
}

QByteArray SettingsCipher::decrypt(const QByteArray &ciphertext) const
{
    if (ciphertext.isEmpty())
        return QByteArray();
    QByteArray input = ciphertext;
    // A ciphertext whose length is no multiple of 16 is zero-filled rather than refused; the
    // length and checksum then judge the result.
    input.append(QByteArray((BlockSize - input.size() % BlockSize) % BlockSize, '\0'));
    // The first plain block is random and never read, so any IV deciphers the rest.
    const QByteArray plain = decipherBlocks(input, QByteArray(BlockSize, '\0'));
    if (plain.size() < HeadSize)
        return QByteArray();
    const quint16 length = qFromBigEndian<quint16>(plain.constData() + BlockSize);
    const quint16 expected = qFromBigEndian<quint16>(plain.constData() + BlockSize + 2);
    if (plain.size() - HeadSize < length)
        return QByteArray();
    const QByteArray payload = plain.mid(HeadSize, length);
    // A wrong key fails here. An empty payload also returns an empty array, the same result every
    // failure gives.
    if (checksum(payload) != expected)
        return QByteArray();
    return payload;
}

QByteArray SettingsCipher::decryptFromBase64(const QString &text) const
{
    return decrypt(QByteArray::fromBase64(text.toLatin1()));
}

QByteArray SettingsCipher::encipherBlocks(const QByteArray &plain, const QByteArray &iv) const
{
    return runCipher(true, plain, iv);
}

QByteArray SettingsCipher::decipherBlocks(const QByteArray &cipher, const QByteArray &iv) const
{
    return runCipher(false, cipher, iv);
}

QByteArray SettingsCipher::runCipher(bool encipher, const QByteArray &input,
                                     const QByteArray &iv) const
{
    if (input.size() % BlockSize != 0 || iv.size() != BlockSize)
        return QByteArray();
    const std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter> context(EVP_CIPHER_CTX_new());
    if (!context)
        return QByteArray();
    const auto *key = reinterpret_cast<const unsigned char *>(m_key.constData());
    const auto *vector = reinterpret_cast<const unsigned char *>(iv.constData());
    if (EVP_CipherInit_ex(context.get(), EVP_aes_128_cbc(), nullptr, key, vector, encipher ? 1 : 0)
        != 1)
        return QByteArray();
    EVP_CIPHER_CTX_set_padding(context.get(), 0);
    // One block of room beyond the input, which EVP_CipherUpdate may use; the resize below cuts
    // the array to what was actually written.
    QByteArray output(input.size() + BlockSize, Qt::Uninitialized);
    int written = 0;
    int finalWritten = 0;
    auto *out = reinterpret_cast<unsigned char *>(output.data());
    if (EVP_CipherUpdate(context.get(), out, &written,
                         reinterpret_cast<const unsigned char *>(input.constData()), input.size())
            != 1
        || EVP_CipherFinal_ex(context.get(), out + written, &finalWritten) != 1)
        return QByteArray();
    output.resize(written + finalWritten);
    return output;
}
