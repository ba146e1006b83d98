#include "PeerSettings.h"
#include "ScriptedHttpServer.h"
#include "SimConnection.h"
#include "SimStandIns.h"
#include "StandInIdentityProvider.h"
#include "TestLog.h"
#include "TestMain.h"
#include "TestTime.h"
#include "Watchdog.h"
#include "app/Manager.h"
#include "communication/UserLoginReply.h"
#include "communication/WebSocketClient.h"
#include "core/FileSystem.h"
#include "core/Settings.h"
#include "modules/ServiceCenter.h"
#include "session/OpenIdConnect.h"
#include "session/UserCredentials.h"
#include "tools/sim/AccessTokenValidator.h"
#include "tools/sim/GeneratorSim.h"
#include "tools/sim/IdentityProviderTokenValidator.h"
#include "tools/sim/ServerSim.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const int kWait = TestTime::guard(30000);

// Stands in for the identity provider's token check: the token is the next user's.
class NextUserValidator : public AccessTokenValidator
{
public:
    explicit NextUserValidator(const QString *userName)
        : m_userName(userName)
    { }
    QString userNameFor(const QString &) const override { return *m_userName; }

private:
    const QString *m_userName;
};

// One request of a user agent that follows no redirect; the reply once it has finished.
std::unique_ptr<QNetworkReply> fetch(QNetworkAccessManager &network, const QUrl &url,
                                     const QByteArray *form = nullptr)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArray("application/x-www-form-urlencoded"));
    std::unique_ptr<QNetworkReply> reply(form ? network.post(request, *form)
                                              : network.get(request));
    serveEventsUntil([&] { return reply->isFinished(); }, kWait);
    return reply;
}

// The activity entries of connections to the system written so far, "Connect" or "Disconnect",
// in order, as the application log records each.
QStringList connectionEntries(const QString &system)
{
    QStringList entries;
    const QString of = QStringLiteral(": systemName=%1,").arg(system);
    for (const QString &line : TestLog::lines()) {
        if (line.contains(QLatin1String("LoggingService::connectSystem") + of))
            entries << QStringLiteral("Connect");
        else if (line.contains(QLatin1String("LoggingService::disconnectSystem") + of))
            entries << QStringLiteral("Disconnect");
    }
    return entries;
}

QStringList centreIds(const ContactViewController &contact)
{
    QStringList ids;
    for (const ServiceCenter *centre : contact.serviceCenters())
        ids << centre->serviceCenterId;
    ids.sort();
    return ids;
}

} // namespace

// Sessions of demo users against the stand-in server: what a login stores, and what a logout
// ends, while a synchronisation run is under way.
class TestSessionFlows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void loginStoresTheInstitutionsOfTheReply();
    void logoutEndsTheRunSilently();
    void offlineStartGoesOnlineWhenTheServerComesUp_data();
    void offlineStartGoesOnlineWhenTheServerComesUp();
    void linksToAFifoHoldNothingUp_data();
    void linksToAFifoHoldNothingUp();
    void connectionEntriesOnlyForRealChanges_data();
    void connectionEntriesOnlyForRealChanges();

private:
    void startWithServer(const QString &faults = QString());
    // The identity provider has named the user; the server confirms the login.
    bool signIn(const QString &userName);
    // Logs out; the login page that comes up tries its own sign-in, which the unconfigured
    // identity provider refuses at once.
    bool logOut(bool removeLastUserName);
    // Points the settings at a stand-in identity provider whose users the server knows and
    // whose access tokens it checks.
    void useIdentityProvider(StandInIdentityProvider &provider, PeerSettings &settings);
    // Signs the user in at the provider through its page, as an earlier session of the
    // application did; the refresh token that session kept.
    QString keptRefreshToken(const StandInIdentityProvider &provider, const Settings &settings,
                             const QString &userName);

    std::unique_ptr<SimStandIns> m_sims;
    std::unique_ptr<PeerSettings> m_peers;
    std::unique_ptr<Manager> m_manager;
    std::unique_ptr<QSignalSpy> m_completed;
    std::unique_ptr<QSignalSpy> m_loginReplies;
    QString m_nextUser;
};

void TestSessionFlows::initTestCase()
{
    TestLog::initialize();
    QCoreApplication::setApplicationVersion(QStringLiteral("1.5.0"));
}

void TestSessionFlows::init()
{
    QVERIFY(SimStandIns::resetApplicationFolders());
    m_sims = std::make_unique<SimStandIns>();
    QString error;
    QVERIFY2(m_sims->prepare(&error), qPrintable(error));
    m_sims->makeServer();
    m_sims->server().setAccessTokenValidator(std::make_unique<NextUserValidator>(&m_nextUser));
}

void TestSessionFlows::cleanup()
{
    m_completed.reset();
    m_loginReplies.reset();
    m_manager.reset();
    m_peers.reset();
    m_sims.reset();
}

void TestSessionFlows::startWithServer(const QString &faults)
{
    if (!faults.isEmpty())
        SimStandIns::setFaults(m_sims->server(), faults);
    QVERIFY(m_sims->server().listen());
    m_peers
        = std::make_unique<PeerSettings>(PeerSettings::closedPort(), m_sims->server().port(), 200);
    m_manager = SimStandIns::startManager(m_peers->settings());
    m_completed = std::make_unique<QSignalSpy>(&m_manager->synchronizeService(),
                                               &SynchronizeService::syncCompleted);
    m_loginReplies = std::make_unique<QSignalSpy>(&m_manager->loginViewController(),
                                                  &LoginViewController::userLoginReply);
    QVERIFY(serveEventsUntil(
        [this] { return m_manager->communicationController().isKelvroServerConnected(); }, kWait));
    QVERIFY(serveEventsUntil([this] { return m_loginReplies->count() > 0; }, kWait));
    // A newcomer declines taking over another user's folder.
    LoginViewController *login = &m_manager->loginViewController();
    connect(login, &LoginViewController::showMigrationDialog, login, [login] {
        QTimer::singleShot(0, login, [login] { emit login->userDataMigrationFinished(true); });
    });
}

bool TestSessionFlows::logOut(bool removeLastUserName)
{
    const int before = m_loginReplies->count();
    m_manager->loginViewController().logoutUser(removeLastUserName);
    return serveEventsUntil([&] { return m_loginReplies->count() > before; }, kWait);
}

bool TestSessionFlows::signIn(const QString &userName)
{
    m_nextUser = userName;
    LoginViewController &login = m_manager->loginViewController();
    UserLoginReply identity;
    identity.UserName = userName;
    identity.Result = true;
    for (const ServerSim::User &user : m_sims->server().users()) {
        if (user.userName == userName) {
            identity.Role = user.role;
            identity.FirstName = user.firstName;
            identity.LastName = user.lastName;
        }
    }
    const int before = m_completed->count();
    login.azureADLoginResultReceived(identity);
    return serveEventsUntil([&] { return login.isLoggedIn() && m_completed->count() > before; },
                            kWait);
}

void TestSessionFlows::loginStoresTheInstitutionsOfTheReply()
{
    startWithServer();
    SettingsService &settings = m_manager->settingsService();
    ContactViewController &contact = m_manager->contactViewController();
    LoginViewController &login = m_manager->loginViewController();

    // A service dealer, then a nurse: each sees the centres of the institutions the server
    // names, from the server's list that the run brought.
    QVERIFY(signIn(QStringLiteral("service@demo.ostrel.test")));
    QVERIFY(!login.isAllowedContactAllServiceCenters());
    QCOMPARE(settings.getInstitution1(), QStringLiteral("Austria_01"));
    QCOMPARE(settings.getInstitution2(), QStringLiteral("Germany_02"));
    QCOMPARE(centreIds(contact), QStringList{"Austria_01"});
    QVERIFY(logOut(true));

    QVERIFY(signIn(QStringLiteral("nurse@demo.ostrel.test")));
    QCOMPARE(settings.getInstitution1(), QStringLiteral("Germany_01"));
    QCOMPARE(settings.getInstitution2(), QStringLiteral("1"));
    QCOMPARE(centreIds(contact), QStringList{"Germany_01"});
    QVERIFY(logOut(false));

    // The dealer's settings kept the dealer's institutions.
    settings.loadUserSettings(UserCredentials::folderNameFor("service@demo.ostrel.test"));
    QCOMPARE(settings.getInstitution1(), QStringLiteral("Austria_01"));
    settings.unloadUserSettings();

    // Offline the reply's institutions are not known: the stored ones stay.
    const int before = m_completed->count();
    login.tryOfflineLogin();
    QVERIFY(login.isLoggedIn());
    QCOMPARE(m_manager->userFolder(), QStringLiteral("nurse@demo.ostrel.test"));
    QVERIFY(serveEventsUntil([&] { return m_completed->count() > before; }, kWait));
    QCOMPARE(settings.getInstitution1(), QStringLiteral("Germany_01"));
    QCOMPARE(settings.getInstitution2(), QStringLiteral("1"));
    QCOMPARE(centreIds(contact), QStringList{"Germany_01"});
}

void TestSessionFlows::logoutEndsTheRunSilently()
{
    // The server leaves the service-centre list unanswered: the run waits on it.
    startWithServer(QStringLiteral("mute=12"));
    SynchronizeService &sync = m_manager->synchronizeService();
    MainViewController &main = m_manager->mainViewController();
    LoginViewController &login = m_manager->loginViewController();
    QSignalSpy timeouts(&sync, &SynchronizeService::syncTimeout);
    m_nextUser = QStringLiteral("nurse@demo.ostrel.test");
    SimStandIns::rememberUser(*m_peers->settings(), m_nextUser,
                              QStringLiteral("%1||MEDIC_NURSE|Nele|Nachtweg|Demo Hospital|"
                                             "2025-06-05 08:09:10|")
                                  .arg(m_nextUser));
    login.tryOfflineLogin();
    QVERIFY(serveEventsUntil([&] { return sync.lastFile() == "FILE_SERVICECENTER"; }, kWait));
    QCOMPARE(m_completed->count(), 0);

    // A re-login prompt logs out to come back to the copy page afterwards.
    main.setCurrentPage(MainViewController::PAGE_COPY);
    main.setRestorePage(true);
    login.logoutUser(false);
    QVERIFY(!sync.isActive());
    QCOMPARE(int(main.currentPage()), int(MainViewController::PAGE_LOGIN));

    // Nothing that would end the run reaches the login page: no cancel, no time-out (the
    // service's clock moved on by the test), and no ending the service might still report.
    const auto clockOffset = std::make_shared<qint64>(0);
    sync.setClock([clockOffset] { return QDateTime::currentDateTimeUtc().addSecs(*clockOffset); });
    sync.setTickIntervals(1, 1);
    *clockOffset = 3600;
    sync.cancel();
    emit sync.syncCompleted();
    emit sync.syncResetComplete();
    QCoreApplication::processEvents();
    QCOMPARE(m_completed->count(), 1); // the one emitted here
    QCOMPARE(timeouts.count(), 0);
    QCOMPARE(int(main.currentPage()), int(MainViewController::PAGE_LOGIN));
    QVERIFY(main.isRestorePage());
    QVERIFY(!m_manager->loggingService().isLoggingToFile());

    // The user's next login brings the page back after its own run, here ended by the
    // time-out on the unanswered list.
    login.tryOfflineLogin();
    QVERIFY(serveEventsUntil([&] { return sync.lastFile() == "FILE_SERVICECENTER"; }, kWait));
    *clockOffset += 3600;
    QVERIFY(serveEventsUntil([&] { return m_completed->count() == 2; }, kWait));
    QCOMPARE(timeouts.count(), 1);
    QCOMPARE(int(main.currentPage()), int(MainViewController::PAGE_COPY));
    QVERIFY(m_manager->loggingService().isLoggingToFile());
}

void TestSessionFlows::useIdentityProvider(StandInIdentityProvider &provider,
                                           PeerSettings &settings)
{
    QVERIFY(provider.start(0));
    const QUrl redirect(QStringLiteral("http://127.0.0.1:%1/").arg(ScriptedHttpServer::freePort()));
    provider.setRedirectUris({redirect});
    QVector<ServerSim::User> users;
    for (const StandInIdentityProvider::User &user : provider.users()) {
        users.append({user.email, user.role, user.givenName, user.familyName, user.company,
                      user.institution1, user.institution2});
    }
    m_sims->server().addUsers(users);
    m_sims->server().setAccessTokenValidator(
        std::make_unique<IdentityProviderTokenValidator>(provider));
    settings.set(QStringLiteral("AuthorizationEndpoint"),
                 provider.authorizationEndpoint().toString());
    settings.set(QStringLiteral("TokenEndpoint"), provider.tokenEndpoint().toString());
    settings.set(QStringLiteral("JwksUrl"), provider.jwksUrl().toString());
    settings.set(QStringLiteral("EndSessionEndpoint"), provider.endSessionEndpoint().toString());
    settings.set(QStringLiteral("Issuer"), provider.issuer());
    settings.set(QStringLiteral("ClientID"), provider.clientId());
    settings.set(QStringLiteral("RedirectUrl"), redirect.toString());
}

QString TestSessionFlows::keptRefreshToken(const StandInIdentityProvider &provider,
                                           const Settings &settings, const QString &userName)
{
    OpenIdConnect oidc(OpenIdConnect::Configuration::fromSettings(settings));
    QSignalSpy starts(&oidc, &OpenIdConnect::startAuthorization);
    QSignalSpy logins(&oidc, &OpenIdConnect::successfulLogin);
    oidc.grant();
    if (starts.isEmpty())
        return QString();
    QNetworkAccessManager network;
    const auto page = fetch(network, starts.first().first().toUrl());
    static const QRegularExpression transaction(QStringLiteral("name=\"tx\" value=\"([^\"]+)\""));
    QUrlQuery form;
    form.addQueryItem(QStringLiteral("tx"),
                      transaction.match(QString::fromUtf8(page->readAll())).captured(1));
    form.addQueryItem(QStringLiteral("signInName"), userName);
    const QByteArray body = form.toString(QUrl::FullyEncoded).toUtf8();
    const auto redirect = fetch(network, provider.authorizationEndpoint(), &body);
    if (!oidc.handleRedirect(QUrl::fromEncoded(redirect->rawHeader("Location"))))
        return QString();
    serveEventsUntil([&] { return !logins.isEmpty(); }, kWait);
    return logins.isEmpty() ? QString() : oidc.refreshToken();
}

void TestSessionFlows::offlineStartGoesOnlineWhenTheServerComesUp_data()
{
    QTest::addColumn<QString>("keptToken");
    QTest::addColumn<bool>("online");

    QTest::newRow("the user's kept token") << "<signed in>" << true;
    QTest::newRow("no kept token") << "" << false;
    QTest::newRow("a token the provider refuses") << "spent-token" << false;
}

// Started while the server is down, the application logs the last user in offline; when the
// server comes up, the user's own kept token confirms the session online without a sign-in
// page, and the synchronisation runs once as after a sign-in. Without a usable token the user
// stays logged in offline.
void TestSessionFlows::offlineStartGoesOnlineWhenTheServerComesUp()
{
    QFETCH(QString, keptToken);
    QFETCH(bool, online);

    const QString nurse = QStringLiteral("nurse@demo.ostrel.test");
    const quint16 serverPort = PeerSettings::closedPort();
    m_peers = std::make_unique<PeerSettings>(PeerSettings::closedPort(), serverPort, 200);
    StandInIdentityProvider provider;
    useIdentityProvider(provider, *m_peers);
    if (keptToken == QLatin1String("<signed in>")) {
        keptToken = keptRefreshToken(provider, *m_peers->settings(), nurse);
        QVERIFY(!keptToken.isEmpty());
    }
    SimStandIns::rememberUser(*m_peers->settings(), nurse,
                              QStringLiteral("%1||MEDIC_NURSE|Nele|Nachtweg|Demo Hospital|"
                                             "2025-06-05 08:09:10|%2")
                                  .arg(nurse, keptToken));
    QSignalSpy refreshes(&provider, &StandInIdentityProvider::tokenRequested);
    TestLog::clear();

    // The server is down: the last user is logged in offline, and the run ends at once.
    m_manager = SimStandIns::startManager(m_peers->settings());
    LoginViewController &login = m_manager->loginViewController();
    m_completed = std::make_unique<QSignalSpy>(&m_manager->synchronizeService(),
                                               &SynchronizeService::syncCompleted);
    m_loginReplies = std::make_unique<QSignalSpy>(&login, &LoginViewController::userLoginReply);
    QSignalSpy loggedIn(&login, &LoginViewController::userHasLoggedInSignal);
    QSignalSpy pages(&login, &LoginViewController::showAuthenticationPage);
    QVERIFY(
        serveEventsUntil([&] { return login.isLoggedIn() && m_completed->count() == 1; }, kWait));
    QCOMPARE(m_manager->userFolder(), nurse);
    const QDateTime lastRun = m_manager->settingsService().getLastServerSync();

    // The server comes up.
    QVERIFY(m_sims->server().listen(serverPort));
    if (online) {
        QVERIFY(serveEventsUntil(
            [&] { return login.isKelvroM2MConnected() && m_completed->count() == 2; }, kWait));
        // The run went through with the server.
        QVERIFY(m_manager->settingsService().getLastServerSync() != lastRun);
        // The provider has rotated the token; the line keeps the new one.
        QVERIFY(!login.credentials().refreshToken.isEmpty());
        QVERIFY(login.credentials().refreshToken != keptToken);
    } else {
        // The server's refusal, and the failed refresh when there was a token to refresh.
        const int replies = keptToken.isEmpty() ? 2 : 3;
        QVERIFY(serveEventsUntil([&] { return m_loginReplies->count() >= replies; }, kWait));
        QCOMPARE(m_loginReplies->count(), replies);
        QVERIFY(m_manager->communicationController().isKelvroServerConnected());
        QVERIFY(!login.isKelvroM2MConnected());
        QCOMPARE(m_completed->count(), 1);
        QVERIFY(!m_manager->synchronizeService().isActive());
        QCOMPARE(m_manager->settingsService().getLastServerSync(), lastRun);
    }
    QCOMPARE(refreshes.count(), keptToken.isEmpty() ? 0 : 1);
    if (!refreshes.isEmpty())
        QCOMPARE(refreshes.first().first().toString(), QStringLiteral("refresh_token"));
    QVERIFY(login.isLoggedIn());
    QCOMPARE(loggedIn.count(), 1);
    QVERIFY(pages.isEmpty());
    QVERIFY(TestLog::contains("Trying to refresh the access token."));
    QVERIFY(!TestLog::contains("The user has no role"));
}

void TestSessionFlows::linksToAFifoHoldNothingUp_data()
{
    QTest::addColumn<QString>("subPath");
    QTest::newRow("update description")
        << "device_dataFiles/QUILO3/update_deviceSoftware/temp_server/"
           "QUILO3_Firmware_Pack_9_9_0__260101_120000.esb";
    QTest::newRow("newest service-centre list")
        << "ostrel_configFiles/contact/ostrel_contact_ServiceCenterList_260101_000000_V150.xml";
    QTest::newRow("update log") << "ostrel_logFiles/UpdateLog.xml";
}

// A link to a FIFO in the user's folder, at a name the start-up, the sign-in or the run reads
// or lists: the user signs in, the run completes, and the FIFO is left as it was.
void TestSessionFlows::linksToAFifoHoldNothingUp()
{
    QFETCH(QString, subPath);
    const QString userName = QStringLiteral("nurse@demo.ostrel.test");
    const QString folder = UserCredentials::folderNameFor(userName);
    FileSystem::createUserFolders(folder);
    const QString path = FileSystem::getUserFolderPath(folder, subPath);
    QTemporaryDir aside;
    const QByteArray fifo = QFile::encodeName(aside.filePath(QStringLiteral("fifo")));
    QCOMPARE(::mkfifo(fifo.constData(), 0600), 0);
    QCOMPARE(::symlink(fifo.constData(), QFile::encodeName(path).constData()), 0);

    const Watchdog guard(QTest::currentDataTag(), 3 * kWait);
    startWithServer();
    QSignalSpy timeouts(&m_manager->synchronizeService(), &SynchronizeService::syncTimeout);
    QVERIFY(signIn(userName));
    QCOMPARE(m_manager->userFolder(), folder);
    QCOMPARE(timeouts.count(), 0);
    QVERIFY(QFileInfo(path).isSymLink());
    struct stat status = {};
    QCOMPARE(::stat(fifo.constData(), &status), 0);
    QVERIFY(S_ISFIFO(status.st_mode));
}

void TestSessionFlows::connectionEntriesOnlyForRealChanges_data()
{
    QTest::addColumn<bool>("server");
    QTest::newRow("generator dropped") << false;
    QTest::newRow("server dropped") << true;
}

// Offline, the reconnect attempts that fail write no activity entry. Each peer that comes up
// writes one Connect; a real drop writes one Disconnect with no Connect before it, whatever
// the attempts that fail after it, and the reconnect one Connect. Nothing is sent into the
// closing connection.
void TestSessionFlows::connectionEntriesOnlyForRealChanges()
{
    QFETCH(bool, server);
    const QString nurse = QStringLiteral("nurse@demo.ostrel.test");
    const quint16 serverPort = PeerSettings::closedPort();
    const quint16 generatorPort = PeerSettings::closedPort();
    QVERIFY(serverPort != generatorPort);
    m_peers = std::make_unique<PeerSettings>(generatorPort, serverPort, 50);
    SimStandIns::rememberUser(*m_peers->settings(), nurse,
                              QStringLiteral("%1||MEDIC_NURSE|Nele|Nachtweg|Demo Hospital|"
                                             "2025-06-05 08:09:10|")
                                  .arg(nurse));
    TestLog::clear();

    // Both peers are down: the last user is logged in offline after the first failed attempt,
    // and attempt after attempt fails on both connections.
    m_manager = SimStandIns::startManager(m_peers->settings());
    LoginViewController &login = m_manager->loginViewController();
    m_completed = std::make_unique<QSignalSpy>(&m_manager->synchronizeService(),
                                               &SynchronizeService::syncCompleted);
    QVERIFY(
        serveEventsUntil([&] { return login.isLoggedIn() && m_completed->count() == 1; }, kWait));
    CommunicationController &communication = m_manager->communicationController();
    QSignalSpy generatorAttempts(communication.quilo3Client(),
                                 &WebSocketClient::connectAttemptFailed);
    QSignalSpy serverAttempts(communication.kelvroServerClient(),
                              &WebSocketClient::connectAttemptFailed);
    QVERIFY(serveEventsUntil(
        [&] { return generatorAttempts.count() >= 5 && serverAttempts.count() >= 5; }, kWait));
    QCOMPARE(connectionEntries(QStringLiteral("QUILO3")), QStringList());
    QCOMPARE(connectionEntries(QStringLiteral("KELVRO_SERVER")), QStringList());

    // Both come up.
    m_sims->makeGenerator();
    QVERIFY(m_sims->generator().listen(generatorPort));
    QVERIFY(m_sims->server().listen(serverPort));
    const auto connected = [&](bool toServer) {
        return toServer ? communication.isKelvroServerConnected()
                        : communication.isQuilo3Connected();
    };
    QVERIFY(serveEventsUntil([&] { return connected(false) && connected(true); }, kWait));
    QCOMPARE(connectionEntries(QStringLiteral("QUILO3")), QStringList{"Connect"});
    QCOMPARE(connectionEntries(QStringLiteral("KELVRO_SERVER")), QStringList{"Connect"});

    // One goes away and refuses the attempts for a while, then comes back.
    SimPeer &peer = server ? static_cast<SimPeer &>(m_sims->server())
                           : static_cast<SimPeer &>(m_sims->generator());
    const QString system = server ? QStringLiteral("KELVRO_SERVER") : QStringLiteral("QUILO3");
    const QString other = server ? QStringLiteral("QUILO3") : QStringLiteral("KELVRO_SERVER");
    QSignalSpy attempts(server ? communication.kelvroServerClient() : communication.quilo3Client(),
                        &WebSocketClient::connectAttemptFailed);
    peer.peer().dropConnections();
    peer.close();
    QVERIFY(serveEventsUntil([&] { return attempts.count() >= 3; }, kWait));
    QCOMPARE(connectionEntries(system), (QStringList{"Connect", "Disconnect"}));
    QVERIFY(peer.listen(server ? serverPort : generatorPort));
    QVERIFY(serveEventsUntil([&] { return connected(server); }, kWait));
    QCOMPARE(connectionEntries(system), (QStringList{"Connect", "Disconnect", "Connect"}));
    QCOMPARE(connectionEntries(other), QStringList{"Connect"});
    QVERIFY(!TestLog::contains(QStringLiteral("Websocket is not ready before send")));
}

OSTREL_TEST_MAIN(TestSessionFlows)
#include "tst_sessionflows.moc"
