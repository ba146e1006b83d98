// The deciphered payload of a settings file (and of the catalogue the server sends): a data
// stream of keys and values.
#include "FuzzSupport.h"

#include "core/SettingsFormat.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::initializeApplication(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QSettings::SettingsMap map;
    if (!SettingsFormat::deserializeMap(Fuzz::bytesOf(data, size), map))
        return 0;
    // What was read writes and reads back to the same keys and values.
    const QByteArray written = SettingsFormat::serializeMap(map);
    QSettings::SettingsMap again;
    FUZZ_CHECK(SettingsFormat::deserializeMap(written, again));
    FUZZ_CHECK(SettingsFormat::serializeMap(again) == written);
    return 0;
}
