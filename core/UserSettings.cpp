/*
 * Keeps one SettingsFile at the user's settings path. setValue writes the whole file immediately,
 * and the other members read the values loaded from that file.
 */
#include "core/UserSettings.h"

#include "core/FileSystem.h"

UserSettings::UserSettings(const QString &userFolderName)
    : m_settings(FileSystem::getUserSettingsPath(userFolderName),
                 QStringLiteral("UserSettings::UserSettings"))
{ }

UserSettings::~UserSettings() = default;

void UserSettings::setValue(const QString &key, const QString &value)
{
    m_settings.setValue(key, value);
    // Writing on every set means a value is on disk as soon as setValue returns.
    m_settings.write(QStringLiteral("UserSettings::setValue"));
}

QVariant UserSettings::value(const QString &key, const QVariant &defaultValue) const
{
    return m_settings.value(key, defaultValue);
}

bool UserSettings::contains(const QString &key) const
{
    return m_settings.contains(key);
}

QString UserSettings::fileName() const
{
    return m_settings.fileName();
}
