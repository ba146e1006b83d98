#pragma once

#include "RsaSigningKey.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QUrl>

#include <functional>
#include <optional>

class HttpConnection;
class HttpRequestReader;
class HttpResponse;

// An OpenID Connect identity provider on the loopback interface that stands in for the real
// one: a sign-in page that asks only for a demo user's e-mail address, the authorization-code
// flow with PKCE (S256) and refresh tokens, RS256 identity tokens signed with a key generated
// at start, the key set and the end-session endpoint. Only for development and tests.
class StandInIdentityProvider : public QObject
{
    Q_OBJECT

public:
    struct User
    {
        QString email;
        int role = 0;
        QString roleName;
        QString givenName;
        QString familyName;
        QString company;
        QString institution1;
        QString institution2;
    };

    static constexpr quint16 DefaultPort = 8083;
    static constexpr const char *DefaultClientId = "ostrel-desktop";
    static constexpr const char *DefaultRedirectUri = "http://localhost:1234";
    static constexpr const char *AuthorizationPath = "/authorize";
    static constexpr const char *TokenPath = "/token";
    static constexpr const char *KeysPath = "/keys";
    static constexpr const char *EndSessionPath = "/logout";

    explicit StandInIdentityProvider(QObject *parent = nullptr);
    ~StandInIdentityProvider() override;

    static QList<User> demoUsers();
    void setUsers(const QList<User> &users);
    const QList<User> &users() const { return m_users; }

    void setClientId(const QString &clientId);
    QString clientId() const { return m_clientId; }
    // Redirect URIs are compared in full, never by prefix.
    void setRedirectUris(const QList<QUrl> &redirectUris);
    void setTokenLifetime(int seconds) { m_tokenLifetimeSeconds = seconds; }
    // Some providers repeat the sign-in's nonce in every refreshed identity token.
    void setRepeatNonceOnRefresh(bool repeat) { m_repeatNonceOnRefresh = repeat; }
    void setClock(std::function<QDateTime()> clock);

    // Listens on 127.0.0.1; port 0 picks a free one. False when the port is taken or the key
    // could not be generated.
    bool start(quint16 port = DefaultPort);
    void stop();
    bool isRunning() const { return m_server.isListening(); }
    quint16 port() const { return m_server.serverPort(); }
    QString errorString() const { return m_errorString; }

    QString issuer() const;
    QUrl authorizationEndpoint() const;
    QUrl tokenEndpoint() const;
    QUrl jwksUrl() const;
    QUrl endSessionEndpoint() const;
    QString keyId() const { return m_keyId; }

    // The user an access token was issued to, while it is valid and its session lasts.
    std::optional<User> userForAccessToken(const QString &accessToken) const;

signals:
    void userSignedIn(const QString &email);
    void sessionEnded(const QString &email);

private:
    struct Transaction
    {
        QUrl redirectUri;
        QString state;
        QString nonce;
        QString codeChallenge;
        QDateTime expiresAt;
    };
    struct Code
    {
        QString email;
        QString sessionId;
        QUrl redirectUri;
        QString nonce;
        QString codeChallenge;
        QDateTime expiresAt;
    };
    struct Grant
    {
        QString email;
        QString sessionId;
        QDateTime expiresAt;
        QString nonce;
    };

    void onNewConnection();
    void onRequest(HttpConnection *connection);
    HttpResponse handleAuthorizationRequest(const HttpRequestReader &request);
    HttpResponse handleSignIn(const HttpRequestReader &request);
    HttpResponse handleTokenRequest(const HttpRequestReader &request);
    HttpResponse handleKeys() const;
    HttpResponse handleEndSession(const HttpRequestReader &request);
    HttpResponse issueTokens(const QString &email, const QString &sessionId, const QString &nonce);
    HttpResponse signInPage(const QString &transactionId, const QString &message) const;
    std::optional<User> findUser(const QString &email) const;
    QString subjectOf(const QString &email) const;
    bool isRegisteredRedirect(const QUrl &uri) const;
    void endSession(const QString &sessionId);
    void prune();
    QDateTime now() const;
    QUrl endpoint(const char *path) const;

    RsaSigningKey m_key;
    QString m_keyId;
    QTcpServer m_server;
    QString m_errorString;
    QList<User> m_users;
    QString m_clientId;
    QList<QUrl> m_redirectUris;
    int m_tokenLifetimeSeconds = 3600;
    bool m_repeatNonceOnRefresh = false;
    std::function<QDateTime()> m_clock;

    QHash<QString, Transaction> m_transactions;
    QHash<QString, Code> m_codes;
    QHash<QString, QString> m_sessions; // session id -> e-mail
    QHash<QString, Grant> m_accessTokens;
    QHash<QString, Grant> m_refreshTokens;
};
