/*
 * Runs a loopback HTTP server for tests. The constructor listens on an ephemeral port, and each
 * accepted socket is wrapped in an HttpConnection. Each request received is resolved to an
 * absolute URL, recorded, signalled, and then answered with a bare status unless the mode is
 * Silent.
 */
#include "HttpResponder.h"

#include "session/HttpConnection.h"
#include "session/HttpResponse.h"

HttpResponder::HttpResponder(QObject *parent)
    : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &HttpResponder::onNewConnection);
    m_server.listen(QHostAddress::LocalHost, 0);
}

QUrl HttpResponder::baseUrl() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(m_server.serverPort()));
}

void HttpResponder::onNewConnection()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        auto *connection = new HttpConnection(socket, 60000, this);
        connect(connection, &HttpConnection::requestReceived, this, &HttpResponder::onRequest);
    }
}

void HttpResponder::onRequest(HttpConnection *connection)
{
    const QUrl url
        = baseUrl().resolved(QUrl::fromEncoded(connection->request().target(), QUrl::StrictMode));
    m_requests.append(url);
    emit requestReceived(url);
    if (m_mode == Mode::Silent)
        return;
    // Queued codes are used first, one per answered request, and then the fixed status. Silent
    // mode records the request but answers nothing and uses no queued code.
    const int status = m_queued.isEmpty() ? m_status : m_queued.takeFirst();
    connection->respond(HttpResponse(status));
}
