#pragma once

#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QUrl>

class HttpConnection;

// A small HTTP server on 127.0.0.1 with an ephemeral port for tests: records every request
// and answers every path alike, with a status code (in turn from a queue) or not at all.
class HttpResponder : public QObject
{
    Q_OBJECT

public:
    enum class Mode { Answer, Silent };

    explicit HttpResponder(QObject *parent = nullptr);

    QUrl baseUrl() const;
    void setStatus(int status) { m_status = status; }
    void setMode(Mode mode) { m_mode = mode; }
    // Answers the next requests in turn with these codes, then with the status.
    void queueStatuses(const QList<int> &statuses) { m_queued = statuses; }

    QList<QUrl> requests() const { return m_requests; }
    void clear() { m_requests.clear(); }

signals:
    void requestReceived(const QUrl &url);

private:
    void onNewConnection();
    void onRequest(HttpConnection *connection);

    QTcpServer m_server;
    int m_status = 200;
    Mode m_mode = Mode::Answer;
    QList<int> m_queued;
    QList<QUrl> m_requests;
};
