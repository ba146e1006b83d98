#pragma once

#include <atomic>

// What a connection shares with the transfer workers that run on their own threads: the
// protocol-connected flag, the ping-suspended flag and the counter of transfer message ids.
// The client and its workers each hold it by shared pointer, so a worker can still read it
// after the client has gone; every member is atomic.
class ConnectionState
{
public:
    bool isProtocolConnected() const { return m_protocolConnected.load(); }
    void setProtocolConnected(bool connected) { m_protocolConnected.store(connected); }

    bool isPingSuspended() const { return m_pingSuspended.load(); }
    void setPingSuspended(bool suspended) { m_pingSuspended.store(suspended); }

    // The counter is advanced before use, so the first id is 1; never reset.
    int nextTransferMessageId() { return m_transferMessageCounter.fetch_add(1) + 1; }
    int transferMessageCounter() const { return m_transferMessageCounter.load(); }

private:
    std::atomic<bool> m_protocolConnected{false};
    std::atomic<bool> m_pingSuspended{false};
    std::atomic<int> m_transferMessageCounter{0};
};
