#pragma once

#include "core/SettingsFile.h"

#include <QString>
#include <QVariant>

// The per-user settings file, "UserSettings.ini" in the user's folder, enciphered.
class UserSettings
{
public:
    explicit UserSettings(const QString &userFolderName);
    virtual ~UserSettings();
    UserSettings(const UserSettings &) = delete;
    UserSettings &operator=(const UserSettings &) = delete;

    // Stores the value and writes the file at once; a failed write is one ERROR line.
    void setValue(const QString &key, const QString &value);
    QVariant value(const QString &key, const QVariant &defaultValue = QVariant()) const;
    bool contains(const QString &key) const;
    QString fileName() const;

private:
    SettingsFile m_settings;
};
