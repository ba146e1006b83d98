/*
 * Keeps the generator link and the server link up by timers: each peer has a reconnect timer,
 * started at construction, whose tick opens a connection while the peer is down and automatic
 * connection is on. Every attempt reads host, port and encryption from the settings through keys
 * built by key(), and each client's connect time-out is set once from its reconnect interval.
 * Turning automatic connection on opens an attempt at once and restarts the timer; stopConnecting
 * turns it off for both peers.
 */
#include "communication/CommunicationController.h"

#include "communication/KelvroServer.h"
#include "communication/Quilo3Server.h"
#include "communication/WebSocketClient.h"
#include "core/Settings.h"

namespace {

const QString kQuilo3Prefix = QStringLiteral("Quilo3Server");
const QString kKelvroPrefix = QStringLiteral("KelvroServer");
constexpr int kDefaultUpdateRate = 4000;

// E.g. key(kQuilo3Prefix, "Host") gives "Preferences/Quilo3ServerHost".
QString key(const QString &prefix, const char *name)
{
    return QStringLiteral("Preferences/") + prefix + QLatin1String(name);
}

} // namespace

CommunicationController::CommunicationController(Settings *settings, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_quilo3Server(std::make_unique<Quilo3Server>())
    , m_kelvroServer(std::make_unique<KelvroServer>())
{
    Q_ASSERT(m_settings);
    connect(m_quilo3Server.get(), &Quilo3Server::isConnectedChanged, this,
            &CommunicationController::isQuilo3ConnectedChanged);
    connect(m_quilo3Server.get(), &Quilo3Server::deviceDataChanged, this,
            &CommunicationController::quilo3DeviceDataChanged);
    connect(m_kelvroServer.get(), &KelvroServer::isConnectedChanged, this,
            &CommunicationController::isKelvroServerConnectedChanged);

    m_quilo3AutoConnect = false;
    m_kelvroAutoConnect = false;
    connect(&m_quilo3Timer, &QTimer::timeout, this,
            &CommunicationController::onQuilo3ServerConnectionTimer);
    connect(&m_kelvroTimer, &QTimer::timeout, this,
            &CommunicationController::onKelvroServerConnectionTimer);
    // The rates are read only here, so a later change in the settings does not reach these timers.
    const int quilo3Rate = readUpdateRate(kQuilo3Prefix);
    const int kelvroRate = readUpdateRate(kKelvroPrefix);
    m_quilo3Timer.start(quilo3Rate);
    m_kelvroTimer.start(kelvroRate);
    // With the default 4000 ms interval the time-out is 4000 / 4 × 3 = 3000 ms, unless
    // MaxConnectTimeout is lower.
    quilo3Client()->setConnectTimeout(connectTimeoutFor(quilo3Rate));
    kelvroServerClient()->setConnectTimeout(connectTimeoutFor(kelvroRate));
}

// The division comes first: an interval of 3 ms gives 0, which is raised to 1; an interval of 10
// ms gives 2 × 3 = 6.
int CommunicationController::connectTimeoutFor(int updateRate)
{
    // An attempt ends before the next tick would start another, with room for both timers'
    // inaccuracy, so every attempt is reported before the next begins.
    return qBound(1, updateRate / 4 * 3, int(WebSocketClient::MaxConnectTimeout));
}

CommunicationController::~CommunicationController()
{
    // The timers stop before the servers go, so no tick reaches a reset server; once the servers
    // are reset, the accessors above return null or false.
    stopConnecting();
    m_quilo3Server.reset();
    m_kelvroServer.reset();
}

WebSocketClient *CommunicationController::quilo3Client() const
{
    return m_quilo3Server ? m_quilo3Server->client() : nullptr;
}

WebSocketClient *CommunicationController::kelvroServerClient() const
{
    return m_kelvroServer ? m_kelvroServer->client() : nullptr;
}

bool CommunicationController::isQuilo3Connected() const
{
    return m_quilo3Server && m_quilo3Server->isConnected();
}

bool CommunicationController::isKelvroServerConnected() const
{
    return m_kelvroServer && m_kelvroServer->isConnected();
}

void CommunicationController::setQuilo3ServerAutoConnect(bool enabled)
{
    m_quilo3AutoConnect = enabled;
    // An attempt opens whenever the peer is down, whichever way enabled is set; only the later
    // ticks depend on enabled.
    if (!isQuilo3Connected()) {
        openQuilo3Connection();
        // The attempt opened at once has its whole time-out before the next tick.
        m_quilo3Timer.start();
    }
}

void CommunicationController::setKelvroServerAutoConnect(bool enabled)
{
    m_kelvroAutoConnect = enabled;
    if (!isKelvroServerConnected()) {
        openKelvroServerConnection();
        m_kelvroTimer.start();
    }
}

void CommunicationController::stopConnecting()
{
    m_quilo3AutoConnect = false;
    m_kelvroAutoConnect = false;
    m_quilo3Timer.stop();
    m_kelvroTimer.stop();
}

void CommunicationController::setKelvroServerHeartbeatMissLimit(quint8 limit)
{
    // Without a client the limit is not set.
    if (WebSocketClient *client = kelvroServerClient())
        client->setHeartbeatMissLimit(limit);
}

void CommunicationController::resetKelvroServerHeartbeatMissLimit()
{
    setKelvroServerHeartbeatMissLimit(DefaultKelvroServerHeartbeatMissLimit);
}

void CommunicationController::onQuilo3ServerConnectionTimer()
{
    // Ticks while connected or with automatic connection off do nothing; the timer keeps running.
    if (!isQuilo3Connected() && m_quilo3AutoConnect)
        openQuilo3Connection();
}

void CommunicationController::onKelvroServerConnectionTimer()
{
    if (!isKelvroServerConnected() && m_kelvroAutoConnect)
        openKelvroServerConnection();
}

void CommunicationController::openQuilo3Connection()
{
    if (!quilo3Client())
        return;
    const bool encrypted = prepareConnection(*quilo3Client(), kQuilo3Prefix);
    // Host and port are read at each attempt, defaulting to localhost and 8080; the server peer
    // defaults to 8081.
    m_quilo3Server->connectToHost(
        m_settings->getValue(key(kQuilo3Prefix, "Host"), QStringLiteral("localhost")),
        m_settings->getValue(key(kQuilo3Prefix, "Port"), QStringLiteral("8080")), encrypted);
}

void CommunicationController::openKelvroServerConnection()
{
    if (!kelvroServerClient())
        return;
    const bool encrypted = prepareConnection(*kelvroServerClient(), kKelvroPrefix);
    m_kelvroServer->connectToHost(
        m_settings->getValue(key(kKelvroPrefix, "Host"), QStringLiteral("localhost")),
        m_settings->getValue(key(kKelvroPrefix, "Port"), QStringLiteral("8081")), encrypted);
}

bool CommunicationController::prepareConnection(WebSocketClient &client,
                                                const QString &keyPrefix) const
{
    const bool encrypted = m_settings->getBoolValue(key(keyPrefix, "SslEncryption"), false);
    // The certificate file and the ignore-errors flag are passed to the client only for an
    // encrypted connection; otherwise the client keeps what it had.
    if (encrypted) {
        client.setTrustedCertificateFile(
            m_settings->getValue(key(keyPrefix, "TrustedCertificateFile"), QString()));
        client.setIgnoreSslErrors(
            m_settings->getBoolValue(key(keyPrefix, "IgnoreSslErrors"), false));
    }
    return encrypted;
}

int CommunicationController::readUpdateRate(const QString &keyPrefix) const
{
    const int rate
        = m_settings->getIntValue(key(keyPrefix, "ConnectionUpdateRate"), kDefaultUpdateRate);
    // A missing, zero or negative rate falls back to 4000 ms.
    return rate > 0 ? rate : kDefaultUpdateRate;
}
