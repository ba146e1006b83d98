#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QUrl>

class HttpConnection;

// A loopback HTTP server whose answers a test sets per path: a status and body, or no answer
// at all (a peer that hangs). It records what it received.
class ScriptedHttpServer : public QObject
{
    Q_OBJECT

public:
    struct Reply
    {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/json";
        bool hold = false;
    };
    struct Request
    {
        QByteArray method;
        QString path;
        QByteArray target;
        QByteArray authorization;
        QByteArray body;
    };

    explicit ScriptedHttpServer(QObject *parent = nullptr);

    bool start();
    QUrl url(const QString &path) const;
    void setReply(const QString &path, const Reply &reply);
    QList<Request> requests(const QString &path) const;

    // A port that was free a moment ago on 127.0.0.1.
    static quint16 freePort();

private:
    void onNewConnection();
    void onRequest(HttpConnection *connection);

    QTcpServer m_server;
    QHash<QString, Reply> m_replies;
    QList<Request> m_requests;
};
