#pragma once

#include <QSettings>
#include <QString>

#include <memory>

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
    ~Settings();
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
    std::unique_ptr<QSettings> m_credentialsTemplate;
    std::unique_ptr<QSettings> m_configTemplate;
    std::unique_ptr<QSettings> m_credentialsCopy;
    std::unique_ptr<QSettings> m_configCopy;
};
