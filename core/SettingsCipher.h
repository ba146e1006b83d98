#pragma once

#include <QByteArray>
#include <QString>

// AES-128-CBC container of the enciphered settings files: a random first block, the
// payload length and its CRC-16 (X.25), the payload, padding to the block size.
class SettingsCipher
{
public:
    static constexpr int KeySize = 16;
    static constexpr int BlockSize = 16;
    static constexpr int HeadSize = 20;
    static constexpr int MaxPayloadSize = 0xFFFF;

    explicit SettingsCipher(const QByteArray &key);

    static SettingsCipher deriveKey(const QString &passphrase);

    QByteArray key() const { return m_key; }
    int keyLength() const { return m_key.size(); }

    // Empty result when the payload is larger than the 16-bit length field can describe.
    QByteArray encrypt(const QByteArray &payload) const;
    QString encryptToBase64(const QByteArray &payload) const;

    // Empty result on any failure (too short, bad length, checksum mismatch).
    QByteArray decrypt(const QByteArray &ciphertext) const;
    QByteArray decryptFromBase64(const QString &text) const;

    // Raw AES-128-CBC without padding; the input length must be a multiple of 16.
    QByteArray encipherBlocks(const QByteArray &plain, const QByteArray &iv) const;
    QByteArray decipherBlocks(const QByteArray &cipher, const QByteArray &iv) const;

    static quint16 checksum(const QByteArray &bytes);

private:
    QByteArray runCipher(bool encipher, const QByteArray &input, const QByteArray &iv) const;

    QByteArray m_key;
};
