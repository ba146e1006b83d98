/*
 * Runs one WebSocket connection to a named peer and decides whether the protocol counts as
 * connected. connectToHost opens the socket and arms a single-shot attempt timer. The connected,
 * error and disconnected slots end the attempt, and connectAttemptFailed fires at most once for
 * it. Once the socket is open, each heartbeat tick checks for a life sign, updates the connected
 * state or closes the socket, and pings. That state is shared by pointer with the workers.
 */
#include "communication/WebSocketClient.h"

#include "communication/ConnectionState.h"
#include "communication/MessageBase.h"
#include "communication/ProtocolTypes.h"
#include "core/Logger.h"

#include <QSslCertificate>
#include <QSslConfiguration>
#include <QUrl>

namespace {

// Builds the log prefix; for example, origin("sendMessage") gives "WebSocketClient::sendMessage:
// ".
QString origin(const char *method)
{
    return QStringLiteral("WebSocketClient::") + QLatin1String(method) + QStringLiteral(": ");
}

} // namespace

// The heartbeat record is built once: a header with id 0 and no acknowledgement. It is reused as
// the payload of every ping, and onPongReceived checks it.
WebSocketClient::WebSocketClient(QObject *parent)
    : QObject(parent)
    , m_socket(QStringLiteral("Ostrel"), QWebSocketProtocol::Version13)
    , m_state(std::make_shared<ConnectionState>())
    , m_heartbeatRecord(MessageBase(Protocol::HEARTBEAT, 0, false).toByteArray())
{
    m_heartbeatTimer.setInterval(DefaultHeartbeatInterval);
    m_connectTimer.setSingleShot(true);
    m_connectTimer.setInterval(MaxConnectTimeout);

    connect(&m_socket, &QWebSocket::connected, this, &WebSocketClient::onWebsocketConnected);
    connect(&m_socket, &QWebSocket::disconnected, this, &WebSocketClient::onWebsocketDisconnected);
    // Received records and pongs are queued, so their handlers run from the event loop after the
    // socket's own signal has returned.
    connect(&m_socket, &QWebSocket::binaryMessageReceived, this,
            &WebSocketClient::onBinaryMessageReceived, Qt::QueuedConnection);
    connect(&m_socket, &QWebSocket::sslErrors, this, &WebSocketClient::onSslErrors);
    connect(&m_socket, &QWebSocket::pong, this, &WebSocketClient::onPongReceived,
            Qt::QueuedConnection);
    // QOverload selects the error signal, because QWebSocket also has a getter named error().
    connect(&m_socket, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error), this,
            &WebSocketClient::onSocketError);
    connect(this, &WebSocketClient::requestPing, &m_socket, &QWebSocket::ping,
            Qt::QueuedConnection);
    connect(&m_heartbeatTimer, &QTimer::timeout, this, &WebSocketClient::onHeartbeatTimerTimeout);
    connect(&m_connectTimer, &QTimer::timeout, this, &WebSocketClient::onConnectTimeout);
}

WebSocketClient::~WebSocketClient()
{
    // The signals are cut first, so nothing the socket or the timers emit while members are torn
    // down reaches a slot of this half-destroyed object.
    m_socket.disconnect(this);
    disconnect(this, &WebSocketClient::requestPing, &m_socket, &QWebSocket::ping);
    m_heartbeatTimer.disconnect(this);
    m_heartbeatTimer.stop();
    m_connectTimer.disconnect(this);
    m_connectTimer.stop();
    // Workers that still hold the shared state must see the connection as gone.
    m_state->setProtocolConnected(false);
    m_state->setPingSuspended(false);
}

void WebSocketClient::connectToHostUnencrypted(const QString &name, const QString &host,
                                               const QString &port)
{
    connectToHost(name, host, port, false);
}

void WebSocketClient::connectToHostEncrypted(const QString &name, const QString &host,
                                             const QString &port)
{
    connectToHost(name, host, port, true);
}

void WebSocketClient::connectToHost(const QString &name, const QString &host, const QString &port,
                                    bool encrypted)
{
    // An attempt still under way is aborted, which reports it as failed. The log names the old
    // peer, because m_name has not been replaced yet.
    if (isAttemptUnderWay()) {
        Logger::info(
            origin("connectToHost")
            + QStringLiteral("Connection attempt to %1 aborted for a new one").arg(m_name));
        abortAttempt();
    }
    // A socket that is connected or closing makes this call a no-op, so the connection must be
    // closed before connecting elsewhere.
    if (m_socket.state() != QAbstractSocket::UnconnectedState) {
        Logger::info(origin("connectToHost")
                     + QStringLiteral("Connect request to %1 ignored: State is not Unconnected")
                           .arg(m_name));
        return;
    }
    m_name = name;
    m_hostName = host;
    m_port = port;
    m_isEncrypted = encrypted;
    // The TLS settings go in before open(), because they govern the handshake that open() starts.
    if (encrypted)
        applyTlsConfiguration();
    const QString scheme = encrypted ? QStringLiteral("wss://") : QStringLiteral("ws://");
    // Set first: the socket may report the failure from inside open().
    m_attemptPending = true;
    m_socket.open(QUrl(scheme + host + QLatin1Char(':') + port));
    // If open() has already failed, the attempt has been reported and no timer is needed.
    if (isAttemptUnderWay())
        m_connectTimer.start();
}

bool WebSocketClient::isAttemptUnderWay() const
{
    // The socket stays connecting until the WebSocket handshake is complete.
    const QAbstractSocket::SocketState state = m_socket.state();
    return state == QAbstractSocket::ConnectingState || state == QAbstractSocket::HostLookupState;
}

void WebSocketClient::abortAttempt()
{
    m_connectTimer.stop();
    m_socket.abort();
    reportFailedAttempt();
}

void WebSocketClient::reportFailedAttempt()
{
    // The pending flag limits the failure signal to one emission per attempt, even when both an
    // error and a disconnect report the same failure.
    if (!m_attemptPending)
        return;
    m_attemptPending = false;
    emit connectAttemptFailed();
}

void WebSocketClient::onConnectTimeout()
{
    // The timeout can arrive after the attempt has ended, and then there is nothing to abort.
    if (!isAttemptUnderWay())
        return;
    Logger::warn(origin("onConnectTimeout")
                 + QStringLiteral("Connection attempt to %1 timed out after %2ms")
                       .arg(m_name)
                       .arg(m_connectTimer.interval()));
    abortAttempt();
}

void WebSocketClient::applyTlsConfiguration()
{
    // Starts from the default configuration, so the default CA certificates stay trusted and those
    // read from the PEM file are added. If the file yields no certificate, this is logged and the
    // defaults alone apply. m_ignoreSslErrors is only logged here; onSslErrors acts on it.
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!m_trustedCertificateFile.isEmpty()) {
        const QList<QSslCertificate> trusted
            = QSslCertificate::fromPath(m_trustedCertificateFile, QSsl::Pem);
        if (trusted.isEmpty())
            Logger::error(origin("applyTlsConfiguration")
                          + QStringLiteral("No certificate could be read from %1 for %2")
                                .arg(m_trustedCertificateFile, m_name));
        configuration.addCaCertificates(trusted);
    }
    m_socket.setSslConfiguration(configuration);
    if (m_ignoreSslErrors)
        Logger::warn(origin("applyTlsConfiguration")
                     + QStringLiteral("Certificate errors of %1 are ignored by setting; the peer "
                                      "is not authenticated")
                           .arg(m_name));
}

void WebSocketClient::setTrustedCertificateFile(const QString &path)
{
    // Takes effect at the next encrypted connectToHost; a connection that is already open keeps
    // its configuration.
    m_trustedCertificateFile = path;
}

void WebSocketClient::setIgnoreSslErrors(bool ignore)
{
    m_ignoreSslErrors = ignore;
}

bool WebSocketClient::isProtocolConnected() const
{
    return m_state->isProtocolConnected();
}

void WebSocketClient::setHostName(const QString &hostName)
{
    if (m_hostName == hostName)
        return;
    m_hostName = hostName;
    emit hostNameChanged();
}

void WebSocketClient::setPort(const QString &port)
{
    if (m_port == port)
        return;
    m_port = port;
    emit portChanged();
}

void WebSocketClient::setIsEncrypted(bool encrypted)
{
    if (m_isEncrypted == encrypted)
        return;
    m_isEncrypted = encrypted;
    emit isEncryptedChanged();
}

bool WebSocketClient::isPingSuspended() const
{
    return m_state->isPingSuspended();
}

void WebSocketClient::setPingSuspended(bool suspended)
{
    // Kept in the shared state, so the transfer workers and the heartbeat tick read the same flag.
    m_state->setPingSuspended(suspended);
}

int WebSocketClient::nextTransferMessageId()
{
    return m_state->nextTransferMessageId();
}

void WebSocketClient::setProtocolConnected(bool connected)
{
    m_state->setProtocolConnected(connected);
}

// Returns false without sending when the socket has not connected or is not valid. True means the
// record was handed to the socket, not that the peer received it.
bool WebSocketClient::sendMessage(const QByteArray &message)
{
    if (!m_socketConnected) {
        Logger::warn(origin("sendMessage")
                     + QStringLiteral("The WebSocket to %1 is not connected!").arg(m_name));
        return false;
    }
    if (!m_socket.isValid()) {
        Logger::info(origin("sendMessage") + QStringLiteral("Websocket is not ready before send"));
        return false;
    }
    m_socket.sendBinaryMessage(message);
    return true;
}

void WebSocketClient::onWebsocketConnected()
{
    Logger::info(origin("onWebsocketConnected") + QStringLiteral("Connected to %1").arg(m_name));
    // Records are small and answered one by one: waiting to coalesce writes (Nagle) only
    // stalls each round trip behind the peer's delayed acknowledgement.
    for (QAbstractSocket *transport : m_socket.findChildren<QAbstractSocket *>())
        transport->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    m_connectTimer.stop();
    m_attemptPending = false;
    m_socketConnected = true;
    // With the life sign set, the direct tick marks the protocol connected and sends the first
    // ping at once, instead of waiting a full interval.
    m_lifeSign = true;
    m_lifeSignStopwatch.start();
    onHeartbeatTimerTimeout();
    m_heartbeatTimer.start();
    m_longestPong = 0;
    m_longestHeartbeatGap = 0;
}

void WebSocketClient::onWebsocketDisconnected()
{
    m_connectTimer.stop();
    m_heartbeatTimer.stop();
    m_lifeSign = false;
    m_lifeSignStopwatch.invalidate();
    if (m_socketConnected)
        Logger::info(origin("onWebsocketDisconnected")
                     + QStringLiteral("Disconnected from %1, Max Pong: %2ms, Max Heartbeat: %3ms, "
                                      "Reason: %4:%5:")
                           .arg(m_name, QString::number(m_longestPong),
                                QString::number(m_longestHeartbeatGap), m_socket.closeReason(),
                                QString::number(int(m_socket.closeCode()))));
    m_longestPong = 0;
    m_longestHeartbeatGap = 0;
    // An attempt that ends here without an error report has failed all the same.
    if (!m_socketConnected)
        reportFailedAttempt();
    m_socketConnected = false;
    // isProtocolConnectedChanged fires only on a real change, so a socket that never passed a
    // heartbeat tick emits nothing here.
    if (isProtocolConnected()) {
        setProtocolConnected(false);
        emit isProtocolConnectedChanged();
    }
}

void WebSocketClient::noteLifeSign()
{
    m_lifeSign = true;
    // The stopwatch is invalid while disconnected. Example: life signs at 0, 300 and 1200 ms give
    // gaps of 300 and 900 ms, so the longest gap becomes 900.
    if (m_lifeSignStopwatch.isValid()) {
        m_longestHeartbeatGap = qMax(m_longestHeartbeatGap, m_lifeSignStopwatch.elapsed());
        m_lifeSignStopwatch.restart();
    }
}

void WebSocketClient::onBinaryMessageReceived(const QByteArray &byteArray)
{
    // Every record is parsed as a header and counts as a life sign. Anything other than a
    // heartbeat request from the peer, including heartbeat acknowledgements, is passed on
    // unchanged.
    MessageBase header(byteArray);
    noteLifeSign();
    if (header.CommandType != Protocol::HEARTBEAT || header.IsAck) {
        emit binaryMessageReceived(byteArray);
        return;
    }
    // The peer's heartbeat: answered here, with its own version and id kept.
    header.IsAck = true;
    if (!m_socket.isValid())
        Logger::info(origin("onBinaryMessageReceived")
                     + QStringLiteral("Websocket is not ready before HB reply"));
    sendMessage(header.toByteArray());
}

void WebSocketClient::onSslErrors(const QList<QSslError> &errors)
{
    // Unless the setting is on, the errors are not ignored and the handshake fails; sslErrors is
    // emitted either way.
    if (m_ignoreSslErrors) {
        m_socket.ignoreSslErrors();
    } else {
        Logger::warn(origin("onSslErrors")
                     + QStringLiteral("The certificate of %1 is not trusted; connection refused")
                           .arg(m_name));
    }
    emit sslErrors(errors);
}

void WebSocketClient::onPongReceived(qulonglong elapsedTime, const QByteArray &payload)
{
    const MessageBase header(payload);
    // A pong whose payload is not a heartbeat header is ignored and is not counted as a life sign.
    if (header.CommandType != Protocol::HEARTBEAT)
        return;
    noteLifeSign();
    const qint64 roundTrip = qint64(elapsedTime);
    // Example: a 1500 ms round trip logs a warning and becomes the longest pong if no earlier pong
    // took longer.
    if (roundTrip > 1000)
        Logger::warn(
            origin("onPongReceived")
            + QStringLiteral("Pong response from %1 took %2ms.").arg(m_name).arg(roundTrip));
    m_longestPong = qMax(m_longestPong, roundTrip);
}

void WebSocketClient::onSocketError(QAbstractSocket::SocketError)
{
    // On an open connection (the peer's close comes as an error first) the disconnect that
    // follows tells the change; the connection is no new one.
    if (m_socketConnected)
        return;
    // Before the socket has connected, an error ends the attempt, and the pending flag stops a
    // following disconnect from reporting it again.
    m_connectTimer.stop();
    reportFailedAttempt();
}

void WebSocketClient::onHeartbeatTimerTimeout()
{
    // Each tick uses up the life sign. A sign since the last tick resets the misses and, the first
    // time, marks the protocol connected. Example with a miss limit of 2: the first and second
    // silent ticks are logged and ignored, and the third closes the socket.
    if (m_lifeSign) {
        m_missedHeartbeats = 0;
        if (!isProtocolConnected()) {
            setProtocolConnected(true);
            emit isProtocolConnectedChanged();
        }
        m_lifeSign = false;
    } else {
        ++m_missedHeartbeats;
        if (m_missedHeartbeats > m_heartbeatMissLimit) {
            Logger::warn(
                origin("onHeartbeatTimerTimeout")
                + QStringLiteral("Heartbeat timeout from %1. %2. miss. Closing connection!")
                      .arg(m_name)
                      .arg(m_missedHeartbeats));
            Logger::info(origin("onHeartbeatTimerTimeout")
                         + QStringLiteral("Intentional disconnect from %1").arg(m_name));
            m_socket.close(QWebSocketProtocol::CloseCodeNormal, QString());
        } else {
            Logger::warn(origin("onHeartbeatTimerTimeout")
                         + QStringLiteral("Heartbeat from %1 missed. %2. miss ignored.")
                               .arg(m_name)
                               .arg(m_missedHeartbeats));
        }
    }
    // While the socket is connected, each tick sends a ping unless the shared state suspends
    // pings. The pong that comes back is the life sign of an otherwise quiet peer.
    if (m_socketConnected) {
        if (!m_socket.isValid())
            Logger::info(origin("onHeartbeatTimerTimeout")
                         + QStringLiteral("Websocket is not ready before ping"));
        if (!isPingSuspended())
            m_socket.ping(m_heartbeatRecord);
    }
}
