#pragma once

#include <QObject>
#include <QTcpServer>
#include <QUrl>

class QTcpSocket;

// A loopback HTTP server whose answers keep arriving but take their time: every request is
// answered with status 200 and a body of the declared length, sent one byte per interval.
class TrickleHttpServer : public QObject
{
    Q_OBJECT

public:
    TrickleHttpServer(int bodyLength, int intervalMs, QObject *parent = nullptr);

    QUrl baseUrl() const;
    int requestCount() const { return m_requests; }
    // Answers sent to their last byte.
    int completedAnswers() const { return m_completed; }

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket *socket);

    QTcpServer m_server;
    int m_bodyLength;
    int m_intervalMs;
    int m_requests = 0;
    int m_completed = 0;
};
