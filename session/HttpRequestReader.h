#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

#include <optional>

// Incremental reader of one HTTP/1.x request as the loopback listeners receive it. It accepts
// only the small subset they need (origin-form target, Content-Length bodies) and refuses
// everything else, so a peer cannot make it buffer without bound.
class HttpRequestReader
{
public:
    enum class State { Incomplete, Complete, Invalid, TooLarge };

    // The request line and headers with the closing blank line.
    static constexpr int MaxHeadBytes = 16 * 1024;
    static constexpr int MaxBodyBytes = 256 * 1024;

    State feed(const QByteArray &bytes);
    State state() const { return m_state; }

    const QByteArray &method() const { return m_method; }
    const QByteArray &target() const { return m_target; }
    // Empty when missing; names compare case-insensitively.
    QByteArray header(const QByteArray &name) const;
    const QByteArray &body() const { return m_body; }

    // Name to decoded value; a name given twice makes the whole form invalid (nullopt), as
    // OAuth requires.
    using Form = QMap<QString, QString>;

    // Decoded path of the target, and its query.
    QString path() const;
    std::optional<Form> query() const;
    // The body read as "application/x-www-form-urlencoded".
    std::optional<Form> formBody() const;

    static std::optional<Form> parseForm(const QByteArray &encoded);

private:
    State parseHead(int headEnd);

    State m_state = State::Incomplete;
    QByteArray m_buffer;
    int m_headEnd = -1;
    qint64 m_contentLength = 0;
    QByteArray m_method;
    QByteArray m_target;
    QList<QPair<QByteArray, QByteArray>> m_headers;
    QByteArray m_body;
};
