/*
 * Serves HTTP on loopback so that each answer arrives slowly. Every new connection gets a
 * readyRead handler. Once a full request header has been buffered, that handler sends the header
 * and starts a timer owned by the socket, and the timer writes one byte of the body per tick until
 * the body is complete.
 */
#include "TrickleHttpServer.h"

#include <QTcpSocket>
#include <QTimer>

namespace {

// Name of the dynamic property that holds a socket's request bytes received so far.
const char kBufferProperty[] = "trickleRequest";

} // namespace

TrickleHttpServer::TrickleHttpServer(int bodyLength, int intervalMs, QObject *parent)
    : QObject(parent)
    , m_bodyLength(bodyLength)
    , m_intervalMs(intervalMs)
{
    connect(&m_server, &QTcpServer::newConnection, this, &TrickleHttpServer::onNewConnection);
    // Port 0 lets the system pick a free port, which baseUrl reads back through serverPort.
    m_server.listen(QHostAddress::LocalHost, 0);
}

QUrl TrickleHttpServer::baseUrl() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(m_server.serverPort()));
}

void TrickleHttpServer::onNewConnection()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        // Parented to the server object, so sockets that are still open go with it.
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void TrickleHttpServer::onReadyRead(QTcpSocket *socket)
{
    // Requests can arrive in pieces, so the bytes are added to the buffer until the blank line
    // ends the header.
    const QByteArray request = socket->property(kBufferProperty).toByteArray() + socket->readAll();
    socket->setProperty(kBufferProperty, request);
    // A socket that already has a timer is answering, so further data on it is ignored: one answer
    // per connection.
    if (!request.contains("\r\n\r\n") || socket->findChild<QTimer *>())
        return;
    ++m_requests;
    socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: "
                  + QByteArray::number(m_bodyLength) + "\r\nConnection: close\r\n\r\n");
    // The timer belongs to the socket: a client that gives up ends the answer with it.
    auto *timer = new QTimer(socket);
    // The counter is shared so that each call of the lambda sees the count of the ones before it.
    auto sent = std::make_shared<int>(0);
    connect(timer, &QTimer::timeout, socket, [this, socket, timer, sent] {
        socket->write("x");
        // With bodyLength 3 and an interval of 100 ms, bytes go out at about 100, 200 and 300 ms;
        // the third stops the timer, counts the answer and closes.
        if (++*sent < m_bodyLength)
            return;
        timer->stop();
        ++m_completed;
        socket->disconnectFromHost();
    });
    timer->start(m_intervalMs);
}
