#pragma once

#include "communication/UserLoginReply.h"
#include "session/AuthorizationCodeFlow.h"
#include "session/CustomReplyHandler.h"
#include "session/LoginErrorEnum.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QVariantMap>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;
class Settings;

// Signs the user in at the identity provider with the authorization-code flow (PKCE, nonce,
// state), checks the identity token it receives (claims, clock, key set, RS256 signature) and
// reports its claims; also refreshes the tokens and ends the provider's session.
//
// Every failure logs a line and emits errorOccurred(false, Authentication_Error) once; a
// sign-in that was started always ends in successfulLogin or errorOccurred.
class OpenIdConnect : public QObject
{
    Q_OBJECT

public:
    struct Configuration
    {
        QUrl authorizationEndpoint;
        QUrl tokenEndpoint;
        QUrl jwksUrl;
        QUrl endSessionEndpoint;
        QUrl redirectUrl;
        QString clientId;
        QString issuer;

        // The "Preferences/..." keys of the configuration file.
        static Configuration fromSettings(const Settings &settings);
    };

    static constexpr int DefaultTimeoutMs = 10000;
    // Allowed drift between this computer's clock and the provider's.
    static constexpr int ClockLeewaySeconds = 60;
    static constexpr const char *ExpectedAlgorithm = "RS256";
    static constexpr const char *ExpectedTokenType = "JWT";
    static constexpr const char *ApiScope = "api://ostrel/server.access";

    // Reads the configuration from the process-wide settings.
    explicit OpenIdConnect(QObject *parent = nullptr);
    explicit OpenIdConnect(const Configuration &configuration, QObject *parent = nullptr);
    ~OpenIdConnect() override;

    void grant();
    // Refreshes the tokens when a refresh token is held; otherwise does nothing and returns
    // false, so that the caller knows no result will come.
    bool refresh();
    void setRefreshToken(const QString &refreshToken);
    QString refreshToken() const;
    // The access token; empty unless the identity token that came with it passed every check.
    QString token() const;
    void logout();
    // Ends whatever sign-in or refresh is under way without a report, and forgets the tokens:
    // a token response still on its way is discarded when it comes.
    void cancel();
    // Forgets the access and refresh tokens, as for a result the owner refused.
    void discardTokens();

    // Hands a redirect's query items to the flow, as if its listener had received them.
    void authorizationCallback(const QVariantMap &data);
    // The same for a redirect URL caught elsewhere (the web view); false, and nothing
    // happens, unless the URL is the configured redirect URL itself.
    bool handleRedirect(const QUrl &url);
    bool isRedirectUrl(const QUrl &url) const;
    // True when url lies on the authorization endpoint's origin (scheme, host and port).
    bool isAuthorizationOrigin(const QUrl &url) const;

    const Configuration &configuration() const { return m_configuration; }

    // The login reply that a verified identity token stands for: "email", "ul_role" (a JSON
    // string holding a base-10 number, else 0), "given_name", "family_name"; Result true.
    static UserLoginReply loginReplyFromClaims(const QJsonObject &payload);
    QString scope() const;

    // For tests: the waits for tokens and key set, and the clock of the expiry checks.
    void setTimeout(int milliseconds);
    int timeout() const { return m_timer.interval(); }
    void setClock(std::function<QDateTime()> clock);

signals:
    void startAuthorization(QUrl url);
    void successfulLogin(UserLoginReply reply);
    void errorOccurred(bool isAuthenticated, LoginErrorEnum::Error cause);
    void refreshTokenRecievedSignal(QString refreshToken);

public slots:
    void receivedIdToken(const QVariantMap &map);
    void receivedKeys(const QByteArray &reply);
    void refreshTokenRecieved(const QString &refreshToken);

private slots:
    void timerExceeded();

private:
    enum class Stage { Idle, Authorizing, RequestingTokens, FetchingKeys };

    void onTokensReceived(const QVariantMap &tokens);
    void onGranted();
    void onKeysReplyFinished();
    void onTokenRequestFailed(const QString &reason);
    void modifyParameters(QAbstractOAuth::Stage stage, QVariantMap *parameters) const;
    bool checkClaims(const QJsonObject &header, const QJsonObject &payload) const;
    void buildLoginReply();
    void resetAttempt();
    void fail(const QString &origin, const QString &text);
    void abortKeysReply();
    // The flow's network access, made when it is first needed.
    QNetworkAccessManager *network();

    Configuration m_configuration;
    AuthorizationCodeFlow m_flow;
    CustomReplyHandler m_replyHandler;
    QTimer m_timer;
    std::function<QDateTime()> m_clock;

    Stage m_stage = Stage::Idle;
    QByteArray m_idToken;
    bool m_verified = false;
    bool m_reported = false;
    bool m_tokensFromGrant = false;
    bool m_discardGrant = false;
    QString m_refreshTokenBeforeLateTokens;
    bool m_ownerSetsRefreshToken = false;
    bool m_hasPendingRefreshToken = false;
    QString m_pendingRefreshToken;
    QString m_nonce;
    QString m_codeVerifier;
    QPointer<QNetworkReply> m_keysReply;
};
