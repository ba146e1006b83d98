#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

class QJsonObject;
class QUrl;

// One HTTP/1.1 response of the loopback listeners; every response closes its connection and
// is never cached, since these answers carry codes and tokens.
class HttpResponse
{
public:
    explicit HttpResponse(int status = 200, const QByteArray &contentType = {},
                          const QByteArray &body = {});

    static HttpResponse json(int status, const QJsonObject &object);
    static HttpResponse html(int status, const QByteArray &page);
    static HttpResponse text(int status, const QByteArray &text);
    static HttpResponse redirect(const QUrl &location);

    void setHeader(const QByteArray &name, const QByteArray &value);
    int status() const { return m_status; }
    QByteArray header(const QByteArray &name) const;
    const QByteArray &body() const { return m_body; }

    QByteArray toBytes() const;

    static QByteArray reasonPhrase(int status);

private:
    int m_status;
    QList<QPair<QByteArray, QByteArray>> m_headers;
    QByteArray m_body;
};
