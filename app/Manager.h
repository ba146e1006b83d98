/*
 * Declares the composition root: one QObject that holds the QML engine, the services, the login
 * and page controllers and the dispatch pair as plain members, so their lifetimes follow the
 * member order below. Callers construct it, call initialize and then startConnections, and reach
 * the members through the accessors. Members are built top to bottom, each from members declared
 * above it, and destroyed bottom to top. All slots except handleExit are private.
 */
#pragma once

#include "app/LoginCopyRights.h"
#include "app/ManagerDispatchHandlers.h"
#include "app/MessageDispatcher.h"
#include "app/VersionInfo.h"
#include "chrono/ChronoViewController.h"
#include "communication/CommunicationController.h"
#include "communication/FileTransfer.h"
#include "core/FileSelectorService.h"
#include "core/HtmlService.h"
#include "core/INativeFunctionsWrapper.h"
#include "core/LoggingService.h"
#include "core/MainViewController.h"
#include "core/ProtectedNameService.h"
#include "core/SettingsService.h"
#include "core/TranslationService.h"
#include "modules/ContactViewController.h"
#include "modules/MenubarViewController.h"
#include "modules/SynchronizeService.h"
#include "modules/UpdateHistoryViewController.h"
#include "modules/UpdateViewController.h"
#include "session/CommunicationLoginPeers.h"
#include "session/LoginViewController.h"
#include "session/MailService.h"
#include "session/NetworkService.h"
#include "session/UserCredentials.h"
#include "userset/CopyViewController.h"
#include "userset/ProgramViewController.h"
#include "userset/UserSetStorage.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QQmlApplicationEngine>
#include <QSslError>

#include <memory>
#include <optional>
#include <utility>

class QQmlContext;
class Settings;

// The composition root: owns the QML engine, every service and every page controller,
// wires them together, publishes them to QML and reacts to the connections and sessions.
class Manager : public QObject
{
    Q_OBJECT

public:
    // Null arguments mean the platform's hooks and the process-wide settings.
    explicit Manager(std::unique_ptr<INativeFunctionsWrapper> nativeFunctions = nullptr,
                     Settings *settings = nullptr);
    ~Manager() override;

    // Call once, before startConnections and before any QML is loaded.
    void initialize();
    void startConnections();

    // These accessors return references to owned members, valid for as long as this Manager lives.
    QQmlApplicationEngine &engine() { return m_engine; }
    UserSetStorage &userSetStorage() { return m_userSetStorage; }
    CommunicationController &communicationController() { return m_communicationController; }
    LoggingService &loggingService() { return m_loggingService; }
    TranslationService &translationService() { return m_translationService; }
    SettingsService &settingsService() { return m_settingsService; }
    SynchronizeService &synchronizeService() { return m_synchronizeService; }
    HtmlService &htmlService() { return m_htmlService; }
    MainViewController &mainViewController() { return m_mainViewController; }
    LoginViewController &loginViewController() { return m_loginViewController; }
    NetworkService &networkService() { return m_networkService; }
    MenubarViewController &menubarViewController() { return m_menubarViewController; }
    CopyViewController &copyViewController() { return m_copyViewController; }
    ProgramViewController &programViewController() { return m_programViewController; }
    UpdateViewController &updateViewController() { return m_updateViewController; }
    UpdateHistoryViewController &updateHistoryViewController()
    {
        return m_updateHistoryViewController;
    }
    MailService &mailService() { return m_mailService; }
    ContactViewController &contactViewController() { return m_contactViewController; }
    ChronoViewController &chronoViewController() { return m_chronoViewController; }
    // Answered by the dispatcher; the window itself is loaded by loadMainQml through the dispatch
    // handlers.
    bool isMainWindowLoaded() const { return m_dispatcher.isMainWindowLoaded(); }
    // Returns a copy. It is empty until the first login and left unchanged by a logout.
    QString userFolder() const { return m_userFolder; }

    // Static, so it needs no instance; startConnections calls it.
    static void registerQmlTypes();

signals:
    void hideSplashSignal();

public slots:
    void handleExit();

private slots:
    void onLanguageChanged(const QString &newLanguage);
    void onUserHasLoggedIn(const UserCredentials &credentials);
    void onMigrationFinished(bool wasSkipped);
    // When restore is true, the update page's state and the contact form's files are kept for a
    // re-login.
    void onUserHasLoggedOut(bool restore = false);
    void onOfflineLoginConfirmed();
    void onSyncComplete();
    void onSyncResetComplete();
    void onMailAttachementReceived(const QString &filename);
    void onKelvroServerConnectionChanged();
    void onKelvroServerAttemptFailed();
    void onKelvroServerBinaryMessageReceived(const QByteArray &byteArray);
    void onKelvroServerSslErrors(const QList<QSslError> &errors);
    void onQuilo3ServerConnectionChanged();
    void onQuilo3ServerBinaryMessageReceived(const QByteArray &byteArray);
    void onQuilo3ServerSslErrors(const QList<QSslError> &errors);
    void processQuilo3FileTransfer(const FileTransfer &fileTransfer);
    void onFileReceived(const FileTransfer &fileTransfer);
    void onQuilo3DownloadFailed(int fileType);

private:
    void loadMainQml();
    void connectQuilo3ServerIndications();
    void connectKelvroServerIndications();
    void publishContextProperties();
    // The user whose folder the synchronisation ran for is the one logged in.
    bool isRunsUserLoggedIn() const;

    // Construction order matters: members are destroyed in reverse, the engine last.
    QQmlApplicationEngine m_engine;
    // Owned by m_engine, which is declared first so that this pointer can be read from it during
    // construction.
    QQmlContext *m_rootContext = nullptr;
    // Never null after construction: a null constructor argument is replaced by the Linux
    // implementation.
    std::unique_ptr<INativeFunctionsWrapper> m_nativeFunctions;
    VersionInfo m_versionInfo;
    // Set only at login, from the credentials; the dispatch handlers are built with it.
    QString m_userFolder;
    // The institutions of a login reply, until the user's settings are loaded.
    std::optional<std::pair<QString, QString>> m_loginInstitutions;
    UserSetStorage m_userSetStorage;
    // Declared before every service and controller that is built from it.
    CommunicationController m_communicationController;
    LoggingService m_loggingService;
    TranslationService m_translationService;
    MailService m_mailService;
    SettingsService m_settingsService;
    SynchronizeService m_synchronizeService;
    FileSelectorService m_fileSelectorService;
    NetworkService m_networkService;
    HtmlService m_htmlService;
    ProtectedNameService m_protectedNameService;
    CopyViewController m_copyViewController;
    ContactViewController m_contactViewController;
    // Declared before m_loginViewController, which is built with its address.
    CommunicationLoginPeers m_loginPeers;
    LoginViewController m_loginViewController;
    // The copy module reads the rights of the login controller, which is built after it.
    LoginCopyRights m_copyRights;
    MenubarViewController m_menubarViewController;
    ProgramViewController m_programViewController;
    UpdateViewController m_updateViewController;
    UpdateHistoryViewController m_updateHistoryViewController;
    ChronoViewController m_chronoViewController;
    // Declared after every page controller; it is given only the root context and this Manager.
    MainViewController m_mainViewController;
    // What the connections deliver is routed through these, after every member they call.
    ManagerDispatchHandlers m_dispatchHandlers;
    // Built on m_dispatchHandlers, so it is destroyed before them.
    MessageDispatcher m_dispatcher;
};
