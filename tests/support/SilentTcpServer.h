#pragma once

#include <QTcpServer>
#include <QTcpSocket>

#include <memory>
#include <vector>

// A listener on loopback that accepts every connection and never says a word: a server or
// proxy that stalls the WebSocket handshake.
class SilentTcpServer : public QTcpServer
{
    Q_OBJECT

public:
    explicit SilentTcpServer(QObject *parent = nullptr);

    // Listens on an ephemeral loopback port; false when that fails.
    bool start();
    int acceptedCount() const { return int(m_accepted.size()); }

private:
    std::vector<std::unique_ptr<QTcpSocket>> m_accepted;
};
