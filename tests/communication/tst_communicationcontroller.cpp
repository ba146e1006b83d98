
/*
 * Drives CommunicationController against in-process TestPeer listeners and checks when its two
 * clients connect, reconnect and give up. Each test gets fresh settings in a temporary folder from
 * init, pointing both peers at loopback, unencrypted, with a 100 ms update rate. A test writes any
 * setting it needs before building the controller, or between attempts where it checks that the
 * setting is read again. Signal spies count state changes and failed attempts, and LogTail
 * captures log lines for exact-text counts.
 */
#include "LogTail.h"
#include "SilentTcpServer.h"
#include "TestMain.h"
#include "TestTime.h"
#include "communication/CommunicationController.h"
#include "communication/WebSocketClient.h"
#include "core/FileSystem.h"
#include "core/Settings.h"
#include "tools/peer/SelfSignedCertificate.h"
#include "tools/peer/TestPeer.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

namespace {

// Its three quarters are each attempt's time-out: ample for a plain loopback handshake.
constexpr int kUpdateRate = 100;

} // namespace

// Reconnects, auto-connect and the settings read at every attempt, against in-process peers;
// the reconnect interval comes from the settings, a few milliseconds here.
class TestCommunicationController : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void autoConnectOpensAtOnceAndReconnects();
    void withoutAutoConnectADroppedConnectionStaysDown();
    void hostAndPortAreReadAtEveryAttempt();
    void missLimitBelongsToTheServerClient();
    void encryptedConnectionChecksTheCertificate_data();
    void encryptedConnectionChecksTheCertificate();
    void attemptTimeOutIsShorterThanTheInterval_data();
    void attemptTimeOutIsShorterThanTheInterval();
    void stalledServerIsReportedAndTriedAgain();

private:
    void set(const QString &key, const QString &value);

    // Generated once for the whole run; its PEM is saved where the encryption test can name it as
    // the trusted certificate file.
    SelfSignedCertificate m_certificate;
    QString m_certificateFile;
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<TestPeer> m_generator;
    std::unique_ptr<TestPeer> m_server;
};

void TestCommunicationController::initTestCase()
{
    m_certificate = SelfSignedCertificate::generate();
    QVERIFY(!m_certificate.isNull());
    m_certificateFile = TestEnvironment::documents() + QStringLiteral("/peer.pem");
    QVERIFY(FileSystem::saveByteArrayToFile(m_certificateFile, m_certificate.certificatePem()));
}

void TestCommunicationController::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    // Only the copy folder is created beforehand; the templates folder is passed by name alone.
    QVERIFY(QDir().mkpath(m_folder->filePath(QStringLiteral("copy"))));
    m_settings = std::make_unique<Settings>(m_folder->filePath(QStringLiteral("templates")),
                                            m_folder->filePath(QStringLiteral("copy")));
    m_generator = std::make_unique<TestPeer>();
    m_server = std::make_unique<TestPeer>();
    QVERIFY(m_generator->listen());
    QVERIFY(m_server->listen());
    // Both peers get the same loopback, plain-text settings; only their ports differ, each taken
    // from the listener just opened.
    for (const QString &peer : {QStringLiteral("Quilo3Server"), QStringLiteral("KelvroServer")}) {
        set(peer + QStringLiteral("Host"), QStringLiteral("127.0.0.1"));
        set(peer + QStringLiteral("SslEncryption"), QStringLiteral("false"));
        set(peer + QStringLiteral("ConnectionUpdateRate"), QString::number(kUpdateRate));
        set(peer + QStringLiteral("TrustedCertificateFile"), QString());
        set(peer + QStringLiteral("IgnoreSslErrors"), QStringLiteral("false"));
    }
    set(QStringLiteral("Quilo3ServerPort"), QString::number(m_generator->port()));
    set(QStringLiteral("KelvroServerPort"), QString::number(m_server->port()));
}

void TestCommunicationController::cleanup()
{
    // Released in reverse order of creation, the folder last since the settings are stored inside
    // it.
    m_generator.reset();
    m_server.reset();
    m_settings.reset();
    m_folder.reset();
}

void TestCommunicationController::set(const QString &key, const QString &value)
{
    // All keys live under the Preferences group, so tests pass the bare key.
    m_settings->setValue(QStringLiteral("Preferences/") + key, value);
}

void TestCommunicationController::autoConnectOpensAtOnceAndReconnects()
{
    // Auto-connect starts off; enabling it must open both connections at once rather than after a
    // first interval.
    CommunicationController controller(m_settings.get());
    QSignalSpy generatorChanged(&controller, &CommunicationController::isQuilo3ConnectedChanged);
    QVERIFY(!controller.getIsQuilo3ServerAutoConnectEnabled());

    controller.setQuilo3ServerAutoConnect(true);
    controller.setKelvroServerAutoConnect(true);
    QVERIFY(controller.getIsQuilo3ServerAutoConnectEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(controller.isQuilo3Connected(), TestTime::guard(2000));
    QTRY_VERIFY_WITH_TIMEOUT(controller.isKelvroServerConnected(), TestTime::guard(2000));
    // One change signal for the first connection: the connect is not reported twice.
    QCOMPARE(generatorChanged.count(), 1);

    // The spy is set up before the drop so a reconnect that follows quickly is still counted.
    QSignalSpy reconnected(m_generator.get(), &TestPeer::clientConnected);
    m_generator->dropConnections();
    // The drop and the reconnect can both fall between two polls: wait for the peer to see
    // the new connection, then for the controller to call it up again.
    QTRY_COMPARE_WITH_TIMEOUT(reconnected.count(), 1, TestTime::guard(2000));
    QTRY_VERIFY_WITH_TIMEOUT(controller.isQuilo3Connected(), TestTime::guard(2000));
    // Up, down and up again: told once each.
    QCOMPARE(generatorChanged.count(), 3);
    // The other client was untouched by the generator's drop.
    QVERIFY(controller.isKelvroServerConnected());
}

void TestCommunicationController::withoutAutoConnectADroppedConnectionStaysDown()
{
    CommunicationController controller(m_settings.get());
    // Passing false still opens the connection once; it only stops later reconnects.
    controller.setKelvroServerAutoConnect(false);
    QTRY_VERIFY_WITH_TIMEOUT(controller.isKelvroServerConnected(), TestTime::guard(2000));

    QSignalSpy connected(m_server.get(), &TestPeer::clientConnected);
    m_server->dropConnections();
    QTRY_VERIFY_WITH_TIMEOUT(!controller.isKelvroServerConnected(), TestTime::guard(2000));
    // Five update intervals, 500 ms, with no new connection at the peer: no reconnect was tried.
    QTest::qWait(5 * kUpdateRate);
    QCOMPARE(connected.count(), 0);
    QVERIFY(!controller.isKelvroServerConnected());

    // Calling the setter again opens it once more.
    controller.setKelvroServerAutoConnect(false);
    QTRY_VERIFY_WITH_TIMEOUT(controller.isKelvroServerConnected(), TestTime::guard(2000));
}

void TestCommunicationController::hostAndPortAreReadAtEveryAttempt()
{
    TestPeer other;
    QVERIFY(other.listen());
    CommunicationController controller(m_settings.get());
    controller.setQuilo3ServerAutoConnect(true);
    QTRY_VERIFY_WITH_TIMEOUT(controller.isQuilo3Connected(), TestTime::guard(2000));
    // Exactly one connection at the first port before the port setting changes.
    QCOMPARE(m_generator->connectionCount(), 1);

    set(QStringLiteral("Quilo3ServerPort"), QString::number(other.port()));
    m_generator->dropConnections();
    QTRY_COMPARE_WITH_TIMEOUT(other.connectionCount(), 1, TestTime::guard(2000));
    QTRY_VERIFY_WITH_TIMEOUT(controller.isQuilo3Connected(), TestTime::guard(2000));
    QCOMPARE(controller.quilo3Client()->port(), QString::number(other.port()));
    // The old peer holds no connection any more, so the new attempt did not go back to it.
    QCOMPARE(m_generator->connectionCount(), 0);
}

void TestCommunicationController::missLimitBelongsToTheServerClient()
{
    CommunicationController controller(m_settings.get());
    // 3 is the limit both clients start with.
    QCOMPARE(controller.kelvroServerClient()->heartbeatMissLimit(), 3);
    // Set before connecting; the value must outlast a drop and reconnect of this client and must
    // not spread to the other one.
    controller.setKelvroServerHeartbeatMissLimit(10);
    controller.setKelvroServerAutoConnect(true);
    QTRY_VERIFY_WITH_TIMEOUT(controller.isKelvroServerConnected(), TestTime::guard(2000));
    m_server->dropConnections();
    QTRY_VERIFY_WITH_TIMEOUT(!controller.isKelvroServerConnected(), TestTime::guard(2000));
    QTRY_VERIFY_WITH_TIMEOUT(controller.isKelvroServerConnected(), TestTime::guard(2000));
    QCOMPARE(controller.kelvroServerClient()->heartbeatMissLimit(), 10);
    QCOMPARE(controller.quilo3Client()->heartbeatMissLimit(), 3);
    controller.resetKelvroServerHeartbeatMissLimit();
    // Resetting brings back the starting value of 3.
    QCOMPARE(controller.kelvroServerClient()->heartbeatMissLimit(), 3);
}

void TestCommunicationController::encryptedConnectionChecksTheCertificate_data()
{
    QTest::addColumn<bool>("trusted");
    QTest::addColumn<bool>("ignoreErrors");
    QTest::addColumn<bool>("connects");
    // Rows: the saved certificate named as trusted connects; no trusted file refuses; no trusted
    // file but errors ignored still connects.
    QTest::newRow("certificate trusted by setting") << true << false << true;
    QTest::newRow("unknown certificate refused") << false << false << false;
    QTest::newRow("errors ignored by explicit setting") << false << true << true;
}

void TestCommunicationController::encryptedConnectionChecksTheCertificate()
{
    QFETCH(bool, trusted);
    QFETCH(bool, ignoreErrors);
    QFETCH(bool, connects);

    TestPeer secure;
    // A secure listener served with the self-signed certificate and key made in initTestCase.
    QVERIFY(secure.listenSecure(m_certificate.certificate(), m_certificate.key()));
    set(QStringLiteral("Quilo3ServerHost"), QStringLiteral("localhost"));
    set(QStringLiteral("Quilo3ServerPort"), QString::number(secure.port()));
    set(QStringLiteral("Quilo3ServerSslEncryption"), QStringLiteral("true"));
    set(QStringLiteral("Quilo3ServerTrustedCertificateFile"),
        trusted ? m_certificateFile : QString());
    set(QStringLiteral("Quilo3ServerIgnoreSslErrors"),
        ignoreErrors ? QStringLiteral("true") : QStringLiteral("false"));
    // The one attempt has its time-out for the handshakes: a second, not a few milliseconds.
    set(QStringLiteral("Quilo3ServerConnectionUpdateRate"), QStringLiteral("2000"));

    LogTail log;
    CommunicationController controller(m_settings.get());
    // Spies are attached before auto-connect is set, so signals from the first attempt are caught.
    QSignalSpy sslErrors(controller.quilo3Client(), &WebSocketClient::sslErrors);
    QSignalSpy changed(&controller, &CommunicationController::isQuilo3ConnectedChanged);
    QSignalSpy failed(controller.quilo3Client(), &WebSocketClient::connectAttemptFailed);
    controller.setQuilo3ServerAutoConnect(false);

    if (connects) {
        QTRY_VERIFY_WITH_TIMEOUT(controller.isQuilo3Connected(), TestTime::guard(5000));
        QVERIFY(controller.quilo3Client()->isEncrypted());
    } else {
        // The refused case: one failed attempt, no state change, nothing recorded by the peer, and
        // the refusal logged.
        QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, TestTime::guard(5000));
        QCOMPARE(changed.count(), 0);
        QVERIFY(!controller.isQuilo3Connected());
        QCOMPARE(secure.recordLog(), QStringList());
        QVERIFY(log.text().contains(QStringLiteral("is not trusted; connection refused")));
    }
    // Errors are reported whenever the certificate is not trusted, ignored or not.
    QCOMPARE(sslErrors.count() > 0, !trusted);
    // The warning about ignored errors appears exactly once when the setting is on and never when
    // it is off.
    QCOMPARE(log.count(QStringLiteral("WARN  WebSocketClient::applyTlsConfiguration: Certificate "
                                      "errors of QUILO3 are ignored by setting")),
             ignoreErrors ? 1 : 0);
}

void TestCommunicationController::attemptTimeOutIsShorterThanTheInterval_data()
{
    QTest::addColumn<QString>("updateRate");
    QTest::addColumn<int>("timeout");
    // Expected time-outs are three quarters of the interval capped at 10000 ms: 200 gives 150,
    // 60000 gives 45000 and is capped, 13340 gives 10005, just over the cap; an absent or zero
    // rate gives 3000.
    QTest::newRow("default interval") << QString() << 3000;
    QTest::newRow("not a positive interval: the default") << "0" << 3000;
    QTest::newRow("short interval") << "200" << 150;
    QTest::newRow("long interval: at most 10 s") << "60000" << 10000;
    QTest::newRow("just above the limit") << "13340" << 10000;
}

void TestCommunicationController::attemptTimeOutIsShorterThanTheInterval()
{
    QFETCH(QString, updateRate);
    QFETCH(int, timeout);
    for (const QString &peer : {QStringLiteral("Quilo3Server"), QStringLiteral("KelvroServer")}) {
        // An empty row removes the key so the controller falls back to its default.
        if (updateRate.isEmpty())
            m_settings->remove(QStringLiteral("Preferences/") + peer
                               + QStringLiteral("ConnectionUpdateRate"));
        else
            set(peer + QStringLiteral("ConnectionUpdateRate"), updateRate);
    }
    // Built after the settings are written; both clients must report the same time-out.
    CommunicationController controller(m_settings.get());
    QCOMPARE(controller.quilo3Client()->connectTimeout(), timeout);
    QCOMPARE(controller.kelvroServerClient()->connectTimeout(), timeout);
}

// Checks that a connection whose handshake never completes fails by time-out, is reported each
// time, and is tried again on the next tick without the connected state ever changing.
void TestCommunicationController::stalledServerIsReportedAndTriedAgain()
{
    // A server that accepts the connection and never answers the handshake.
    SilentTcpServer mute;
    QVERIFY(mute.start());
    set(QStringLiteral("KelvroServerPort"), QString::number(mute.serverPort()));
    // The test gives the ticks itself, each after the attempt before has run out: with both
    // on real timers a loaded machine can hold the attempt back past the next tick, which then
    // aborts it before its own time-out.
    set(QStringLiteral("KelvroServerConnectionUpdateRate"), QString::number(24 * 3600 * 1000));
    // Set on the client after construction, overriding the 10000 ms cap that the one-day rate
    // would give.
    constexpr int kAttemptTimeout = 50;

    LogTail log;
    CommunicationController controller(m_settings.get());
    controller.kelvroServerClient()->setConnectTimeout(kAttemptTimeout);
    QSignalSpy changed(&controller, &CommunicationController::isKelvroServerConnectedChanged);
    QSignalSpy failed(controller.kelvroServerClient(), &WebSocketClient::connectAttemptFailed);
    // The log line of one timed-out attempt with 50 ms filled in; its count grows by one per
    // attempt below.
    const QString timedOut = QStringLiteral("WARN  WebSocketClient::onConnectTimeout: Connection "
                                            "attempt to KelvroServer timed out after %1ms")
                                 .arg(kAttemptTimeout);
    controller.setKelvroServerAutoConnect(true);
    // Each attempt is told as failed when its time runs out, and the next tick tries again.
    for (int attempt = 1; attempt <= 3; ++attempt) {
        // Ticks after the first come from calling the timer slot by name, which fails the check if
        // no such slot exists; the first attempt comes from enabling auto-connect.
        if (attempt > 1)
            QVERIFY(QMetaObject::invokeMethod(&controller, "onKelvroServerConnectionTimer"));
        QTRY_COMPARE_WITH_TIMEOUT(log.count(timedOut), attempt, TestTime::guard(5000));
        // Each attempt is a fresh TCP connection at the silent server, so accepted connections
        // track attempts one to one.
        QTRY_COMPARE_WITH_TIMEOUT(mute.acceptedCount(), attempt, TestTime::guard(5000));
        QCOMPARE(failed.count(), attempt);
        QVERIFY(!controller.isKelvroServerConnected());
    }
    // The state never changed.
    QCOMPARE(changed.count(), 0);
    // No attempt was cut short by a following tick.
    QCOMPARE(log.count(QStringLiteral("aborted for a new one")), 0);
}

OSTREL_TEST_MAIN(TestCommunicationController)
#include "tst_communicationcontroller.moc"
