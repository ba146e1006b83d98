#pragma once

#include "app/VersionInfo.h"
#include "core/FileSelectorService.h"
#include "core/HtmlService.h"
#include "core/INativeFunctionsWrapper.h"
#include "core/LoggingService.h"
#include "core/MainViewController.h"
#include "core/ProtectedNameService.h"
#include "core/SettingsService.h"
#include "core/TranslationService.h"
#include "session/LoginViewController.h"
#include "session/UserCredentials.h"

#include <QObject>
#include <QQmlApplicationEngine>

#include <memory>

class QQmlContext;

// The composition root: owns the QML engine, every service and every page controller,
// wires them together, publishes them to QML and reacts to the connections and sessions.
class Manager : public QObject
{
    Q_OBJECT

public:
    explicit Manager(std::unique_ptr<INativeFunctionsWrapper> nativeFunctions = nullptr);
    ~Manager() override;

    void initialize();
    void startConnections();

    QQmlApplicationEngine &engine() { return m_engine; }
    LoggingService &loggingService() { return m_loggingService; }
    TranslationService &translationService() { return m_translationService; }
    SettingsService &settingsService() { return m_settingsService; }
    HtmlService &htmlService() { return m_htmlService; }
    MainViewController &mainViewController() { return m_mainViewController; }
    LoginViewController &loginViewController() { return m_loginViewController; }
    bool isMainWindowLoaded() const { return m_mainWindowLoaded; }
    QString userFolder() const { return m_userFolder; }

    static void registerQmlTypes();

signals:
    void hideSplashSignal();

public slots:
    void handleExit();

private slots:
    void onLanguageChanged(const QString &newLanguage);
    void onUserHasLoggedIn(const UserCredentials &credentials);
    void onMigrationFinished(bool wasSkipped);
    void onUserHasLoggedOut(bool restore = false);

private:
    void loadMainQml();
    void publishContextProperties();

    // Construction order matters: members are destroyed in reverse, the engine last.
    QQmlApplicationEngine m_engine;
    QQmlContext *m_rootContext = nullptr;
    std::unique_ptr<INativeFunctionsWrapper> m_nativeFunctions;
    VersionInfo m_versionInfo;
    QString m_userFolder;
    bool m_mainWindowLoaded = false;
    LoggingService m_loggingService;
    TranslationService m_translationService;
    SettingsService m_settingsService;
    FileSelectorService m_fileSelectorService;
    HtmlService m_htmlService;
    ProtectedNameService m_protectedNameService;
    LoginViewController m_loginViewController;
    MainViewController m_mainViewController;
};
