#pragma once

#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QUrl>

class QTcpSocket;
class RecordLog;

// The stand-in web-analytics endpoint: a small HTTP server on 127.0.0.1 that answers
// GET "/piwik.php" with 200 and an empty body and records each such request. Anything else
// gets 404 (another path) or 405 (another method); every answer closes the connection.
class AnalyticsSim : public QObject
{
    Q_OBJECT

public:
    static constexpr int MaxRequestSize = 64 * 1024;

    explicit AnalyticsSim(RecordLog *log, QObject *parent = nullptr);

    bool listen(quint16 port = 0);
    quint16 port() const { return m_server.serverPort(); }
    QUrl baseUrl() const;

    // The tracking requests received, in order, with their query.
    QList<QUrl> requests() const { return m_requests; }

signals:
    void requestReceived(const QUrl &url);

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket *socket);
    void answer(QTcpSocket *socket, int status, const char *reason);

    RecordLog *const m_log;
    QTcpServer m_server;
    QList<QUrl> m_requests;
};
