#pragma once

#include "tools/peer/TestPeer.h"
#include "tools/sim/SimDataFolder.h"
#include "tools/sim/SimFaults.h"

#include <QObject>
#include <QTimer>

class RecordLog;

// Common ground of the stand-in generator and server: a protocol peer on 127.0.0.1, the
// data folder, the record log that sees every record in and out, and the fault switches.
class SimPeer : public QObject
{
    Q_OBJECT

public:
    ~SimPeer() override;

    QString name() const { return m_name; }
    bool listen(quint16 port = 0);
    void close() { m_peer.close(); }
    QString host() const { return m_peer.host(); }
    quint16 port() const { return m_peer.port(); }
    int connectionCount() const { return m_peer.connectionCount(); }

    void setFaults(const SimFaults &faults);
    const SimFaults &faults() const { return m_faults; }

    // Sends every connected client a file record that no request asked for.
    virtual void pushUnsolicited() = 0;

    // The protocol peer underneath, for scripting beyond the fault switches.
    TestPeer &peer() { return m_peer; }

signals:
    // A file the application sent was stored in the data folder.
    void fileStored(int fileType, const QString &path);

protected:
    SimPeer(const QString &name, const SimDataFolder &data, RecordLog *log, QObject *parent);

    const SimDataFolder &data() const { return m_data; }
    int nextMessageId() { return ++m_messageCounter; }
    void note(const QString &text) const;
    // Rebuilds the peer's scripting from the faults and the subclass's own state.
    void applyFaults();
    virtual void configurePeer() = 0;

    TestPeer m_peer;

private:
    const QString m_name;
    const SimDataFolder m_data;
    RecordLog *const m_log;
    SimFaults m_faults;
    QTimer m_pushTimer;
    int m_messageCounter = 0;
};
