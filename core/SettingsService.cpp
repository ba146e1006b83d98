/*
 * Serves user and application preferences from two stores: the configuration through appValue, and
 * the logged-in user's UserSettings file through userValue. loadUserSettings opens that file and
 * applies its session language. Until then, and after unloadUserSettings, user getters return
 * empty strings or configuration values and user setters do nothing. For the language and the
 * start module, a non-empty user value wins over the configuration. An empty one, or a user file
 * not yet on disk, falls back to the configuration or to the translation's current language.
 */
#include "core/SettingsService.h"

#include "core/Settings.h"
#include "core/TranslationService.h"
#include "core/UserSettings.h"

#include <QFileInfo>
#include <QUrl>

namespace {

// Sync times are stored as local text in year-month-day, T, hour:minute:second form, with no zone
// and no milliseconds. kNoSync is written in this form and marks that no synchronisation has
// happened yet.
const QLatin1String kSyncFormat("yyyy-MM-ddTHH:mm:ss");
const QLatin1String kUserLanguage("UserSettings/Language");
const QLatin1String kUserStartModule("UserSettings/StartModule");
const QLatin1String kNoSync("0001-01-01T00:00:00");
// The deployment's public web address; the configuration may name another per function.
const QLatin1String kDefaultExternalUrl("http://127.0.0.1/");

// A user's own value of key, where the user's file holds one. A first login's file comes from
// the template, which leaves the language and the start module empty: before it is copied,
// the user reads as one with the template's file.
QString storedValue(const UserSettings &settings, const QString &key, const QString &defaultValue)
{
    return QFileInfo::exists(settings.fileName()) ? settings.value(key, defaultValue).toString()
                                                  : QString();
}

} // namespace

// A null settings argument takes Settings::instance(). appValue still tests m_settings and returns
// the default when it is null.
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
    // Dereferences m_userSettings without a check, so each caller tests it first.
    return m_userSettings->value(key, defaultValue).toString();
}

void SettingsService::setUserValue(const QString &key, const QString &value)
{
    // Before a login, or after a logout, writes are dropped rather than kept for later.
    if (m_userSettings)
        m_userSettings->setValue(key, value);
}

QString SettingsService::getLanguage() const
{
    const QString language
        = appValue(QStringLiteral("Preferences/Language"), QStringLiteral("English"));
    // With a user loaded, a non-empty user language wins. An empty one, as the template leaves it,
    // keeps the configuration's value, whose own fallback is English.
    if (!m_userSettings)
        return language;
    const QString userLanguage = userValue(kUserLanguage, QStringLiteral("English"));
    return userLanguage.isEmpty() ? language : userLanguage;
}

QString SettingsService::sessionLanguage(const UserSettings &settings) const
{
    // Without a choice of the user's own the session keeps the language shown at login.
    const QString language = storedValue(settings, kUserLanguage, QStringLiteral("English"));
    // Empty and None both mean the user has made no choice of their own.
    return language.isEmpty() || language == QLatin1String("None") ? m_translation->languageName()
                                                                   : language;
}

QString SettingsService::storedLanguage(const QString &user) const
{
    return sessionLanguage(UserSettings(user));
}

void SettingsService::setLanguage(const QString &languageName)
{
    // When the translation service refuses the language, nothing changes: no value is stored and
    // no signal is sent.
    if (!m_translation->switchLanguage(languageName))
        return;
    // Stores and announces the name the translation service reports after the switch, not the
    // argument as given.
    const QString current = m_translation->languageName();
    setUserValue(QStringLiteral("UserSettings/Language"), current);
    emit languageChanged(current);
}

void SettingsService::setStartModule(const QString &module)
{
    setUserValue(QStringLiteral("UserSettings/StartModule"), module);
    // The start module goes to both stores, so the configuration value becomes the fallback for
    // users whose own file leaves it empty.
    if (m_settings)
        m_settings->setValue(QStringLiteral("Preferences/StartModule"), module);
    emit startModuleChanged(module);
}

QString SettingsService::getStartModule() const
{
    if (m_userSettings)
        return userStartModule(*m_userSettings);
    return appValue(QStringLiteral("Preferences/StartModule"), QStringLiteral("CopyPage"));
}

QString SettingsService::userStartModule(const UserSettings &settings) const
{
    const QString module = storedValue(settings, kUserStartModule, QStringLiteral("CopyPage"));
    // Example: a user file holding an empty StartModule yields the configuration's
    // Preferences/StartModule, or CopyPage when that is unset.
    return module.isEmpty()
        ? appValue(QStringLiteral("Preferences/StartModule"), QStringLiteral("CopyPage"))
        : module;
}

QString SettingsService::storedStartModule(const QString &user) const
{
    return userStartModule(UserSettings(user));
}

QString SettingsService::getServiceCenter() const
{
    // Without a user, the service centre and both institutions read as empty strings rather than
    // their defaults.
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
    // Example: function Help with language code de reads Preferences/HelpUrl_de, and falls back to
    // the default address when that key is unset.
    return appValue(
        QStringLiteral("Preferences/%1Url_%2").arg(function, m_translation->currentLanguageCode()),
        kDefaultExternalUrl);
}

QString SettingsService::getRedirectUrl() const
{
    // The fallback is built as a QUrl with scheme http, host localhost and port 1234, then turned
    // into text.
    QUrl fallback;
    fallback.setScheme(QStringLiteral("http"));
    fallback.setHost(QStringLiteral("localhost"));
    fallback.setPort(1234);
    return appValue(QStringLiteral("Preferences/RedirectUrl"), fallback.toString());
}

QDateTime SettingsService::getLastServerSync() const
{
    // Without a user, or without a stored time, the text is kNoSync and parses to its year-one
    // marker. Text that does not match kSyncFormat gives an invalid QDateTime.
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
    // Replaces any previous user's file, then switches to the session language. languageChanged is
    // emitted only when that switch succeeds.
    m_userSettings = std::make_unique<UserSettings>(user);
    setLanguage(sessionLanguage(*m_userSettings));
}

void SettingsService::unloadUserSettings()
{
    // Afterwards the user getters fall back and the user setters do nothing.
    m_userSettings.reset();
}
