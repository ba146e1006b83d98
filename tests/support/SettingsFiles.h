#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

// Writes and reads enciphered settings files directly on disk, past QSettings' in-process
// cache, so a test sees exactly what a file holds.
class SettingsFiles
{
public:
    using Values = QMap<QString, QString>;

    static bool write(const QString &path, const Values &values);
    // Seals raw payload bytes (a settings map in data stream form, well formed or not) as a
    // settings file, as the application would encipher it.
    static bool writePayload(const QString &path, const QByteArray &payload);
    // "<missing>" when the file or the key is missing, "<unreadable>" when it cannot be read.
    static QString read(const QString &path, const QString &key);
};
