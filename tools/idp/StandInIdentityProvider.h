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
// flow with PKCE (S256) and refresh tokens, RS256 identity tokens, the key set and the
// end-session endpoint. The signing key is made at the first start; with a data folder it and
// the refresh tokens outlive the process. Only for development and tests.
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
    static constexpr const char *KeyFileName = "signing-key.pem";
    static constexpr const char *RefreshTokensFileName = "refresh-tokens.json";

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
    // Keeps the signing key (KeyFileName) and the refresh tokens with their sessions
    // (RefreshTokensFileName) in folder, owner-only, so that a provider started again over it
    // publishes the same key and honours the refresh tokens it issued. Set before start().
    void setDataFolder(const QString &folder) { m_dataFolder = folder; }

    // Listens on 127.0.0.1; port 0 picks a free one. False when the port is taken, or the key
    // or the kept refresh tokens could not be made or read.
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
    // The key's thumbprint; empty before the first start.
    QString keyId() const { return m_keyId; }

    // The user an access token was issued to, while it is valid and its session lasts.
    std::optional<User> userForAccessToken(const QString &accessToken) const;

signals:
    void userSignedIn(const QString &email);
    void sessionEnded(const QString &email);
    // A token request of the client came in, whatever its answer: "authorization_code" or
    // "refresh_token".
    void tokenRequested(const QString &grantType);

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
    HttpResponse answer(const HttpRequestReader &request);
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
    bool loadState();
    bool loadRefreshTokens(const QString &path);
    void markRefreshTokensChanged() { m_refreshTokensChanged = true; }
    // Writes the refresh tokens when they changed; false when they could not be kept.
    bool saveRefreshTokens();
    QString dataFile(const char *name) const;

    std::optional<RsaSigningKey> m_key;
    QString m_keyId;
    QString m_dataFolder;
    bool m_refreshTokensChanged = false;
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
    // By the digest of the token: the token itself is kept nowhere, the data folder included.
    QHash<QString, Grant> m_refreshTokens;
};
