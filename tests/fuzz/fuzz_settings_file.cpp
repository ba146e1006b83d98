// An enciphered settings file as the settings format reads it. The first byte picks what the
// rest is: 0 the file's bytes as they are; 1 a payload, sealed as our writer seals it; 2 the
// deciphered content (first block, length, checksum, payload), enciphered with our key.
#include "FuzzSupport.h"

#include "core/SettingsCipher.h"
#include "core/SettingsFormat.h"
#include "core/SettingsPassphrase.h"

#include <QBuffer>
#include <QDataStream>
#include <QtEndian>

namespace {

QByteArray fileOfCipher(const QByteArray &cipher)
{
    const QByteArray text = cipher.toBase64();
    QByteArray file;
    QDataStream stream(&file, QIODevice::WriteOnly);
    stream << quint32(text.size());
    stream.writeRawData(text.constData(), text.size());
    return file;
}

// Enciphered like SettingsCipher::encrypt, with a fixed first block and IV so that an input
// always makes the same file.
QByteArray enciphered(QByteArray plain, const SettingsCipher &cipher)
{
    plain.append(QByteArray((SettingsCipher::BlockSize - plain.size() % SettingsCipher::BlockSize)
                                % SettingsCipher::BlockSize,
                            '\0'));
    return cipher.encipherBlocks(plain, QByteArray(SettingsCipher::BlockSize, '\x5a'));
}

QByteArray sealedPayload(const QByteArray &payload, const SettingsCipher &cipher)
{
    QByteArray plain(SettingsCipher::HeadSize, '\x33');
    qToBigEndian<quint16>(quint16(payload.size()), plain.data() + SettingsCipher::BlockSize);
    qToBigEndian<quint16>(SettingsCipher::checksum(payload),
                          plain.data() + SettingsCipher::BlockSize + 2);
    return enciphered(plain + payload, cipher);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::initializeApplication(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    static const SettingsCipher cipher = SettingsCipher::deriveKey(SettingsPassphrase::value());
    const QByteArray rest = Fuzz::bytesOf(data + 1, size - 1);
    QByteArray file;
    switch (data[0] % 3) {
    case 0:
        file = rest;
        break;
    case 1:
        file = fileOfCipher(sealedPayload(rest.left(SettingsCipher::MaxPayloadSize), cipher));
        break;
    default:
        file = fileOfCipher(enciphered(rest, cipher));
        break;
    }

    QBuffer device(&file);
    device.open(QIODevice::ReadOnly);
    QSettings::SettingsMap map;
    if (!SettingsFormat::readFile(device, map))
        return 0;
    // What was read writes and reads back to the same keys and values.
    QByteArray written;
    QBuffer out(&written);
    out.open(QIODevice::WriteOnly);
    if (!SettingsFormat::writeFile(out, map))
        return 0; // too large for the format: refused, as it should be
    out.close();
    out.open(QIODevice::ReadOnly);
    QSettings::SettingsMap again;
    FUZZ_CHECK(SettingsFormat::readFile(out, again));
    FUZZ_CHECK(SettingsFormat::serializeMap(again) == SettingsFormat::serializeMap(map));
    return 0;
}
