/*
 * Runs a Manager against two loopback TestPeer instances: m_generator for the Quilo3 side and
 * m_server for the Kelvro side. init makes both listen and builds PeerSettings from their ports.
 * cleanup destroys them, and startedManager gives a test a Manager that has already gone through
 * initialize and startConnections. Tests that need other ports, rates or peer replies change
 * m_peers or the peers before the Manager is built. They then poll connection state, the peers'
 * recorded logs and signal spies with the QTRY macros.
 */
#include "LogTail.h"
#include "PeerSettings.h"
#include "RecordingNativeFunctions.h"
#include "SilentTcpServer.h"
#include "TestLog.h"
#include "TestMain.h"
#include "TestTime.h"

#include "app/Manager.h"
#include "communication/AuthorizationMatrix.h"
#include "communication/GetRequest.h"
#include "communication/KelvroServer.h"
#include "communication/ProtocolTypes.h"
#include "communication/Quilo3DeviceInformation.h"
#include "communication/Quilo3Server.h"
#include "communication/WebSocketClient.h"
#include "core/FileSystem.h"
#include "core/Settings.h"
#include "session/UserCredentials.h"
#include "tools/peer/TestPeer.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQuickWindow>
#include <QTcpServer>
#include <QTcpSocket>

namespace {

// Three quarters of it are each attempt's time-out: ample for a loopback handshake, so the
// peers are reached at the first attempt.
constexpr int kUpdateRate = 1000;

} // namespace

// The Manager against two loopback peers: what it publishes, when the main window loads,
// and the dispatch joined to real connections.
class TestManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void initializeCallsPlatformHooksInOrder();
    void contextPropertiesExistBeforeTheMainWindow();
    void mainWindowLoadsOnTheFirstServerStateChange_data();
    void mainWindowLoadsOnTheFirstServerStateChange();
    void mainWindowLoadsWhileTheServerStalls();
    void deviceInformationAndMatrixAfterConnecting();
    void listedUserSetIsDownloadedAndNamedWithTheVersion();
    void logoutCancelsTheGeneratorsTransfers();
    void logoutCancelsTheContainerDownload();
    void updateNoticeIsAskedForByTheLoginPageAndTheMatrix();
    void exitStopsTheReconnects();
    void markedPageComesBackAtEveryEndOfTheRun_data();
    void markedPageComesBackAtEveryEndOfTheRun();

private:
    // Builds a Manager without native functions from the current peer settings, then runs
    // initialize and startConnections in that order. Tests that must attach a spy between the two
    // calls build their own Manager instead.
    std::unique_ptr<Manager> startedManager();

    // Both peers are created fresh for each test function and data row, so recorded logs and
    // replies never carry over.
    std::unique_ptr<TestPeer> m_generator;
    std::unique_ptr<TestPeer> m_server;
    // Built from the peers' ports, so it can only be made after both have started listening.
    std::unique_ptr<PeerSettings> m_peers;
};

void TestManager::initTestCase()
{
    // Called once for the whole case rather than in init, so every test function shares one log
    // setup.
    TestLog::initialize();
    // The tests look for this version string in three places: VersionInfo.productVersion, the
    // AdditionalInfo of type-15 requests, and the log.
    QCoreApplication::setApplicationVersion(QStringLiteral("1.5.0"));
}

void TestManager::init()
{
    m_generator = std::make_unique<TestPeer>();
    m_server = std::make_unique<TestPeer>();
    // A failed listen aborts the test function before m_peers is built from an unusable port.
    QVERIFY(m_generator->listen());
    QVERIFY(m_server->listen());
    m_peers = std::make_unique<PeerSettings>(m_generator->port(), m_server->port(), kUpdateRate);
}

void TestManager::cleanup()
{
    // The peers go first; the settings that point at their ports are dropped last.
    m_generator.reset();
    m_server.reset();
    m_peers.reset();
}

std::unique_ptr<Manager> TestManager::startedManager()
{
    auto manager = std::make_unique<Manager>(nullptr, m_peers->settings());
    manager->initialize();
    manager->startConnections();
    return manager;
}

void TestManager::initializeCallsPlatformHooksInOrder()
{
    // Shared so the test can still read the recorded calls after the recorder itself has been
    // moved into the Manager.
    auto calls = std::make_shared<QStringList>();
    Manager manager(std::make_unique<RecordingNativeFunctions>(calls), m_peers->settings());
    // Construction alone records nothing; only initialize runs the hooks, and the comparison also
    // fixes their order.
    QVERIFY(calls->isEmpty());
    manager.initialize();
    QCOMPARE(*calls, (QStringList{"operation4", "operation5"}));
}

void TestManager::contextPropertiesExistBeforeTheMainWindow()
{
    Manager manager(nullptr, m_peers->settings());
    manager.initialize();
    // The component uses the Manager's engine, and startConnections was never called, so the
    // lookups succeed only if initialize alone set the context properties.
    QQmlComponent component(&manager.engine());
    component.setData("import QtQml 2.15\nQtObject {\n"
                      "    property string version: VersionInfo.productVersion\n"
                      "    property bool generator: CommunicationController.isQuilo3Connected\n"
                      "    property bool autoConnect: "
                      "CommunicationController.getIsKelvroServerAutoConnectEnabled()\n}",
                      QUrl());
    // The unique_ptr deletes the created object when the test ends; a null result fails with the
    // QML error text.
    std::unique_ptr<QObject> object(component.create());
    QVERIFY2(object, qPrintable(component.errorString()));
    QCOMPARE(object->property("version").toString(), QStringLiteral("1.5.0"));
    QCOMPARE(object->property("generator").toBool(), false);
    // Auto-connect reads false here because startConnections has not run.
    QCOMPARE(object->property("autoConnect").toBool(), false);
}

void TestManager::mainWindowLoadsOnTheFirstServerStateChange_data()
{
    QTest::addColumn<bool>("serverUp");
    QTest::newRow("server reached") << true;
    QTest::newRow("server down") << false;
}

void TestManager::mainWindowLoadsOnTheFirstServerStateChange()
{
    QFETCH(bool, serverUp);
    // For the down row the server port is closed and the retry interval is 60 s, so the single
    // failed first attempt is what has to load the window.
    if (!serverUp) {
        m_peers->set(QStringLiteral("KelvroServerPort"),
                     QString::number(PeerSettings::closedPort()));
        m_peers->set(QStringLiteral("KelvroServerConnectionUpdateRate"), QStringLiteral("60000"));
    }
    Manager manager(nullptr, m_peers->settings());
    manager.initialize();
    // The spy is attached before startConnections so that it catches the one hide signal.
    QSignalSpy hide(&manager, &Manager::hideSplashSignal);
    manager.startConnections();
    // Not at once: only once the first attempt has succeeded or failed.
    QVERIFY(!manager.isMainWindowLoaded());
    QTRY_VERIFY_WITH_TIMEOUT(manager.isMainWindowLoaded(), TestTime::guard(5000));
    QCOMPARE(hide.count(), 1);
    QCOMPARE(manager.communicationController().isKelvroServerConnected(), serverUp);
    const QList<QObject *> roots = manager.engine().rootObjects();
    // Exactly one root object shows the main window was loaded once, not once per state change.
    QCOMPARE(roots.size(), 1);
    auto *window = qobject_cast<QQuickWindow *>(roots.first());
    QVERIFY(window);
    QCOMPARE(window->title(), QStringLiteral("Ostrel"));
    if (serverUp) {
        // The type-13 request shows up in the server log only when the server was reached.
        QTRY_VERIFY(m_server->recordLog().contains(
            QStringLiteral("GetRequest: GetRequestType=13, Selector=0, AdditionalInfo=")));
    }
    // Waits 20 ms so that any later state change would have time to emit the hide signal a second
    // time; the count must still be 1.
    QTest::qWait(20);
    QCOMPARE(hide.count(), 1);
}

void TestManager::mainWindowLoadsWhileTheServerStalls()
{
    // A server that accepts the connection and never answers the handshake.
    SilentTcpServer mute;
    QVERIFY(mute.start());
    // Points the server client at the silent listener instead of the TestPeer.
    m_peers->set(QStringLiteral("KelvroServerPort"), QString::number(mute.serverPort()));
    // No reconnect tick while the test runs: the attempt's own time-out ends it.
    m_peers->set(QStringLiteral("KelvroServerConnectionUpdateRate"), QStringLiteral("600000"));
    Manager manager(nullptr, m_peers->settings());
    manager.initialize();
    // Set after initialize and before startConnections, so the stalled handshake gives up after
    // 100 ms.
    manager.communicationController().kelvroServerClient()->setConnectTimeout(100);
    QSignalSpy hide(&manager, &Manager::hideSplashSignal);
    QSignalSpy loginReply(&manager.loginViewController(), &LoginViewController::userLoginReply);
    manager.startConnections();

    // One accepted socket shows the TCP connection itself succeeded; the failure comes only from
    // the handshake time-out.
    QTRY_COMPARE_WITH_TIMEOUT(mute.acceptedCount(), 1, TestTime::guard(5000));
    QTRY_VERIFY_WITH_TIMEOUT(manager.isMainWindowLoaded(), TestTime::guard(5000));
    QCOMPARE(hide.count(), 1);
    QVERIFY(!manager.communicationController().isKelvroServerConnected());
    // The offline login ran; without a last user it can only say so.
    QTRY_COMPARE(loginReply.count(), 1);
    // The reply's first argument is the success flag and its second the login error.
    QCOMPARE(loginReply.first().at(0).toBool(), false);
    QCOMPARE(loginReply.first().at(1).value<LoginErrorEnum::Error>(),
             LoginErrorEnum::No_Server_Connection_Local_Invalid);
}

void TestManager::deviceInformationAndMatrixAfterConnecting()
{
    const auto manager = startedManager();
    CommunicationController &communication = manager->communicationController();
    // Both peers must be connected first; otherwise the pushed records below could arrive before
    // the links are up.
    QTRY_VERIFY_WITH_TIMEOUT(communication.isQuilo3Connected(), TestTime::guard(5000));
    QTRY_VERIFY_WITH_TIMEOUT(communication.isKelvroServerConnected(), TestTime::guard(5000));
    QTRY_VERIFY(m_generator->recordLog().contains(
        QStringLiteral("GetRequest: GetRequestType=7, Selector=0, AdditionalInfo=")));
    QTRY_VERIFY(m_server->recordLog().contains(
        QStringLiteral("GetRequest: GetRequestType=13, Selector=0, AdditionalInfo=")));

    // Attached only after connecting, so it counts changes caused by the pushed device record.
    QSignalSpy deviceChanged(&communication, &CommunicationController::quilo3DeviceDataChanged);
    m_generator->push(
        Quilo3DeviceInformation(1, false, "QUILO 3", "SN-1", "OR 2", "2.1.0").toByteArray());
    m_server->push(AuthorizationMatrix().toByteArray());

    // DeviceData stores the fields in a different order from the record's constructor: "OR 2"
    // comes first, then name, serial number and version, and the last field stays empty.
    const Quilo3Server::DeviceData expected{"OR 2", "QUILO 3", "SN-1", "2.1.0", ""};
    QTRY_COMPARE(communication.quilo3Server()->deviceData(), expected);
    QCOMPARE(communication.quilo3Server()->lastReceivedDeviceData(), expected);
    // At least one change is required, not exactly one, since the update may be signalled more
    // than once.
    QVERIFY(deviceChanged.count() >= 1);
    // The matrix is answered by asking for the update notice of this version.
    QTRY_VERIFY(m_server->recordLog().contains(
        QStringLiteral("GetRequest: GetRequestType=15, Selector=0, AdditionalInfo=1.5.0")));

    // A lost generator clears the current data; the last received stay.
    communication.setQuilo3ServerAutoConnect(false);
    m_generator->close();
    QTRY_VERIFY_WITH_TIMEOUT(!communication.isQuilo3Connected(), TestTime::guard(5000));
    QCOMPARE(communication.quilo3Server()->deviceData(), Quilo3Server::DeviceData());
    QCOMPARE(communication.quilo3Server()->lastReceivedDeviceData(), expected);
}

void TestManager::listedUserSetIsDownloadedAndNamedWithTheVersion()
{
    QTemporaryDir served;
    const QString name = QStringLiteral("ostrel_set_x_250101_120000_.xml");
    // 3000 bytes served in 1000-byte chunks means the download takes three chunks.
    QVERIFY(FileSystem::saveByteArrayToFile(served.filePath(name), QByteArray(3000, 'u')));
    m_generator->setServeFolder(served.path());
    m_generator->setDownloadChunkSize(1000);

    const auto manager = startedManager();
    CommunicationController &communication = manager->communicationController();
    QTRY_VERIFY_WITH_TIMEOUT(communication.isQuilo3Connected(), TestTime::guard(5000));
    m_generator->push(
        Quilo3DeviceInformation(1, false, "QUILO 3", "SN-1", "OR 2", "2.1.0").toByteArray());
    QTRY_COMPARE(communication.quilo3Server()->deviceData().softwareVersion,
                 QStringLiteral("2.1.0"));
    // The folder-listing rule below applies only to a new generator, so this is a precondition.
    QVERIFY(communication.quilo3Server()->isNewGenerator());

    // A new generator's list names a folder; only the file name is fetched.
    m_generator->push(FileTransfer(2, false, Protocol::LIST_USERSETS, "", "", 0,
                                   "/sets/" + name.toUtf8() + "\r\n", 0)
                          .toByteArray());
    // The generator's software version is inserted before the extension: "_120000_.xml" becomes
    // "_120000_V2.1.0.xml".
    const QString renamed
        = FileSystem::getTempFolderPath() + "/ostrel_set_x_250101_120000_V2.1.0.xml";
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(renamed), TestTime::guard(5000));
    QCOMPARE(FileSystem::getFileContents(renamed), QByteArray(3000, 'u'));
    // Only the renamed copy is left in the temp folder; no file keeps the original name.
    QVERIFY(!QFile::exists(FileSystem::getTempFolderPath() + "/" + name));
    QVERIFY(manager->loggingService().entries().join("\n").contains(
        "ostrel_set_x_250101_120000_V2.1.0.xml"));
}

void TestManager::logoutCancelsTheGeneratorsTransfers()
{
    // A generator that takes the requests and answers none keeps both transfers running.
    m_generator->setReply(Protocol::GET_REQUEST, TestPeer::Reply::Silence);
    m_generator->setReply(Protocol::FILE_TRANSFER, TestPeer::Reply::Silence);
    QTemporaryDir local;
    const QString upload = local.filePath(QStringLiteral("ostrel_set_up_250101_120000_.xml"));
    QVERIFY(FileSystem::saveByteArrayToFile(upload, QByteArray(100, 'u')));

    const auto manager = startedManager();
    Quilo3Server *generator = manager->communicationController().quilo3Server();
    QTRY_VERIFY_WITH_TIMEOUT(generator->isConnected(), TestTime::guard(5000));
    QSignalSpy downloadCanceled(generator, &Quilo3Server::fileDownloadCanceled);
    QSignalSpy uploadCanceled(generator, &Quilo3Server::fileUploadCanceled);
    // Joins the log with newlines so that a fragment matches anywhere in the recorded text.
    const auto logged = [this](const QString &text) {
        return m_generator->recordLog().join(QLatin1Char('\n')).contains(text);
    };

    // Only a.xml starts at once; b.xml waits in the queue, which the comparison against the queue
    // contents below confirms.
    generator->queueFileDownload(QStringLiteral("a.xml"));
    generator->queueFileDownload(QStringLiteral("b.xml"));
    generator->uploadUserSet(QString(), QStringLiteral("up.xml"), upload);
    // Both are under way once the generator has their first records.
    QTRY_VERIFY_WITH_TIMEOUT(logged(QStringLiteral("AdditionalInfo=a.xml")), TestTime::guard(5000));
    QTRY_VERIFY_WITH_TIMEOUT(logged(QStringLiteral("Filename=up.xml")), TestTime::guard(5000));
    QVERIFY(generator->fileDownloadIsActive());
    QVERIFY(generator->fileUploadIsActive());
    QCOMPARE(generator->downloadQueue(), QStringList{QStringLiteral("b.xml")});

    // One logout cancels the active download, the active upload and the queued names, and each
    // cancel signal fires once.
    manager->loginViewController().logoutUser();
    QTRY_COMPARE_WITH_TIMEOUT(downloadCanceled.count(), 1, TestTime::guard(5000));
    QTRY_COMPARE_WITH_TIMEOUT(uploadCanceled.count(), 1, TestTime::guard(5000));
    QVERIFY(generator->downloadQueue().isEmpty());
    // A name queued now is fetched once the cancelled download is gone; the one queued
    // before the logout never is.
    generator->queueFileDownload(QStringLiteral("c.xml"));
    QTRY_VERIFY_WITH_TIMEOUT(logged(QStringLiteral("AdditionalInfo=c.xml")), TestTime::guard(5000));
    // b.xml never appears in the log at all: the queued name was dropped, not just delayed.
    QVERIFY(!logged(QStringLiteral("b.xml")));
}

// A container on its way from the server belongs to the user who asked for it.
void TestManager::logoutCancelsTheContainerDownload()
{
    // A server that takes the request and answers nothing keeps the download running.
    m_server->setReply(Protocol::GET_REQUEST, TestPeer::Reply::Silence);
    const auto manager = startedManager();
    KelvroServer *server = manager->communicationController().kelvroServer();
    QTRY_VERIFY_WITH_TIMEOUT(server->isConnected(), TestTime::guard(5000));
    QSignalSpy canceled(server, &KelvroServer::fileDownloadCanceled);
    // The passed name ends in .esb, yet the wait below looks for a request naming a file ending in
    // "_120000.esc".
    server->downloadDeviceSoftware(QStringLiteral("QUILO3_Firmware_Pack_1_6_0__250615_120000.esb"));
    // This wait uses a plain 5000 ms time-out rather than TestTime::guard.
    QTRY_VERIFY_WITH_TIMEOUT(
        m_server->recordLog().join(QLatin1Char('\n')).contains(QStringLiteral("_120000.esc")),
        5000);
    QVERIFY(server->fileDownloadIsActive());

    manager->loginViewController().logoutUser();
    QTRY_COMPARE_WITH_TIMEOUT(canceled.count(), 1, TestTime::guard(5000));
    // After the cancel signal, the server also stops holding a download.
    QTRY_VERIFY_WITH_TIMEOUT(!server->hasFileDownload(), TestTime::guard(5000));
}

void TestManager::updateNoticeIsAskedForByTheLoginPageAndTheMatrix()
{
    // The server answers the on-connect request with its matrix.
    m_server->setFallbackHandler(Protocol::GET_REQUEST, [](const QByteArray &record) {
        QList<QByteArray> answer;
        if (GetRequest(record).GetRequestType == Protocol::GET_ON_CONNECT)
            answer << AuthorizationMatrix().toByteArray();
        return answer;
    });
    const QString updateInfo
        = QStringLiteral("GetRequest: GetRequestType=15, Selector=0, AdditionalInfo=1.5.0");
    const QString onConnect
        = QStringLiteral("GetRequest: GetRequestType=13, Selector=0, AdditionalInfo=");
    const auto manager = startedManager();
    // The login page asks when it is built, with the window, before the on-connect request;
    // the matrix's request follows that request on the same connection.
    QTRY_VERIFY_WITH_TIMEOUT(m_server->recordLog().lastIndexOf(updateInfo)
                                     > m_server->recordLog().indexOf(onConnect)
                                 && m_server->recordLog().contains(onConnect),
                             5000);
    // Exactly two update-notice requests are made, and the first record in the whole log is one of
    // them, so it came before the on-connect request.
    QCOMPARE(m_server->recordLog().count(updateInfo), 2);
    QCOMPARE(m_server->recordLog().indexOf(updateInfo), 0);
}

void TestManager::exitStopsTheReconnects()
{
    // A generator that is not there: every reconnect tick (every 50 ms) is a failed attempt.
    m_peers->set(QStringLiteral("Quilo3ServerPort"), QString::number(PeerSettings::closedPort()));
    m_peers->set(QStringLiteral("Quilo3ServerConnectionUpdateRate"), QStringLiteral("50"));
    auto manager = startedManager();
    QSignalSpy attempts(manager->communicationController().quilo3Client(),
                        &WebSocketClient::connectAttemptFailed);
    // Two failures prove the reconnect loop is running before handleExit is tested.
    QTRY_VERIFY_WITH_TIMEOUT(attempts.count() >= 2, TestTime::guard(5000));

    manager->handleExit();
    // Cleared after handleExit so that only attempts reported from then on are counted.
    attempts.clear();

    // At most the attempt already under way reports; no new one starts.
    QTest::qWait(500);
    // One is allowed for an attempt already under way at exit; the message prints the actual
    // count.
    QVERIFY2(attempts.count() <= 1, qPrintable(QString::number(attempts.count())));
    QVERIFY(!manager->communicationController().getIsQuilo3ServerAutoConnectEnabled());
    QVERIFY(!manager->communicationController().getIsKelvroServerAutoConnectEnabled());
}

void TestManager::markedPageComesBackAtEveryEndOfTheRun_data()
{
    QTest::addColumn<bool>("cancel");
    // The server takes the run's first request and answers none.
    QTest::newRow("time-out") << false;
    QTest::newRow("cancel") << true;
}

void TestManager::markedPageComesBackAtEveryEndOfTheRun()
{
    QFETCH(bool, cancel);
    const QString user = QStringLiteral("Nele@Demo.test");
    Settings *settings = m_peers->settings();
    // Stored credentials plus a last user name give the offline login a user it can log in as.
    settings->setValue(UserCredentials::credentialsKey(user),
                       QStringLiteral("%1||MEDIC_NURSE|Nele|Nachtweg|Clinic|2025-06-05 08:09:10|")
                           .arg(UserCredentials::folderNameFor(user)));
    settings->setValue(QStringLiteral("Preferences/LastUserName"), user);
    const auto manager = startedManager();
    QTRY_VERIFY_WITH_TIMEOUT(manager->communicationController().isKelvroServerConnected(),
                             TestTime::guard(5000));
    SynchronizeService &sync = manager->synchronizeService();
    // 10 ms ticks keep the run's steps quick enough for the 300 ms time-out.
    sync.setTickIntervals(10, 10);
    sync.setTimeout(cancel ? 600000 : 300);
    MainViewController &main = manager->mainViewController();
    manager->loginViewController().tryOfflineLogin();
    QVERIFY(manager->loginViewController().isLoggedIn());
    QVERIFY(sync.isActive());
    // The first run is cancelled before any page is marked, so only the second run's end should
    // bring the page back.
    sync.cancel();
    main.setCurrentPage(MainViewController::PAGE_CHRONO);
    main.setRestorePage(true);
    // Logging out resets the current page to 0 but keeps the marked page and the restore flag for
    // the next run.
    manager->loginViewController().logoutUser(false);
    QCOMPARE(int(main.currentPage()), 0);

    QSignalSpy timeout(&sync, &SynchronizeService::syncTimeout);
    manager->loginViewController().tryOfflineLogin();
    QVERIFY(sync.isActive());
    // The marked page is not restored while the run is still active.
    QCOMPARE(int(main.currentPage()), 0);
    if (cancel)
        sync.cancel();
    QTRY_COMPARE_WITH_TIMEOUT(timeout.count(), 1, TestTime::guard(5000));
    // syncTimeout carries 1 when the run was cancelled and 0 when it timed out; both lead to the
    // same page restore.
    QCOMPARE(timeout.first().first().toUInt(), cancel ? 1u : 0u);
    QCOMPARE(int(main.currentPage()), int(MainViewController::PAGE_CHRONO));
    // The restore flag is cleared once it has been used, so a later run does not restore the page
    // again.
    QVERIFY(!main.isRestorePage());
    QVERIFY(manager->loggingService().isLoggingToFile());
}

OSTREL_TEST_MAIN(TestManager)
#include "tst_manager.moc"
