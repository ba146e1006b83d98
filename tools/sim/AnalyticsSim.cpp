/*
 * Runs a minimal HTTP listener on the loopback address for tracking requests. Each accepted socket
 * is parented to this object and read on readyRead. A partial request is kept on the socket as a
 * dynamic property until the blank line that ends the header arrives. The request line is then
 * parsed, logged and checked. It is answered with an empty-bodied response that closes the
 * connection, and accepted requests are appended to the request list and announced through
 * requestReceived.
 */
#include "tools/sim/AnalyticsSim.h"

#include "tools/sim/RecordLog.h"

#include <QTcpSocket>

namespace {

// Name of the dynamic property that holds a socket's bytes received so far, so no separate
// per-socket table is needed.
const char kBufferProperty[] = "ostrelSimRequest";

} // namespace

AnalyticsSim::AnalyticsSim(RecordLog *log, QObject *parent)
    : QObject(parent)
    , m_log(log)
{
    connect(&m_server, &QTcpServer::newConnection, this, &AnalyticsSim::onNewConnection);
}

bool AnalyticsSim::listen(quint16 port)
{
    // Port 0 lets the system choose a free port; baseUrl then reports the port actually used.
    const bool listening = m_server.listen(QHostAddress::LocalHost, port);
    m_log->note(QStringLiteral("analytics"),
                listening ? QStringLiteral("listening on %1").arg(baseUrl().toString())
                          : QStringLiteral("cannot listen on 127.0.0.1:%1").arg(port));
    return listening;
}

QUrl AnalyticsSim::baseUrl() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(m_server.serverPort()));
}

void AnalyticsSim::onNewConnection()
{
    // Drains every pending connection, since one newConnection signal may stand for several.
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void AnalyticsSim::onReadyRead(QTcpSocket *socket)
{
    // Adds the new bytes to what earlier readyRead calls left, because a request may arrive in
    // several pieces.
    const QByteArray buffer = socket->property(kBufferProperty).toByteArray() + socket->readAll();
    const int headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0) {
        // While the header is incomplete, more than MaxRequestSize buffered bytes are answered
        // with 413 instead of being kept.
        if (buffer.size() > MaxRequestSize)
            answer(socket, 413, "Payload Too Large");
        else
            socket->setProperty(kBufferProperty, buffer);
        return;
    }
    // The buffer is cleared once the header is complete; any body after it is ignored.
    socket->setProperty(kBufferProperty, QByteArray());
    const QList<QByteArray> requestLine = buffer.left(buffer.indexOf("\r\n")).split(' ');
    const QByteArray method = requestLine.value(0);
    // The target is resolved against the base URL so that path() and the query can be read; a
    // missing target resolves to "/" and gets 404.
    const QUrl url = baseUrl().resolved(QUrl::fromEncoded(requestLine.value(1)));
    m_log->note(
        QStringLiteral("analytics"),
        QStringLiteral("%1 %2").arg(QString::fromLatin1(method),
                                    url.toString(QUrl::RemoveScheme | QUrl::RemoveAuthority)));
    if (method != "GET") {
        answer(socket, 405, "Method Not Allowed");
        return;
    }
    if (url.path() != QLatin1String("/piwik.php")) {
        answer(socket, 404, "Not Found");
        return;
    }
    m_requests.append(url);
    emit requestReceived(url);
    answer(socket, 200, "OK");
}

void AnalyticsSim::answer(QTcpSocket *socket, int status, const char *reason)
{
    // Content-Length 0 and "Connection: close" tell the client the answer is complete and the
    // connection ends.
    socket->write(QByteArrayLiteral("HTTP/1.1 ") + QByteArray::number(status) + ' ' + reason
                  + QByteArrayLiteral("\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"));
    socket->disconnectFromHost();
}
