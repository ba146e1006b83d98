/*
 * Holds the process-wide Settings, which answers each key from four SettingsFile objects in a
 * fixed order: the credentials copy, the credentials template, the configuration copy and then the
 * configuration template. A value found only in a template is copied into the matching copy and
 * written at once, so the next read finds it there. setValue picks a copy by the group name the
 * key contains, and remove changes the copies only. instance() returns null until initialize() has
 * run.
 */
#include "core/Settings.h"

#include "core/FileSystem.h"
#include "core/Logger.h"

#include <memory>

namespace {

// A function-local static, so it exists from the first call; it owns the one instance until the
// process ends.
std::unique_ptr<Settings> &processInstance()
{
    static std::unique_ptr<Settings> instance;
    return instance;
}

const QString kOrigin = QStringLiteral("Settings::Settings");

} // namespace

Settings::Settings(const QString &templateFolder, const QString &copyFolder)
    : m_credentialsTemplate(templateFolder + QStringLiteral("/Credentials.ini"), kOrigin)
    , m_configTemplate(templateFolder + QStringLiteral("/OstrelConfig.ini"), kOrigin)
    , m_credentialsCopy(copyFolder + QStringLiteral("/Credentials.ini"), kOrigin)
    , m_configCopy(copyFolder + QStringLiteral("/OstrelConfig.ini"), kOrigin)
{
    // The copies hold credentials: the owner's alone. Every write leaves them so; this covers
    // the copies made from the templates before their first write.
    FileSystem::setOwnerOnly(m_credentialsCopy.fileName());
    FileSystem::setOwnerOnly(m_configCopy.fileName());
}

void Settings::initialize(const QString &baseFolder)
{
    if (processInstance())
        return;
    processInstance() = std::make_unique<Settings>(QStringLiteral(":/Resources/Config"),
                                                   baseFolder + QStringLiteral("/application"));
}

Settings *Settings::instance()
{
    return processInstance().get();
}

// Example: a key held only by the configuration template misses the first three checks, is copied
// into m_configCopy and written, and the next call returns it from the copy. A failed write is
// logged by SettingsFile, and the value is still returned and stays held in memory.
QString Settings::getValue(const QString &key, const QString &defaultValue) const
{
    // A template's value becomes the user's own: written at once, as every change is.
    if (m_credentialsCopy.contains(key))
        return m_credentialsCopy.value(key).toString();
    if (m_credentialsTemplate.contains(key)) {
        const QString value = m_credentialsTemplate.value(key).toString();
        m_credentialsCopy.setValue(key, value);
        m_credentialsCopy.write(QStringLiteral("Settings::getValue"));
        return value;
    }
    if (m_configCopy.contains(key))
        return m_configCopy.value(key).toString();
    if (m_configTemplate.contains(key)) {
        const QString value = m_configTemplate.value(key).toString();
        m_configCopy.setValue(key, value);
        m_configCopy.write(QStringLiteral("Settings::getValue"));
        return value;
    }
    Logger::warn(QStringLiteral("Settings::getValue")
                 + QStringLiteral(": Could not find the key in any of the settings files"));
    return defaultValue;
}

bool Settings::getBoolValue(const QString &key, bool defaultValue) const
{
    // The default goes in as text so that a missing key takes the same comparison as a stored one:
    // "True" and "1" give true, "yes" gives false.
    const QString text
        = getValue(key, defaultValue ? QStringLiteral("true") : QStringLiteral("false"));
    return text.toLower() == QLatin1String("true") || text == QLatin1String("1");
}

int Settings::getIntValue(const QString &key, int defaultValue) const
{
    const QString text = getValue(key, QString::number(defaultValue));
    bool ok = false;
    // Base 10: "010" gives 10 and "0x10" fails; a stored empty value fails too and yields
    // defaultValue with an error line.
    const int value = text.toInt(&ok, 10);
    if (!ok) {
        Logger::error(
            QStringLiteral("Settings::getIntValue")
            + QStringLiteral(": strValue=%1 cannot be converted to int, using the defaultValue=%2")
                  .arg(text)
                  .arg(defaultValue));
        return defaultValue;
    }
    return value;
}

void Settings::setValue(const QString &key, const QString &value)
{
    // The copy is chosen by substring, not by prefix, and credentials come first:
    // "Preferences/Credentials" lands in the credentials copy. A key naming neither group is
    // dropped and nothing is written.
    if (key.contains(QLatin1String(CredentialsGroup))) {
        m_credentialsCopy.setValue(key, value);
        m_credentialsCopy.write(QStringLiteral("Settings::setValue"));
    } else if (key.contains(QLatin1String(PreferencesGroup))) {
        m_configCopy.setValue(key, value);
        m_configCopy.write(QStringLiteral("Settings::setValue"));
    } else {
        Logger::error(QStringLiteral("Settings::setValue") + QStringLiteral(": Key not found"));
    }
}

void Settings::remove(const QString &key)
{
    // Templates are never changed here, so after removal getValue still finds a key that a
    // template holds and copies it back.
    if (!m_credentialsCopy.contains(key) && !m_credentialsTemplate.contains(key)
        && !m_configCopy.contains(key) && !m_configTemplate.contains(key))
        return;
    if (m_credentialsCopy.remove(key))
        m_credentialsCopy.write(QStringLiteral("Settings::remove"));
    if (m_configCopy.remove(key))
        m_configCopy.write(QStringLiteral("Settings::remove"));
}
