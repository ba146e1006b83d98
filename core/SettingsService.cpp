#include "core/SettingsService.h"

#include "core/Settings.h"
#include "core/TranslationService.h"
#include "core/UserSettings.h"

#include <QUrl>

namespace {

const QLatin1String kSyncFormat("yyyy-MM-ddTHH:mm:ss");
const QLatin1String kNoSync("0001-01-01T00:00:00");
// The deployment's public web address; the configuration may name another per function.
const QLatin1String kDefaultExternalUrl("http://127.0.0.1/");

} // namespace

SettingsService::SettingsService(TranslationService *translation, QObject *parent,
                                 Settings *settings)
    : QObject(parent)
    , m_translation(translation)
    , m_settings(settings ? settings : Settings::instance())
{ }

SettingsService::~SettingsService() = default;

QString SettingsService::appValue(const QString &key, const QString &defaultValue) const
{
    return m_settings ? m_settings->getValue(key, defaultValue) : defaultValue;
}

QString SettingsService::userValue(const QString &key, const QString &defaultValue) const
{
    return m_userSettings->value(key, defaultValue).toString();
}

void SettingsService::setUserValue(const QString &key, const QString &value)
{
    if (m_userSettings)
        m_userSettings->setValue(key, value);
}

QString SettingsService::getLanguage() const
{
    const QString language
        = appValue(QStringLiteral("Preferences/Language"), QStringLiteral("English"));
    if (!m_userSettings)
        return language;
    const QString userLanguage
        = userValue(QStringLiteral("UserSettings/Language"), QStringLiteral("English"));
    return userLanguage.isEmpty() ? language : userLanguage;
}

void SettingsService::setLanguage(const QString &languageName)
{
    if (!m_translation->switchLanguage(languageName))
        return;
    const QString current = m_translation->languageName();
    setUserValue(QStringLiteral("UserSettings/Language"), current);
    emit languageChanged(current);
}

void SettingsService::setStartModule(const QString &module)
{
    setUserValue(QStringLiteral("UserSettings/StartModule"), module);
    if (m_settings)
        m_settings->setValue(QStringLiteral("Preferences/StartModule"), module);
    emit startModuleChanged(module);
}

QString SettingsService::getStartModule() const
{
    const QString module
        = appValue(QStringLiteral("Preferences/StartModule"), QStringLiteral("CopyPage"));
    if (!m_userSettings)
        return module;
    const QString userModule
        = userValue(QStringLiteral("UserSettings/StartModule"), QStringLiteral("CopyPage"));
    return userModule.isEmpty() ? module : userModule;
}

QString SettingsService::getServiceCenter() const
{
    return m_userSettings
        ? userValue(QStringLiteral("UserSettings/ServiceCenter"), QStringLiteral("Germany_01"))
        : QString();
}

void SettingsService::setServiceCenter(const QString &serviceCenter)
{
    setUserValue(QStringLiteral("UserSettings/ServiceCenter"), serviceCenter);
}

QString SettingsService::getInstitution1() const
{
    return m_userSettings
        ? userValue(QStringLiteral("UserSettings/Institution1"), QStringLiteral("1"))
        : QString();
}

void SettingsService::setInstitution1(const QString &institution)
{
    setUserValue(QStringLiteral("UserSettings/Institution1"), institution);
}

QString SettingsService::getInstitution2() const
{
    return m_userSettings ? userValue(QStringLiteral("UserSettings/Institution2"), QString())
                          : QString();
}

void SettingsService::setInstitution2(const QString &institution)
{
    setUserValue(QStringLiteral("UserSettings/Institution2"), institution);
}

QString SettingsService::getExternalUrl(const QString &function) const
{
    return appValue(
        QStringLiteral("Preferences/%1Url_%2").arg(function, m_translation->currentLanguageCode()),
        kDefaultExternalUrl);
}

QString SettingsService::getRedirectUrl() const
{
    QUrl fallback;
    fallback.setScheme(QStringLiteral("http"));
    fallback.setHost(QStringLiteral("localhost"));
    fallback.setPort(1234);
    return appValue(QStringLiteral("Preferences/RedirectUrl"), fallback.toString());
}

QDateTime SettingsService::getLastServerSync() const
{
    const QString text = m_userSettings
        ? userValue(QStringLiteral("UserSettings/LastKelvroSync"), kNoSync)
        : QString(kNoSync);
    return QDateTime::fromString(text, kSyncFormat);
}

void SettingsService::setLastServerSync(const QDateTime &time)
{
    setUserValue(QStringLiteral("UserSettings/LastKelvroSync"), time.toString(kSyncFormat));
}

void SettingsService::loadUserSettings(const QString &user)
{
    m_userSettings = std::make_unique<UserSettings>(user);
    const QString language
        = userValue(QStringLiteral("UserSettings/Language"), QStringLiteral("English"));
    if (language.isEmpty() || language == QLatin1String("None"))
        setLanguage(m_translation->languageName());
    else
        setLanguage(language);
}

void SettingsService::unloadUserSettings()
{
    m_userSettings.reset();
}
