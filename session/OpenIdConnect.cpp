/*
 * Signs a user in through OpenID Connect with the authorization code flow and PKCE, on top of Qt's
 * OAuth 2 flow held in m_flow and a reply handler that receives the redirect and the token
 * responses. grant opens the browser sign-in, and authorizationCallback checks the returned state
 * and lets the flow request tokens. onTokensReceived hands the identity token to receivedIdToken,
 * which checks its claims and fetches the key set; receivedKeys then verifies the RS256 signature.
 * buildLoginReply reports the user once the signature is verified and the flow has stored an
 * access token, and refresh repeats the token part with the stored refresh token. m_stage decides
 * which callbacks count, one timer bounds each wait, and fail ends any attempt and drops its
 * access token.
 */
#include "session/OpenIdConnect.h"

#include "core/Logger.h"
#include "core/Settings.h"
#include "session/JsonWebToken.h"
#include "session/Rs256Verifier.h"
#include "session/SecureRandom.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrlQuery>

#include <cmath>
#include <optional>

namespace {

// Prefix of every log origin, as originOf builds it.
const QString Class = QStringLiteral("OpenIdConnect::");
// receivedKeys is handed at most this many bytes (1 MiB) of the key set reply.
constexpr qint64 MaxKeySetBytes = 1024 * 1024;

QString originOf(const char *method)
{
    return Class + QLatin1String(method);
}

// 9999-12-31 23:59:59 UTC. Within 0 to this, a time and the clock leeway added to or taken
// from it fit a 64-bit integer with room to spare.
constexpr double LatestTime = 253402300799.0;

// "nbf", "iat" and "exp" are whole seconds; a missing or fractional one counts as 0. A number
// outside the range of times gives nothing: it is checked before it is converted, as the
// conversion of a double beyond the integer's range is undefined.
std::optional<qint64> timeClaim(const QJsonObject &payload, const char *name)
{
    // Examples: a missing "exp" or the string "5" gives 0, 1.5 gives 0, and -1 or 1e13 gives
    // nullopt. The negated range test also refuses NaN.
    const QJsonValue value = payload.value(QLatin1String(name));
    if (!value.isDouble())
        return 0;
    const double number = value.toDouble();
    if (!(number >= 0 && number <= LatestTime))
        return std::nullopt;
    return number == std::floor(number) ? qint64(number) : 0;
}

// Outside text repeated into the log: one line, bounded.
QString loggable(const QString &text)
{
    // Keeps the first 200 characters and turns control characters, line breaks among them, into
    // blanks.
    QString result = text.left(200);
    for (QChar &c : result) {
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char(' ');
    }
    return result;
}

// The key of the set that the token names. A token without "kid" may only use the single
// key of a set whose one key has none.
QJsonObject findKey(const QJsonArray &keys, const QString &kid)
{
    // When the token names a "kid", keys with another or no "kid" are passed over; an empty result
    // makes receivedKeys fail.
    for (const QJsonValue &value : keys) {
        const QJsonObject key = value.toObject();
        const QJsonValue keyId = key.value(QLatin1String("kid"));
        if (!kid.isEmpty() && keyId.isString() && keyId.toString() == kid)
            return key;
    }
    // Example: a token without "kid" and a set of two keys finds nothing, even if one of the two
    // would verify.
    if (kid.isEmpty() && keys.size() == 1
        && !keys.first().toObject().contains(QLatin1String("kid")))
        return keys.first().toObject();
    return {};
}

bool isUsableSigningKey(const QJsonObject &key)
{
    // An absent member passes. A present one must be the wanted string; a non-string one reads as
    // empty and fails.
    const auto optional = [&key](const char *name, const char *wanted) {
        const QJsonValue value = key.value(QLatin1String(name));
        return value.isUndefined() || value.toString() == QLatin1String(wanted);
    };
    return key.value(QLatin1String("kty")).toString() == QLatin1String("RSA")
        && optional("use", "sig") && optional("alg", OpenIdConnect::ExpectedAlgorithm);
}

} // namespace

OpenIdConnect::Configuration OpenIdConnect::Configuration::fromSettings(const Settings &settings)
{
    // Every value is read under "Preferences/", with an empty default.
    const auto text = [&settings](const char *key) {
        return settings.getValue(QStringLiteral("Preferences/") + QLatin1String(key), QString());
    };
    Configuration configuration;
    // StrictMode leaves malformed text as an invalid URL, which grant rejects for the two
    // endpoints it checks.
    configuration.authorizationEndpoint = QUrl(text("AuthorizationEndpoint"), QUrl::StrictMode);
    configuration.clientId = text("ClientID");
    configuration.tokenEndpoint = QUrl(text("TokenEndpoint"), QUrl::StrictMode);
    configuration.redirectUrl = QUrl(text("RedirectUrl"), QUrl::StrictMode);
    configuration.issuer = text("Issuer");
    configuration.jwksUrl = QUrl(text("JwksUrl"), QUrl::StrictMode);
    configuration.endSessionEndpoint = QUrl(text("EndSessionEndpoint"), QUrl::StrictMode);
    return configuration;
}

// Without a Settings instance the configuration stays empty, and grant then fails as not
// configured.
OpenIdConnect::OpenIdConnect(QObject *parent)
    : OpenIdConnect(Settings::instance() ? Configuration::fromSettings(*Settings::instance())
                                         : Configuration(),
                    parent)
{ }

OpenIdConnect::OpenIdConnect(const Configuration &configuration, QObject *parent)
    : QObject(parent)
    , m_configuration(configuration)
    , m_flow(this)
    , m_replyHandler(configuration.redirectUrl, this)
    , m_clock([] { return QDateTime::currentDateTimeUtc(); })
{
    // Registered so that these types can travel through queued connections and QVariant.
    qRegisterMetaType<UserLoginReply>();
    qRegisterMetaType<LoginErrorEnum::Error>();

    // Single-shot: it is started for each bounded wait, the token request and the key set fetch,
    // and stopped by every outcome.
    m_timer.setSingleShot(true);
    m_timer.setInterval(DefaultTimeoutMs);
    m_flow.setScope(scope());

    connect(&m_flow, &QAbstractOAuth::authorizeWithBrowser, this,
            &OpenIdConnect::startAuthorization);
    connect(&m_flow, &QAbstractOAuth2::refreshTokenChanged, this,
            &OpenIdConnect::refreshTokenRecieved);
    // A failure of one of the flow's own requests ends the attempt through fail.
    connect(&m_flow, &QAbstractOAuth::requestFailed, this, [this](QAbstractOAuth::Error error) {
        m_timer.stop();
        fail(originOf("requestFailed"),
             QStringLiteral("Authentification failed, error: ") + QString::number(int(error)));
    });
    connect(&m_flow, &QAbstractOAuth::granted, this, &OpenIdConnect::onGranted);
    connect(&m_flow, &QAbstractOAuth2::error, this,
            [this](const QString &, const QString &errorDescription, const QUrl &) {
                m_timer.stop();
                fail(originOf("error"),
                     QStringLiteral("Authentification failed, error: ")
                         + loggable(errorDescription));
            });
    connect(&m_timer, &QTimer::timeout, this, &OpenIdConnect::timerExceeded);

    m_flow.setAuthorizationUrl(m_configuration.authorizationEndpoint);
    m_flow.setClientIdentifier(m_configuration.clientId);
    m_flow.setAccessTokenUrl(m_configuration.tokenEndpoint);
    // Lets modifyParameters add the nonce and the PKCE values to the requests the flow builds.
    m_flow.setModifyParametersFunction(
        [this](QAbstractOAuth::Stage stage, QVariantMap *parameters) {
            modifyParameters(stage, parameters);
        });

    // Connected before the flow connects its own handling, so the identity token is looked at
    // before the flow stores the new tokens and reports the grant.
    connect(&m_replyHandler, &QAbstractOAuthReplyHandler::tokensReceived, this,
            &OpenIdConnect::onTokensReceived);
    connect(&m_replyHandler, &CustomReplyHandler::tokenRequestFailed, this,
            &OpenIdConnect::onTokenRequestFailed);
    connect(&m_replyHandler, &CustomReplyHandler::redirectReceived, this,
            &OpenIdConnect::authorizationCallback);
    m_flow.setReplyHandler(&m_replyHandler);
}

OpenIdConnect::~OpenIdConnect()
{
    // Detaches a running key set request, so it cannot call back into a destroyed object.
    abortKeysReply();
}

QString OpenIdConnect::scope() const
{
    // The scope is "openid", then ApiScope, then "offline_access", separated by blanks.
    return QStringLiteral("openid ") + QLatin1String(ApiScope) + QStringLiteral(" offline_access");
}

QNetworkAccessManager *OpenIdConnect::network()
{
    // Built on first use, not at start, where it took a noticeable share of the start-up.
    // The flow makes its own on its first request; the key set and the end-session request
    // may come before that.
    if (!m_flow.networkAccessManager())
        m_flow.setNetworkAccessManager(new QNetworkAccessManager(&m_flow));
    return m_flow.networkAccessManager();
}

// The same interval bounds the flow's waits, the reply handler's connections and, through logout,
// the end-session request.
void OpenIdConnect::setTimeout(int milliseconds)
{
    m_timer.setInterval(milliseconds);
    m_replyHandler.setConnectionTimeout(milliseconds);
}

// checkClaims reads the current time through this clock, in seconds since the epoch.
void OpenIdConnect::setClock(std::function<QDateTime()> clock)
{
    m_clock = std::move(clock);
}

void OpenIdConnect::grant()
{
    resetAttempt();
    // Set before the checks, so that fail still reports an error here and returns to Idle; in this
    // stage fail leaves the tokens alone.
    m_stage = Stage::Authorizing;
    if (!m_configuration.authorizationEndpoint.isValid()
        || !m_configuration.tokenEndpoint.isValid()) {
        fail(originOf("grant"), QStringLiteral("The identity provider is not configured."));
        return;
    }
    // The reply handler must listen on the redirect address before the browser is sent there.
    if (!m_replyHandler.startListening()) {
        fail(originOf("grant"), m_replyHandler.listenError());
        return;
    }
    // Qt draws its own state from a generator that is not fit for secrets.
    m_nonce = SecureRandom::urlSafeToken();
    m_codeVerifier = SecureRandom::urlSafeToken();
    m_flow.setState(SecureRandom::urlSafeToken());
    // The user who signs in may be another one; only their own refresh token may follow.
    m_flow.setRefreshToken(QString());
    // Qt overwrites the scope with the one a token response names.
    m_flow.setScope(scope());
    // No timer runs while the user signs in in the browser; it starts only once the callback has
    // been accepted.
    m_flow.grant();
}

// Returns false, with no signal, when no refresh token is stored. Otherwise any running token
// request is abandoned and a new one starts; with m_tokensFromGrant false, checkClaims accepts an
// identity token without the nonce.
bool OpenIdConnect::refresh()
{
    if (m_flow.refreshToken().isEmpty())
        return false;
    resetAttempt();
    m_flow.abandonTokenRequest();
    m_stage = Stage::RequestingTokens;
    m_tokensFromGrant = false;
    m_timer.start();
    m_flow.refreshAccessToken();
    return true;
}

void OpenIdConnect::setRefreshToken(const QString &refreshToken)
{
    // While this is set, the refreshTokenChanged signal that the flow emits inside this call goes
    // straight to the owner, instead of being held until an identity token is verified.
    m_ownerSetsRefreshToken = true;
    m_flow.setRefreshToken(refreshToken);
    m_ownerSetsRefreshToken = false;
}

QString OpenIdConnect::refreshToken() const
{
    return m_flow.refreshToken();
}

QString OpenIdConnect::token() const
{
    return m_flow.token();
}

// Sends the stored identity token as the hint and the redirect URL as the post-logout target. The
// reply is logged only on error and then deleted, and no tokens are cleared here.
void OpenIdConnect::logout()
{
    QUrl url = m_configuration.endSessionEndpoint;
    QUrlQuery query(url);
    query.addQueryItem(QStringLiteral("id_token_hint"), QString::fromUtf8(m_idToken));
    query.addQueryItem(QStringLiteral("post_logout_redirect_uri"),
                       m_configuration.redirectUrl.toString(QUrl::FullyEncoded));
    url.setQuery(query);
    // A plain request: the end-session endpoint needs no access token.
    QNetworkRequest request(url);
    request.setTransferTimeout(m_timer.interval());
    QNetworkReply *reply = network()->get(request);
    connect(reply, &QNetworkReply::finished, this, [reply] {
        reply->deleteLater();
        if (reply->error() != QNetworkReply::NoError) {
            Logger::info(originOf("logout") + QStringLiteral(": Could not logout. Error ")
                         + QString::number(reply->error()));
        }
    });
}

// Ends any attempt without errorOccurred and forgets every token, the identity token, nonce and
// verifier included. The stage is Idle before discardTokens runs, so refreshTokenRecieved ignores
// the refresh token change it causes.
void OpenIdConnect::cancel()
{
    resetAttempt();
    m_stage = Stage::Idle;
    m_tokensFromGrant = false;
    m_flow.abandonTokenRequest();
    discardTokens();
    m_idToken.clear();
    m_nonce.clear();
    m_codeVerifier.clear();
}

// Clears both tokens in the flow, and any refresh token held back for an unverified identity
// token.
void OpenIdConnect::discardTokens()
{
    m_flow.setToken(QString());
    m_flow.setRefreshToken(QString());
    m_hasPendingRefreshToken = false;
    m_pendingRefreshToken.clear();
}

bool OpenIdConnect::isRedirectUrl(const QUrl &url) const
{
    return m_replyHandler.matchesRedirect(url);
}

// Compares scheme, host and port, taking 443 for https and 80 for http when no port is given; so
// an https URL without a port matches an endpoint naming port 443. An endpoint without a host
// matches nothing.
bool OpenIdConnect::isAuthorizationOrigin(const QUrl &url) const
{
    const QUrl &endpoint = m_configuration.authorizationEndpoint;
    const auto defaultPort = [](const QUrl &address) {
        return address.scheme() == QLatin1String("https") ? 443
            : address.scheme() == QLatin1String("http")   ? 80
                                                          : -1;
    };
    return url.isValid() && endpoint.isValid() && !endpoint.host().isEmpty()
        && url.scheme() == endpoint.scheme() && url.host() == endpoint.host()
        && url.port(defaultPort(url)) == endpoint.port(defaultPort(endpoint));
}

// Returns false for any URL other than the redirect address and leaves that URL to the caller.
bool OpenIdConnect::handleRedirect(const QUrl &url)
{
    if (!isRedirectUrl(url))
        return false;
    authorizationCallback(CustomReplyHandler::queryToMap(url));
    return true;
}

// Accepts the redirect only while a sign-in waits for it, and only with the state that grant sent;
// the flow then exchanges the code for tokens.
void OpenIdConnect::authorizationCallback(const QVariantMap &data)
{
    const QString origin = originOf("authorizationCallback");
    if (m_stage != Stage::Authorizing) {
        Logger::info(origin
                     + QStringLiteral(": An authorization callback came while no sign-in "
                                      "waited for one; it is ignored."));
        return;
    }
    if (data.value(QStringLiteral("state")).toString() != m_flow.state()) {
        fail(origin, QStringLiteral("The authorization callback carries a wrong state."));
        return;
    }
    // Emitting the flow's signal runs its handling at once, and that may end in fail; the stage
    // check below catches that case.
    emit m_flow.authorizationCallbackReceived(data);
    if (m_stage != Stage::Authorizing)
        return; // the flow has reported an error already
    // Qt refuses a callback without a code, or with a state it did not send, without a word.
    if (m_flow.status() != QAbstractOAuth::Status::TemporaryCredentialsReceived) {
        fail(origin, QStringLiteral("The authorization callback was refused."));
        return;
    }
    // From here the timer bounds the token request, and m_tokensFromGrant makes checkClaims demand
    // the nonce.
    m_stage = Stage::RequestingTokens;
    m_tokensFromGrant = true;
    m_timer.start();
}

void OpenIdConnect::modifyParameters(QAbstractOAuth::Stage stage, QVariantMap *parameters) const
{
    switch (stage) {
    case QAbstractOAuth::Stage::RequestingAuthorization:
        parameters->insert(QStringLiteral("nonce"), m_nonce);
        // PKCE S256: the challenge is the base64url of the SHA-256 of the verifier. The verifier
        // itself goes only with the token request.
        parameters->insert(
            QStringLiteral("code_challenge"),
            QString::fromLatin1(JsonWebToken::encodeBase64Url(
                QCryptographicHash::hash(m_codeVerifier.toLatin1(), QCryptographicHash::Sha256))));
        parameters->insert(QStringLiteral("code_challenge_method"), QStringLiteral("S256"));
        break;
    case QAbstractOAuth::Stage::RequestingAccessToken:
        parameters->insert(QStringLiteral("code_verifier"), m_codeVerifier);
        break;
    // Refresh requests and the other stages go out unchanged.
    default:
        break;
    }
}

void OpenIdConnect::onTokensReceived(const QVariantMap &tokens)
{
    if (m_stage != Stage::RequestingTokens) {
        Logger::info(originOf("receivedIdToken")
                     + QStringLiteral(": Tokens came after the sign-in had ended; they are "
                                      "discarded."));
        // The flow is about to store them; the refresh token held now is put back then.
        m_discardGrant = true;
        // onGranted restores this refresh token and clears the access token once the flow has
        // stored the late tokens.
        m_refreshTokenBeforeLateTokens = m_flow.refreshToken();
        return;
    }
    receivedIdToken(tokens);
}

void OpenIdConnect::onTokenRequestFailed(const QString &reason)
{
    // A failure outside the token stage belongs to no running attempt and is ignored.
    if (m_stage != Stage::RequestingTokens)
        return;
    m_timer.stop();
    m_flow.abandonTokenRequest();
    fail(originOf("receivedIdToken"),
         QStringLiteral("Authentification failed, error: ") + loggable(reason));
}

// Resets what an earlier response left, so that only this identity token can lead to a login
// reply.
void OpenIdConnect::receivedIdToken(const QVariantMap &map)
{
    const QString origin = originOf("receivedIdToken");
    m_timer.stop();
    abortKeysReply();
    m_verified = false;
    m_reported = false;
    m_hasPendingRefreshToken = false;
    m_stage = Stage::RequestingTokens;

    const QByteArray compact = map.value(QStringLiteral("id_token")).toString().toUtf8();
    const JsonWebToken token = JsonWebToken::parse(compact);
    if (token.partCount() != 3) {
        fail(origin,
             QStringLiteral("Token has not three parts, but ")
                 + QString::number(token.partCount()));
        return;
    }
    if (!token.isWellFormed() || !checkClaims(token.header(), token.payload())) {
        fail(origin, QStringLiteral("First validity check failed."));
        return;
    }

    // Stored only after the claims have passed; receivedKeys parses it again for the signature
    // check.
    m_idToken = compact;
    m_stage = Stage::FetchingKeys;
    // A plain request: the key set is public and the access token is never sent to it.
    m_keysReply = network()->get(QNetworkRequest(m_configuration.jwksUrl));
    connect(m_keysReply, &QNetworkReply::finished, this, &OpenIdConnect::onKeysReplyFinished);
    m_timer.start();
}

bool OpenIdConnect::checkClaims(const QJsonObject &header, const QJsonObject &payload) const
{
    const QString origin = originOf("receivedIdToken");
    // An extension the signer marks critical changes what the token means; none is
    // understood here.
    if (header.contains(QLatin1String("crit"))) {
        Logger::info(origin
                     + QStringLiteral(": The JWT names critical header extensions; none is "
                                      "understood here."));
        return false;
    }
    const std::optional<qint64> notBefore = timeClaim(payload, "nbf");
    const std::optional<qint64> issuedAt = timeClaim(payload, "iat");
    const std::optional<qint64> expiry = timeClaim(payload, "exp");
    if (!notBefore || !issuedAt || !expiry) {
        Logger::info(origin + QStringLiteral(": The times of the JWT are out of range."));
        return false;
    }
    const qint64 nbf = *notBefore;
    const qint64 iat = *issuedAt;
    const qint64 exp = *expiry;

    const QString alg = header.value(QLatin1String("alg")).toString();
    // Identity tokens need not name their type; one that does must be a JWT.
    const QJsonValue typValue = header.value(QLatin1String("typ"));
    const QString typ = typValue.toString();
    const bool typOk = typValue.isUndefined()
        || (typValue.isString() && typ == QLatin1String(ExpectedTokenType));
    const QString iss = payload.value(QLatin1String("iss")).toString();
    // aud must be one string equal to the client id; an array of audiences reads as empty and
    // fails.
    const QString aud = payload.value(QLatin1String("aud")).toString();

    // An empty configured issuer or client would accept tokens naming none.
    const bool parametersOk = alg == QLatin1String(ExpectedAlgorithm) && typOk
        && !m_configuration.issuer.isEmpty() && iss == m_configuration.issuer
        && !m_configuration.clientId.isEmpty() && aud == m_configuration.clientId && iat >= nbf
        && exp >= iat;
    // A missing "nbf" and "iat" both count as 0, so iat >= nbf passes. A missing "exp" gives 0,
    // which fails exp >= iat when "iat" is positive, and otherwise fails below as expired.
    if (!parametersOk) {
        QString line = QStringLiteral("Parameters of the JWT are not correct -> invalid ");
        // Each value goes through loggable, as all of them come from the token.
        for (const QString &part : {alg, typ, iss, aud, QString::number(nbf), QString::number(iat),
                                    QString::number(exp)}) {
            line += loggable(part) + QLatin1Char(' ');
        }
        Logger::info(origin + QStringLiteral(": ") + line);
        return false;
    }

    const qint64 now = m_clock().toSecsSinceEpoch();
    // With leeway L, a token counts as expired only when exp + L < now: exp = now - L still
    // passes, and exp = now - L - 1 does not. The range of timeClaim keeps these sums inside
    // qint64.
    if (exp + ClockLeewaySeconds < now) {
        Logger::info(origin + QStringLiteral(": The JWT has expired."));
        return false;
    }
    // A token may also start, or be issued, up to the leeway ahead of this clock.
    if (nbf - ClockLeewaySeconds > now || iat - ClockLeewaySeconds > now) {
        Logger::info(origin + QStringLiteral(": The JWT is not valid yet."));
        return false;
    }

    // A sign-in's token must carry the nonce sent with it. A refreshed one answers no
    // request of ours: it may omit the nonce or repeat one sent before a restart.
    const bool nonceOk = !m_tokensFromGrant
        || (!m_nonce.isEmpty() && payload.value(QLatin1String("nonce")).toString() == m_nonce);
    if (!nonceOk) {
        Logger::info(origin + QStringLiteral(": The nonce of the JWT does not match."));
        return false;
    }
    return true;
}

void OpenIdConnect::onKeysReplyFinished()
{
    // Only the current key set reply counts; one that was aborted or replaced in the meantime is
    // dropped.
    QNetworkReply *reply = qobject_cast<QNetworkReply *>(sender());
    if (!reply || reply != m_keysReply)
        return;
    reply->deleteLater();
    m_keysReply.clear();
    m_timer.stop();
    // Without an HTTP status the attribute reads as 0, and the log line then names no status.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status != 200) {
        fail(originOf("receivedKeys"),
             QStringLiteral("Authentification failed, error: ") + QString::number(reply->error())
                 + (status ? QStringLiteral(" (HTTP status %1)").arg(status) : QString()));
        return;
    }
    receivedKeys(reply->read(MaxKeySetBytes));
}

void OpenIdConnect::receivedKeys(const QByteArray &reply)
{
    const QString origin = originOf("receivedKeys");
    m_timer.stop();
    // The keys count only while this attempt waits for them with a stored identity token.
    if (m_stage != Stage::FetchingKeys || m_idToken.isEmpty()) {
        fail(origin, QStringLiteral("There is no token to verify"));
        return;
    }

    QJsonParseError keysError{};
    const QJsonDocument keys = QJsonDocument::fromJson(reply, &keysError);
    if (keysError.error != QJsonParseError::NoError) {
        Logger::warn(origin + QStringLiteral(": Parsing the Keys Json was not possible. Error ")
                     + QString::number(keysError.error));
        // The reason is already logged above as a warning, so fail adds no line of its own.
        fail(origin, QString());
        return;
    }
    const JsonWebToken token = JsonWebToken::parse(m_idToken);
    if (!token.isWellFormed()) {
        Logger::warn(origin + QStringLiteral(": Parsing the IdToken was not possible."));
        fail(origin, QString());
        return;
    }

    const QString kid = token.header().value(QLatin1String("kid")).toString();
    // A document that is no object, or has no "keys" array, gives an empty array and so no key.
    const QJsonObject key = findKey(keys.object().value(QLatin1String("keys")).toArray(), kid);
    if (key.isEmpty() || !isUsableSigningKey(key)) {
        fail(origin, QStringLiteral("Wrong key received. Token could not been verified."));
        return;
    }

    bool modulusOk = false;
    bool exponentOk = false;
    const QByteArray modulus = JsonWebToken::decodeBase64Url(
        key.value(QLatin1String("n")).toString().toLatin1(), &modulusOk);
    const QByteArray exponent = JsonWebToken::decodeBase64Url(
        key.value(QLatin1String("e")).toString().toLatin1(), &exponentOk);
    // A value that does not decode is passed on as empty rather than partly decoded.
    const Rs256Verifier verifier(modulusOk ? modulus : QByteArray(),
                                 exponentOk ? exponent : QByteArray());
    m_verified = verifier.verify(token.headerPart(), token.payloadPart(), token.signature());
    if (!m_verified) {
        fail(origin, QStringLiteral("The signature verification of the id token failed."));
        return;
    }
    buildLoginReply();
}

// The flow emits granted after storing the tokens, normally while the keys are still being
// fetched. buildLoginReply returns until the signature is verified, so receivedKeys then reports
// the login. Whichever of the two comes last reports it, and m_reported keeps that to once.
void OpenIdConnect::onGranted()
{
    // The flow has stored tokens whose identity token failed, or that came too late: they
    // must not be used.
    if (m_discardGrant || (!m_verified && m_stage != Stage::FetchingKeys)) {
        if (m_discardGrant)
            m_flow.setRefreshToken(m_refreshTokenBeforeLateTokens);
        m_discardGrant = false;
        m_refreshTokenBeforeLateTokens.clear();
        m_flow.setToken(QString());
        return;
    }
    buildLoginReply();
}

void OpenIdConnect::buildLoginReply()
{
    // Needs a verified identity token and an access token stored by the flow. Both receivedKeys
    // and onGranted call it, and it reports at most once per attempt.
    if (!m_verified || m_reported || m_flow.token().isEmpty() || m_idToken.isEmpty())
        return;
    const UserLoginReply reply = loginReplyFromClaims(JsonWebToken::parse(m_idToken).payload());
    // An empty name would make the users folder itself the user's folder.
    if (reply.UserName.isEmpty()) {
        m_verified = false;
        fail(originOf("buildLoginReply"), QStringLiteral("The identity token holds no user name."));
        return;
    }
    m_reported = true;
    m_stage = Stage::Idle;
    emit successfulLogin(reply);
    // Reported only now, so the owner stores it under the user it belongs to.
    if (m_hasPendingRefreshToken) {
        m_hasPendingRefreshToken = false;
        emit refreshTokenRecievedSignal(m_pendingRefreshToken);
    }
}

// "ul_role" counts only as a decimal string: "3" gives 3, while the number 3 or the text "x" gives
// 0.
UserLoginReply OpenIdConnect::loginReplyFromClaims(const QJsonObject &payload)
{
    const QJsonValue roleClaim = payload.value(QLatin1String("ul_role"));
    bool ok = false;
    const int role = roleClaim.isString() ? roleClaim.toString().toInt(&ok, 10) : 0;
    return UserLoginReply(0, false, payload.value(QLatin1String("email")).toString(), ok ? role : 0,
                          payload.value(QLatin1String("given_name")).toString(),
                          payload.value(QLatin1String("family_name")).toString(), QString(), true,
                          QString(), QString());
}

// Called for every change of the flow's refresh token. Changes in any other stage, such as the
// clearing in grant or cancel, are neither held nor reported.
void OpenIdConnect::refreshTokenRecieved(const QString &refreshToken)
{
    if (m_ownerSetsRefreshToken) {
        emit refreshTokenRecievedSignal(refreshToken);
        return;
    }
    // From a token response: held until its identity token has passed, dropped if it failed.
    if (m_stage == Stage::FetchingKeys) {
        m_pendingRefreshToken = refreshToken;
        m_hasPendingRefreshToken = true;
    }
}

// Aborts whatever the current stage waits for: the token request is abandoned only in its own
// stage, and the key fetch through abortKeysReply.
void OpenIdConnect::timerExceeded()
{
    if (m_stage == Stage::Idle)
        return;
    abortKeysReply();
    if (m_stage == Stage::RequestingTokens)
        m_flow.abandonTokenRequest();
    fail(originOf("timerExceeded"), QStringLiteral("Timeout in the authentication process."));
}

void OpenIdConnect::resetAttempt()
{
    m_timer.stop();
    abortKeysReply();
    m_verified = false;
    m_reported = false;
    m_discardGrant = false;
    m_refreshTokenBeforeLateTokens.clear();
    m_hasPendingRefreshToken = false;
    m_pendingRefreshToken.clear();
}

// The refresh token stays as it is; only an access token from the token stages is cleared. A
// refresh token held back is dropped, so it is never reported.
void OpenIdConnect::fail(const QString &origin, const QString &text)
{
    // An empty text means the caller has logged already.
    if (!text.isEmpty())
        Logger::info(origin + QStringLiteral(": ") + text);
    m_timer.stop();
    abortKeysReply();
    // Tokens of a failed attempt must not be used; the flow may already hold them.
    if (m_stage == Stage::RequestingTokens || m_stage == Stage::FetchingKeys)
        m_flow.setToken(QString());
    m_stage = Stage::Idle;
    m_hasPendingRefreshToken = false;
    emit errorOccurred(false, LoginErrorEnum::Authentication_Error);
}

void OpenIdConnect::abortKeysReply()
{
    if (!m_keysReply)
        return;
    // The pointer is cleared and the reply disconnected before abort, which can emit finished at
    // once; onKeysReplyFinished therefore never sees this reply.
    QNetworkReply *reply = m_keysReply;
    m_keysReply.clear();
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
}
