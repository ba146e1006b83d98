#include "HttpResponder.h"

#include <QTcpSocket>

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
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void HttpResponder::onReadyRead(QTcpSocket *socket)
{
    const QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
    socket->setProperty("buffer", buffer);
    if (!buffer.contains("\r\n\r\n"))
        return;
    socket->setProperty("buffer", QByteArray());
    const QList<QByteArray> requestLine = buffer.left(buffer.indexOf("\r\n")).split(' ');
    const QUrl url = baseUrl().resolved(QUrl::fromEncoded(requestLine.value(1), QUrl::StrictMode));
    m_requests.append(url);
    emit requestReceived(url);
    if (m_mode == Mode::Silent)
        return;
    const int status = m_queued.isEmpty() ? m_status : m_queued.takeFirst();
    socket->write(QByteArrayLiteral("HTTP/1.1 ") + QByteArray::number(status)
                  + QByteArrayLiteral(" X\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"));
    socket->disconnectFromHost();
}
