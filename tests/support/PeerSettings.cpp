/*
 * Builds a Settings inside a temporary folder and writes, for each of the two peer prefixes, its
 * host, port, encryption, auto-connect and update-rate keys. set() writes any further key under
 * "Preferences/". closedPort() hands out a port that has just been freed.
 */
#include "PeerSettings.h"

#include "core/Settings.h"

#include <QDir>
#include <QTcpServer>

PeerSettings::PeerSettings(quint16 generatorPort, quint16 serverPort, int updateRateMs)
{
    // Only the "copy" folder is created; the templates path stays empty, so no template values are
    // present.
    QDir().mkpath(m_folder.filePath(QStringLiteral("copy")));
    m_settings = std::make_unique<Settings>(m_folder.filePath(QStringLiteral("templates")),
                                            m_folder.filePath(QStringLiteral("copy")));
    const std::pair<const char *, quint16> peers[]
        = {{"Quilo3Server", generatorPort}, {"KelvroServer", serverPort}};
    for (const auto &[peer, port] : peers) {
        // For example, generatorPort 40000 gives Preferences/Quilo3ServerPort = "40000".
        const QString prefix = QLatin1String(peer);
        set(prefix + QStringLiteral("Host"), QStringLiteral("127.0.0.1"));
        set(prefix + QStringLiteral("Port"), QString::number(port));
        set(prefix + QStringLiteral("SslEncryption"), QStringLiteral("false"));
        set(prefix + QStringLiteral("AutoConnect"), QStringLiteral("true"));
        set(prefix + QStringLiteral("ConnectionUpdateRate"), QString::number(updateRateMs));
    }
}

PeerSettings::~PeerSettings() = default;

void PeerSettings::set(const QString &key, const QString &value)
{
    m_settings->setValue(QStringLiteral("Preferences/") + key, value);
}

quint16 PeerSettings::closedPort()
{
    // Port 0 lets the system pick a free port; once the probe closes, nothing listens there unless
    // another process takes it.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}
