#pragma once

#include <QSettings>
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

    void setValue(const QString &key, const QString &value);
    QVariant value(const QString &key, const QVariant &defaultValue = QVariant()) const;
    bool contains(const QString &key) const;
    QString fileName() const;

private:
    QSettings m_settings;
};
