
/*
 * Exercises WebSocketClient against an in-process TestPeer, with a heartbeat interval of kTick
 * milliseconds so that misses and time-outs happen within a test. init creates a fresh listening
 * peer and client for each test, and cleanup destroys them, client first. Most tests connect
 * through connectClient, which waits until the client reports the protocol up and the peer counts
 * one connection. They then watch signals with QSignalSpy and log lines with LogTail, checking
 * heartbeat echo, forwarding, miss limits and reporting of failed or aborted attempts. For stalled
 * attempts they use a QTcpServer that accepts but never answers.
 */
#include "LogTail.h"
#include "TestMain.h"
#include "TestTime.h"
#include "communication/GetRequest.h"
#include "communication/MessageBase.h"
#include "communication/ProtocolTypes.h"
#include "communication/WebSocketClient.h"
#include "tools/peer/TestPeer.h"

#include <QTcpServer>

namespace {

// Heartbeat interval in milliseconds; waits and time-outs in the tests are multiples of it, e.g.
// 10 * kTick = 400 ms.
constexpr int kTick = 40;

} // namespace

// The client against an in-process peer, with a heartbeat of a few milliseconds.
class TestWebSocketClient : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void connectsAndCountsAsUpAtOnce();
    void peerHeartbeatIsEchoedNotForwarded();
    void otherMessagesAreForwardedUnchanged();
    void pongsKeepTheConnectionUp();
    void silenceClosesAfterTheMissLimit_data();
    void silenceClosesAfterTheMissLimit();
    void messagesKeepTheConnectionUpWhilePingsAreSuspended();
    void connectWhileConnectedIsIgnored();
    void connectWhileConnectingRestarts();
    void everyAbortedAttemptIsReported_data();
    void everyAbortedAttemptIsReported();
    void stalledAttemptTimesOut_data();
    void stalledAttemptTimesOut();
    void failedAttemptIsToldOnceWithoutChange();
    void sendWhileDisconnectedIsDroppedWithWarning();
    void peerCloseEndsTheConnection();

private:
    void connectClient();

    std::unique_ptr<TestPeer> m_peer;
    std::unique_ptr<WebSocketClient> m_client;
};

void TestWebSocketClient::init()
{
    m_peer = std::make_unique<TestPeer>();
    QVERIFY(m_peer->listen());
    m_client = std::make_unique<WebSocketClient>();
    m_client->setHeartbeatInterval(kTick);
}

void TestWebSocketClient::cleanup()
{
    // The client is released first, while the peer it may still be connected to exists.
    m_client.reset();
    m_peer.reset();
}

// Both conditions are awaited: the client's own state and the peer's connection count, so tests
// that act from the peer side start with the connection known on both ends.
void TestWebSocketClient::connectClient()
{
    m_client->connectToHostUnencrypted(QStringLiteral("QUILO3"), m_peer->host(),
                                       QString::number(m_peer->port()));
    QTRY_VERIFY_WITH_TIMEOUT(m_client->isProtocolConnected(), TestTime::guard(2000));
    QTRY_COMPARE_WITH_TIMEOUT(m_peer->connectionCount(), 1, TestTime::guard(2000));
}

// A single isProtocolConnectedChanged during connect means the connection counts as up once
// connected, not after a later heartbeat.
void TestWebSocketClient::connectsAndCountsAsUpAtOnce()
{
    QSignalSpy changed(m_client.get(), &WebSocketClient::isProtocolConnectedChanged);
    QSignalSpy hostChanged(m_client.get(), &WebSocketClient::hostNameChanged);
    LogTail log;
    connectClient();
    QCOMPARE(changed.count(), 1);
    // The host name is stored, readable through hostName(), yet hostNameChanged is not emitted.
    QCOMPARE(hostChanged.count(), 0); // stored without a change signal
    QCOMPARE(m_client->hostName(), m_peer->host());
    QCOMPARE(m_client->port(), QString::number(m_peer->port()));
    QVERIFY(!m_client->isEncrypted());
    QVERIFY(m_client->isSocketConnected());
    QCOMPARE(log.count(QStringLiteral(
                 "INFO  WebSocketClient::onWebsocketConnected: Connected to QUILO3")),
             1);
}

// A heartbeat from the peer is answered with a header-only acknowledgement. It carries the peer's
// protocol version (5), MessageId 0 and IsAck set, and is not passed on through
// binaryMessageReceived.
void TestWebSocketClient::peerHeartbeatIsEchoedNotForwarded()
{
    connectClient();
    QSignalSpy forwarded(m_client.get(), &WebSocketClient::binaryMessageReceived);
    QSignalSpy echoed(m_peer.get(), &TestPeer::recordReceived);
    m_peer->setProtocolVersion(5);
    m_peer->sendHeartbeat();
    QTRY_COMPARE_WITH_TIMEOUT(echoed.count(), 1, TestTime::guard(2000));
    const MessageBase echo(echoed.at(0).at(0).toByteArray());
    QCOMPARE(echo.CommandType, int(Protocol::HEARTBEAT));
    QVERIFY(echo.IsAck);
    QCOMPARE(echo.ProtocolVersion, 5);
    QCOMPARE(echo.MessageId, 0);
    QCOMPARE(echoed.at(0).at(0).toByteArray().size(), MessageBase::HeaderSize);
    QCOMPARE(forwarded.count(), 0);
}

void TestWebSocketClient::otherMessagesAreForwardedUnchanged()
{
    connectClient();
    QSignalSpy forwarded(m_client.get(), &WebSocketClient::binaryMessageReceived);
    // A heartbeat that is already an acknowledgement is not echoed but forwarded as is, like any
    // other message, and in arrival order.
    MessageBase heartbeatAck(Protocol::HEARTBEAT, 3, true);
    const QByteArray request = GetRequest(4, false, 7).toByteArray();
    m_peer->push(heartbeatAck.toByteArray());
    m_peer->push(request);
    QTRY_COMPARE_WITH_TIMEOUT(forwarded.count(), 2, TestTime::guard(2000));
    QCOMPARE(forwarded.at(0).at(0).toByteArray(), heartbeatAck.toByteArray());
    QCOMPARE(forwarded.at(1).at(0).toByteArray(), request);
}

// With the connect time-out at one tick, a time-out still running after connect would end the
// connection during the ten-tick wait.
void TestWebSocketClient::pongsKeepTheConnectionUp()
{
    // The attempt's time-out is over once the connection is up.
    m_client->setConnectTimeout(kTick);
    connectClient();
    QSignalSpy changed(m_client.get(), &WebSocketClient::isProtocolConnectedChanged);
    // Ten ticks with nothing but pongs from the peer.
    QTest::qWait(10 * kTick);
    QVERIFY(m_client->isProtocolConnected());
    QCOMPARE(changed.count(), 0);
    // Pongs reset the miss count, so it stays below the limit, and the longest gap between them
    // has been measured.
    QVERIFY(m_client->missedHeartbeats() < WebSocketClient::DefaultHeartbeatMissLimit);
    QVERIFY(m_client->longestHeartbeatGap() > 0);
}

void TestWebSocketClient::silenceClosesAfterTheMissLimit_data()
{
    QTest::addColumn<int>("limit");
    QTest::newRow("default limit 3") << 3;
    QTest::newRow("synchronisation limit 10") << 10;
}

// Each tick without traffic is a miss. The first limit misses are logged and ignored, and miss
// limit + 1 closes the connection. With limit 3: misses 1 to 3 are ignored, the 4th closes, and
// missedHeartbeats reads 4.
void TestWebSocketClient::silenceClosesAfterTheMissLimit()
{
    QFETCH(int, limit);
    m_client->setHeartbeatMissLimit(quint8(limit));
    connectClient();
    // Without pings the peer sends nothing at all.
    m_client->setPingSuspended(true);
    LogTail log;
    QSignalSpy changed(m_client.get(), &WebSocketClient::isProtocolConnectedChanged);
    QTRY_VERIFY_WITH_TIMEOUT(!m_client->isProtocolConnected(), TestTime::guard(5000));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(m_client->missedHeartbeats(), unsigned(limit + 1));
    // Every ignored miss logs "miss ignored.", so there are exactly limit such lines; the first is
    // checked in full.
    QCOMPARE(log.count(QStringLiteral("miss ignored.")), limit);
    QCOMPARE(log.count(QStringLiteral("WARN  WebSocketClient::onHeartbeatTimerTimeout: Heartbeat "
                                      "from QUILO3 missed. 1. miss ignored.")),
             1);
    QCOMPARE(
        log.count(QStringLiteral("Heartbeat timeout from QUILO3. %1. miss. Closing connection!")
                      .arg(limit + 1)),
        1);
    QCOMPARE(log.count(QStringLiteral("INFO  WebSocketClient::onHeartbeatTimerTimeout: "
                                      "Intentional disconnect from QUILO3")),
             1);
    QVERIFY(log.text().contains(QStringLiteral("Disconnected from QUILO3, Max Pong: ")));
}

// Pings are suspended, but the peer pushes a message every kTick / 4 ms. Incoming messages alone
// must keep the connection from counting missed heartbeats for the ten ticks.
void TestWebSocketClient::messagesKeepTheConnectionUpWhilePingsAreSuspended()
{
    connectClient();
    m_client->setPingSuspended(true);
    QTimer chatter;
    connect(&chatter, &QTimer::timeout, m_peer.get(),
            [this] { m_peer->push(GetRequest(0, false, 1).toByteArray()); });
    chatter.start(kTick / 4);
    QTest::qWait(10 * kTick);
    QVERIFY(m_client->isProtocolConnected());
}

// A connect call while connected changes neither host nor name and leaves the connection up; it is
// only logged once.
void TestWebSocketClient::connectWhileConnectedIsIgnored()
{
    connectClient();
    LogTail log;
    m_client->connectToHostUnencrypted(QStringLiteral("other"), QStringLiteral("127.0.0.2"),
                                       QStringLiteral("1"));
    QVERIFY(m_client->isProtocolConnected());
    QCOMPARE(m_client->hostName(), m_peer->host());
    QCOMPARE(m_client->name(), QStringLiteral("QUILO3"));
    QCOMPARE(log.count(QStringLiteral(
                 "INFO  WebSocketClient::connectToHost: Connect request to QUILO3 ignored: State "
                 "is not Unconnected")),
             1);
}

void TestWebSocketClient::connectWhileConnectingRestarts()
{
    // A listener that accepts but never answers keeps an attempt connecting.
    QTcpServer mute;
    // The server accepts at the TCP level but never reads or answers, so an encrypted attempt
    // stays in its handshake.
    QVERIFY(mute.listen(QHostAddress::LocalHost));
    QSignalSpy changed(m_client.get(), &WebSocketClient::isProtocolConnectedChanged);
    QSignalSpy failed(m_client.get(), &WebSocketClient::connectAttemptFailed);
    m_client->connectToHostEncrypted(QStringLiteral("QUILO3"), QStringLiteral("127.0.0.1"),
                                     QString::number(mute.serverPort()));
    QTRY_VERIFY_WITH_TIMEOUT(mute.hasPendingConnections(), TestTime::guard(2000));
    QCOMPARE(failed.count(), 0);

    // The attempt under way is told as failed; the state has not changed.
    LogTail log;
    m_client->connectToHostEncrypted(QStringLiteral("QUILO3"), QStringLiteral("127.0.0.1"),
                                     QString::number(mute.serverPort()));
    // The abort is reported at once, within the new connect call; no wait is needed before the
    // count is checked.
    QCOMPARE(failed.count(), 1);
    QVERIFY(!m_client->isProtocolConnected());
    QCOMPARE(log.count(QStringLiteral("INFO  WebSocketClient::connectToHost: Connection attempt "
                                      "to QUILO3 aborted for a new one")),
             1);

    // Aborted and opened anew, now at the real peer: the one change of state.
    m_client->connectToHostUnencrypted(QStringLiteral("QUILO3"), m_peer->host(),
                                       QString::number(m_peer->port()));
    // The second stalled attempt is aborted in turn, making two failures. The successful connect
    // that follows causes the only state change and no further failure.
    QCOMPARE(failed.count(), 2);
    QTRY_VERIFY_WITH_TIMEOUT(m_client->isProtocolConnected(), TestTime::guard(2000));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(failed.count(), 2);
}

void TestWebSocketClient::everyAbortedAttemptIsReported_data()
{
    QTest::addColumn<bool>("encrypted");
    QTest::newRow("plain") << false;
    QTest::newRow("encrypted") << true;
}

// Repeats the abort three times to show that each attempt still connecting is reported once when
// replaced, not only the first.
void TestWebSocketClient::everyAbortedAttemptIsReported()
{
    QFETCH(bool, encrypted);
    QTcpServer mute;
    QVERIFY(mute.listen(QHostAddress::LocalHost));
    QSignalSpy changed(m_client.get(), &WebSocketClient::isProtocolConnectedChanged);
    QSignalSpy failed(m_client.get(), &WebSocketClient::connectAttemptFailed);
    const auto attempt = [&] {
        const QString port = QString::number(mute.serverPort());
        if (encrypted)
            m_client->connectToHostEncrypted(QStringLiteral("KelvroServer"), "127.0.0.1", port);
        else
            m_client->connectToHostUnencrypted(QStringLiteral("KelvroServer"), "127.0.0.1", port);
    };
    // Reconnect ticks find each attempt still connecting; each is told once, not only the
    // first one.
    std::vector<std::unique_ptr<QTcpSocket>> accepted; // held open: the peer stays silent
    for (int aborted = 0; aborted < 3; ++aborted) {
        attempt();
        QTRY_VERIFY_WITH_TIMEOUT(mute.hasPendingConnections(), TestTime::guard(2000));
        // Taking the accepted socket out of the server lets hasPendingConnections signal the next
        // attempt, and keeping it open keeps the peer silent. With aborted == 2, two earlier
        // attempts have been replaced and reported.
        accepted.emplace_back(mute.nextPendingConnection());
        QCOMPARE(failed.count(), aborted);
    }
    // The fourth attempt replaces the third, so three failures are reported, and no state change
    // has happened.
    attempt();
    QCOMPARE(failed.count(), 3);
    QVERIFY(!m_client->isProtocolConnected());
    QCOMPARE(changed.count(), 0);
}

void TestWebSocketClient::stalledAttemptTimesOut_data()
{
    QTest::addColumn<bool>("encrypted");
    QTest::newRow("plain: no handshake answer") << false;
    QTest::newRow("encrypted: no TLS answer") << true;
}

void TestWebSocketClient::stalledAttemptTimesOut()
{
    QFETCH(bool, encrypted);
    QTcpServer mute;
    QVERIFY(mute.listen(QHostAddress::LocalHost));
    // Time-out of 2 * kTick = 80 ms, which also appears in the expected log line.
    m_client->setConnectTimeout(2 * kTick);
    QCOMPARE(m_client->connectTimeout(), 2 * kTick);
    QSignalSpy changed(m_client.get(), &WebSocketClient::isProtocolConnectedChanged);
    QSignalSpy failed(m_client.get(), &WebSocketClient::connectAttemptFailed);
    LogTail log;
    const QString port = QString::number(mute.serverPort());
    if (encrypted)
        m_client->connectToHostEncrypted(QStringLiteral("KelvroServer"), "127.0.0.1", port);
    else
        m_client->connectToHostUnencrypted(QStringLiteral("KelvroServer"), "127.0.0.1", port);
    QTRY_VERIFY_WITH_TIMEOUT(mute.hasPendingConnections(), TestTime::guard(2000));
    std::unique_ptr<QTcpSocket> accepted(mute.nextPendingConnection());

    // Told as a failed attempt, and the connection is given up.
    QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, TestTime::guard(5000));
    QCOMPARE(changed.count(), 0);
    QVERIFY(!m_client->isProtocolConnected());
    // On time-out the client drops its socket, which the accepted side sees as unconnected.
    QTRY_COMPARE_WITH_TIMEOUT(accepted->state(), QAbstractSocket::UnconnectedState,
                              TestTime::guard(5000));
    QCOMPARE(log.count(QStringLiteral("WARN  WebSocketClient::onConnectTimeout: Connection "
                                      "attempt to KelvroServer timed out after %1ms")
                           .arg(2 * kTick)),
             1);

    // The next attempt is not refused as one under way, and reaches a peer that answers.
    m_client->connectToHostUnencrypted(QStringLiteral("KelvroServer"), m_peer->host(),
                                       QString::number(m_peer->port()));
    QTRY_VERIFY_WITH_TIMEOUT(m_client->isProtocolConnected(), TestTime::guard(2000));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(failed.count(), 1);
}

void TestWebSocketClient::failedAttemptIsToldOnceWithoutChange()
{
    // Refused at once, attempt after attempt, as with a peer that is not running.
    const quint16 port = m_peer->port();
    m_peer->close();
    QSignalSpy changed(m_client.get(), &WebSocketClient::isProtocolConnectedChanged);
    QSignalSpy failed(m_client.get(), &WebSocketClient::connectAttemptFailed);
    for (int attempt = 1; attempt <= 3; ++attempt) {
        m_client->connectToHostUnencrypted(QStringLiteral("KelvroServer"),
                                           QStringLiteral("127.0.0.1"), QString::number(port));
        QTRY_COMPARE_WITH_TIMEOUT(failed.count(), attempt, TestTime::guard(2000));
        // Every way the socket reports the end of the attempt has come by now.
        QTest::qWait(2 * kTick);
        QCOMPARE(failed.count(), attempt);
    }
    QCOMPARE(changed.count(), 0);
    QVERIFY(!m_client->isProtocolConnected());
}

void TestWebSocketClient::sendWhileDisconnectedIsDroppedWithWarning()
{
    connectClient();
    m_peer->dropConnections();
    QTRY_VERIFY_WITH_TIMEOUT(!m_client->isProtocolConnected(), TestTime::guard(2000));
    LogTail log;
    QSignalSpy received(m_peer.get(), &TestPeer::recordReceived);
    // sendMessage while disconnected logs one warning and sends nothing. The later wait confirms
    // nothing reaches the peer.
    m_client->sendMessage(GetRequest(1, false, 7).toByteArray());
    QCOMPARE(log.count(QStringLiteral(
                 "WARN  WebSocketClient::sendMessage: The WebSocket to QUILO3 is not connected!")),
             1);
    QTest::qWait(2 * kTick);
    QCOMPARE(received.count(), 0);
}

void TestWebSocketClient::peerCloseEndsTheConnection()
{
    connectClient();
    LogTail log;
    QSignalSpy changed(m_client.get(), &WebSocketClient::isProtocolConnectedChanged);
    QSignalSpy failed(m_client.get(), &WebSocketClient::connectAttemptFailed);
    // What a listener reads when told: the peer's close comes as a socket error first, which
    // must not pass for a connection.
    QList<bool> toldState;
    // Records the state as a listener sees it at each change signal. The close must produce
    // exactly one signal, read as disconnected, and no failed attempt.
    connect(m_client.get(), &WebSocketClient::isProtocolConnectedChanged, this,
            [&] { toldState << m_client->isProtocolConnected(); });
    m_peer->dropConnections();
    QTRY_VERIFY_WITH_TIMEOUT(!m_client->isProtocolConnected(), TestTime::guard(2000));
    QTest::qWait(2 * kTick);
    QCOMPARE(toldState, QList<bool>{false});
    QCOMPARE(changed.count(), 1);
    QCOMPARE(failed.count(), 0);
    QVERIFY(!m_client->isSocketConnected());
    // After the close, longestPong() is expected to read 0.
    QCOMPARE(m_client->longestPong(), 0);
    QCOMPARE(log.count(QStringLiteral("INFO  WebSocketClient::onWebsocketDisconnected: "
                                      "Disconnected from QUILO3, Max Pong: ")),
             1);
}

OSTREL_TEST_MAIN(TestWebSocketClient)
#include "tst_websocketclient.moc"
