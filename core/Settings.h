#pragma once

#include "core/SettingsFile.h"

#include <QString>

// The application-wide configuration and credentials store: the user's copies in the
// application folder first, then the read-only templates (a template value found is
// copied into the copy), then the caller's default.
class Settings
{
public:
    static constexpr const char *CredentialsGroup = "Credentials";
    static constexpr const char *PreferencesGroup = "Preferences";

    // templateFolder holds "Credentials.ini" and "OstrelConfig.ini" (read only),
    // copyFolder the user's copies of both.
    Settings(const QString &templateFolder, const QString &copyFolder);
    Settings(const Settings &) = delete;
    Settings &operator=(const Settings &) = delete;

    // Creates the process-wide instance over Resources/Config and baseFolder + "/application";
    // later calls do nothing.
    static void initialize(const QString &baseFolder);
    static Settings *instance();

    QString getValue(const QString &key, const QString &defaultValue) const;
    bool getBoolValue(const QString &key, bool defaultValue) const;
    int getIntValue(const QString &key, int defaultValue) const;
    void setValue(const QString &key, const QString &value);
    void remove(const QString &key);

private:
    SettingsFile m_credentialsTemplate;
    SettingsFile m_configTemplate;
    // A copy takes over a template's value when it is first read.
    mutable SettingsFile m_credentialsCopy;
    mutable SettingsFile m_configCopy;
};
