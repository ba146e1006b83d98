#pragma once

#include <QOAuthHttpServerReplyHandler>
#include <QTcpServer>
#include <QUrl>
#include <QVariantMap>

class HttpConnection;

// The flow's reply handler: listens for the identity provider's redirect on the configured
// redirect URL and reads the token endpoint's answers.
//
// Qt's own listener binds every interface and takes any path that merely begins with the
// callback path, and Qt's token reader drops HTTP errors without a word. This handler keeps
// the listener on loopback, accepts only a GET whose path, host and port equal the redirect
// URL, and reports every failed token request.
class CustomReplyHandler : public QOAuthHttpServerReplyHandler
{
    Q_OBJECT

public:
    explicit CustomReplyHandler(const QUrl &redirectUrl, QObject *parent = nullptr);

    QString callback() const override;
    const QUrl &redirectUrl() const { return m_redirectUrl; }

    // Binds the redirect URL's port on loopback; false with a reason when the URL is not a
    // loopback http URL with a port, or the port is taken.
    bool startListening();
    bool isRedirectListening() const { return m_server.isListening(); }
    const QString &listenError() const { return m_listenError; }
    void setConnectionTimeout(int milliseconds) { m_connectionTimeoutMs = milliseconds; }

    // True when the URL is the redirect URL: same scheme, host, port and path.
    bool matchesRedirect(const QUrl &url) const;
    static QVariantMap queryToMap(const QUrl &url);

signals:
    // The query of a redirect that reached the listener.
    void redirectReceived(const QVariantMap &data);
    // The token endpoint's answer was an error or not a usable token response.
    void tokenRequestFailed(const QString &reason);

protected:
    void networkReplyFinished(QNetworkReply *reply) override;

private:
    void onNewConnection();
    void onRequest(HttpConnection *connection);
    bool matchesHostHeader(const QByteArray &host) const;

    QUrl m_redirectUrl;
    QTcpServer m_server;
    QString m_listenError;
    int m_connectionTimeoutMs = 10000;
};
