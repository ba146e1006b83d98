#include "../modules/SyncDispatchHandlers.h"
#include "../userset/ShippedCatalog.h"
#include "../userset/ValidUserSetDocument.h"
#include "PeerSettings.h"
#include "SimStandIns.h"
#include "TestEnvironment.h"
#include "TestTime.h"
#include "analytics/AnalyticsService.h"
#include "app/Manager.h"
#include "app/MessageDispatcher.h"
#include "app/VersionInfo.h"
#include "communication/CommunicationController.h"
#include "communication/WebSocketClient.h"
#include "core/FileSystem.h"
#include "core/LoggingService.h"
#include "core/MainViewController.h"
#include "core/ProtectedNameService.h"
#include "core/SettingsService.h"
#include "core/TranslationService.h"
#include "core/UserSetTypeEnum.h"
#include "modules/MenubarViewController.h"
#include "modules/SynchronizeService.h"
#include "session/NetworkService.h"
#include "tools/sim/ServerSim.h"
#include "userset/CopyViewController.h"
#include "userset/ICopyRights.h"
#include "userset/ProgramViewController.h"
#include "userset/UserSet.h"
#include "userset/UserSetStorage.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>

#include <memory>

namespace {
// Every folder, setting and synchronisation in these tests belongs to this one user.
const QString kUser = QStringLiteral("window@demo.ostrel.test");
// Passed as both of the synchronisation service's tick intervals, so its runs finish within the
// tests' waits.
constexpr int kTick = 10;
} // namespace

// The logged-in user as the frame, the menus and the copy pages read it; logging out is
// only counted.
class LoginStandIn : public QObject, public ICopyRights
{
    Q_OBJECT
    Q_PROPERTY(bool isAllowedCopyEdit READ isAllowedCopyEdit CONSTANT)
    Q_PROPERTY(bool isAllowedCopyDeviceFiletransfer READ isAllowedCopyDeviceFiletransfer CONSTANT)
    Q_PROPERTY(bool isAllowedCopyImportExport READ isAllowedCopyImportExport CONSTANT)
    Q_PROPERTY(bool isAllowedModuleCopy MEMBER m_allowed CONSTANT)
    Q_PROPERTY(bool isAllowedModuleUpdate MEMBER m_allowed CONSTANT)
    Q_PROPERTY(bool isAllowedModuleContact MEMBER m_allowed CONSTANT)
    Q_PROPERTY(bool isAllowedModuleChrono MEMBER m_allowed CONSTANT)
    Q_PROPERTY(bool isKelvroM2MConnected MEMBER m_allowed CONSTANT)
    Q_PROPERTY(bool isLoginDialogActive MEMBER m_loginDialog)
    Q_PROPERTY(QString loginFirstName MEMBER m_firstName CONSTANT)
    Q_PROPERTY(QString loginLastName MEMBER m_lastName CONSTANT)
    Q_PROPERTY(QString loginCompany MEMBER m_company CONSTANT)
    Q_PROPERTY(int logouts MEMBER m_logouts NOTIFY logoutsChanged)

public:
    // The three ICopyRights answers are fixed to true, so the copy pages offer editing, device
    // transfer and import/export.
    bool isAllowedCopyEdit() const override { return true; }
    bool isAllowedCopyDeviceFiletransfer() const override { return true; }
    bool isAllowedCopyImportExport() const override { return true; }
    // Logging out only counts. The notify signal lets QML tests wait for the count to change.
    Q_INVOKABLE void logoutUser()
    {
        ++m_logouts;
        emit logoutsChanged();
    }
    Q_INVOKABLE bool isLoginBlocked() const { return false; }

signals:
    void logoutsChanged();

private:
    bool m_allowed = true;
    // Writable through QML, since it is a MEMBER property without CONSTANT, but it has no notify
    // signal.
    bool m_loginDialog = false;
    QString m_firstName = QStringLiteral("Nele");
    QString m_lastName = QStringLiteral("Fenn");
    QString m_company = QStringLiteral("Klinik");
    int m_logouts = 0;
};

// The user's folder with one own template, and what the tests read back from it.
class WindowFixture : public QObject
{
    Q_OBJECT

public:
    WindowFixture(CopyViewController *copy, UserSetStorage *storage,
                  CommunicationController *communication)
        : m_copy(copy)
        , m_storage(storage)
        , m_communication(communication)
    { }

    // The template "Mine1" (group G1 with program P1), loaded as after a synchronisation.
    Q_INVOKABLE void loadSet() const
    {
        // The whole user folder is removed first, so each loadSet starts from exactly one template
        // and nothing from an earlier test.
        QDir(FileSystem::getUserFolderPath(kUser, QString())).removeRecursively();
        FileSystem::createUserFolders(kUser);
        // mkpath makes the template folder whether or not createUserFolders already made it, and
        // it succeeds if the folder exists.
        QDir().mkpath(templateFolder());
        QFile file(templatePath(QStringLiteral("Mine1")));
        // If the file cannot be opened it stays absent, and the reload below finds no own
        // template.
        if (file.open(QIODevice::WriteOnly))
            file.write(validDocument);
        file.close();
        // The user is set before the reload. The empty lists stand where a synchronisation passes
        // its download and template lists.
        m_copy->setUser(kUser);
        m_copy->reloadUserSets(kUser, {}, {});
    }
    Q_INVOKABLE QString localId() const
    {
        // Only the first local set is reported, and an empty string when there is none.
        const QList<UserSet *> sets = m_storage->localUserSets();
        return sets.isEmpty() ? QString() : sets.first()->id();
    }
    Q_INVOKABLE QString templateText(const QString &name) const
    {
        QFile file(templatePath(name));
        // An empty string when the template cannot be opened, for example after a rename or delete
        // moved it away.
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    // A file to import that is not a user set, outside the user's folder.
    Q_INVOKABLE QString unreadableFile(const QString &name) const
    {
        // The temp folder lies outside the user's folder, so the import sees an outside file.
        QDir().mkpath(FileSystem::getTempFolderPath());
        const QString path = FileSystem::getTempFolderPath() + QLatin1Char('/') + name;
        QFile file(path);
        // An empty path signals that the file could not be written.
        return file.open(QIODevice::WriteOnly) && file.write("not a user set") > 0 ? path
                                                                                   : QString();
    }
    // Only turns automatic connecting on. QML polls serverConnected to see when the connection is
    // up.
    Q_INVOKABLE void connectServer() const { m_communication->setKelvroServerAutoConnect(true); }
    Q_INVOKABLE bool serverConnected() const { return m_communication->isKelvroServerConnected(); }

private:
    static QString templateFolder()
    {
        return FileSystem::getUserSetDirectory(kUser, UserSetTypeEnum::USER_TEMPLATE);
    }
    static QString templatePath(const QString &name)
    {
        // For example, "Mine1" gives the template folder followed by "/Mine1.xml".
        return templateFolder() + QLatin1Char('/') + name + QStringLiteral(".xml");
    }

    CopyViewController *m_copy;
    UserSetStorage *m_storage;
    CommunicationController *m_communication;
};

// The main window's context as the application publishes it, for the parts these tests
// drive: the real page state, copy module, program editor and synchronisation, the latter
// against the stand-in server in-process.
class Setup : public QObject
{
    Q_OBJECT

public slots:
    void applicationAvailable()
    {
        Manager::registerQmlTypes();
        loadShippedCatalog();
    }
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        TestTime::exposeTo(engine);
        QQmlContext *context = engine->rootContext();
        m_sims = std::make_unique<SimStandIns>();
        QString error;
        // Both failures end the run. error is filled only by prepare, so a failed listen prints an
        // empty reason.
        if (!m_sims->prepare(&error) || !m_sims->makeServer().listen())
            qFatal("stand-in server: %s", qPrintable(error));
        m_peers = std::make_unique<PeerSettings>(PeerSettings::closedPort(),
                                                 m_sims->server().port(), 1000);
        AnalyticsService::Config analytics;
        // Analytics uses the closed port on the local host and keeps its store file in the test
        // documents folder.
        analytics.baseUrl
            = QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(PeerSettings::closedPort()));
        analytics.storeFile = TestEnvironment::documents() + QStringLiteral("/Unsent.xml");
        m_analytics = std::make_unique<AnalyticsService>(analytics);
        m_communication = std::make_unique<CommunicationController>(m_peers->settings());
        m_settings = std::make_unique<SettingsService>(&m_translationService, nullptr,
                                                       m_peers->settings());
        m_settings->loadUserSettings(kUser);
        // The German source texts, as the dialogs are written.
        m_translationService.switchLanguage(QStringLiteral("Deutsch"));
        m_synchronize = std::make_unique<SynchronizeService>(m_communication.get(), &m_activityLog,
                                                             m_settings.get());
        m_synchronize->setTickIntervals(kTick, kTick);
        // Logging in before the handlers and dispatcher are built ties the service to kUser's
        // folders.
        m_synchronize->userHasLoggedIn(kUser);
        // Handlers and dispatcher are chained by reference. cleanupTestCase resets the dispatcher,
        // then the handlers, then the synchronisation service, so neither outlives what it refers
        // to.
        m_handlers = std::make_unique<SyncDispatchHandlers>(*m_synchronize);
        m_dispatcher = std::make_unique<MessageDispatcher>(*m_handlers);
        // With this as context, the connection ends when Setup is destroyed, and every binary
        // message from the server goes through the dispatcher.
        connect(m_communication->kelvroServerClient(), &WebSocketClient::binaryMessageReceived,
                this,
                [this](const QByteArray &bytes) { m_dispatcher->kelvroServerMessage(bytes); });
        m_network = std::make_unique<NetworkService>(m_communication.get());
        m_main = std::make_unique<MainViewController>(context, nullptr, m_analytics.get());
        m_copy = std::make_unique<CopyViewController>(context, &m_storage, m_communication.get(),
                                                      &m_activityLog, &m_translationService);
        m_copy->setRights(&m_login);
        // As after every run in the application: the copy module reloads the user's folder.
        connect(m_synchronize.get(), &SynchronizeService::syncCompleted, this, [this] {
            // The reload receives the lists the finished run produced, unlike loadSet, which
            // passes empty ones.
            m_copy->reloadUserSets(kUser, m_synchronize->downloadList(),
                                   m_synchronize->templateList());
        });
        // The program editor shares m_storage with the copy module, so it sees the sets the copy
        // module loaded.
        m_program
            = std::make_unique<ProgramViewController>(context, &m_storage, &m_translationService);
        m_menubar = std::make_unique<MenubarViewController>(
            m_communication.get(), m_copy.get(), m_synchronize.get(), &m_translationService);
        m_fixture
            = std::make_unique<WindowFixture>(m_copy.get(), &m_storage, m_communication.get());
        const std::pair<const char *, QObject *> published[] = {
            {"TranslationService", &m_translationService},
            {"SettingsService", m_settings.get()},
            {"LoginViewController", &m_login},
            {"NetworkService", m_network.get()},
            {"VersionInfo", &m_versionInfo},
            {"ProtectedNameService", &m_names},
            {"SynchronizeService", m_synchronize.get()},
            {"MenubarViewController", m_menubar.get()},
            {"CopyViewController", m_copy.get()},
            {"ProgramViewController", m_program.get()},
            {"Fixture", m_fixture.get()},
        };
        // Names are plain ASCII, so QLatin1String converts them without decoding.
        for (const auto &[name, object] : published)
            context->setContextProperty(QLatin1String(name), object);
    }
    void cleanupTestCase()
    {
        // The fixture goes first because it holds raw pointers to the copy controller, storage and
        // communication.
        m_fixture.reset();
        m_menubar.reset();
        m_program.reset();
        m_copy.reset();
        // The stored sets are cleared only after every controller holding the storage has been
        // reset.
        m_storage.clear();
        m_main.reset();
        m_network.reset();
        m_dispatcher.reset();
        m_handlers.reset();
        m_synchronize.reset();
        m_settings.reset();
        m_communication.reset();
        m_analytics.reset();
        m_peers.reset();
        m_sims.reset();
    }

private:
    // These value members are declared before the unique_ptrs, so they are constructed before and
    // destroyed after the services that take their addresses.
    TranslationService m_translationService;
    LoginStandIn m_login;
    VersionInfo m_versionInfo;
    ProtectedNameService m_names;
    LoggingService m_activityLog;
    UserSetStorage m_storage;
    std::unique_ptr<SimStandIns> m_sims;
    std::unique_ptr<PeerSettings> m_peers;
    std::unique_ptr<AnalyticsService> m_analytics;
    std::unique_ptr<CommunicationController> m_communication;
    std::unique_ptr<SettingsService> m_settings;
    std::unique_ptr<SynchronizeService> m_synchronize;
    std::unique_ptr<SyncDispatchHandlers> m_handlers;
    std::unique_ptr<MessageDispatcher> m_dispatcher;
    std::unique_ptr<NetworkService> m_network;
    std::unique_ptr<MainViewController> m_main;
    std::unique_ptr<CopyViewController> m_copy;
    std::unique_ptr<ProgramViewController> m_program;
    std::unique_ptr<MenubarViewController> m_menubar;
    std::unique_ptr<WindowFixture> m_fixture;
};

// Static, so it exists before main creates the application.
static TestEnvironment environment;

// The window's widgets style, as in the application.
int main(int argc, char **argv)
{
    // A QApplication rather than a plain GUI application, so widget styling is available to the
    // window.
    QApplication application(argc, argv);
    // Records this file's source path for QtTest, which it uses to locate test data.
    QTEST_SET_MAIN_SOURCE_PATH
    Setup setup;
    // QUICK_TEST_SOURCE_DIR names the folder whose QML test files are run. setup receives the same
    // slot calls the macro form would make.
    return quick_test_main_with_setup(argc, argv, "windowdialogs", QUICK_TEST_SOURCE_DIR, &setup);
}

#include "tst_windowdialogs.moc"
