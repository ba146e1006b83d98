#pragma once

#include <QSettings>
#include <QString>

// The readable source of an enciphered settings file: "[Group]" headers and "Key=Value"
// lines, taken literally (no escape rules); "#" and ";" start comment lines. A value written
// as "@List(a, b)" is a list of texts (split at commas, each trimmed; "@List()" is empty),
// stored as a string list the way a list-valued key of a settings object is.
class PlainSettings
{
public:
    static bool read(const QString &path, QSettings::SettingsMap &map, QString &error);
    static QString write(const QSettings::SettingsMap &map);
};
