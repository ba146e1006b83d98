// An enciphered settings file as the settings format reads it. The first byte picks what the
// rest is: 0 the file's bytes as they are; 1 a payload, sealed as our writer seals it; 2 the
// deciphered content (first block, length, checksum, payload), enciphered with our key.
#include "FuzzSupport.h"

#include "core/SettingsCipher.h"
#include "core/SettingsFormat.h"

#include <QBuffer>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::initializeApplication(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray rest = Fuzz::bytesOf(data + 1, size - 1);
    QByteArray file;
    switch (data[0] % 3) {
    case 0:
        file = rest;
        break;
    case 1:
        file = Fuzz::sealedSettingsFile(rest.left(SettingsCipher::MaxPayloadSize));
        break;
    default:
        file = Fuzz::encipheredSettingsFile(rest);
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
