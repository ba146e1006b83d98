/*
 * Wraps one accepted socket: bytes go into an HttpRequestReader, a complete request is passed on
 * through requestReceived, and the owner answers with respond, which writes one response, closes
 * and deletes the object. A single-shot idle timer cuts off a peer that goes silent before the
 * request is complete, and bad or oversized input gets an immediate 400 or 413.
 */
#include "session/HttpConnection.h"

#include "session/HttpResponse.h"

#include <QTcpSocket>

HttpConnection::HttpConnection(QTcpSocket *socket, int idleTimeoutMs, QObject *parent)
    : QObject(parent)
    , m_socket(socket)
{
    // Reparenting the socket makes it die with this object, so no path can leave it behind.
    m_socket->setParent(this);
    m_idleTimer.setSingleShot(true);
    m_idleTimer.setInterval(idleTimeoutMs);
    connect(&m_idleTimer, &QTimer::timeout, this, &HttpConnection::close);
    connect(m_socket, &QTcpSocket::readyRead, this, &HttpConnection::onReadyRead);
    connect(m_socket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
    // The timer is restarted on every partial read, so the limit applies to each silence rather
    // than to the whole request.
    m_idleTimer.start();
    // Bytes may already be waiting when the listener hands the socket over.
    QMetaObject::invokeMethod(this, &HttpConnection::onReadyRead, Qt::QueuedConnection);
}

void HttpConnection::onReadyRead()
{
    // Once a response was written or the reader reached a final state, further bytes are ignored.
    if (m_responded || m_reader.state() != HttpRequestReader::State::Incomplete)
        return;
    switch (m_reader.feed(m_socket->readAll())) {
    case HttpRequestReader::State::Incomplete:
        m_idleTimer.start();
        break;
    case HttpRequestReader::State::Complete:
        // With the request complete no timer closes the connection; it stays open until the owner
        // calls respond.
        m_idleTimer.stop();
        emit requestReceived(this);
        break;
    case HttpRequestReader::State::Invalid:
        respond(HttpResponse::text(400, "Bad request\n"));
        break;
    case HttpRequestReader::State::TooLarge:
        respond(HttpResponse::text(413, "Request too large\n"));
        break;
    }
}

void HttpConnection::respond(const HttpResponse &response)
{
    if (m_responded)
        return;
    m_responded = true;
    m_idleTimer.stop();
    m_socket->write(response.toBytes());
    // disconnectFromHost lets the written bytes go out before closing; the disconnected signal
    // then deletes the object.
    m_socket->disconnectFromHost();
    // When the socket is already closed on return, no later disconnected signal can be counted on,
    // so deletion is scheduled here.
    if (m_socket->state() == QAbstractSocket::UnconnectedState)
        deleteLater();
}

void HttpConnection::close()
{
    // abort drops anything unsent and closes at once, unlike the graceful close in respond.
    m_socket->abort();
    deleteLater();
}
