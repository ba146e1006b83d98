#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>

class KelvroServer;
class Quilo3Server;
class Settings;
class WebSocketClient;

// Owns the generator endpoint and the server endpoint and keeps each connection up: a
// connection is opened when asked, and a reconnect timer per peer opens it again whenever
// it is down and automatic connection is on. Host, port and encryption are read from the
// settings at every attempt; the reconnect intervals once, at construction. Each attempt
// times out before the next tick, so a peer that stalls is reported as failed.
class CommunicationController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isQuilo3Connected READ isQuilo3Connected NOTIFY isQuilo3ConnectedChanged)
    Q_PROPERTY(bool isKelvroServerConnected READ isKelvroServerConnected NOTIFY
                   isKelvroServerConnectedChanged)

public:
    static constexpr quint8 DefaultKelvroServerHeartbeatMissLimit = 3;

    // settings must outlive the controller; tests pass their own.
    explicit CommunicationController(Settings *settings, QObject *parent = nullptr);
    ~CommunicationController() override;

    bool isQuilo3Connected() const;
    bool isKelvroServerConnected() const;

    Q_INVOKABLE bool getIsQuilo3ServerAutoConnectEnabled() const { return m_quilo3AutoConnect; }
    Q_INVOKABLE bool getIsKelvroServerAutoConnectEnabled() const { return m_kelvroAutoConnect; }

    void setQuilo3ServerAutoConnect(bool enabled);
    void setKelvroServerAutoConnect(bool enabled);
    // No more connection attempts from now on: automatic connection off and both reconnect
    // timers stopped. Open connections stay as they are.
    void stopConnecting();
    void setKelvroServerHeartbeatMissLimit(quint8 limit);
    void resetKelvroServerHeartbeatMissLimit();

    // The time-out of one connection attempt for a peer with this reconnect interval: shorter
    // than the interval, at most WebSocketClient::MaxConnectTimeout.
    static int connectTimeoutFor(int updateRate);

    Settings *settings() const { return m_settings; }
    Quilo3Server *quilo3Server() const { return m_quilo3Server.get(); }
    KelvroServer *kelvroServer() const { return m_kelvroServer.get(); }
    WebSocketClient *quilo3Client() const;
    WebSocketClient *kelvroServerClient() const;

signals:
    void isQuilo3ConnectedChanged();
    void quilo3DeviceDataChanged();
    void isKelvroServerConnectedChanged();

private slots:
    void onQuilo3ServerConnectionTimer();
    void onKelvroServerConnectionTimer();

private:
    // keyPrefix names the peer's settings ("Quilo3Server", "KelvroServer").
    // Sets the peer's certificate trust on client and returns whether to encrypt.
    bool prepareConnection(WebSocketClient &client, const QString &keyPrefix) const;
    void openQuilo3Connection();
    void openKelvroServerConnection();
    int readUpdateRate(const QString &keyPrefix) const;

    Settings *m_settings;
    std::unique_ptr<Quilo3Server> m_quilo3Server;
    std::unique_ptr<KelvroServer> m_kelvroServer;
    QTimer m_quilo3Timer;
    QTimer m_kelvroTimer;
    bool m_quilo3AutoConnect = false;
    bool m_kelvroAutoConnect = false;
};
