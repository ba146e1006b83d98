/*
 * Builds the listeners' HTTP/1.1 responses: factory methods set the status, content type and body,
 * setHeader adds or replaces headers, and toBytes writes the status line, the headers, fixed
 * framing and no-cache headers, then the body.
 */
#include "session/HttpResponse.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

HttpResponse::HttpResponse(int status, const QByteArray &contentType, const QByteArray &body)
    : m_status(status)
    , m_body(body)
{
    // An empty content type adds no header, as for the bodiless redirect.
    if (!contentType.isEmpty())
        setHeader("Content-Type", contentType);
}

HttpResponse HttpResponse::json(int status, const QJsonObject &object)
{
    return HttpResponse(status, "application/json",
                        QJsonDocument(object).toJson(QJsonDocument::Compact));
}

HttpResponse HttpResponse::html(int status, const QByteArray &page)
{
    return HttpResponse(status, "text/html; charset=utf-8", page);
}

HttpResponse HttpResponse::text(int status, const QByteArray &text)
{
    return HttpResponse(status, "text/plain; charset=utf-8", text);
}

HttpResponse HttpResponse::redirect(const QUrl &location)
{
    HttpResponse response(302);
    // The URL is written in its encoded form, so the header holds no raw spaces or non-ASCII
    // characters.
    response.setHeader("Location", location.toEncoded());
    return response;
}

void HttpResponse::setHeader(const QByteArray &name, const QByteArray &value)
{
    // A name already present, in any letter case, gets its value replaced in place; its original
    // spelling and position are kept.
    for (auto &entry : m_headers) {
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0) {
            entry.second = value;
            return;
        }
    }
    m_headers.append({name, value});
}

QByteArray HttpResponse::header(const QByteArray &name) const
{
    for (const auto &entry : m_headers) {
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0)
            return entry.second;
    }
    return {};
}

QByteArray HttpResponse::toBytes() const
{
    QByteArray bytes
        = "HTTP/1.1 " + QByteArray::number(m_status) + ' ' + reasonPhrase(m_status) + "\r\n";
    for (const auto &entry : m_headers) {
        // Values are ours, but a stray line break must never split a header.
        QByteArray value = entry.second;
        value.replace('\r', ' ').replace('\n', ' ');
        bytes += entry.first + ": " + value + "\r\n";
    }
    // The length is counted from the body actually sent, so it always matches.
    bytes += "Content-Length: " + QByteArray::number(m_body.size()) + "\r\n";
    bytes += "Cache-Control: no-store\r\nConnection: close\r\n\r\n";
    bytes += m_body;
    return bytes;
}

QByteArray HttpResponse::reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 302:
        return "Found";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 408:
        return "Request Timeout";
    case 413:
        return "Payload Too Large";
    case 500:
        return "Internal Server Error";
    default:
        // A code not listed, such as 403, still yields a valid status line with this generic
        // phrase.
        return "Status";
    }
}
