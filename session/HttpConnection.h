#pragma once

#include "session/HttpRequestReader.h"

#include <QObject>
#include <QTimer>

class HttpResponse;
class QTcpSocket;

// One accepted connection of a loopback listener: reads one request, hands it on, writes one
// response and closes. A peer that stays silent or sends garbage is cut off, never waited on.
class HttpConnection : public QObject
{
    Q_OBJECT

public:
    // Takes over the socket. idleTimeoutMs limits the wait for a complete request.
    HttpConnection(QTcpSocket *socket, int idleTimeoutMs, QObject *parent);

    const HttpRequestReader &request() const { return m_reader; }
    bool hasResponded() const { return m_responded; }
    // Writes the response, closes the connection and deletes this object later.
    void respond(const HttpResponse &response);

signals:
    void requestReceived(HttpConnection *connection);

private:
    void onReadyRead();
    void close();

    QTcpSocket *m_socket;
    HttpRequestReader m_reader;
    QTimer m_idleTimer;
    bool m_responded = false;
};
