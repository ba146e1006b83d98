
#include "RsaSigningKey.h"
#include "ScriptedHttpServer.h"
#include "StandInIdentityProvider.h"
#include "TestLog.h"
#include "TestMain.h"
#include "TestTime.h"
#include "session/HttpRequestReader.h"
#include "session/JsonWebToken.h"
#include "session/OpenIdConnect.h"
#include "session/Rs256Verifier.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUrlQuery>

namespace {

// Fixed PKCE code verifier: authorizeUrl sends its S256 challenge, and token requests send the
// verifier back so the token endpoint can match the two.
const QString Verifier = QStringLiteral("verifier-0123456789-0123456789-0123456789-abcdef");
// The demo user's sign-in name in the exact form the provider's answers are compared with;
// signInRunOverLoopback types it in mixed case instead.
const QString Nurse = QStringLiteral("nurse@demo.ostrel.test");

// Builds the S256 challenge: the SHA-256 digest of the verifier's Latin-1 bytes, base64url encoded
// by the same helper the session code uses.
QString challengeOf(const QString &verifier)
{
    return QString::fromLatin1(JsonWebToken::encodeBase64Url(
        QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256)));
}

// The parts of an HTTP reply the tests look at. Status stays 0 when the reply carried no HTTP
// status, for example after a timeout, so a comparison then fails instead of passing.
struct Answer
{
    int status = 0;
    QByteArray location;
    QByteArray body;

    // A body that is not a JSON object gives an empty object, so value lookups return empty
    // strings rather than failing here.
    QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
    // Reads the query of the Location header, where a redirect from the provider carries code,
    // state or error.
    QUrlQuery locationQuery() const { return QUrlQuery(QUrl::fromEncoded(location)); }
};

// A minimal user agent: one request, no redirects followed, answer awaited.
class Agent
{
public:
    // Plain GET with no body; the form content type is still set, because send builds every
    // request the same way.
    Answer get(const QUrl &url) { return send(url, {}, false); }
    Answer post(const QUrl &url, const QByteArray &form) { return send(url, form, true); }

private:
    // Builds one request, sends it, and waits for it to finish. Redirects are handled manually, so
    // a 302 reaches the test with its Location intact instead of being followed.
    Answer send(const QUrl &url, const QByteArray &form, bool isPost)
    {
        QNetworkRequest request(url);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             QNetworkRequest::ManualRedirectPolicy);
        request.setHeader(QNetworkRequest::ContentTypeHeader,
                          QByteArray("application/x-www-form-urlencoded"));
        QNetworkReply *reply = isPost ? m_manager.post(request, form) : m_manager.get(request);
        // The spy is attached before the finished check, so a finish that arrives during the wait
        // is counted; a reply that has already finished skips the wait.
        QSignalSpy finished(reply, &QNetworkReply::finished);
        if (!reply->isFinished())
            finished.wait(5000);
        Answer answer;
        answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        answer.location = reply->rawHeader("Location");
        answer.body = reply->readAll();
        // Deletion is deferred to the event loop, so the reply is not destroyed while Qt may still
        // be delivering its signals.
        reply->deleteLater();
        return answer;
    }

    // One manager is reused for every request of the fixture's agent.
    QNetworkAccessManager m_manager;
};

// Percent-encodes each name and value and joins them as name=value with '&', keeping the given
// order and any duplicate names. For example {{"a","x y"},{"b","1"}} gives "a=x%20y&b=1". A null
// value is still sent, as "name=".
QByteArray form(const QList<QPair<QString, QString>> &items)
{
    QByteArray result;
    for (const auto &item : items) {
        if (!result.isEmpty())
            result += '&';
        result += QUrl::toPercentEncoding(item.first) + '=' + QUrl::toPercentEncoding(item.second);
    }
    return result;
}

// Takes the value of the sign-in page's hidden tx field from the first match only. The regex
// expects name before value, both in double quotes; when nothing matches it returns an empty
// string, and the following post then carries an empty tx.
QString hiddenTransaction(const QByteArray &page)
{
    static const QRegularExpression tx(QStringLiteral("name=\"tx\" value=\"([^\"]+)\""));
    return tx.match(QString::fromUtf8(page)).captured(1);
}

} // namespace

// Each test slot runs between init and cleanup, so no test sees tokens, sessions or clock changes
// left over from another.
class TestStandInIdentityProvider : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void signInRunOverLoopback();
    // Data functions supply named rows; QTest runs the matching slot once per row and hands the
    // values over through QFETCH.
    void refreshAfterARestart_data();
    void refreshAfterARestart();
    void authorizationRequests_data();
    void authorizationRequests();
    void unknownSignInNameStaysOnThePage();
    void tokenRequests_data();
    void tokenRequests();
    void refreshRotatesAndEndSessionRevokes();
    void accessTokensExpire();
    void malformedAndUnknownRequests_data();
    void malformedAndUnknownRequests();
    void startFailsWhenThePortIsTaken();
    void keyAndRefreshTokensOutliveARestart();
    void unreadableKeptStateStopsTheStart_data();
    void unreadableKeptStateStopsTheStart();

private:
    // A provider like the fixture's whose state is kept in folder; not started.
    std::unique_ptr<StandInIdentityProvider> keepingProvider(const QString &folder);
    // Points the OpenIdConnect client at the running provider's endpoints and at the fixture's
    // redirect URL, so the client's own checks run against this provider.
    OpenIdConnect::Configuration clientConfiguration() const;
    // Starts from a valid PKCE code request. Each change with a null value removes that parameter;
    // any other value replaces it or adds it.
    QUrl authorizeUrl(const QList<QPair<QString, QString>> &changes = {}) const;
    // Signs in as the user and returns the code of the redirect.
    QString signIn(const QString &user);

    // Recreated in every init; the clock lambda it holds captures this test object.
    std::unique_ptr<StandInIdentityProvider> m_provider;
    // Registered with the provider as its only redirect URI, on a port that ScriptedHttpServer
    // reported free.
    QUrl m_redirect;
    // The time the provider's clock returns. It stays fixed unless a test moves it forward to age
    // codes or tokens.
    QDateTime m_now;
    // Shared across tests; it keeps no state between requests other than its network manager.
    Agent m_agent;
};

void TestStandInIdentityProvider::initTestCase()
{
    // Set up once for the whole run; init only clears the log.
    TestLog::initialize();
}

void TestStandInIdentityProvider::init()
{
    TestLog::clear();
    // Read once per test. The clock lambda returns this stored value, so time does not pass on its
    // own during a test.
    m_now = QDateTime::currentDateTimeUtc();
    // Written like the shipped redirect URL: the loopback name, no path.
    m_redirect = QUrl(QStringLiteral("http://localhost:%1").arg(ScriptedHttpServer::freePort()));
    // A new provider for each test; the previous one was destroyed in cleanup, which freed its
    // port.
    m_provider = std::make_unique<StandInIdentityProvider>();
    m_provider->setRedirectUris({m_redirect});
    // The lambda reads m_now through this, so a test can move the provider's time simply by
    // assigning m_now.
    m_provider->setClock([this] { return m_now; });
    // Started with port 0. The tests always read the port and endpoint URLs back from the provider
    // instead of assuming one.
    QVERIFY(m_provider->start(0));
}

void TestStandInIdentityProvider::cleanup()
{
    // Destroys the provider before the test object moves on, which stops its server and ends the
    // clock lambda's use of this.
    m_provider.reset();
}

QUrl TestStandInIdentityProvider::authorizeUrl(const QList<QPair<QString, QString>> &changes) const
{
    // QMap keeps its keys sorted, so the query lists the parameters alphabetically; the order
    // makes no difference to a query parser.
    QMap<QString, QString> items{{"response_type", "code"},
                                 {"client_id", StandInIdentityProvider::DefaultClientId},
                                 {"redirect_uri", m_redirect.toString()},
                                 {"scope", "openid offline_access"},
                                 {"state", "state-1"},
                                 {"nonce", "nonce-1"},
                                 {"code_challenge", challengeOf(Verifier)},
                                 {"code_challenge_method", "S256"}};
    for (const auto &change : changes) {
        // QString() is null and removes the item, while an empty literal such as "" is not null
        // and would be sent as an empty value. For example, {"code_challenge", QString()} drops
        // the challenge entirely.
        if (change.second.isNull())
            items.remove(change.first);
        else
            items.insert(change.first, change.second);
    }
    QList<QPair<QString, QString>> list;
    for (auto it = items.cbegin(); it != items.cend(); ++it)
        list.append({it.key(), it.value()});
    QUrl url = m_provider->authorizationEndpoint();
    // form has already percent-encoded every part, so the string is set as it stands.
    url.setQuery(QString::fromLatin1(form(list)));
    return url;
}

QString TestStandInIdentityProvider::signIn(const QString &user)
{
    // Uses the default authorize URL, so the code returned is bound to Verifier's challenge,
    // m_redirect and nonce-1. The result is empty when the post does not redirect with a code.
    const Answer page = m_agent.get(authorizeUrl());
    const Answer redirect
        = m_agent.post(m_provider->authorizationEndpoint(),
                       form({{"tx", hiddenTransaction(page.body)}, {"signInName", user}}));
    return redirect.locationQuery().queryItemValue("code");
}

OpenIdConnect::Configuration TestStandInIdentityProvider::clientConfiguration() const
{
    // Every endpoint is read from the running provider, so the client follows whatever port start
    // picked.
    OpenIdConnect::Configuration configuration;
    configuration.authorizationEndpoint = m_provider->authorizationEndpoint();
    configuration.tokenEndpoint = m_provider->tokenEndpoint();
    configuration.jwksUrl = m_provider->jwksUrl();
    configuration.endSessionEndpoint = m_provider->endSessionEndpoint();
    configuration.redirectUrl = m_redirect;
    configuration.clientId = m_provider->clientId();
    configuration.issuer = m_provider->issuer();
    return configuration;
}

// Runs the whole flow through the real client: page, form post, redirect to the client's listener,
// refresh, and end-session.
void TestStandInIdentityProvider::signInRunOverLoopback()
{
    OpenIdConnect oidc(clientConfiguration());
    QSignalSpy starts(&oidc, &OpenIdConnect::startAuthorization);
    QSignalSpy logins(&oidc, &OpenIdConnect::successfulLogin);
    QSignalSpy errors(&oidc, &OpenIdConnect::errorOccurred);
    QSignalSpy refreshTokens(&oidc, &OpenIdConnect::refreshTokenRecievedSignal);

    // The page, as the web view would show it.
    oidc.grant();
    // grant announces the authorization URL through startAuthorization; here the agent fetches
    // that URL in place of a web view.
    QCOMPARE(starts.count(), 1);
    const Answer page = m_agent.get(starts.at(0).at(0).toUrl());
    QCOMPARE(page.status, 200);
    QVERIFY(page.body.contains("id=\"signInName\""));
    QVERIFY(page.body.contains("<button"));

    // Typing the name and pressing the button; then following the redirect to the listener.
    const Answer redirect = m_agent.post(
        m_provider->authorizationEndpoint(),
        form({{"tx", hiddenTransaction(page.body)}, {"signInName", "Nurse@Demo.Ostrel.test"}}));
    // The sign-in name was typed in mixed case; the later checks expect the login to report it in
    // the lower-case form held in Nurse.
    QCOMPARE(redirect.status, 302);
    const QUrl target = QUrl::fromEncoded(redirect.location);
    // The client has to recognise the Location as its own redirect URL, otherwise following it
    // would not complete the login.
    QVERIFY(oidc.isRedirectUrl(target));
    // Following the redirect reaches the client's loopback listener on m_redirect's port; it
    // answers 200, and the login then finishes asynchronously.
    QCOMPARE(m_agent.get(target).status, 200);

    // Waits for either outcome, so an error ends the wait early instead of running into the
    // timeout; the next line then requires that it was a login.
    QTRY_COMPARE_WITH_TIMEOUT(logins.count() + errors.count(), 1, TestTime::guard(5000));
    QCOMPARE(logins.count(), 1);
    const auto reply = logins.at(0).at(0).value<UserLoginReply>();
    QCOMPARE(reply.UserName, Nurse);
    // Role 9 matches the ul_role claim "9" that tokenRequests checks in the identity token.
    QCOMPARE(reply.Role, 9);
    QCOMPARE(reply.FirstName, QStringLiteral("Nele"));
    QCOMPARE(reply.LastName, QStringLiteral("Nachtweg"));
    // The stand-in server will recognise the access token.
    const auto user = m_provider->userForAccessToken(oidc.token());
    // A null result would mean the provider did not record the access token it issued.
    QVERIFY(user);
    QCOMPARE(user->email, Nurse);
    QCOMPARE(refreshTokens.count(), 1);
    // The refresh token announced by the signal is the same one the client kept.
    QCOMPARE(refreshTokens.at(0).at(0).toString(), oidc.refreshToken());

    // Refresh: new tokens through the same checks.
    const QString firstAccessToken = oidc.token();
    // Goes back to the token endpoint with the stored refresh token and must pass the same login
    // checks again.
    oidc.refresh();
    QTRY_COMPARE_WITH_TIMEOUT(logins.count() + errors.count(), 2, TestTime::guard(5000));
    QCOMPARE(logins.count(), 2);
    // A refresh must issue a different access token, not return the old one.
    QVERIFY(oidc.token() != firstAccessToken);
    QCOMPARE(refreshTokens.count(), 2);

    // End-session: the provider forgets the session and its tokens.
    oidc.logout();
    // Logout completes asynchronously, so the check retries until the provider refuses the current
    // access token.
    QTRY_VERIFY(!m_provider->userForAccessToken(oidc.token()));
    // The access token issued before the refresh is refused as well once the session has ended.
    QVERIFY(!m_provider->userForAccessToken(firstAccessToken));
    QCOMPARE(errors.count(), 0);
}

void TestStandInIdentityProvider::refreshAfterARestart_data()
{
    // Whether the provider puts the sign-in's nonce into identity tokens issued by a refresh.
    QTest::addColumn<bool>("repeatNonce");
    QTest::newRow("refreshed tokens without nonce") << false;
    QTest::newRow("refreshed tokens repeat the sign-in's nonce") << true;
}

// The stored refresh token must log in again after a restart, which forgot the sign-in's nonce.
void TestStandInIdentityProvider::refreshAfterARestart()
{
    QFETCH(bool, repeatNonce);
    m_provider->setRepeatNonceOnRefresh(repeatNonce);

    // Declared outside the block so the refresh token outlives the first client, which is
    // destroyed when the block ends.
    QString storedRefreshToken;
    {
        OpenIdConnect first(clientConfiguration());
        QSignalSpy starts(&first, &OpenIdConnect::startAuthorization);
        QSignalSpy logins(&first, &OpenIdConnect::successfulLogin);
        first.grant();
        QCOMPARE(starts.count(), 1);
        const Answer page = m_agent.get(starts.at(0).at(0).toUrl());
        const Answer redirect
            = m_agent.post(m_provider->authorizationEndpoint(),
                           form({{"tx", hiddenTransaction(page.body)}, {"signInName", Nurse}}));
        // The redirect is handed to the client directly instead of through its listener; true
        // means the client accepted it.
        QVERIFY(first.handleRedirect(QUrl::fromEncoded(redirect.location)));
        QTRY_COMPARE_WITH_TIMEOUT(logins.count(), 1, TestTime::guard(5000));
        storedRefreshToken = first.refreshToken();
    }

    // A new client that has only the refresh token and no memory of the sign-in's nonce; its
    // refresh must succeed for both rows.
    OpenIdConnect restarted(clientConfiguration());
    QSignalSpy logins(&restarted, &OpenIdConnect::successfulLogin);
    QSignalSpy errors(&restarted, &OpenIdConnect::errorOccurred);
    // The refresh token is set by hand, as an application would restore it from its own storage.
    restarted.setRefreshToken(storedRefreshToken);
    restarted.refresh();
    QTRY_COMPARE_WITH_TIMEOUT(logins.count() + errors.count(), 1, TestTime::guard(5000));
    QCOMPARE(logins.count(), 1);
    QCOMPARE(logins.at(0).at(0).value<UserLoginReply>().UserName, Nurse);
}

void TestStandInIdentityProvider::authorizationRequests_data()
{
    using Changes = QList<QPair<QString, QString>>;
    QTest::addColumn<Changes>("changes");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("error");

    // Problems with the client or the redirect URI give a 400 page and no redirect, since the
    // target cannot be trusted. Every other error goes back to the redirect URI with an error code
    // and the state.
    QTest::newRow("valid") << Changes{} << 200 << "";
    QTest::newRow("unknown client") << Changes{{"client_id", "other"}} << 400 << "";
    QTest::newRow("redirect URI with a longer path")
        << Changes{{"redirect_uri", "{redirect}evil"}} << 400 << "";
    QTest::newRow("redirect URI on another port")
        << Changes{{"redirect_uri", "http://127.0.0.1:1/"}} << 400 << "";
    QTest::newRow("no code challenge")
        << Changes{{"code_challenge", QString()}} << 302 << "invalid_request";
    QTest::newRow("plain challenge method")
        << Changes{{"code_challenge_method", "plain"}} << 302 << "invalid_request";
    QTest::newRow("implicit flow")
        << Changes{{"response_type", "token"}} << 302 << "unsupported_response_type";
    QTest::newRow("no openid scope") << Changes{{"scope", "profile"}} << 302 << "invalid_scope";
}

void TestStandInIdentityProvider::authorizationRequests()
{
    using Changes = QList<QPair<QString, QString>>;
    QFETCH(Changes, changes);
    QFETCH(int, status);
    QFETCH(QString, error);

    // changes is the test's own copy, so replacing the placeholder here does not alter the data
    // rows.
    for (auto &change : changes)
        change.second.replace(QLatin1String("{redirect}"), m_redirect.toString());
    const Answer answer = m_agent.get(authorizeUrl(changes));
    QCOMPARE(answer.status, status);
    if (status == 302) {
        // An error redirect must go to the registered URI and nowhere else.
        QVERIFY(answer.location.startsWith(m_redirect.toEncoded()));
        QCOMPARE(answer.locationQuery().queryItemValue("error"), error);
        QCOMPARE(answer.locationQuery().queryItemValue("state"), QStringLiteral("state-1"));
    } else {
        QVERIFY(answer.location.isEmpty());
        // Only the valid request shows the sign-in form; a 400 page must not offer it.
        QCOMPARE(answer.body.contains("signInName"), status == 200);
    }
}

void TestStandInIdentityProvider::unknownSignInNameStaysOnThePage()
{
    const Answer page = m_agent.get(authorizeUrl());
    const QString tx = hiddenTransaction(page.body);
    const Answer again = m_agent.post(m_provider->authorizationEndpoint(),
                                      form({{"tx", tx}, {"signInName", "<b>nobody</b>@x.test"}}));
    // An unknown name keeps the user on the page with 200 and a message instead of redirecting
    // with an error.
    QCOMPARE(again.status, 200);
    QVERIFY(again.body.contains("There is no demo user"));
    // The tags from the submitted name must not appear in the page as raw markup.
    QVERIFY(!again.body.contains("<b>nobody"));
    // The same tx is used again: the failed attempt must not have spent the transaction.
    const Answer done = m_agent.post(m_provider->authorizationEndpoint(),
                                     form({{"tx", tx}, {"signInName", Nurse}}));
    QCOMPARE(done.status, 302);
    // A known name on that same transaction now completes with a code and the original state.
    QVERIFY(!done.locationQuery().queryItemValue("code").isEmpty());
    QCOMPARE(done.locationQuery().queryItemValue("state"), QStringLiteral("state-1"));
}

void TestStandInIdentityProvider::tokenRequests_data()
{
    QTest::addColumn<QString>("variant");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("error");

    QTest::newRow("valid") << "valid" << 200 << "";
    QTest::newRow("wrong verifier") << "wrong verifier" << 400 << "invalid_grant";
    QTest::newRow("no verifier") << "no verifier" << 400 << "invalid_grant";
    QTest::newRow("other redirect URI") << "other redirect" << 400 << "invalid_grant";
    // A wrong client_id is a client authentication failure, 401, while the other faults in the
    // request are 400.
    QTest::newRow("other client") << "other client" << 401 << "invalid_client";
    QTest::newRow("code used twice") << "twice" << 400 << "invalid_grant";
    QTest::newRow("code too old") << "too old" << 400 << "invalid_grant";
    QTest::newRow("unknown grant type") << "grant type" << 400 << "unsupported_grant_type";
    QTest::newRow("parameter given twice") << "duplicate" << 400 << "invalid_request";
}

void TestStandInIdentityProvider::tokenRequests()
{
    QFETCH(QString, variant);
    QFETCH(int, status);
    QFETCH(QString, error);

    // Gets a fresh code for every row; each row then changes at most one thing in a valid
    // exchange.
    const QString code = signIn(Nurse);
    QVERIFY(!code.isEmpty());
    QList<QPair<QString, QString>> items{{"grant_type", "authorization_code"},
                                         {"code", code},
                                         {"redirect_uri", m_redirect.toString()},
                                         {"client_id", StandInIdentityProvider::DefaultClientId},
                                         {"code_verifier", Verifier}};
    // Replaces the value of every item with that name. A null value is still sent, as an empty
    // parameter, so "no verifier" posts code_verifier with nothing after the '='.
    const auto set = [&items](const QString &name, const QString &value) {
        for (auto &item : items) {
            if (item.first == name)
                item.second = value;
        }
    };
    if (variant == "wrong verifier")
        set("code_verifier", Verifier + "x");
    else if (variant == "no verifier")
        set("code_verifier", QString());
    else if (variant == "other redirect")
        set("redirect_uri", m_redirect.toString() + "x");
    else if (variant == "other client")
        set("client_id", "other");
    else if (variant == "twice")
        m_agent.post(m_provider->tokenEndpoint(), form(items));
    else if (variant == "too old")
        m_now = m_now.addSecs(120);
    else if (variant == "grant type")
        set("grant_type", "password");
    else if (variant == "duplicate")
        items.append(qMakePair(QStringLiteral("code"), QStringLiteral("other")));

    const Answer answer = m_agent.post(m_provider->tokenEndpoint(), form(items));
    QCOMPARE(answer.status, status);
    const QJsonObject json = answer.json();
    // A successful answer has no error key, so this reads an empty string and matches the empty
    // expected error.
    QCOMPARE(json.value("error").toString(), error);
    if (status != 200) {
        QVERIFY(!json.contains("access_token"));
        return;
    }

    // The identity token carries the claims the application reads, signed by the published key.
    const JsonWebToken token = JsonWebToken::parse(json.value("id_token").toString().toLatin1());
    // A missing or malformed id_token fails here, before any claim is read.
    QVERIFY(token.isWellFormed());
    QCOMPARE(token.header().value("alg").toString(), QStringLiteral("RS256"));
    QCOMPARE(token.header().value("typ").toString(), QStringLiteral("JWT"));
    QCOMPARE(token.header().value("kid").toString(), m_provider->keyId());
    const QJsonObject claims = token.payload();
    QCOMPARE(claims.value("iss").toString(), m_provider->issuer());
    QCOMPARE(claims.value("aud").toString(), m_provider->clientId());
    // The nonce sent in authorizeUrl must come back unchanged.
    QCOMPARE(claims.value("nonce").toString(), QStringLiteral("nonce-1"));
    QCOMPARE(claims.value("email").toString(), Nurse);
    // The role is expected as a string claim, not as a number.
    QCOMPARE(claims.value("ul_role").toString(), QStringLiteral("9"));
    // The identity token must be valid for exactly 3600 s from when it was issued.
    QCOMPARE(claims.value("exp").toDouble() - claims.value("iat").toDouble(), 3600.0);

    // The key set is fetched over HTTP, the same way a client would get it.
    const Answer keys = m_agent.get(m_provider->jwksUrl());
    const QJsonArray keySet = keys.json().value("keys").toArray();
    QCOMPARE(keySet.size(), 1);
    const QJsonObject key = keySet.at(0).toObject();
    QCOMPARE(key.value("kid").toString(), m_provider->keyId());
    // Rebuilds the public key from the key set's base64url modulus n and exponent e.
    const Rs256Verifier verifier(
        JsonWebToken::decodeBase64Url(key.value("n").toString().toLatin1()),
        JsonWebToken::decodeBase64Url(key.value("e").toString().toLatin1()));
    // The published key must be 2048 bits.
    QCOMPARE(verifier.keyBits(), 2048);
    QVERIFY(verifier.verify(token.headerPart(), token.payloadPart(), token.signature()));
    // The access token from the same answer must map back to the signed-in user.
    QCOMPARE(m_provider->userForAccessToken(json.value("access_token").toString())->email, Nurse);
}

void TestStandInIdentityProvider::refreshRotatesAndEndSessionRevokes()
{
    const QString code = signIn(Nurse);
    const QJsonObject first = m_agent
                                  .post(m_provider->tokenEndpoint(),
                                        form({{"grant_type", "authorization_code"},
                                              {"code", code},
                                              {"redirect_uri", m_redirect.toString()},
                                              {"client_id", m_provider->clientId()},
                                              {"code_verifier", Verifier}}))
                                  .json();
    // A refresh grant sends only the refresh token and the client id: no verifier and no redirect
    // URI.
    const auto refresh = [this](const QString &refreshToken) {
        return m_agent.post(m_provider->tokenEndpoint(),
                            form({{"grant_type", "refresh_token"},
                                  {"refresh_token", refreshToken},
                                  {"client_id", m_provider->clientId()}}));
    };
    const Answer second = refresh(first.value("refresh_token").toString());
    QCOMPARE(second.status, 200);
    const JsonWebToken refreshed
        = JsonWebToken::parse(second.json().value("id_token").toString().toLatin1());
    // With the default setting, an identity token issued by a refresh carries no nonce.
    QVERIFY(!refreshed.payload().contains("nonce"));
    // The spent refresh token is refused.
    QCOMPARE(refresh(first.value("refresh_token").toString()).status, 400);

    // A hint signed by another key ends nothing.
    RsaSigningKey forger;
    // Same header, including the kid, and same payload; only the signature comes from a fresh key.
    const QByteArray forged = forger.signCompact(refreshed.header(), refreshed.payload());
    QUrl logout = m_provider->endSessionEndpoint();
    logout.setQuery(QString::fromLatin1(form({{"id_token_hint", QString::fromLatin1(forged)}})));
    // The forged hint still gets a 200 page, but no session ends: the access token below stays
    // valid.
    QCOMPARE(m_agent.get(logout).status, 200);
    const QString access = second.json().value("access_token").toString();
    QVERIFY(m_provider->userForAccessToken(access));

    // Counts sessionEnded only from here, so the forged hint above cannot be counted.
    QSignalSpy ended(m_provider.get(), &StandInIdentityProvider::sessionEnded);
    logout.setQuery(
        QString::fromLatin1(form({{"id_token_hint", second.json().value("id_token").toString()},
                                  {"post_logout_redirect_uri", m_redirect.toString()}})));
    const Answer out = m_agent.get(logout);
    // A valid hint together with the registered post-logout URI redirects to exactly that URI.
    QCOMPARE(out.status, 302);
    QCOMPARE(QUrl::fromEncoded(out.location), m_redirect);
    QCOMPARE(ended.count(), 1);
    // Ending the session revokes its current and earlier access tokens and its rotated refresh
    // token.
    QVERIFY(!m_provider->userForAccessToken(access));
    QVERIFY(!m_provider->userForAccessToken(first.value("access_token").toString()));
    QCOMPARE(refresh(second.json().value("refresh_token").toString()).status, 400);
}

void TestStandInIdentityProvider::accessTokensExpire()
{
    // Access tokens are set to live 60 s; moving the clock by 61 s below puts the token 1 s past
    // its end.
    m_provider->setTokenLifetime(60);
    const QString code = signIn(Nurse);
    const QString access = m_agent
                               .post(m_provider->tokenEndpoint(),
                                     form({{"grant_type", "authorization_code"},
                                           {"code", code},
                                           {"redirect_uri", m_redirect.toString()},
                                           {"client_id", m_provider->clientId()},
                                           {"code_verifier", Verifier}}))
                               .json()
                               .value("access_token")
                               .toString();
    QVERIFY(m_provider->userForAccessToken(access));
    m_now = m_now.addSecs(61);
    QVERIFY(!m_provider->userForAccessToken(access));
    // An empty token and a token that was never issued are both refused.
    QVERIFY(!m_provider->userForAccessToken(QString()));
    QVERIFY(!m_provider->userForAccessToken(QStringLiteral("made-up")));
}

void TestStandInIdentityProvider::malformedAndUnknownRequests_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("statusLine");

    // Raw bytes over a socket, because QNetworkAccessManager would only ever send well-formed
    // requests.
    QTest::newRow("garbage") << QByteArray("HELLO\r\n\r\n") << QByteArray("HTTP/1.1 400");
    QTest::newRow("unknown path") << QByteArray("GET /admin HTTP/1.1\r\n\r\n")
                                  << QByteArray("HTTP/1.1 404");
    QTest::newRow("token endpoint by GET")
        << QByteArray("GET /token HTTP/1.1\r\n\r\n") << QByteArray("HTTP/1.1 405");
    // The header announces 99999999 body bytes but none are sent; the test expects a 413 based on
    // the header alone.
    QTest::newRow("huge body") << QByteArray(
        "POST /token HTTP/1.1\r\nContent-Length: 99999999\r\n\r\n")
                               << QByteArray("HTTP/1.1 413");
}

void TestStandInIdentityProvider::malformedAndUnknownRequests()
{
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, statusLine);

    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, m_provider->port());
    QVERIFY(socket.waitForConnected(2000));
    socket.write(request);
    QByteArray answer;
    // Keeps appending whatever the socket has read and retries until the blank line that ends the
    // reply head arrives.
    QTRY_VERIFY((answer += socket.readAll()).contains("\r\n\r\n"));
    // On failure the received bytes are printed as the message.
    QVERIFY2(answer.startsWith(statusLine), answer.constData());
}

void TestStandInIdentityProvider::startFailsWhenThePortIsTaken()
{
    // An unconfigured provider that tries to start on the fixture provider's port, which is
    // already in use.
    StandInIdentityProvider second;
    QVERIFY(!second.start(m_provider->port()));
    QVERIFY(!second.errorString().isEmpty());
    QVERIFY(!second.isRunning());
}

std::unique_ptr<StandInIdentityProvider>
TestStandInIdentityProvider::keepingProvider(const QString &folder)
{
    // Configured like the provider in init, plus a data folder; the caller decides when to start
    // it.
    auto provider = std::make_unique<StandInIdentityProvider>();
    provider->setRedirectUris({m_redirect});
    provider->setClock([this] { return m_now; });
    provider->setDataFolder(folder);
    return provider;
}

// A restart of the stand-in (with the application) must sign the last user in again from the
// refresh token the application stored.
void TestStandInIdentityProvider::keyAndRefreshTokensOutliveARestart()
{
    // The temporary root is removed when the test ends; the idp folder inside it is not created
    // here, so the provider must create it.
    const QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("idp"));
    const QString keyFile = folder + '/' + StandInIdentityProvider::KeyFileName;
    const QString tokensFile = folder + '/' + StandInIdentityProvider::RefreshTokensFileName;
    const auto refresh = [this](const QString &refreshToken) {
        return m_agent.post(m_provider->tokenEndpoint(),
                            form({{"grant_type", "refresh_token"},
                                  {"refresh_token", refreshToken},
                                  {"client_id", m_provider->clientId()}}));
    };

    // The fixture's provider is replaced: the new one is built first and the old one destroyed on
    // assignment, before this one starts.
    m_provider = keepingProvider(folder);
    QVERIFY(m_provider->start(0));
    const QJsonObject first = m_agent
                                  .post(m_provider->tokenEndpoint(),
                                        form({{"grant_type", "authorization_code"},
                                              {"code", signIn(Nurse)},
                                              {"redirect_uri", m_redirect.toString()},
                                              {"client_id", m_provider->clientId()},
                                              {"code_verifier", Verifier}}))
                                  .json();
    const QString firstRefreshToken = first.value("refresh_token").toString();
    QVERIFY(!firstRefreshToken.isEmpty());
    const QString keyId = m_provider->keyId();
    const QJsonObject keySet = m_agent.get(m_provider->jwksUrl()).json();
    QCOMPARE(keySet.value("keys").toArray().at(0).toObject().value("kid").toString(), keyId);
    // The folder must be readable only by its owner, and both kept files only readable and
    // writable by their owner.
    QCOMPARE(TestEnvironment::modeOf(folder), 0700);
    QCOMPARE(TestEnvironment::modeOf(keyFile), 0600);
    QCOMPARE(TestEnvironment::modeOf(tokensFile), 0600);
    QFile kept(tokensFile);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    // The kept token file must not contain the refresh token as it was handed out.
    QVERIFY(!kept.readAll().contains(firstRefreshToken.toUtf8()));

    // Started again over the same folder.
    m_provider = keepingProvider(folder);
    // The second start reads the key and the tokens the first one left in the folder.
    QVERIFY(m_provider->start(0));
    QCOMPARE(m_provider->keyId(), keyId);
    // The published key set is identical, so tokens signed before the restart can still be
    // verified.
    QCOMPARE(m_agent.get(m_provider->jwksUrl()).json(), keySet);
    // The refresh token from before the restart is honoured once.
    const Answer second = refresh(firstRefreshToken);
    QCOMPARE(second.status, 200);
    const QString secondRefreshToken = second.json().value("refresh_token").toString();
    QCOMPARE(m_provider->userForAccessToken(second.json().value("access_token").toString())->email,
             Nurse);
    const QJsonObject key = keySet.value("keys").toArray().at(0).toObject();
    const Rs256Verifier verifier(
        JsonWebToken::decodeBase64Url(key.value("n").toString().toLatin1()),
        JsonWebToken::decodeBase64Url(key.value("e").toString().toLatin1()));
    const JsonWebToken idToken
        = JsonWebToken::parse(second.json().value("id_token").toString().toLatin1());
    // The identity token issued after the restart verifies with the key published before it.
    QVERIFY(verifier.verify(idToken.headerPart(), idToken.payloadPart(), idToken.signature()));

    // The rotation is kept too: the spent token stays spent, its successor is honoured.
    m_provider = keepingProvider(folder);
    QVERIFY(m_provider->start(0));
    // The rotation done by the second instance was kept: the spent token is refused after the next
    // restart, and its successor is accepted.
    QCOMPARE(refresh(firstRefreshToken).status, 400);
    QCOMPARE(refresh(secondRefreshToken).status, 200);
    QCOMPARE(TestEnvironment::modeOf(folder), 0700);
    QCOMPARE(TestEnvironment::modeOf(keyFile), 0600);
    QCOMPARE(TestEnvironment::modeOf(tokensFile), 0600);
}

void TestStandInIdentityProvider::unreadableKeptStateStopsTheStart_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("contents");

    // Each row writes one file into an otherwise empty folder before the provider starts.
    QTest::newRow("key not PEM") << StandInIdentityProvider::KeyFileName << QByteArray("garbage");
    QTest::newRow("key too short")
        << StandInIdentityProvider::KeyFileName << RsaSigningKey(1024).privateKeyPem();
    QTest::newRow("tokens not JSON")
        << StandInIdentityProvider::RefreshTokensFileName << QByteArray("{\"refreshTokens\":");
    // Parseable JSON whose entry has a digest, an email and an expiry but no session field.
    QTest::newRow("token without session")
        << StandInIdentityProvider::RefreshTokensFileName
        << QByteArray("{\"refreshTokens\":[{\"digest\":\"d\",\"email\":\"e\","
                      "\"expiresAt\":\"2030-01-01T00:00:00.000Z\"}]}");
}

// Nothing kept is replaced on a guess: what it signed or issued would be lost for good.
void TestStandInIdentityProvider::unreadableKeptStateStopsTheStart()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, contents);

    const QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("idp"));
    // The folder is created first so the bad file can be written; the provider then finds it at
    // start.
    QVERIFY(QDir().mkpath(folder));
    QFile file(folder + '/' + fileName);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(contents);
    file.close();

    const auto provider = keepingProvider(folder);
    // start must fail instead of replacing the unreadable file with fresh state.
    QVERIFY(!provider->start(0));
    QVERIFY(!provider->isRunning());
    // The error must name the offending file so the problem can be found.
    QVERIFY2(provider->errorString().contains(file.fileName()),
             qPrintable(provider->errorString()));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file must be left byte for byte as it was written.
    QCOMPARE(file.readAll(), contents);
}

OSTREL_TEST_MAIN(TestStandInIdentityProvider)
#include "tst_standinidentityprovider.moc"
