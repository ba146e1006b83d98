#pragma once

#include <QSettings>
#include <QString>

// The readable source of an enciphered settings file: "[Group]" headers and "Key=Value"
// lines, taken literally (no list or escape rules); "#" and ";" start comment lines.
class PlainSettings
{
public:
    static bool read(const QString &path, QSettings::SettingsMap &map, QString &error);
    static QString write(const QSettings::SettingsMap &map);
};
