/*
 * A QTcpServer that accepts every pending connection and keeps the socket open without reading or
 * writing anything.
 */
#include "SilentTcpServer.h"

SilentTcpServer::SilentTcpServer(QObject *parent)
    : QTcpServer(parent)
{
    connect(this, &QTcpServer::newConnection, this, [this] {
        while (hasPendingConnections())
            m_accepted.emplace_back(nextPendingConnection());
    });
}

bool SilentTcpServer::start()
{
    // No port is given, so the system picks an ephemeral one.
    return listen(QHostAddress::LocalHost);
}
