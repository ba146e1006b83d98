/*
 * Receives the OAuth redirect on a strict loopback HTTP listener of its own and checks the token
 * endpoint's reply. The constructor closes the base class's listener and starts m_server on the
 * redirect URL's host and port. Each connection becomes an HttpConnection, and a GET whose Host
 * header and path match gets a short page, after which its query is emitted as redirectReceived.
 * networkReplyFinished turns the token reply either into tokenRequestFailed with a short reason or
 * into replyDataReceived and tokensReceived.
 */
#include "session/CustomReplyHandler.h"

#include "session/HttpConnection.h"
#include "session/HttpResponse.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QRegularExpression>

namespace {

// A longer successful body is cut and then fails as not being a JSON object.
constexpr qint64 MaxTokenResponseBytes = 1024 * 1024;

// An empty path and "/" count as the same redirect path.
QString normalisedPath(const QString &path)
{
    return path.isEmpty() ? QStringLiteral("/") : path;
}

QHostAddress loopbackAddressOf(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return QHostAddress(QHostAddress::LocalHost);
    const QHostAddress address(host);
    return address.isLoopback() ? address : QHostAddress();
}

// An OAuth error code is a short plain word; anything else is not repeated into the log.
QString errorCodeOf(const QByteArray &body)
{
    // {"error":"invalid_grant"} yields invalid_grant; a code with spaces or over 64 characters, or
    // a non-JSON body, yields an empty string.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_.-]{1,64}$"));
    const QString code
        = QJsonDocument::fromJson(body).object().value(QLatin1String("error")).toString();
    return plain.match(code).hasMatch() ? code : QString();
}

} // namespace

CustomReplyHandler::CustomReplyHandler(const QUrl &redirectUrl, QObject *parent)
    : QOAuthHttpServerReplyHandler(QHostAddress(QHostAddress::LocalHost), 0, parent)
    , m_redirectUrl(redirectUrl)
{
    // The base class has opened its own, too lenient listener; the strict one replaces it.
    close();
    connect(&m_server, &QTcpServer::newConnection, this, &CustomReplyHandler::onNewConnection);
    // The result is not checked here: a failure is kept in m_listenError, and a later call
    // retries.
    startListening();
}

QString CustomReplyHandler::callback() const
{
    return m_redirectUrl.toString(QUrl::FullyEncoded);
}

bool CustomReplyHandler::startListening()
{
    if (m_server.isListening())
        return true;
    const QHostAddress address = loopbackAddressOf(m_redirectUrl.host());
    if (m_redirectUrl.scheme() != QLatin1String("http") || address.isNull()
        || m_redirectUrl.port() <= 0) {
        m_listenError = QStringLiteral("The redirect URL is not a loopback http URL with a port: ")
            + m_redirectUrl.toString();
        return false;
    }
    if (!m_server.listen(address, quint16(m_redirectUrl.port()))) {
        m_listenError = QStringLiteral("The redirect port %1 on %2 could not be opened: %3")
                            .arg(m_redirectUrl.port())
                            .arg(address.toString(), m_server.errorString());
        return false;
    }
    m_listenError.clear();
    return true;
}

bool CustomReplyHandler::matchesRedirect(const QUrl &url) const
{
    // A missing port counts as 80 on both sides, and a URL with user info never matches.
    return url.isValid() && url.scheme() == m_redirectUrl.scheme()
        && url.host().compare(m_redirectUrl.host(), Qt::CaseInsensitive) == 0
        && url.port(80) == m_redirectUrl.port(80) && url.userInfo().isEmpty()
        && normalisedPath(url.path()) == normalisedPath(m_redirectUrl.path());
}

QVariantMap CustomReplyHandler::queryToMap(const QUrl &url)
{
    QVariantMap map;
    const auto form = HttpRequestReader::parseForm(url.query(QUrl::FullyEncoded).toUtf8());
    // A query that parseForm rejects gives an empty map, not a partial one.
    if (!form)
        return map;
    for (auto it = form->cbegin(); it != form->cend(); ++it)
        map.insert(it.key(), it.value());
    return map;
}

void CustomReplyHandler::onNewConnection()
{
    // Drains every pending socket; each HttpConnection is parented to the handler and given
    // m_connectionTimeoutMs.
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        auto *connection = new HttpConnection(socket, m_connectionTimeoutMs, this);
        connect(connection, &HttpConnection::requestReceived, this, &CustomReplyHandler::onRequest);
    }
}

bool CustomReplyHandler::matchesHostHeader(const QByteArray &host) const
{
    const QString hostText = m_redirectUrl.host().contains(QLatin1Char(':'))
        ? QLatin1Char('[') + m_redirectUrl.host() + QLatin1Char(']')
        : m_redirectUrl.host();
    const QString expected = hostText + QLatin1Char(':') + QString::number(m_redirectUrl.port());
    return QString::fromLatin1(host).compare(expected, Qt::CaseInsensitive) == 0;
}

void CustomReplyHandler::onRequest(HttpConnection *connection)
{
    const HttpRequestReader &request = connection->request();
    // A wrong method, Host or path all get a plain 404; the path must equal the redirect path
    // exactly.
    if (request.method() != "GET" || !matchesHostHeader(request.header("Host"))
        || request.path() != normalisedPath(m_redirectUrl.path())) {
        connection->respond(HttpResponse::text(404, "Not found\n"));
        return;
    }
    const auto form = request.query();
    if (!form) {
        connection->respond(HttpResponse::text(400, "Bad request\n"));
        return;
    }
    QVariantMap data;
    for (auto it = form->cbegin(); it != form->cend(); ++it)
        data.insert(it.key(), it.value());
    // The browser is answered before the signal, so receivers do not delay its page.
    connection->respond(HttpResponse::html(
        200,
        QByteArrayLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Ostrel"
                          "</title></head><body><p>The sign-in has reached Ostrel. You may close "
                          "this window.</p></body></html>")));
    emit redirectReceived(data);
}

void CustomReplyHandler::networkReplyFinished(QNetworkReply *reply)
{
    // A missing status attribute reads as 0, meaning no HTTP response arrived, so only the network
    // error number is reported.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray body = reply->read(MaxTokenResponseBytes);
    if (status == 0) {
        emit tokenRequestFailed(QStringLiteral("network error ") + QString::number(reply->error()));
        return;
    }
    if (status < 200 || status > 299) {
        // Only a plain error code from the body reaches the message, never the body itself.
        const QString code = errorCodeOf(body);
        emit tokenRequestFailed(QStringLiteral("HTTP status ") + QString::number(status)
                                + (code.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(code)));
        return;
    }
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        emit tokenRequestFailed(QStringLiteral("the token response is not a JSON object"));
        return;
    }
    const QJsonObject object = document.object();
    // A 2xx reply that carries an error member still fails.
    if (object.contains(QLatin1String("error"))) {
        emit tokenRequestFailed(QStringLiteral("the token response reports the error ")
                                + errorCodeOf(body));
        return;
    }
    if (object.value(QLatin1String("access_token")).toString().isEmpty()) {
        emit tokenRequestFailed(QStringLiteral("the token response holds no access token"));
        return;
    }
    // The raw body goes out before the parsed map.
    emit replyDataReceived(body);
    emit tokensReceived(object.toVariantMap());
}
