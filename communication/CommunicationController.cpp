#include "communication/CommunicationController.h"

#include "communication/WebSocketClient.h"
#include "core/Settings.h"

namespace {

const QString kQuilo3Name = QStringLiteral("QUILO3");
const QString kQuilo3Prefix = QStringLiteral("Quilo3Server");
const QString kKelvroName = QStringLiteral("KelvroServer");
const QString kKelvroPrefix = QStringLiteral("KelvroServer");
constexpr int kDefaultUpdateRate = 4000;

QString key(const QString &prefix, const char *name)
{
    return QStringLiteral("Preferences/") + prefix + QLatin1String(name);
}

} // namespace

CommunicationController::CommunicationController(Settings *settings, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_quilo3Client(std::make_unique<WebSocketClient>())
    , m_kelvroClient(std::make_unique<WebSocketClient>())
{
    Q_ASSERT(m_settings);
    connect(m_quilo3Client.get(), &WebSocketClient::isProtocolConnectedChanged, this,
            &CommunicationController::isQuilo3ConnectedChanged);
    connect(m_kelvroClient.get(), &WebSocketClient::isProtocolConnectedChanged, this,
            &CommunicationController::isKelvroServerConnectedChanged);

    m_quilo3AutoConnect = false;
    m_kelvroAutoConnect = false;
    connect(&m_quilo3Timer, &QTimer::timeout, this,
            &CommunicationController::onQuilo3ServerConnectionTimer);
    connect(&m_kelvroTimer, &QTimer::timeout, this,
            &CommunicationController::onKelvroServerConnectionTimer);
    m_quilo3Timer.start(readUpdateRate(kQuilo3Prefix));
    m_kelvroTimer.start(readUpdateRate(kKelvroPrefix));
}

CommunicationController::~CommunicationController()
{
    m_quilo3AutoConnect = false;
    m_kelvroAutoConnect = false;
    m_quilo3Timer.stop();
    m_kelvroTimer.stop();
    m_quilo3Client.reset();
    m_kelvroClient.reset();
}

bool CommunicationController::isQuilo3Connected() const
{
    return m_quilo3Client && m_quilo3Client->isProtocolConnected();
}

bool CommunicationController::isKelvroServerConnected() const
{
    return m_kelvroClient && m_kelvroClient->isProtocolConnected();
}

void CommunicationController::setQuilo3ServerAutoConnect(bool enabled)
{
    m_quilo3AutoConnect = enabled;
    if (!isQuilo3Connected())
        openQuilo3Connection();
}

void CommunicationController::setKelvroServerAutoConnect(bool enabled)
{
    m_kelvroAutoConnect = enabled;
    if (!isKelvroServerConnected())
        openKelvroServerConnection();
}

void CommunicationController::setKelvroServerHeartbeatMissLimit(quint8 limit)
{
    m_kelvroClient->setHeartbeatMissLimit(limit);
}

void CommunicationController::resetKelvroServerHeartbeatMissLimit()
{
    m_kelvroClient->setHeartbeatMissLimit(DefaultKelvroServerHeartbeatMissLimit);
}

void CommunicationController::onQuilo3ServerConnectionTimer()
{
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
    openConnection(*m_quilo3Client, kQuilo3Name, kQuilo3Prefix, QStringLiteral("8080"));
}

void CommunicationController::openKelvroServerConnection()
{
    openConnection(*m_kelvroClient, kKelvroName, kKelvroPrefix, QStringLiteral("8081"));
}

void CommunicationController::openConnection(WebSocketClient &client, const QString &name,
                                             const QString &keyPrefix, const QString &defaultPort)
{
    const QString host = m_settings->getValue(key(keyPrefix, "Host"), QStringLiteral("localhost"));
    const QString port = m_settings->getValue(key(keyPrefix, "Port"), defaultPort);
    const bool encrypted = m_settings->getBoolValue(key(keyPrefix, "SslEncryption"), false);
    if (!encrypted) {
        client.connectToHostUnencrypted(name, host, port);
        return;
    }
    client.setTrustedCertificateFile(
        m_settings->getValue(key(keyPrefix, "TrustedCertificateFile"), QString()));
    client.setIgnoreSslErrors(m_settings->getBoolValue(key(keyPrefix, "IgnoreSslErrors"), false));
    client.connectToHostEncrypted(name, host, port);
}

int CommunicationController::readUpdateRate(const QString &keyPrefix) const
{
    const int rate
        = m_settings->getIntValue(key(keyPrefix, "ConnectionUpdateRate"), kDefaultUpdateRate);
    return rate > 0 ? rate : kDefaultUpdateRate;
}
