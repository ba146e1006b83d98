#pragma once

#include <QAbstractSocket>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QSslError>
#include <QTimer>
#include <QWebSocket>

#include <memory>

class ConnectionState;

// One WebSocket connection to a peer: connects plainly or encrypted, keeps the connection
// alive with a heartbeat, decides when it counts as up (protocol connected) and when it is
// dead, sends binary messages, answers the peer's heartbeats and hands every other message
// on. It never reconnects by itself. isProtocolConnectedChanged is sent only when the state
// changes; the end of an attempt that brought no connection is told once per attempt by
// connectAttemptFailed. Every connection attempt has a time-out, so a peer that accepts the
// connection and never completes the handshake cannot hold it; an attempt that times out or
// is aborted for a new one is reported like a failed one. Encrypted connections
// verify the peer's certificate; a trusted certificate file can be named, and ignoring
// certificate errors has to be switched on explicitly.
class WebSocketClient : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isProtocolConnected READ isProtocolConnected NOTIFY isProtocolConnectedChanged)
    Q_PROPERTY(QString hostName READ hostName WRITE setHostName NOTIFY hostNameChanged)
    Q_PROPERTY(QString port READ port WRITE setPort NOTIFY portChanged)
    Q_PROPERTY(bool isEncrypted READ isEncrypted WRITE setIsEncrypted NOTIFY isEncryptedChanged)

public:
    static constexpr int DefaultHeartbeatInterval = 3000;
    static constexpr quint8 DefaultHeartbeatMissLimit = 3;
    static constexpr int MaxConnectTimeout = 10000;

    explicit WebSocketClient(QObject *parent = nullptr);
    ~WebSocketClient() override;

    void connectToHostUnencrypted(const QString &name, const QString &host, const QString &port);
    void connectToHostEncrypted(const QString &name, const QString &host, const QString &port);

    // Trust for the next encrypted connect: a PEM file of certificates to accept in
    // addition to the system's (empty: the system's only), and whether certificate errors
    // are ignored altogether.
    void setTrustedCertificateFile(const QString &path);
    void setIgnoreSslErrors(bool ignore);

    bool isProtocolConnected() const;
    QString hostName() const { return m_hostName; }
    void setHostName(const QString &hostName);
    QString port() const { return m_port; }
    void setPort(const QString &port);
    bool isEncrypted() const { return m_isEncrypted; }
    void setIsEncrypted(bool encrypted);
    QString name() const { return m_name; }

    bool isSocketConnected() const { return m_socketConnected; }
    quint8 heartbeatMissLimit() const { return m_heartbeatMissLimit; }
    void setHeartbeatMissLimit(quint8 limit) { m_heartbeatMissLimit = limit; }
    bool isPingSuspended() const;
    void setPingSuspended(bool suspended);
    int nextTransferMessageId();
    // Shared with the transfer workers of this connection.
    std::shared_ptr<ConnectionState> connectionState() const { return m_state; }

    // How long one connection attempt may take, handshakes included.
    int connectTimeout() const { return m_connectTimer.interval(); }
    void setConnectTimeout(int milliseconds) { m_connectTimer.setInterval(milliseconds); }

    int heartbeatInterval() const { return m_heartbeatTimer.interval(); }
    void setHeartbeatInterval(int milliseconds) { m_heartbeatTimer.setInterval(milliseconds); }
    unsigned missedHeartbeats() const { return m_missedHeartbeats; }
    qint64 longestPong() const { return m_longestPong; }
    qint64 longestHeartbeatGap() const { return m_longestHeartbeatGap; }

signals:
    void isProtocolConnectedChanged();
    // An attempt ended without a connection (refused, timed out, aborted for a new one); the
    // state is unchanged. For listeners that wait for the outcome of an attempt.
    void connectAttemptFailed();
    void hostNameChanged();
    void portChanged();
    void isEncryptedChanged();
    void requestPing(QByteArray payload);
    void binaryMessageReceived(QByteArray message);
    void sslErrors(QList<QSslError> errors);

public slots:
    // False when the message was dropped because the socket cannot take it (logged).
    bool sendMessage(const QByteArray &message);

private slots:
    void onWebsocketConnected();
    void onWebsocketDisconnected();
    void onBinaryMessageReceived(const QByteArray &byteArray);
    void onSslErrors(const QList<QSslError> &errors);
    void onPongReceived(qulonglong elapsedTime, const QByteArray &payload);
    void onSocketError(QAbstractSocket::SocketError error);
    void onHeartbeatTimerTimeout();
    void onConnectTimeout();

private:
    void connectToHost(const QString &name, const QString &host, const QString &port,
                       bool encrypted);
    void noteLifeSign();
    void applyTlsConfiguration();
    void setProtocolConnected(bool connected);
    bool isAttemptUnderWay() const;
    void abortAttempt();
    // Tells the end of the attempt under way once, however many ways the socket reports it.
    void reportFailedAttempt();

    QWebSocket m_socket;
    std::shared_ptr<ConnectionState> m_state;
    QString m_name;
    QString m_hostName;
    QString m_port;
    QString m_trustedCertificateFile;
    bool m_ignoreSslErrors = false;
    bool m_isEncrypted = false;
    bool m_socketConnected = false;
    // From a connect request until the socket connects or the attempt is reported failed.
    bool m_attemptPending = false;
    QTimer m_connectTimer;
    QTimer m_heartbeatTimer;
    bool m_lifeSign = false;
    QElapsedTimer m_lifeSignStopwatch;
    qint64 m_longestPong = 0;
    qint64 m_longestHeartbeatGap = 0;
    unsigned m_missedHeartbeats = 0;
    quint8 m_heartbeatMissLimit = DefaultHeartbeatMissLimit;
    QByteArray m_heartbeatRecord;
};
