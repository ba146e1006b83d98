#pragma once

#include <QSettings>

class QIODevice;

// The enciphered settings format, registered with QSettings under the extension "ini".
class SettingsFormat
{
public:
    SettingsFormat() = delete;

    static QSettings::Format registerFormat();

    // A file whose payload does not read is refused with an ERROR line, so QSettings sees
    // no keys in it.
    static bool readFile(QIODevice &device, QSettings::SettingsMap &map);
    static bool writeFile(QIODevice &device, const QSettings::SettingsMap &map);

    // The whole file writeFile writes for map; false, with the reason in error, when the map
    // is too large for the format.
    static bool encode(const QSettings::SettingsMap &map, QByteArray &fileBytes,
                       QString *error = nullptr);

    // readFile over a whole file held in memory; name is the file a failure names.
    static bool readFileBytes(const QByteArray &fileBytes, QSettings::SettingsMap &map,
                              const QString &name = QString());

    // The plain payload: a Qt data stream of the map, pairs in descending key order.
    static QByteArray serializeMap(const QSettings::SettingsMap &map);
    // Reads only the value types settings hold (strings, string lists, booleans, 32- and
    // 64-bit integers, doubles, byte arrays) and checks every count and length against the
    // bytes left before allocating. On failure the map is left as it was and error, when
    // given, says what did not read and where.
    static bool deserializeMap(const QByteArray &payload, QSettings::SettingsMap &map,
                               QString *error = nullptr);

private:
    static bool readNamed(QIODevice &device, QSettings::SettingsMap &map, const QString &name);
};
