/*
 * Builds and owns the running application. The constructor joins every service and page
 * controller; initialize() connects the endpoint, login, synchronisation and mail signals and
 * publishes objects to QML; startConnections() registers QML types and passes the auto-connect
 * preferences on. Traffic from both endpoints is not read here: each slot forwards it unchanged to
 * the message dispatcher, which reaches back through the dispatch handlers. A login sets
 * m_userFolder and may show the migration dialog, and onMigrationFinished then seeds and loads the
 * user's folder, picks the start page and starts a synchronisation. The end of that run reloads
 * every module and brings back a page marked for return, while a logout clears the session state
 * and returns to the login page.
 */
#include "app/Manager.h"

#include "analytics/AnalyticsService.h"
#include "chrono/ChronoEventListModel.h"
#include "chrono/ChronoFixData.h"
#include "chrono/ChronoFolderEntry.h"
#include "chrono/ChronoFolderModel.h"
#include "communication/KelvroServer.h"
#include "communication/Quilo3Server.h"
#include "communication/WebSocketClient.h"
#include "core/ActionEnum.h"
#include "core/ExportStatusEnum.h"
#include "core/FileSystem.h"
#include "core/ImportRefusalEnum.h"
#include "core/Logger.h"
#include "core/NativeFunctionsWrapperLinux.h"
#include "core/ResourceHelper.h"
#include "core/SelectedViewEnum.h"
#include "core/Settings.h"
#include "core/StringListModel.h"
#include "modules/PhoneNumberValidator.h"
#include "session/LoginErrorEnum.h"
#include "session/Outbox.h"
#include "userset/AllUserSetsListModel.h"
#include "userset/InstrumentActivation.h"
#include "userset/InstrumentListModel.h"
#include "userset/ModeCatalog.h"
#include "userset/ModeListModel.h"

#include <QFileInfo>
#include <QQmlContext>
#include <QUrl>
#include <QtQml>

// Members are initialised in declaration order, not in this list's order. Each member here is
// given only members declared above it, or this, so every pointer it receives already points at a
// built object. A null settings pointer reaches the communication controller as
// Settings::instance(), but is passed on as null to the mail, settings and login objects.
Manager::Manager(std::unique_ptr<INativeFunctionsWrapper> nativeFunctions, Settings *settings)
    : m_rootContext(m_engine.rootContext())
    , m_nativeFunctions(nativeFunctions ? std::move(nativeFunctions)
                                        : std::make_unique<NativeFunctionsWrapperLinux>())
    , m_communicationController(settings ? settings : Settings::instance())
    , m_mailService(m_communicationController.kelvroServer(), nullptr, settings)
    , m_settingsService(&m_translationService, nullptr, settings)
    , m_synchronizeService(&m_communicationController, &m_loggingService, &m_settingsService)
    , m_networkService(&m_communicationController)
    , m_copyViewController(m_rootContext, &m_userSetStorage, &m_communicationController,
                           &m_loggingService, &m_translationService, &m_mailService)
    , m_contactViewController(m_rootContext, &m_communicationController, &m_mailService,
                              &m_settingsService, &m_translationService)
    , m_loginPeers(m_communicationController)
    , m_loginViewController(&m_loginPeers, &m_settingsService, &m_loggingService,
                            &m_translationService, nullptr, settings)
    , m_copyRights(m_loginViewController)
    , m_menubarViewController(&m_communicationController, &m_copyViewController,
                              &m_synchronizeService, &m_translationService)
    , m_programViewController(m_rootContext, &m_userSetStorage, &m_translationService)
    , m_updateViewController(m_rootContext, &m_communicationController, &m_translationService,
                             &m_loginViewController)
    , m_updateHistoryViewController(m_rootContext, &m_communicationController,
                                    &m_translationService)
    , m_chronoViewController(m_rootContext, &m_communicationController, this)
    , m_mainViewController(m_rootContext, this)
    , m_dispatchHandlers(m_communicationController, m_loggingService, m_loginViewController,
                         m_synchronizeService, m_userFolder, [this] { loadMainQml(); })
    , m_dispatcher(m_dispatchHandlers)
{
    // Links that would point at a member built later are made here, once every member exists. The
    // copy controller predates m_copyRights, and the handlers take their controllers and the mail
    // service by setter rather than by constructor.
    m_copyViewController.setRights(&m_copyRights);
    m_dispatchHandlers.setCopyViewController(&m_copyViewController);
    m_dispatchHandlers.setUpdateViewController(&m_updateViewController);
    m_dispatchHandlers.joinContact(m_contactViewController, m_mailService);
    // The login controller is built after the contact controller: asked only when used.
    m_contactViewController.setMessageRightCheck([this] {
        // A contact message needs all three rights. Each is read at call time, so a change of
        // login shows at the next check.
        return m_loginViewController.isAllowedContactMessage()
            && m_loginViewController.isAllowedCopyDeviceFiletransfer()
            && m_loginViewController.isAllowedChronoDeviceFiletransferErrorEvents();
    });
    m_dispatchHandlers.setChronoViewController(&m_chronoViewController);
}

Manager::~Manager()
{
    // disconnect() with no arguments drops every connection from this object's own signals. The
    // three calls after it drop the connections from the endpoints into this object, so nothing
    // arriving during teardown reaches a slot whose members are being destroyed.
    disconnect();
    m_communicationController.quilo3Client()->disconnect(this);
    m_communicationController.kelvroServerClient()->disconnect(this);
    m_communicationController.quilo3Server()->disconnect(this);
    // The window goes before the objects its bindings read, so that none of them is
    // evaluated against an object already gone.
    const QList<QObject *> roots = m_engine.rootObjects();
    for (QObject *root : roots)
        delete root;
}

// Call once, after construction, before startConnections and before the main window loads: the
// context properties and signal connections made here are what main.qml and the forwarding slots
// rely on.
void Manager::initialize()
{
    m_nativeFunctions->operation4();
    m_nativeFunctions->operation5();

    // Set up before any pool task can reach them.
    ModeCatalog::instance();
    InstrumentActivation::initialize();

    connectQuilo3ServerIndications();
    connectKelvroServerIndications();

    m_translationService.selectSystemLanguage();
    m_htmlService.copyHtmlResources();

    // These connections carry the session life cycle: a language change, login, the migration
    // outcome, logout, offline confirmation, the synchronisation's two completion signals and mail
    // attachments.
    connect(&m_settingsService, &SettingsService::languageChanged, this,
            &Manager::onLanguageChanged);
    connect(&m_loginViewController, &LoginViewController::userHasLoggedInSignal, this,
            &Manager::onUserHasLoggedIn);
    connect(&m_loginViewController, &LoginViewController::userDataMigrationFinished, this,
            &Manager::onMigrationFinished);
    connect(&m_loginViewController, &LoginViewController::userHasLoggedOutSignal, this,
            &Manager::onUserHasLoggedOut);
    connect(&m_loginViewController, &LoginViewController::offlineLoginConfirmed, this,
            &Manager::onOfflineLoginConfirmed);
    connect(&m_synchronizeService, &SynchronizeService::syncCompleted, this,
            &Manager::onSyncComplete);
    connect(&m_synchronizeService, &SynchronizeService::syncResetComplete, this,
            &Manager::onSyncResetComplete);
    connect(&m_mailService, &MailService::mailAttachementReceived, this,
            &Manager::onMailAttachementReceived);

    publishContextProperties();
    // The application always starts on the login page; the user's own start page is chosen later,
    // in onMigrationFinished.
    m_mainViewController.setCurrentPage(MainViewController::PAGE_LOGIN);
}

void Manager::connectQuilo3ServerIndications()
{
    Logger::trace(QStringLiteral("Manager::connectQuilo3ServerIndications"));
    WebSocketClient *client = m_communicationController.quilo3Client();
    connect(client, &WebSocketClient::isProtocolConnectedChanged, this,
            &Manager::onQuilo3ServerConnectionChanged);
    connect(client, &WebSocketClient::binaryMessageReceived, this,
            &Manager::onQuilo3ServerBinaryMessageReceived);
    connect(client, &WebSocketClient::sslErrors, this, &Manager::onQuilo3ServerSslErrors);
    // Every downloaded file passes both, in this order.
    Quilo3Server *generator = m_communicationController.quilo3Server();
    // Slots connected to one signal run in the order they were connected. That order puts
    // processQuilo3FileTransfer before onFileReceived for each file, so these two lines must not
    // be swapped.
    connect(generator, &Quilo3Server::fileReceived, this, &Manager::processQuilo3FileTransfer);
    connect(generator, &Quilo3Server::fileReceived, this, &Manager::onFileReceived);
    connect(generator, &Quilo3Server::fileDownloadFailed, this, &Manager::onQuilo3DownloadFailed);
}

void Manager::connectKelvroServerIndications()
{
    Logger::trace(QStringLiteral("Manager::connectKelvroServerIndications"));
    WebSocketClient *client = m_communicationController.kelvroServerClient();
    connect(client, &WebSocketClient::isProtocolConnectedChanged, this,
            &Manager::onKelvroServerConnectionChanged);
    // The main window waits for the first attempt's outcome, a failure included.
    connect(client, &WebSocketClient::connectAttemptFailed, this,
            &Manager::onKelvroServerAttemptFailed);
    connect(client, &WebSocketClient::binaryMessageReceived, this,
            &Manager::onKelvroServerBinaryMessageReceived);
    connect(client, &WebSocketClient::sslErrors, this, &Manager::onKelvroServerSslErrors);
}

// Every name becomes a context property visible to all QML the engine loads. It must therefore be
// set before main.qml is loaded and must match the identifier the QML uses. Outbox is the
// process-wide instance rather than a member.
void Manager::publishContextProperties()
{
    const std::pair<const char *, QObject *> published[] = {
        {"CommunicationController", &m_communicationController},
        {"CopyViewController", &m_copyViewController},
        {"ContactViewController", &m_contactViewController},
        {"LoginViewController", &m_loginViewController},
        {"MenubarViewController", &m_menubarViewController},
        {"ProgramViewController", &m_programViewController},
        {"UpdateViewController", &m_updateViewController},
        {"UpdateHistoryViewController", &m_updateHistoryViewController},
        {"ChronoViewController", &m_chronoViewController},
        {"FileSelectorService", &m_fileSelectorService},
        {"MailService", &m_mailService},
        {"NetworkService", &m_networkService},
        {"SettingsService", &m_settingsService},
        {"TranslationService", &m_translationService},
        {"HtmlService", &m_htmlService},
        {"SynchronizeService", &m_synchronizeService},
        {"ProtectedNameService", &m_protectedNameService},
        {"VersionInfo", &m_versionInfo},
        {"Outbox", Outbox::instance()},
    };
    for (const auto &[name, object] : published)
        m_rootContext->setContextProperty(QLatin1String(name), object);
}

void Manager::startConnections()
{
    // Types are registered before either connection is started, because the main window may load
    // as soon as the server connection changes state.
    registerQmlTypes();
    // Both connections are opened at once, whatever their auto-connect settings; the main
    // window loads on the first change of the server connection's state.
    const Settings *settings = m_communicationController.settings();
    // A missing preference counts as true: with no stored Preferences/Quilo3ServerAutoConnect key,
    // true is passed.
    m_communicationController.setQuilo3ServerAutoConnect(
        settings->getBoolValue(QStringLiteral("Preferences/Quilo3ServerAutoConnect"), true));
    m_communicationController.setKelvroServerAutoConnect(
        settings->getBoolValue(QStringLiteral("Preferences/KelvroServerAutoConnect"), true));
}

// Being static, it uses no Manager state. Singletons, models, uncreatable enum holders and meta
// types are all registered here, and all of them must be in place before any QML that imports
// these URIs is loaded.
void Manager::registerQmlTypes()
{
    const std::pair<const char *, const char *> singletons[] = {
        {"NativeObjects", "qrc:/Gui/Shared/winObjects.qml"},
        {"Style", "qrc:/Gui/Style/WindowsStyle.qml"},
        {"FontStyle", "qrc:/Gui/Style/FontStyle.qml"},
        {"SharedObjects", "qrc:/Gui/Shared/SharedObjects.qml"},
    };
    // Each singleton's name serves as both the import URI and the type name at version 1.0, so QML
    // writes import Style 1.0 and then refers to Style.
    for (const auto &[name, url] : singletons)
        qmlRegisterSingletonType(QUrl(QLatin1String(url)), name, 1, 0, name);

    qmlRegisterType<StringListModel>("com.kelvro.ostrel.listmodel", 1, 0, "StringListModel");
    qmlRegisterType<AllUserSetsListModel>("com.kelvro.ostrel.usersetmodel", 1, 0,
                                          "AllUserSetsListModel");
    qmlRegisterType<InstrumentListModel>("com.kelvro.ostrel.instrumentlistmodel", 1, 0,
                                         "InstrumentListModel");
    qmlRegisterType<ModeListModel>("com.kelvro.ostrel.modelistmodel", 1, 0, "ModeListModel");
    qmlRegisterType<PhoneNumberValidator>("com.kelvro.ostrel.phonenumbervalidator", 1, 0,
                                          "PhoneNumberValidator");

    qmlRegisterType<ChronoEventListModel>("com.kelvro.ostrel.chronoeventlistmodel", 1, 0,
                                          "ChronoEventListModel");
    // The message QML reports when a script tries to instantiate either of the two chronicle types
    // below.
    const QString uncreatable = QStringLiteral("You can't create an instance of this class in QML");
    qmlRegisterUncreatableType<ChronoFolderEntry>("com.kelvro.ostrel.chronofolderentry", 1, 0,
                                                  "ChronoFolderEntry", uncreatable);
    qmlRegisterUncreatableType<ChronoFolderModel>("com.kelvro.ostrel.chronofoldermodel", 1, 0,
                                                  "ChronoFolderModel", uncreatable);

    // MainViewController and the enum holders are registered only so that QML can read their enum
    // values by type name.
    qmlRegisterUncreatableType<MainViewController>(
        "MainViewControllerEnums", 1, 0, "MainViewControllerEnums",
        QStringLiteral("You can't create an instance of MainViewController in QML"));
    qmlRegisterUncreatableType<LoginErrorEnum>(
        "LoginErrorEnum", 1, 0, "LoginErrorEnum",
        QStringLiteral("Not creatable as it is an enum type"));
    qmlRegisterUncreatableType<SelectedViewEnum>(
        "SelectedViewEnum", 1, 0, "SelectedViewEnum",
        QStringLiteral("Not creatable as it is an enum type"));
    qmlRegisterUncreatableType<ExportStatusEnum>(
        "ExportStatusEnum", 1, 0, "ExportStatusEnum",
        QStringLiteral("Not creatable as it is an enum type"));
    qmlRegisterUncreatableType<ImportRefusalEnum>(
        "ImportRefusalEnum", 1, 0, "ImportRefusalEnum",
        QStringLiteral("Not creatable as it is an enum type"));
    qmlRegisterUncreatableType<ActionEnum>("ActionEnum", 1, 0, "ActionEnum",
                                           QStringLiteral("Not creatable as it is an enum type"));

    // The names must match the spelling used in signal and property signatures, so that queued
    // connections and QML can carry these values and pointers.
    qRegisterMetaType<SelectedViewEnum::SelectedView>("SelectedViewEnum::SelectedView");
    qRegisterMetaType<ExportStatusEnum::ExportStatus>("ExportStatusEnum::ExportStatus");
    qRegisterMetaType<ImportRefusalEnum::ImportRefusal>("ImportRefusalEnum::ImportRefusal");
    qRegisterMetaType<ActionEnum::Action>("ActionEnum::Action");
    qRegisterMetaType<LoginErrorEnum::Error>("LoginErrorEnum::Error");
    qRegisterMetaType<UserCredentials>("UserCredentials");
    // The chronicle service's objects that QML reads through properties.
    qRegisterMetaType<ChronoFileService *>("ChronoFileService*");
    qRegisterMetaType<ChronoFixData *>("ChronoFixData*");
    qRegisterMetaType<ChronoEventListModel *>("ChronoEventListModel*");
    qRegisterMetaType<ChronoFolderModel *>("ChronoFolderModel*");
}

// Reached through the lambda handed to the dispatch handlers in the constructor, when the dispatch
// decides the main window is due.
void Manager::loadMainQml()
{
    emit hideSplashSignal();
    m_engine.load(QUrl(QStringLiteral("qrc:/Gui/main.qml")));
}

void Manager::handleExit()
{
    // The wait for the last visit runs the event loop: nothing may start connecting again
    // while the application is on its way out.
    m_communicationController.stopConnecting();
    AnalyticsService::instance()->trackVisit(QStringLiteral("Quit"), true);
}

// The new language name is ignored here; the three controllers are only told that the language
// changed.
void Manager::onLanguageChanged(const QString &)
{
    // The page controllers that rebuild translated models join here with their modules.
    m_copyViewController.onLanguageChanged();
    m_programViewController.onLanguageChanged();
    m_contactViewController.languageChanged();
}

// Runs for each login, online or offline. Everything in the temp folder is removed before the new
// user's folder is recorded.
void Manager::onUserHasLoggedIn(const UserCredentials &credentials)
{
    FileSystem::removeAllFiles(FileSystem::getTempFolderPath());
    m_userFolder = credentials.folderName;
    // Stored once the user's settings are loaded; an offline login brings none and leaves
    // the stored ones as they are.
    m_loginInstitutions.reset();
    if (credentials.institutionsFromServer)
        m_loginInstitutions = std::make_pair(credentials.institution1, credentials.institution2);

    // Folder names are compared in their encoded form, the form they have on disk.
    const QStringList folders = FileSystem::getUserFolderNames();
    // Migration is offered only when user folders already exist and none of them matches, ignoring
    // case. With folders u1 and u2 and user u3, the dialog is shown and its outcome arrives later
    // through userDataMigrationFinished. With no folders at all, or with U3 present, setup goes on
    // at once as if migration had been skipped.
    if (!folders.isEmpty() && !folders.contains(credentials.folderName, Qt::CaseInsensitive))
        emit m_loginViewController.showMigrationDialog(false);
    else
        onMigrationFinished(true);
}

// Second half of a login, reached directly or after the migration dialog. When wasSkipped is true,
// nothing was migrated, so the user's folders are created and seeded from the bundled templates.
// When it is false, the code uses what the migration left in place.
void Manager::onMigrationFinished(bool wasSkipped)
{
    // A folder name that is not bare stops setup here, before the outbox, settings or modules are
    // pointed at it.
    if (!FileSystem::isBareUserFolderName(m_userFolder)) {
        Logger::error(QStringLiteral("Manager::onMigrationFinished")
                      + QStringLiteral(": no usable user folder"));
        return;
    }
    // The outbox follows the user's folder, online and offline alike.
    Outbox::instance()->setUserName(m_userFolder);
    if (wasSkipped) {
        FileSystem::createUserFolders(m_userFolder);
        const QString config = QStringLiteral(":/Resources/Config");
        const std::pair<const char *, const char *> templates[] = {
            {"UserSettings.ini", ""},
            {"ostrel_contact_ServiceCenterList_240815_000000_V142.xml",
             "ostrel_configFiles/contact"},
            {"ostrel_copy_instruments_250605_000000_V150.ini", "release_region/copy_configFiles"},
        };
        // Each template is copied from the resource config folder into its sub-folder of the user
        // folder. The empty sub-folder given for the settings file means the user folder itself.
        for (const auto &[file, subFolder] : templates) {
            const QString name = QLatin1String(file);
            if (!QFileInfo::exists(config + QLatin1Char('/') + name))
                continue; // a template this build does not ship
            QString target = FileSystem::getUserFolderPath(m_userFolder, QLatin1String(subFolder));
            // A trailing slash returned by getUserFolderPath is removed before the path goes to
            // copyFile; a path without one passes unchanged.
            if (target.endsWith(QLatin1Char('/')))
                target.chop(1);
            ResourceHelper::copyFile(config, target, name);
        }
    }
    // Settings are loaded before the institutions are written, so the institutions land in this
    // user's settings. The optional is then cleared so they are applied only once.
    m_settingsService.loadUserSettings(m_userFolder);
    if (m_loginInstitutions) {
        m_settingsService.setInstitution1(m_loginInstitutions->first);
        m_settingsService.setInstitution2(m_loginInstitutions->second);
        m_loginInstitutions.reset();
    }
    // The modules are pointed at the user folder before the synchronisation run starts.
    m_copyViewController.setUser(m_userFolder);
    m_updateViewController.onUserLoggedIn(m_userFolder);
    // The chronicle files shown and filed are this user's from now on.
    m_chronoViewController.setUserDirectory(m_userFolder);

    // The user names are compared in their encoded form, the form the folder has.
    const Settings *settings = m_communicationController.settings();
    // LastUserName is passed through folderNameFor so that both sides are in folder form. A user
    // different from last time turns page restore off, so the start page chosen below is used
    // instead.
    const QString lastUser = UserCredentials::folderNameFor(
        settings->getValue(QStringLiteral("Preferences/LastUserName"), QString()));
    const bool sameUserAsLastTime = lastUser == m_userFolder;
    if (!sameUserAsLastTime)
        m_mainViewController.setRestorePage(false);

    // File logging stays off during the run. onSyncComplete restarts it if the run's user is still
    // logged in.
    m_loggingService.stopLoggingToFile();

    if (!m_mainViewController.isRestorePage()) {
        // Only a matching name picks another page: for example, UpdatePage opens the update page.
        // Any other value, an empty one included, opens the copy page.
        const QString module = m_loginViewController.getStartModule();
        MainViewController::Page page = MainViewController::PAGE_COPY;
        if (module == QLatin1String("UpdatePage"))
            page = MainViewController::PAGE_UPDATE;
        else if (module == QLatin1String("ChronoPage"))
            page = MainViewController::PAGE_CHRONO;
        else if (module == QLatin1String("ContactPage"))
            page = MainViewController::PAGE_CONTACT;
        m_mainViewController.setCurrentPage(page);
    }

    // The end of the run brings back a page marked for return; without a server it ends at once.
    m_synchronizeService.userHasLoggedIn(m_userFolder);
    m_synchronizeService.synchronize();

    // Only when the user differs from last time is this user's temp_QUILO3 chronicle folder
    // emptied, and this happens after the run has been started.
    if (!sameUserAsLastTime) {
        FileSystem::removeAllFiles(FileSystem::getUserFolderPath(
            m_userFolder, QStringLiteral("ostrel_configFiles/chrono/temp_QUILO3")));
    }
}

// When restore is true, the update controller keeps its state and the contact controller is told
// to keep the form's files, for a re-login that returns to them.
void Manager::onUserHasLoggedOut(bool restore)
{
    // A run ends with the session, silently: its ending would reload the modules and bring
    // back a page for nobody.
    m_synchronizeService.userHasLoggedOut();
    m_loginInstitutions.reset();
    m_settingsService.unloadUserSettings();
    m_copyViewController.userHasLoggedOut();
    m_programViewController.userHasLoggedOut();
    m_updateHistoryViewController.userHasLoggedOut();
    if (!restore)
        m_updateViewController.userHasLoggedOut();
    // A container on its way from the server belongs to the user who asked for it.
    m_communicationController.kelvroServer()->fileDownloadDoCancel();
    // The generator's data request ends with every logout; the form's files stay for a
    // re-login that comes back to it.
    m_contactViewController.userHasLoggedOut(restore);
    Outbox::instance()->setUserName(QString());
    m_mainViewController.setCurrentPage(MainViewController::PAGE_LOGIN);
    // What the user started with the generator ends with the session; cancelling the
    // download also empties its queue.
    Quilo3Server *generator = m_communicationController.quilo3Server();
    generator->fileDownloadDoCancel();
    generator->fileUploadDoCancel();
    // The language returns to the system's, since the user's settings are unloaded above.
    m_translationService.selectSystemLanguage();
    m_chronoViewController.userHasLoggedOut();
}

void Manager::onOfflineLoginConfirmed()
{
    // The offline login's run ended at once without the server; the run a sign-in starts
    // follows now. A takeover still being chosen starts its own run when it ends.
    if (isRunsUserLoggedIn())
        m_synchronizeService.synchronize();
}

// All three conditions must hold. After a logout, m_userFolder keeps its value but isLoggedIn is
// false, and a run started for another folder fails the last comparison.
bool Manager::isRunsUserLoggedIn() const
{
    return m_loginViewController.isLoggedIn() && !m_userFolder.isEmpty()
        && m_synchronizeService.user() == m_userFolder;
}

void Manager::onSyncComplete()
{
    // Nothing reloads, comes back or is logged for a user who is no longer logged in.
    if (!isRunsUserLoggedIn())
        return;
    // The modules reload from the user folder, in this order.
    m_copyViewController.reloadUserSets(m_userFolder, m_synchronizeService.downloadList(),
                                        m_synchronizeService.templateList());
    m_updateViewController.setUserDirectory(m_userFolder);
    m_contactViewController.reloadServiceCenters(
        m_userFolder, m_loginViewController.isAllowedContactAllServiceCenters());
    m_updateHistoryViewController.loadUpdateHistory(m_userFolder);
    m_chronoViewController.setUserDirectory(m_userFolder);
    // File logging, stopped in onMigrationFinished, restarts here once the modules have reloaded.
    m_loggingService.startLoggingToFile();
    // A run that did not complete (time-out, cancel, no server) sends no reset signal; the
    // page marked for return comes back all the same, so a re-login never stays on the
    // login page.
    if (m_synchronizeService.status() != SynchronizeService::STATE_SYNC_DONE)
        onSyncResetComplete();
}

void Manager::onSyncResetComplete()
{
    // Acts only for a page marked for return and for the run's user. The page is restored first,
    // and then that page's controller reapplies its saved values; any other page, the login page
    // included, is only logged as a warning.
    if (!m_mainViewController.isRestorePage() || !isRunsUserLoggedIn())
        return;
    m_mainViewController.restoreLastPage();
    const MainViewController::Page page = m_mainViewController.currentPage();
    switch (page) {
    case MainViewController::PAGE_COPY:
        m_copyViewController.restoreState();
        break;
    case MainViewController::PAGE_UPDATE:
        m_updateViewController.applyRestoreValues();
        break;
    case MainViewController::PAGE_CONTACT:
        m_contactViewController.applyRestoreValues();
        break;
    case MainViewController::PAGE_CHRONO:
        m_chronoViewController.applyRestoreValues();
        break;
    default:
        Logger::warn(QStringLiteral("Module not known to restore from. Module is ")
                     + QString::number(int(page)));
        break;
    }
}

// This slot and the six after it forward their arguments unchanged to the dispatcher, which
// decides what they mean and calls back through the dispatch handlers.
void Manager::onKelvroServerConnectionChanged()
{
    m_dispatcher.kelvroServerConnectionChanged();
}

void Manager::onKelvroServerAttemptFailed()
{
    m_dispatcher.kelvroServerAttemptFailed();
}

void Manager::onKelvroServerBinaryMessageReceived(const QByteArray &byteArray)
{
    m_dispatcher.kelvroServerMessage(byteArray);
}

void Manager::onKelvroServerSslErrors(const QList<QSslError> &errors)
{
    m_dispatcher.kelvroServerSslErrors(errors);
}

void Manager::onQuilo3ServerConnectionChanged()
{
    m_dispatcher.quilo3ServerConnectionChanged();
}

void Manager::onQuilo3ServerBinaryMessageReceived(const QByteArray &byteArray)
{
    m_dispatcher.quilo3ServerMessage(byteArray);
}

void Manager::onQuilo3ServerSslErrors(const QList<QSslError> &errors)
{
    m_dispatcher.quilo3ServerSslErrors(errors);
}

// For the same file this runs before onFileReceived, because of the connection order in
// connectQuilo3ServerIndications.
void Manager::processQuilo3FileTransfer(const FileTransfer &fileTransfer)
{
    m_dispatcher.quilo3FileTransfer(fileTransfer);
}

void Manager::onFileReceived(const FileTransfer &fileTransfer)
{
    m_dispatcher.quilo3FileReceived(fileTransfer);
}

void Manager::onQuilo3DownloadFailed(int fileType)
{
    m_dispatcher.quilo3DownloadFailed(fileType);
}

void Manager::onMailAttachementReceived(const QString &filename)
{
    Logger::info(QStringLiteral("Manager::onMailAttachementReceived")
                 + QStringLiteral(": filename=%1").arg(filename));
    // A user set goes to the copy module; the chronicle module takes the rest as it joins.
    if (filename.endsWith(QLatin1String(".xml")))
        m_copyViewController.importMailAttachment(filename);
}
