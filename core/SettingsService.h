#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

#include <memory>

class Settings;
class TranslationService;
class UserSettings;

// The user's preferences for QML and the modules: language, start module, service centre,
// institutions, last synchronisation and the login redirect address. Application-wide
// values live in the configuration; while a user is logged in, the user's own file wins
// for the language and the start module.
class SettingsService : public QObject
{
    Q_OBJECT
    Q_PROPERTY(
        QString startModule READ getStartModule WRITE setStartModule NOTIFY startModuleChanged)

public:
    // settings null means the process-wide store.
    explicit SettingsService(TranslationService *translation, QObject *parent = nullptr,
                             Settings *settings = nullptr);
    ~SettingsService() override;

    Q_INVOKABLE QString getLanguage() const;
    Q_INVOKABLE void setLanguage(const QString &languageName);
    Q_INVOKABLE void setStartModule(const QString &module);
    Q_INVOKABLE QString getServiceCenter() const;
    Q_INVOKABLE void setServiceCenter(const QString &serviceCenter);
    Q_INVOKABLE QString getInstitution1() const;
    Q_INVOKABLE void setInstitution1(const QString &institution);
    Q_INVOKABLE QString getInstitution2() const;
    Q_INVOKABLE void setInstitution2(const QString &institution);
    Q_INVOKABLE QString getExternalUrl(const QString &function) const;
    Q_INVOKABLE QString getRedirectUrl() const;
    Q_INVOKABLE QString getStartModule() const;

    QDateTime getLastServerSync() const;
    void setLastServerSync(const QDateTime &time);

    // The language and start module a login of the user opens the session with, read from
    // the user's own file before the session loads it.
    QString storedLanguage(const QString &user) const;
    QString storedStartModule(const QString &user) const;

    void loadUserSettings(const QString &user);
    void unloadUserSettings();
    bool hasUserSettings() const { return m_userSettings != nullptr; }

signals:
    void languageChanged(const QString &languageName);
    void startModuleChanged(const QString &ModuleName);

private:
    QString appValue(const QString &key, const QString &defaultValue) const;
    QString userValue(const QString &key, const QString &defaultValue) const;
    QString sessionLanguage(const UserSettings &settings) const;
    QString userStartModule(const UserSettings &settings) const;
    void setUserValue(const QString &key, const QString &value);

    TranslationService *m_translation;
    Settings *m_settings;
    std::unique_ptr<UserSettings> m_userSettings;
};
