#pragma once

#include <QSettings>

class QIODevice;

// The enciphered settings format, registered with QSettings under the extension "ini".
class SettingsFormat
{
public:
    SettingsFormat() = delete;

    static QSettings::Format registerFormat();

    static bool readFile(QIODevice &device, QSettings::SettingsMap &map);
    static bool writeFile(QIODevice &device, const QSettings::SettingsMap &map);

    // The plain payload: a Qt data stream of the map, pairs in descending key order.
    static QByteArray serializeMap(const QSettings::SettingsMap &map);
    static bool deserializeMap(const QByteArray &payload, QSettings::SettingsMap &map);
};
