/*
 * Runs a small OpenID Connect provider on the loopback interface: an authorization page, a form
 * that signs in a listed user by e-mail alone, a token endpoint, a key set and a sign-out
 * endpoint. A browser request creates a transaction, the sign-in turns it into a session and a
 * one-use code, and the token request trades the code, checked against its PKCE challenge, for an
 * access token, a refresh token and a signed ID token. Sessions, codes, access tokens and refresh
 * tokens sit in hash tables keyed by random text, with each refresh token keyed by a digest. Each
 * request first prunes expired entries and, after the answer is built, saves changed refresh
 * tokens. With a data folder, the signing key and refresh tokens are kept there, so issued tokens
 * stay good across restarts.
 */
#include "StandInIdentityProvider.h"

#include "session/HttpConnection.h"
#include "session/HttpRequestReader.h"
#include "session/HttpResponse.h"
#include "session/JsonWebToken.h"
#include "session/SecureRandom.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QUrlQuery>

namespace {

constexpr int ConnectionTimeoutMs = 10000;
constexpr int TransactionLifetimeSeconds = 600;
// A code must be redeemed within one minute of sign-in; a transaction lasts ten minutes, a refresh
// token thirty days (2,592,000 seconds).
constexpr int CodeLifetimeSeconds = 60;
constexpr int RefreshLifetimeSeconds = 30 * 24 * 3600;

HttpResponse oauthError(int status, const char *code)
{
    return HttpResponse::json(status, QJsonObject{{QStringLiteral("error"), QLatin1String(code)}});
}

HttpResponse errorPage(int status, const QString &message)
{
    return HttpResponse::html(
        status,
        QByteArrayLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Sign-in"
                          "</title></head><body><p>")
            + message.toHtmlEscaped().toUtf8() + QByteArrayLiteral("</p></body></html>"));
}

// Pairs with an empty value are left out, so a request without state gets no state parameter back.
// Values are percent-encoded before being added.
QUrl withQuery(QUrl url, const QList<QPair<QString, QString>> &items)
{
    QUrlQuery query(url);
    for (const auto &item : items) {
        if (!item.second.isEmpty())
            query.addQueryItem(item.first,
                               QString::fromLatin1(QUrl::toPercentEncoding(item.second)));
    }
    url.setQuery(query);
    return url;
}

// RFC 7636: 43 to 128 characters of the unreserved set.
bool isPkceText(const QString &text)
{
    // A 42-character verifier is refused here before its characters are looked at.
    if (text.size() < 43 || text.size() > 128)
        return false;
    for (const QChar c : text) {
        const bool ok = (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            || (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            || QStringLiteral("-._~").contains(c);
        if (!ok)
            return false;
    }
    return true;
}

QString s256(const QString &verifier)
{
    // A SHA-256 digest is 32 bytes, which base64url without padding writes as 43 characters,
    // exactly the least that isPkceText accepts for a challenge.
    return QString::fromLatin1(JsonWebToken::encodeBase64Url(
        QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256)));
}

// What a refresh token is kept and looked up by.
QString tokenDigest(const QString &token)
{
    // Only this digest is stored, in memory and in the file, so the file alone does not give a
    // token that can be presented.
    return QString::fromLatin1(JsonWebToken::encodeBase64Url(
        QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256)));
}

// Replaces path as a whole, readable by the owner alone from its first byte on.
bool writeOwnerOnly(const QString &path, const QByteArray &bytes)
{
    // QSaveFile writes to a temporary file and renames it on commit, so a failed write leaves the
    // old file whole. Permissions are set before any byte is written.
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly)
        && file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        && file.write(bytes) == bytes.size() && file.commit();
}

} // namespace

StandInIdentityProvider::StandInIdentityProvider(QObject *parent)
    : QObject(parent)
    , m_users(demoUsers())
    , m_clientId(QLatin1String(DefaultClientId))
    , m_redirectUris{QUrl(QLatin1String(DefaultRedirectUri))}
    , m_clock([] { return QDateTime::currentDateTimeUtc(); })
{
    // Connections arrive only once start() has made the server listen.
    connect(&m_server, &QTcpServer::newConnection, this, &StandInIdentityProvider::onNewConnection);
}

StandInIdentityProvider::~StandInIdentityProvider() = default;

QList<StandInIdentityProvider::User> StandInIdentityProvider::demoUsers()
{
    const auto user = [](const char *email, int role, const char *roleName, const char *given,
                         const char *family, const char *company) {
        User result;
        result.email = QLatin1String(email);
        result.role = role;
        result.roleName = QLatin1String(roleName);
        result.givenName = QLatin1String(given);
        result.familyName = QLatin1String(family);
        result.company = QLatin1String(company);
        return result;
    };
    // The user list is in the order the two assignments below rely on.
    QList<User> users{
        user("admin@demo.ostrel.test", 3, "ADMIN", "Alma", "Adminova", "Kelvro"),
        user("support@demo.ostrel.test", 2, "CUSTOMER_SUPPORT_KELVRO", "Sven", "Stuetz", "Kelvro"),
        user("service@demo.ostrel.test", 6, "SERVICE_DEALER", "Dana", "Dreher", "Demo Dealer"),
        user("nurse@demo.ostrel.test", 9, "MEDIC_NURSE", "Nele", "Nachtweg", "Demo Hospital"),
        user("technician@demo.ostrel.test", 10, "HOSPITAL_TECHNICIAN", "Timo", "Tester",
             "Demo Hospital"),
        user("norole@demo.ostrel.test", 0, "NO_ROLE", "Nico", "Ohnerolle", ""),
    };
    // These indices pick users by position in the list above, so reordering that list moves the
    // institutions to other users.
    users[3].institution1 = QStringLiteral("Demo Hospital, Ward 3");
    users[4].institution1 = QStringLiteral("Demo Hospital, Technical Service");
    return users;
}

void StandInIdentityProvider::setUsers(const QList<User> &users)
{
    m_users = users;
}

void StandInIdentityProvider::setClientId(const QString &clientId)
{
    m_clientId = clientId;
}

void StandInIdentityProvider::setRedirectUris(const QList<QUrl> &redirectUris)
{
    m_redirectUris = redirectUris;
}

void StandInIdentityProvider::setClock(std::function<QDateTime()> clock)
{
    m_clock = std::move(clock);
}

bool StandInIdentityProvider::start(quint16 port)
{
    // A second start while listening changes nothing, not even the port.
    if (m_server.isListening())
        return true;
    // The key is loaded once. If loading fails, m_key stays empty and the next start tries again.
    if (!m_key && !loadState())
        return false;
    if (!m_server.listen(QHostAddress(QHostAddress::LocalHost), port)) {
        m_errorString = m_server.errorString();
        return false;
    }
    m_errorString.clear();
    return true;
}

void StandInIdentityProvider::stop()
{
    m_server.close();
}

QString StandInIdentityProvider::dataFile(const char *name) const
{
    return m_dataFolder + QLatin1Char('/') + QLatin1String(name);
}

bool StandInIdentityProvider::loadState()
{
    // Without a data folder, a fresh key is made for each run and nothing is written, so tokens
    // from an earlier run no longer verify.
    if (m_dataFolder.isEmpty()) {
        RsaSigningKey key;
        if (!key.isValid()) {
            m_errorString = QStringLiteral("The signing key could not be generated");
            return false;
        }
        m_key = std::move(key);
        m_keyId = m_key->thumbprint();
        return true;
    }

    // The folder is limited to its owner because it holds the private key.
    if (!QDir().mkpath(m_dataFolder)
        || !QFile::setPermissions(m_dataFolder,
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                      | QFileDevice::ExeOwner)) {
        m_errorString = QStringLiteral("The data folder %1 could not be made").arg(m_dataFolder);
        return false;
    }
    const QString keyPath = dataFile(KeyFileName);
    QFile keyFile(keyPath);
    std::optional<RsaSigningKey> key;
    if (keyFile.exists()) {
        // A key that does not read is not replaced: the tokens signed with it would be lost.
        if (keyFile.open(QIODevice::ReadOnly))
            key = RsaSigningKey::fromPrivateKeyPem(keyFile.readAll());
        if (!key || !key->isValid()) {
            m_errorString = QStringLiteral("The signing key in %1 cannot be read; remove the "
                                           "file to make a new one")
                                .arg(keyPath);
            return false;
        }
    } else {
        key.emplace();
        // The key is written before it is used, so no token is ever signed with a key that was not
        // kept.
        if (!key->isValid() || !writeOwnerOnly(keyPath, key->privateKeyPem())) {
            m_errorString = QStringLiteral("The signing key could not be made in %1").arg(keyPath);
            return false;
        }
    }
    // m_key is set only after the refresh tokens read, so a failure here leaves the provider
    // without a key and start() returns false.
    if (!loadRefreshTokens(dataFile(RefreshTokensFileName)))
        return false;
    m_key = std::move(key);
    m_keyId = m_key->thumbprint();
    return true;
}

bool StandInIdentityProvider::loadRefreshTokens(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return true;
    const auto refuse = [this, &path] {
        m_errorString = QStringLiteral("The refresh tokens in %1 cannot be read; remove the file "
                                       "to forget them")
                            .arg(path);
        return false;
    };
    if (!file.open(QIODevice::ReadOnly))
        return refuse();
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    const QJsonValue list = document.object().value(QLatin1String("refreshTokens"));
    // A file that is not JSON, or lacks the refreshTokens array, is refused as a whole and not
    // treated as empty.
    if (error.error != QJsonParseError::NoError || !list.isArray())
        return refuse();
    QHash<QString, Grant> grants;
    for (const QJsonValue &value : list.toArray()) {
        const QJsonObject entry = value.toObject();
        const QString digest = entry.value(QLatin1String("digest")).toString();
        Grant grant{entry.value(QLatin1String("email")).toString(),
                    entry.value(QLatin1String("session")).toString(),
                    QDateTime::fromString(entry.value(QLatin1String("expiresAt")).toString(),
                                          Qt::ISODateWithMs),
                    entry.value(QLatin1String("nonce")).toString()};
        // An entry that is not an object reads as empty and is refused here, together with the
        // whole file.
        if (digest.isEmpty() || grant.email.isEmpty() || grant.sessionId.isEmpty()
            || !grant.expiresAt.isValid())
            return refuse();
        grants.insert(digest, grant);
    }
    m_refreshTokens = grants;
    // Each restored grant revives its session; otherwise the session check in handleTokenRequest
    // would reject every restored refresh token.
    for (const Grant &grant : qAsConst(m_refreshTokens))
        m_sessions.insert(grant.sessionId, grant.email);
    return true;
}

bool StandInIdentityProvider::saveRefreshTokens()
{
    // Without a data folder there is nowhere to write, so the flag is just cleared.
    if (!m_refreshTokensChanged || m_dataFolder.isEmpty()) {
        m_refreshTokensChanged = false;
        return true;
    }
    QJsonArray list;
    for (auto it = m_refreshTokens.cbegin(); it != m_refreshTokens.cend(); ++it) {
        list.append(QJsonObject{
            {QStringLiteral("digest"), it.key()},
            {QStringLiteral("email"), it->email},
            {QStringLiteral("session"), it->sessionId},
            {QStringLiteral("expiresAt"), it->expiresAt.toUTC().toString(Qt::ISODateWithMs)},
            {QStringLiteral("nonce"), it->nonce},
        });
    }
    const QByteArray bytes
        = QJsonDocument(QJsonObject{{QStringLiteral("refreshTokens"), list}}).toJson();
    if (!writeOwnerOnly(dataFile(RefreshTokensFileName), bytes))
        return false;
    // The flag stays set after a failed write, so the next request tries again.
    m_refreshTokensChanged = false;
    return true;
}

QString StandInIdentityProvider::issuer() const
{
    // The issuer follows the port actually bound, so the iss claim changes when port 0 lets the
    // system pick one.
    return QStringLiteral("http://127.0.0.1:") + QString::number(port());
}

QUrl StandInIdentityProvider::endpoint(const char *path) const
{
    return QUrl(issuer() + QLatin1String(path));
}

QUrl StandInIdentityProvider::authorizationEndpoint() const
{
    return endpoint(AuthorizationPath);
}

QUrl StandInIdentityProvider::tokenEndpoint() const
{
    return endpoint(TokenPath);
}

QUrl StandInIdentityProvider::jwksUrl() const
{
    return endpoint(KeysPath);
}

QUrl StandInIdentityProvider::endSessionEndpoint() const
{
    return endpoint(EndSessionPath);
}

QDateTime StandInIdentityProvider::now() const
{
    return m_clock();
}

std::optional<StandInIdentityProvider::User>
StandInIdentityProvider::userForAccessToken(const QString &accessToken) const
{
    const auto it = m_accessTokens.constFind(accessToken);
    // An access token is refused once it has expired or once its session has ended, even if the
    // token itself is still listed.
    if (accessToken.isEmpty() || it == m_accessTokens.cend() || it->expiresAt < now()
        || !m_sessions.contains(it->sessionId)) {
        return std::nullopt;
    }
    return findUser(it->email);
}

std::optional<StandInIdentityProvider::User>
StandInIdentityProvider::findUser(const QString &email) const
{
    for (const User &user : m_users) {
        // The given address is trimmed and compared without case, so " Admin@..." finds the same
        // user. An empty address finds nobody.
        if (!email.isEmpty() && user.email.compare(email.trimmed(), Qt::CaseInsensitive) == 0)
            return user;
    }
    return std::nullopt;
}

QString StandInIdentityProvider::subjectOf(const QString &email) const
{
    // The first 16 bytes of the digest become a 22-character base64url subject. Lowercasing keeps
    // it the same whatever case was typed.
    return QString::fromLatin1(JsonWebToken::encodeBase64Url(
        QCryptographicHash::hash(email.toLower().toUtf8(), QCryptographicHash::Sha256).left(16)));
}

bool StandInIdentityProvider::isRegisteredRedirect(const QUrl &uri) const
{
    // The URL must equal a registered one in full; a different path or query does not match.
    return uri.isValid() && m_redirectUris.contains(uri);
}

void StandInIdentityProvider::onNewConnection()
{
    // The loop takes every pending socket, since one newConnection signal can stand for several.
    // Each connection is parented to this object.
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        auto *connection = new HttpConnection(socket, ConnectionTimeoutMs, this);
        connect(connection, &HttpConnection::requestReceived, this,
                &StandInIdentityProvider::onRequest);
    }
}

void StandInIdentityProvider::onRequest(HttpConnection *connection)
{
    // Pruning first means an expired code or token cannot be honoured by the request that arrives
    // after it expires.
    prune();
    const HttpResponse response = answer(connection->request());
    // Kept before the answer goes out, so that a refresh token the client holds outlives a
    // restart.
    if (!saveRefreshTokens()) {
        qWarning("stand-in identity provider: the refresh tokens could not be kept in %s",
                 qPrintable(dataFile(RefreshTokensFileName)));
    }
    // A failed save is logged only; the client still gets its answer.
    connection->respond(response);
}

HttpResponse StandInIdentityProvider::answer(const HttpRequestReader &request)
{
    const QString path = request.path();
    const QByteArray method = request.method();
    const auto allow = [&](const char *wanted) { return method == wanted; };

    if (path == QLatin1String(AuthorizationPath) && allow("GET"))
        return handleAuthorizationRequest(request);
    if (path == QLatin1String(AuthorizationPath) && allow("POST"))
        return handleSignIn(request);
    if (path == QLatin1String(TokenPath) && allow("POST"))
        return handleTokenRequest(request);
    if (path == QLatin1String(KeysPath) && allow("GET"))
        return handleKeys();
    if (path == QLatin1String(EndSessionPath) && allow("GET"))
        return handleEndSession(request);
    // A known path with another method gets 405, an unknown path 404.
    if (path == QLatin1String(AuthorizationPath) || path == QLatin1String(TokenPath)
        || path == QLatin1String(KeysPath) || path == QLatin1String(EndSessionPath))
        return HttpResponse::text(405, "Method not allowed\n");
    return HttpResponse::text(404, "Not found\n");
}

HttpResponse StandInIdentityProvider::handleAuthorizationRequest(const HttpRequestReader &request)
{
    const auto form = request.query();
    if (!form)
        return errorPage(400, QStringLiteral("The sign-in request is malformed."));
    // Without a known client and an exact registered redirect URI nothing may be redirected.
    const QUrl redirectUri(form->value(QStringLiteral("redirect_uri")), QUrl::StrictMode);
    // These two failures show a page instead of redirecting, because the redirect target is not
    // yet trusted.
    if (form->value(QStringLiteral("client_id")) != m_clientId)
        return errorPage(400, QStringLiteral("The application is not known here."));
    if (!isRegisteredRedirect(redirectUri))
        return errorPage(400, QStringLiteral("The redirect URI is not registered."));

    const QString state = form->value(QStringLiteral("state"));
    // From here on errors go back to the registered redirect URI, carrying state so the client can
    // match them.
    const auto refuse = [&](const char *error) {
        return HttpResponse::redirect(withQuery(
            redirectUri,
            {{QStringLiteral("error"), QLatin1String(error)}, {QStringLiteral("state"), state}}));
    };
    if (form->value(QStringLiteral("response_type")) != QLatin1String("code"))
        return refuse("unsupported_response_type");
    if (!form->value(QStringLiteral("scope"))
             .split(QLatin1Char(' '), Qt::SkipEmptyParts)
             .contains(QLatin1String("openid"))) {
        return refuse("invalid_scope");
    }
    const QString challenge = form->value(QStringLiteral("code_challenge"));
    // Only the S256 method is accepted, so a plain challenge is refused.
    if (form->value(QStringLiteral("code_challenge_method")) != QLatin1String("S256")
        || !isPkceText(challenge)) {
        return refuse("invalid_request");
    }

    Transaction transaction;
    transaction.redirectUri = redirectUri;
    transaction.state = state;
    transaction.nonce = form->value(QStringLiteral("nonce"));
    transaction.codeChallenge = challenge;
    transaction.expiresAt = now().addSecs(TransactionLifetimeSeconds);
    const QString id = SecureRandom::urlSafeToken();
    // The random id is the only link between this page and the form post that follows.
    m_transactions.insert(id, transaction);
    return signInPage(id, QString());
}

HttpResponse StandInIdentityProvider::handleSignIn(const HttpRequestReader &request)
{
    const auto form = request.formBody();
    const QString id = form ? form->value(QStringLiteral("tx")) : QString();
    const auto transaction = m_transactions.constFind(id);
    if (id.isEmpty() || transaction == m_transactions.cend())
        return errorPage(400,
                         QStringLiteral("The sign-in has expired. Start it again from the "
                                        "application."));
    const auto user = findUser(form->value(QStringLiteral("signInName")));
    if (!user)
        return signInPage(id, QStringLiteral("There is no demo user with this e-mail address."));

    const Transaction done = *transaction;
    // A transaction is used once; posting the same form again finds nothing.
    m_transactions.remove(id);
    const QString sessionId = SecureRandom::urlSafeToken(16);
    m_sessions.insert(sessionId, user->email);

    Code code;
    code.email = user->email;
    code.sessionId = sessionId;
    code.redirectUri = done.redirectUri;
    code.nonce = done.nonce;
    code.codeChallenge = done.codeChallenge;
    code.expiresAt = now().addSecs(CodeLifetimeSeconds);
    const QString codeText = SecureRandom::urlSafeToken();
    m_codes.insert(codeText, code);
    // The code carries the transaction's redirect URI, nonce and challenge, which the token
    // request checks again.
    emit userSignedIn(user->email);
    return HttpResponse::redirect(
        withQuery(done.redirectUri,
                  {{QStringLiteral("code"), codeText}, {QStringLiteral("state"), done.state}}));
}

HttpResponse StandInIdentityProvider::handleTokenRequest(const HttpRequestReader &request)
{
    const auto form = request.formBody();
    if (!form)
        return oauthError(400, "invalid_request");
    if (form->value(QStringLiteral("client_id")) != m_clientId)
        return oauthError(401, "invalid_client");

    const QString grantType = form->value(QStringLiteral("grant_type"));
    emit tokenRequested(grantType);
    if (grantType == QLatin1String("authorization_code")) {
        // A code is good for one try, whatever its outcome.
        const Code code = m_codes.take(form->value(QStringLiteral("code")));
        if (code.email.isEmpty() || code.expiresAt < now()
            || QUrl(form->value(QStringLiteral("redirect_uri")), QUrl::StrictMode)
                != code.redirectUri
            || !isPkceText(form->value(QStringLiteral("code_verifier")))
            || s256(form->value(QStringLiteral("code_verifier"))) != code.codeChallenge
            || !m_sessions.contains(code.sessionId)) {
            return oauthError(400, "invalid_grant");
        }
        return issueTokens(code.email, code.sessionId, code.nonce);
    }
    if (grantType == QLatin1String("refresh_token")) {
        // Refresh tokens rotate: the one presented is spent.
        const Grant grant
            = m_refreshTokens.take(tokenDigest(form->value(QStringLiteral("refresh_token"))));
        // A token that was found has now been removed, so the file must be rewritten even when the
        // checks below refuse it.
        if (!grant.email.isEmpty())
            markRefreshTokensChanged();
        if (grant.email.isEmpty() || grant.expiresAt < now()
            || !m_sessions.contains(grant.sessionId) || !findUser(grant.email)) {
            return oauthError(400, "invalid_grant");
        }
        return issueTokens(grant.email, grant.sessionId,
                           m_repeatNonceOnRefresh ? grant.nonce : QString());
    }
    return oauthError(400, "unsupported_grant_type");
}

HttpResponse StandInIdentityProvider::issueTokens(const QString &email, const QString &sessionId,
                                                  const QString &nonce)
{
    const auto user = findUser(email);
    if (!user)
        return oauthError(400, "invalid_grant");
    const QDateTime issuedAt = now();
    const QString accessToken = SecureRandom::urlSafeToken();
    const QString refreshToken = SecureRandom::urlSafeToken();
    // Access tokens are kept only in memory, so a restart invalidates them while refresh tokens
    // stay good.
    m_accessTokens.insert(
        accessToken,
        Grant{user->email, sessionId, issuedAt.addSecs(m_tokenLifetimeSeconds), QString()});
    // The nonce is stored with the refresh token so that a later refresh can repeat it.
    m_refreshTokens.insert(
        tokenDigest(refreshToken),
        Grant{user->email, sessionId, issuedAt.addSecs(RefreshLifetimeSeconds), nonce});
    markRefreshTokensChanged();

    const qint64 iat = issuedAt.toSecsSinceEpoch();
    QJsonObject claims{
        {QStringLiteral("iss"), issuer()},
        {QStringLiteral("sub"), subjectOf(user->email)},
        {QStringLiteral("aud"), m_clientId},
        {QStringLiteral("iat"), iat},
        {QStringLiteral("nbf"), iat},
        {QStringLiteral("exp"), iat + m_tokenLifetimeSeconds},
        {QStringLiteral("sid"), sessionId},
        {QStringLiteral("email"), user->email},
        {QStringLiteral("ul_role"), QString::number(user->role)},
        {QStringLiteral("given_name"), user->givenName},
        {QStringLiteral("family_name"), user->familyName},
    };
    if (!nonce.isEmpty())
        claims.insert(QStringLiteral("nonce"), nonce);
    // kid is the key's thumbprint, matching the single entry handleKeys publishes.
    const QJsonObject header{{QStringLiteral("alg"), QStringLiteral("RS256")},
                             {QStringLiteral("typ"), QStringLiteral("JWT")},
                             {QStringLiteral("kid"), m_keyId}};
    return HttpResponse::json(
        200,
        QJsonObject{
            {QStringLiteral("access_token"), accessToken},
            {QStringLiteral("token_type"), QStringLiteral("Bearer")},
            {QStringLiteral("expires_in"), m_tokenLifetimeSeconds},
            {QStringLiteral("refresh_token"), refreshToken},
            {QStringLiteral("id_token"), QString::fromLatin1(m_key->signCompact(header, claims))},
            {QStringLiteral("scope"), QStringLiteral("openid offline_access")},
        });
}

HttpResponse StandInIdentityProvider::handleKeys() const
{
    return HttpResponse::json(
        200, QJsonObject{{QStringLiteral("keys"), QJsonArray{m_key->publicJwk(m_keyId)}}});
}

HttpResponse StandInIdentityProvider::handleEndSession(const HttpRequestReader &request)
{
    const auto form = request.query();
    if (!form)
        return errorPage(400, QStringLiteral("The sign-out request is malformed."));
    // Only a hint this provider signed may end a session.
    const JsonWebToken hint
        = JsonWebToken::parse(form->value(QStringLiteral("id_token_hint")).toUtf8());
    if (hint.isWellFormed() && hint.header().value(QLatin1String("kid")).toString() == m_keyId
        && hint.payload().value(QLatin1String("iss")).toString() == issuer()
        && m_key->verify(hint.headerPart() + '.' + hint.payloadPart(), hint.signature())) {
        endSession(hint.payload().value(QLatin1String("sid")).toString());
    }
    const QUrl after(form->value(QStringLiteral("post_logout_redirect_uri")), QUrl::StrictMode);
    // Only a registered URI is followed after sign-out; any other value gets the plain sign-out
    // page, with status 200.
    if (isRegisteredRedirect(after))
        return HttpResponse::redirect(after);
    return errorPage(200, QStringLiteral("You are signed out."));
}

void StandInIdentityProvider::endSession(const QString &sessionId)
{
    const QString email = m_sessions.take(sessionId);
    // An unknown or already ended session changes nothing and emits no signal.
    if (email.isEmpty())
        return;
    const auto dropSession = [&sessionId](QHash<QString, Grant> &grants) {
        const int before = grants.size();
        for (auto it = grants.begin(); it != grants.end();)
            it = it->sessionId == sessionId ? grants.erase(it) : std::next(it);
        return grants.size() != before;
    };
    // Access tokens are not saved, so only refresh token removals mark the file for writing.
    dropSession(m_accessTokens);
    if (dropSession(m_refreshTokens))
        markRefreshTokensChanged();
    emit sessionEnded(email);
}

void StandInIdentityProvider::prune()
{
    const QDateTime current = now();
    // The generic lambda serves each table, since all of their entries carry expiresAt.
    const auto dropExpired = [&current](auto &table) {
        const int before = table.size();
        for (auto it = table.begin(); it != table.end();)
            it = it->expiresAt < current ? table.erase(it) : std::next(it);
        return table.size() != before;
    };
    dropExpired(m_transactions);
    dropExpired(m_codes);
    dropExpired(m_accessTokens);
    if (dropExpired(m_refreshTokens))
        markRefreshTokensChanged();
}

HttpResponse StandInIdentityProvider::signInPage(const QString &transactionId,
                                                 const QString &message) const
{
    QString users;
    for (const User &user : m_users) {
        users += QStringLiteral("<li><code>%1</code> (%2)</li>")
                     .arg(user.email.toHtmlEscaped(), user.roleName.toHtmlEscaped());
    }
    const QString page = QStringLiteral(
        "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Sign in</title>"
        "<style>body{font-family:sans-serif;margin:3em auto;max-width:32em}"
        "input,button{font-size:1em;padding:.4em;margin:.3em 0}input{width:100%}"
        ".error{color:#b00}</style></head><body>"
        "<h1>Sign in</h1><p>Stand-in identity provider for development.</p>"
        "<form method=\"post\" action=\"%1\">"
        "<input type=\"hidden\" name=\"tx\" value=\"%2\">"
        "<label for=\"signInName\">E-mail address</label>"
        "<input id=\"signInName\" name=\"signInName\" type=\"email\" autocomplete=\"username\" "
        "autofocus required>"
        "<button id=\"next\" type=\"submit\">Sign in</button></form>"
        "<p class=\"error\">%3</p><h2>Demo users</h2><ul>%4</ul></body></html>");
    // Every inserted value is HTML-escaped except the user list, whose parts were escaped as it
    // was built.
    return HttpResponse::html(200,
                              page.arg(QLatin1String(AuthorizationPath),
                                       transactionId.toHtmlEscaped(), message.toHtmlEscaped(),
                                       users)
                                  .toUtf8());
}
