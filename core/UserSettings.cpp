#include "core/UserSettings.h"

#include "core/FileSystem.h"
#include "core/SettingsFormat.h"

UserSettings::UserSettings(const QString &userFolderName)
    : m_settings(FileSystem::settingsFileName(FileSystem::getUserSettingsPath(userFolderName),
                                              QStringLiteral("UserSettings::UserSettings")),
                 SettingsFormat::registerFormat())
{ }

UserSettings::~UserSettings() = default;

void UserSettings::setValue(const QString &key, const QString &value)
{
    m_settings.setValue(key, value);
    m_settings.sync();
    FileSystem::setOwnerOnly(m_settings.fileName());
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
