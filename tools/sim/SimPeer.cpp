/*
 * Wraps a TestPeer for one named peer. Its record and connection signals are logged to RecordLog
 * under that name, and a SimFaults set is turned into TestPeer settings, after which the
 * subclass's configurePeer adds its own. A timer calls pushUnsolicited while a push interval is
 * set.
 */
#include "tools/sim/SimPeer.h"

#include "communication/ProtocolTypes.h"
#include "tools/sim/RecordLog.h"

namespace {

const int kCommandTypes[] = {
    Protocol::GET_REQUEST,        Protocol::FILE_TRANSFER,       Protocol::USER_LOGIN_REQUEST,
    Protocol::USER_LOGIN_REPLY,   Protocol::USER_LOGIN_LOG_INFO, Protocol::AUTHORIZATION_MATRIX,
    Protocol::DEVICE_INFORMATION, Protocol::USER_LOGOUT_REQUEST, Protocol::HEARTBEAT,
    Protocol::UPDATE_INFO_REPLY,
};

} // namespace

SimPeer::SimPeer(const QString &name, const SimDataFolder &data, RecordLog *log, QObject *parent)
    : QObject(parent)
    , m_name(name)
    , m_data(data)
    , m_log(log)
{
    // With this as context, each connection ends when the SimPeer is destroyed; m_log is used
    // inside them and must outlive it.
    connect(&m_peer, &TestPeer::recordReceived, this,
            [this](const QByteArray &record) { m_log->received(m_name, record); });
    connect(&m_peer, &TestPeer::recordSent, this,
            [this](const QByteArray &record) { m_log->sent(m_name, record); });
    connect(&m_peer, &TestPeer::clientConnected, this,
            [this] { note(QStringLiteral("client connected")); });
    connect(&m_peer, &TestPeer::clientDisconnected, this,
            [this] { note(QStringLiteral("client disconnected")); });
    connect(&m_pushTimer, &QTimer::timeout, this, &SimPeer::pushUnsolicited);
}

SimPeer::~SimPeer() = default;

bool SimPeer::listen(quint16 port)
{
    const bool listening = m_peer.listen(port);
    note(listening ? QStringLiteral("listening on %1").arg(m_peer.url().toString())
                   : QStringLiteral("cannot listen on 127.0.0.1:%1").arg(port));
    return listening;
}

void SimPeer::setFaults(const SimFaults &faults)
{
    m_faults = faults;
    applyFaults();
}

void SimPeer::applyFaults()
{
    // Every value is set again on each call, so a fault switched off in a later set of faults is
    // undone; only these record types are touched.
    for (const int type : kCommandTypes) {
        m_peer.setReply(type,
                        m_faults.silence ? TestPeer::Reply::Silence : TestPeer::Reply::Normal);
        m_peer.setDelay(type, m_faults.delayMs);
    }
    m_peer.setFileTypeOverride(m_faults.wrongFileType);
    m_peer.setFileNameOverride(m_faults.wrongFileName);
    m_peer.setDropAfter(m_faults.dropAfter);
    if (m_faults.pushIntervalMs > 0)
        m_pushTimer.start(m_faults.pushIntervalMs);
    else
        m_pushTimer.stop();
    // Runs last so a subclass can override the generic settings above.
    configurePeer();
}

void SimPeer::note(const QString &text) const
{
    m_log->note(m_name, text);
}
