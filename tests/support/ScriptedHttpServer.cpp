/*
 * Runs a loopback HTTP server with answers set per path. start() listens on an ephemeral port and
 * url() builds addresses on that port. Every request is recorded first, then looked up by path: an
 * unknown path gets 404, a held reply gets nothing, and otherwise the scripted status, content
 * type and body are sent.
 */
#include "ScriptedHttpServer.h"

#include "session/HttpConnection.h"
#include "session/HttpResponse.h"

ScriptedHttpServer::ScriptedHttpServer(QObject *parent)
    : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &ScriptedHttpServer::onNewConnection);
}

bool ScriptedHttpServer::start()
{
    // url() reads the listening port, so start must have succeeded before url gives a usable
    // address.
    return m_server.listen(QHostAddress(QHostAddress::LocalHost), 0);
}

QUrl ScriptedHttpServer::url(const QString &path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
}

void ScriptedHttpServer::setReply(const QString &path, const Reply &reply)
{
    // A later reply for the same path replaces the earlier one.
    m_replies.insert(path, reply);
}

QList<ScriptedHttpServer::Request> ScriptedHttpServer::requests(const QString &path) const
{
    QList<Request> result;
    // Matching requests are returned in arrival order.
    for (const Request &request : m_requests) {
        if (request.path == path)
            result.append(request);
    }
    return result;
}

quint16 ScriptedHttpServer::freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress(QHostAddress::LocalHost), 0);
    // The probe closes when it goes out of scope, so the port may be taken again before the test
    // uses it.
    return probe.serverPort();
}

void ScriptedHttpServer::onNewConnection()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        auto *connection = new HttpConnection(socket, 60000, this);
        connect(connection, &HttpConnection::requestReceived, this, &ScriptedHttpServer::onRequest);
    }
}

void ScriptedHttpServer::onRequest(HttpConnection *connection)
{
    const HttpRequestReader &request = connection->request();
    // Requests are recorded before any answer, so 404s and held requests are seen too.
    m_requests.append({request.method(), request.path(), request.target(),
                       request.header("Authorization"), request.body()});
    // Lookup uses the path only; the method does not select the reply.
    const auto it = m_replies.constFind(request.path());
    if (it == m_replies.cend()) {
        connection->respond(HttpResponse::text(404, "Not found\n"));
        return;
    }
    // A held request is left open with no response, like a peer that hangs.
    if (it->hold)
        return;
    connection->respond(HttpResponse(it->status, it->contentType, it->body));
}
