/*
 * Tests OpenIdConnect's sign-in, refresh, redirect handling and logout against ScriptedHttpServer,
 * which answers /token, /keys and /logout with replies each case scripts and records every
 * request. Identity tokens are signed with test RSA keys, and a fixed clock (Now) makes validity
 * times deterministic. identityTokens builds one token per Case: it edits header and claims,
 * signs, may rebuild or re-sign the token, shapes the token and key-set replies, then drives
 * either grant plus authorizationCallback or a refresh, and checks one result signal and the log.
 * The remaining cases cover the authorization request, the redirect listener, URL matching,
 * refresh and logout.
 */
#include "ScriptedHttpServer.h"
#include "TestLog.h"
#include "TestMain.h"
#include "TestTime.h"

#include "RsaSigningKey.h"
#include "StandInIdentityProvider.h"
#include "core/FileSystem.h"
#include "core/Settings.h"
#include "session/HttpRequestReader.h"
#include "session/JsonWebToken.h"
#include "session/OpenIdConnect.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMessageAuthenticationCode>
#include <QNetworkAccessManager>
#include <QTcpSocket>
#include <QUrlQuery>

namespace {

// The instant the fixed clock returns; claims() measures iat, nbf and exp from it, so a valid
// token lasts one hour from Now.
const QDateTime Now = QDateTime::fromSecsSinceEpoch(1900000000, Qt::UTC);
// Must equal the iss claim; configurationFor sets it as the expected issuer, and WrongIssuer
// changes only the port.
const QString Issuer = QStringLiteral("http://127.0.0.1:8083");
// The expected audience: aud must be exactly this string, not an array holding it.
const QString ClientId = QStringLiteral("ostrel-test");
// Key id in each default header and on the published key; UnknownKid breaks the match.
const QString Kid = QStringLiteral("key-1");
// Far beyond any wait of these tests: a sign-in that must complete never ends by time-out on
// a loaded machine; the cases of the time-out end it by hand once the request waits.
constexpr int LongTimeout = 600000;
const int Wait = TestTime::guard(10000);

// One identityTokens row per value; each value names the one thing that differs from a valid
// token, key set, reply or callback.
enum class Case {
    Valid,
    ValidGrant,
    RoleAsNumber,
    RightKeySecond,
    TwoParts,
    AlgNone,
    AlgHs256,
    WrongSignature,
    TamperedPayload,
    WrongIssuer,
    WrongAudience,
    AudienceArray,
    Expired,
    NotYetValid,
    WrongNonce,
    MissingNonce,
    UnknownKid,
    KeysNotJson,
    KeysHttp500,
    KeysSlow,
    NoIdToken,
    NoAccessToken,
    NoEmail,
    TokenHttp400,
    TokenSlow,
    CallbackError,
    CallbackWrongState,
    CallbackWithoutCode,
    ExpiryFarBeyondRange,
    ExpiryPastLargestInteger,
    ExpiryLatest,
    ExpiryPastLatest,
    NotBeforeNearSmallestInteger,
    IssuedAtNegative,
    CriticalExtension,
    EmptyCriticalList,
    NoType,
    OtherType,
    TypeNotText,
    PaddedHeader,
    PaddedSignature,
    ExponentOne,
    ExponentEven,
    ExponentThree,
};

// These cases run the authorization-code flow because they need the nonce and state that grant()
// puts in the start URL; every other case uses refresh, where claims carry no nonce.
bool isGrantCase(Case c)
{
    return c == Case::ValidGrant || c == Case::WrongNonce || c == Case::MissingNonce
        || c == Case::CallbackError || c == Case::CallbackWrongState
        || c == Case::CallbackWithoutCode;
}

// Base64url of the compact JSON, the form of a token's header and payload parts.
QByteArray part(const QJsonObject &object)
{
    return JsonWebToken::encodeBase64Url(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QByteArray json(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// A valid RS256 header; the kid default matches the key published under Kid.
QJsonObject header(const QString &kid = Kid)
{
    return {{"alg", "RS256"}, {"typ", "JWT"}, {"kid", kid}};
}

// Valid claims for one hour from Now; the nonce is added only when non-empty, so refresh tokens
// carry none. ul_role is text here, and RoleAsNumber turns it into a number.
QJsonObject claims(const QString &nonce)
{
    QJsonObject payload{{"iss", Issuer},
                        {"aud", ClientId},
                        {"iat", Now.toSecsSinceEpoch()},
                        {"nbf", Now.toSecsSinceEpoch()},
                        {"exp", Now.toSecsSinceEpoch() + 3600},
                        {"email", "Nurse@Demo.test"},
                        {"ul_role", "9"},
                        {"given_name", "Nele"},
                        {"family_name", "Nachtweg"}};
    if (!nonce.isEmpty())
        payload.insert("nonce", nonce);
    return payload;
}

// Token-endpoint body with all four fields; successful cases expect access-1 and refresh-1 in the
// results, and no case may let them appear in the log.
QByteArray tokenResponse(const QByteArray &idToken)
{
    return json({{"access_token", "access-1"},
                 {"refresh_token", "refresh-1"},
                 {"token_type", "Bearer"},
                 {"id_token", QString::fromLatin1(idToken)}});
}

// What a signature made with the exponent 1 looks like: the padded digest itself
// (RSASSA-PKCS1-v1_5 with SHA-256), as long as the modulus. No private key is needed.
QByteArray exponentOneSignature(const QByteArray &signingInput, int modulusBytes)
{
    const QByteArray digestInfo = QByteArray::fromHex("3031300d060960864801650304020105000420")
        + QCryptographicHash::hash(signingInput, QCryptographicHash::Sha256);
    // The two leading bytes and the zero byte take 3 bytes besides digestInfo, so the filler makes
    // the result exactly modulusBytes long.
    return QByteArray::fromHex("0001")
        + QByteArray(modulusBytes - 3 - digestInfo.size(), char(0xff)) + '\0' + digestInfo;
}

QUrlQuery queryOf(const QUrl &url)
{
    return QUrlQuery(url);
}

} // namespace

// Lets Case serve as a QTest data column and travel through QVariant.
Q_DECLARE_METATYPE(Case)

class TestOpenIdConnect : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void identityTokens_data();
    void identityTokens();
    void authorizationRequestCarriesPkceNonceAndState();
    void redirectListener_data();
    void redirectListener();
    void redirectUrlMatching_data();
    void redirectUrlMatching();
    void listenerFailuresEndTheSignIn_data();
    void listenerFailuresEndTheSignIn();
    void refreshWorksAgainAfterAFailedRefresh();
    void refreshWithoutTokenDoesNothing();
    void logoutSendsHintWithoutAccessToken();
    void networkAccessIsBuiltOnFirstUse();
    void shippedConfigurationPointsAtTheStandIn();

private:
    OpenIdConnect::Configuration configurationFor(const ScriptedHttpServer &server) const;

    // Signs every valid token and is published under Kid.
    RsaSigningKey m_key;
    // Signs WrongSignature and fills the first place in RightKeySecond; never published under Kid.
    RsaSigningKey m_otherKey;
    // Key with public exponent 3, checked in initTestCase; ExponentThree expects a token signed
    // with it to be accepted.
    RsaSigningKey m_exponentThreeKey{RsaSigningKey::DefaultBits, 3};
};

void TestOpenIdConnect::initTestCase()
{
    // A failure here stops the whole class, since every case relies on these keys.
    TestLog::initialize();
    QVERIFY(m_key.isValid());
    QVERIFY(m_otherKey.isValid());
    QVERIFY(m_exponentThreeKey.isValid());
    QCOMPARE(m_exponentThreeKey.exponent(), QByteArray(1, 3));
}

void TestOpenIdConnect::init()
{
    // Each case starts with an empty log, so logText can only match its own run.
    TestLog::clear();
}

OpenIdConnect::Configuration
TestOpenIdConnect::configurationFor(const ScriptedHttpServer &server) const
{
    OpenIdConnect::Configuration configuration;
    configuration.authorizationEndpoint = server.url("/authorize");
    configuration.tokenEndpoint = server.url("/token");
    configuration.jwksUrl = server.url("/keys");
    configuration.endSessionEndpoint = server.url("/logout");
    // A local redirect on a port from freePort, so the listener grant() opens does not collide
    // with another case.
    configuration.redirectUrl
        = QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(ScriptedHttpServer::freePort()));
    configuration.clientId = ClientId;
    configuration.issuer = Issuer;
    return configuration;
}

void TestOpenIdConnect::identityTokens_data()
{
    QTest::addColumn<Case>("testCase");
    QTest::addColumn<bool>("succeeds");
    QTest::addColumn<QString>("logText");

    // succeeds means one successfulLogin is expected; logText is a substring looked for in the log
    // in either outcome.
    QTest::newRow("valid, refreshed") << Case::Valid << true << "ID Token is successfully verified";
    QTest::newRow("valid, signed in") << Case::ValidGrant << true << "successfully verified";
    QTest::newRow("role as a number gives role 0") << Case::RoleAsNumber << true << "verified";
    QTest::newRow("right key in second place") << Case::RightKeySecond << true << "verified";
    QTest::newRow("two parts") << Case::TwoParts << false << "Token has not three parts, but 2";
    QTest::newRow("alg none") << Case::AlgNone << false << "First validity check failed.";
    QTest::newRow("alg HS256") << Case::AlgHs256 << false
                               << "Parameters of the JWT are not correct -> invalid HS256 JWT ";
    QTest::newRow("wrong signature")
        << Case::WrongSignature << false << "The signature verification of the id token failed.";
    QTest::newRow("tampered payload")
        << Case::TamperedPayload << false << "The signature verification of the id token failed.";
    QTest::newRow("wrong issuer") << Case::WrongIssuer << false
                                  << "Parameters of the JWT are not correct -> invalid";
    QTest::newRow("wrong audience")
        << Case::WrongAudience << false << "Parameters of the JWT are not correct -> invalid";
    QTest::newRow("audience as array")
        << Case::AudienceArray << false << "Parameters of the JWT are not correct -> invalid";
    QTest::newRow("expired") << Case::Expired << false << "The JWT has expired.";
    QTest::newRow("not yet valid") << Case::NotYetValid << false << "The JWT is not valid yet.";
    QTest::newRow("wrong nonce") << Case::WrongNonce << false << "nonce of the JWT does not match";
    QTest::newRow("missing nonce") << Case::MissingNonce << false << "nonce of the JWT does not";
    QTest::newRow("unknown kid") << Case::UnknownKid << false
                                 << "Wrong key received. Token could not been verified.";
    QTest::newRow("key set not JSON") << Case::KeysNotJson << false
                                      << "WARN  OpenIdConnect::receivedKeys: Parsing the Keys Json "
                                         "was not possible. Error ";
    QTest::newRow("key set HTTP 500") << Case::KeysHttp500 << false << "(HTTP status 500)";
    QTest::newRow("key set too slow")
        << Case::KeysSlow << false << "Timeout in the authentication process.";
    QTest::newRow("no identity token on refresh")
        << Case::NoIdToken << false << "Token has not three parts, but 1";
    QTest::newRow("no access token")
        << Case::NoAccessToken << false << "the token response holds no access token";
    QTest::newRow("no user name") << Case::NoEmail << false
                                  << "The identity token holds no user name.";
    QTest::newRow("token endpoint HTTP 400")
        << Case::TokenHttp400 << false
        << "Authentification failed, error: HTTP status 400 (invalid_grant)";
    QTest::newRow("token endpoint too slow")
        << Case::TokenSlow << false << "Timeout in the authentication process.";
    QTest::newRow("callback with an error")
        << Case::CallbackError << false << "Authentification failed, error: The user cancelled";
    QTest::newRow("callback with a forged state")
        << Case::CallbackWrongState << false << "The authorization callback carries a wrong state.";
    QTest::newRow("callback without code")
        << Case::CallbackWithoutCode << false << "The authorization callback was refused.";
    // Times no clock can hold are refused before anything is computed with them.
    const QString outOfRange = QStringLiteral("The times of the JWT are out of range.");
    QTest::newRow("exp 1e300") << Case::ExpiryFarBeyondRange << false << outOfRange;
    QTest::newRow("exp just past the largest 64-bit integer")
        << Case::ExpiryPastLargestInteger << false << outOfRange;
    // 9999-12-31 23:59:59 UTC is the last exp accepted; one second more is out of range.
    QTest::newRow("exp at the end of the year 9999")
        << Case::ExpiryLatest << true << "ID Token is successfully verified";
    QTest::newRow("exp a second later") << Case::ExpiryPastLatest << false << outOfRange;
    QTest::newRow("nbf near the smallest 64-bit integer")
        << Case::NotBeforeNearSmallestInteger << false << outOfRange;
    QTest::newRow("iat negative") << Case::IssuedAtNegative << false << outOfRange;
    const QString critical = QStringLiteral("The JWT names critical header extensions");
    QTest::newRow("crit naming an extension") << Case::CriticalExtension << false << critical;
    QTest::newRow("crit empty") << Case::EmptyCriticalList << false << critical;
    // A missing typ is accepted, while another value or a value that is not text is refused.
    QTest::newRow("no typ") << Case::NoType << true << "ID Token is successfully verified";
    QTest::newRow("typ other than JWT")
        << Case::OtherType << false
        << "Parameters of the JWT are not correct -> invalid RS256 at+jwt ";
    QTest::newRow("typ not a text")
        << Case::TypeNotText << false << "Parameters of the JWT are not correct -> invalid";
    QTest::newRow("padded header") << Case::PaddedHeader << false << "First validity check failed.";
    QTest::newRow("padded signature")
        << Case::PaddedSignature << false << "First validity check failed.";
    const QString exponent = QStringLiteral("The public key's exponent is even or below 3.");
    QTest::newRow("key exponent 1, forged signature") << Case::ExponentOne << false << exponent;
    QTest::newRow("key exponent even") << Case::ExponentEven << false << exponent;
    QTest::newRow("key exponent 3") << Case::ExponentThree << true << "successfully verified";
}

void TestOpenIdConnect::identityTokens()
{
    QFETCH(Case, testCase);
    QFETCH(bool, succeeds);
    QFETCH(QString, logText);

    ScriptedHttpServer server;
    QVERIFY(server.start());
    OpenIdConnect oidc(configurationFor(server));
    // Long enough that only KeysSlow and TokenSlow end by time-out, and only once they set it to
    // 0.
    oidc.setTimeout(LongTimeout);
    // Validity windows are judged at Now, not at the real time.
    oidc.setClock([] { return Now; });
    QSignalSpy logins(&oidc, &OpenIdConnect::successfulLogin);
    QSignalSpy errors(&oidc, &OpenIdConnect::errorOccurred);
    QSignalSpy refreshTokens(&oidc, &OpenIdConnect::refreshTokenRecievedSignal);
    QSignalSpy starts(&oidc, &OpenIdConnect::startAuthorization);

    QString state;
    QString nonce;
    // grant() emits startAuthorization once with the start URL; its state and nonce are read so
    // that the token and callback can carry the real values.
    if (isGrantCase(testCase)) {
        oidc.grant();
        QCOMPARE(starts.count(), 1);
        const QUrlQuery query = queryOf(starts.at(0).at(0).toUrl());
        state = query.queryItemValue("state");
        nonce = query.queryItemValue("nonce");
    }

    QJsonObject head = header();
    // For refresh cases the nonce stays empty, so the payload holds no nonce claim.
    QJsonObject payload = claims(nonce);
    QJsonArray keys{m_key.publicJwk(Kid)};
    ScriptedHttpServer::Reply keysReply;
    ScriptedHttpServer::Reply tokenReply;
    // Reads head and payload when called, so edits from the first switch end up in the token it
    // makes.
    const auto sign = [&] { return m_key.signCompact(head, payload); };

    // First switch: edits claims, header or key set before signing, so the token is still
    // correctly signed and only the edited value can decide the result.
    switch (testCase) {
    case Case::RoleAsNumber:
        payload["ul_role"] = 9;
        break;
    case Case::RightKeySecond:
        keys = {m_otherKey.publicJwk("key-0"), m_key.publicJwk(Kid)};
        break;
    case Case::WrongIssuer:
        payload["iss"] = "http://127.0.0.1:9999";
        break;
    case Case::WrongAudience:
        payload["aud"] = "another-client";
        break;
    case Case::AudienceArray:
        payload["aud"] = QJsonArray{ClientId};
        break;
    case Case::Expired:
        // The window ended an hour before Now: iat and nbf two hours back, exp one hour back.
        payload["iat"] = payload["nbf"] = Now.toSecsSinceEpoch() - 7200;
        payload["exp"] = Now.toSecsSinceEpoch() - 3600;
        break;
    case Case::NotYetValid:
        // The window starts an hour after Now and ends two hours after it.
        payload["iat"] = payload["nbf"] = Now.toSecsSinceEpoch() + 3600;
        payload["exp"] = Now.toSecsSinceEpoch() + 7200;
        break;
    case Case::WrongNonce:
        payload["nonce"] = "another-nonce";
        break;
    case Case::MissingNonce:
        payload.remove("nonce");
        break;
    case Case::UnknownKid:
        head["kid"] = "key-9";
        break;
    case Case::NoEmail:
        payload.remove("email");
        break;
    case Case::ExpiryFarBeyondRange:
        payload["exp"] = 1e300;
        break;
    case Case::ExpiryPastLargestInteger:
        payload["exp"] = 9223372036854775808.0; // 2^63
        break;
    case Case::ExpiryLatest:
        payload["exp"] = qint64(253402300799); // 9999-12-31 23:59:59 UTC
        break;
    case Case::ExpiryPastLatest:
        payload["exp"] = qint64(253402300800);
        break;
    case Case::NotBeforeNearSmallestInteger:
        // A value near the lower end of the 64-bit range; iat gets the same.
        payload["nbf"] = payload["iat"] = -9223372036854775807.0;
        break;
    case Case::IssuedAtNegative:
        payload["nbf"] = payload["iat"] = -1;
        break;
    case Case::CriticalExtension:
        // crit names exp and the header really holds exp, so only the crit rule can refuse it;
        // EmptyCriticalList shows that an empty list is refused too.
        head["crit"] = QJsonArray{"exp"};
        head["exp"] = Now.toSecsSinceEpoch();
        break;
    case Case::EmptyCriticalList:
        head["crit"] = QJsonArray();
        break;
    case Case::NoType:
        head.remove("typ");
        break;
    case Case::OtherType:
        head["typ"] = "at+jwt";
        break;
    case Case::TypeNotText:
        head["typ"] = 1;
        break;
    case Case::ExponentOne: {
        QJsonObject key = m_key.publicJwk(Kid);
        // Only the published exponent changes here; the matching signature is made without a
        // private key in the second switch.
        key["e"] = "AQ";
        keys = {key};
        break;
    }
    default:
        break;
    }

    // Signed once with the edited head and payload; the second switch may replace or rebuild it.
    QByteArray idToken = sign();
    switch (testCase) {
    case Case::TwoParts:
        // The signature part is dropped, leaving two parts.
        idToken = part(head) + '.' + part(payload);
        break;
    case Case::AlgNone:
        head["alg"] = "none";
        // alg none with an empty signature part after the last dot.
        idToken = part(head) + '.' + part(payload) + '.';
        break;
    case Case::AlgHs256: {
        head["alg"] = "HS256";
        const QByteArray input = part(head) + '.' + part(payload);
        // The classic confusion: the public key used as an HMAC secret.
        idToken = input + '.'
            + JsonWebToken::encodeBase64Url(QMessageAuthenticationCode::hash(
                input, m_key.modulus(), QCryptographicHash::Sha256));
        break;
    }
    case Case::WrongSignature:
        // Same header and payload, signed with the other key, which is not in the key set.
        idToken = m_otherKey.signCompact(head, payload);
        break;
    case Case::PaddedHeader: {
        // Signed as it stands, so only the spelling is wrong.
        const QByteArray input = QJsonDocument(head)
                                     .toJson(QJsonDocument::Compact)
                                     .toBase64(QByteArray::Base64UrlEncoding)
            + '.' + part(payload);
        // Makes sure the padded spelling really holds padding for this header; otherwise the case
        // would test nothing.
        QVERIFY(input.contains('='));
        idToken = input + '.' + JsonWebToken::encodeBase64Url(m_key.sign(input));
        break;
    }
    case Case::PaddedSignature: {
        QList<QByteArray> parts = idToken.split('.');
        // toBase64 with Base64UrlEncoding keeps the padding, as the check below confirms; the
        // signature is valid and only its spelling differs.
        parts[2] = m_key.sign(parts[0] + '.' + parts[1]).toBase64(QByteArray::Base64UrlEncoding);
        QVERIFY(parts[2].endsWith('='));
        idToken = parts.join('.');
        break;
    }
    case Case::ExponentOne: {
        const QByteArray input = part(head) + '.' + part(payload);
        // exponentOneSignature gives what a key with exponent 1 accepts; the key set from the
        // first switch publishes that exponent under Kid.
        idToken = input + '.'
            + JsonWebToken::encodeBase64Url(exponentOneSignature(input, m_key.modulus().size()));
        break;
    }
    case Case::ExponentEven: {
        QJsonObject key = m_key.publicJwk(Kid);
        // The signature from m_key stays valid; only the published exponent is replaced with the
        // value this row calls even.
        key["e"]
            = QString::fromLatin1(JsonWebToken::encodeBase64Url(QByteArray::fromHex("010000")));
        keys = {key};
        break;
    }
    case Case::ExponentThree:
        // Signed and published with the exponent-3 key, so a valid signature under a small odd
        // exponent must pass.
        idToken = m_exponentThreeKey.signCompact(head, payload);
        keys = {m_exponentThreeKey.publicJwk(Kid)};
        break;
    case Case::TamperedPayload: {
        QList<QByteArray> parts = idToken.split('.');
        // The payload changes after signing and keeps the old signature, which no longer covers
        // it.
        payload["email"] = "admin@demo.test";
        parts[1] = part(payload);
        idToken = parts.join('.');
        break;
    }
    default:
        break;
    }

    // Reply bodies are built only now, once the token is final.
    tokenReply.body = tokenResponse(idToken);
    keysReply.body = json({{"keys", keys}});
    switch (testCase) {
    case Case::KeysNotJson:
        keysReply.body = "<html>keys</html>";
        break;
    case Case::KeysHttp500:
        keysReply.status = 500;
        break;
    case Case::KeysSlow:
        // KeysSlow and TokenSlow hold their request, so the time-out set further down ends the
        // sign-in.
        keysReply.hold = true;
        break;
    case Case::NoIdToken:
        // No id_token field; the row's log text shows the missing token handled as text with one
        // part.
        tokenReply.body = json({{"access_token", "access-1"}, {"refresh_token", "refresh-1"}});
        break;
    case Case::NoAccessToken:
        tokenReply.body = json({{"id_token", QString::fromLatin1(idToken)}});
        break;
    case Case::TokenHttp400:
        tokenReply.status = 400;
        tokenReply.body = json({{"error", "invalid_grant"}});
        break;
    case Case::TokenSlow:
        tokenReply.hold = true;
        break;
    default:
        break;
    }
    server.setReply("/token", tokenReply);
    server.setReply("/keys", keysReply);

    if (isGrantCase(testCase)) {
        // A valid callback carries the code and the state from grant(); each callback case changes
        // one thing.
        QVariantMap callback{{"code", "code-1"}, {"state", state}};
        if (testCase == Case::CallbackError) {
            callback.insert("error", "access_denied");
            callback.insert("error_description", "The user cancelled");
        } else if (testCase == Case::CallbackWrongState) {
            callback["state"] = "forged-state";
        } else if (testCase == Case::CallbackWithoutCode) {
            callback.remove("code");
        }
        oidc.authorizationCallback(callback);
    } else {
        // The refresh path needs a stored refresh token; the spy is cleared after setting it, so
        // only tokens reported by the refresh are counted.
        oidc.setRefreshToken("refresh-0");
        refreshTokens.clear();
        oidc.refresh();
    }

    if (testCase == Case::KeysSlow || testCase == Case::TokenSlow) {
        // The held request has reached the server: its time-out ends now (a running timer
        // restarts with a new interval).
        const QString held = testCase == Case::KeysSlow ? "/keys" : "/token";
        QTRY_COMPARE_WITH_TIMEOUT(server.requests(held).size(), 1, Wait);
        // No result may arrive before the time-out is forced.
        QCOMPARE(logins.count() + errors.count(), 0);
        oidc.setTimeout(0);
    }
    // Exactly one result per case, either successfulLogin or errorOccurred.
    QTRY_COMPARE_WITH_TIMEOUT(logins.count() + errors.count(), 1, Wait);
    QVERIFY2(TestLog::contains(logText), qPrintable(TestLog::entries().join('\n')));
    if (succeeds) {
        const auto reply = logins.at(0).at(0).value<UserLoginReply>();
        QCOMPARE(reply.UserName, QStringLiteral("Nurse@Demo.test"));
        // A numeric ul_role gives role 0, while the text "9" gives 9.
        QCOMPARE(reply.Role, testCase == Case::RoleAsNumber ? 0 : 9);
        QCOMPARE(reply.FirstName, QStringLiteral("Nele"));
        QCOMPARE(reply.LastName, QStringLiteral("Nachtweg"));
        QCOMPARE(reply.CommandType, 6);
        QVERIFY(reply.Result);
        QVERIFY(reply.Company.isEmpty() && reply.Institution1.isEmpty()
                && reply.Institution2.isEmpty());
        QCOMPARE(oidc.token(), QStringLiteral("access-1"));
        // The new refresh token is reported once its user is known, not before.
        QCOMPARE(refreshTokens.count(), 1);
        QCOMPARE(refreshTokens.at(0).at(0).toString(), QStringLiteral("refresh-1"));
    } else {
        // Every failing row reports false first and Authentication_Error second.
        QCOMPARE(errors.at(0).at(0).toBool(), false);
        QCOMPARE(errors.at(0).at(1).value<LoginErrorEnum::Error>(),
                 LoginErrorEnum::Authentication_Error);
        QVERIFY(oidc.token().isEmpty());
        QVERIFY(refreshTokens.isEmpty());
    }
    // Fetching the key set never sends an Authorization header.
    for (const auto &request : server.requests("/keys"))
        QVERIFY(request.authorization.isEmpty());
    // Nothing more follows the one result.
    QTest::qWait(20);
    QCOMPARE(logins.count() + errors.count(), 1);
    const QString log = TestLog::lines().join('\n');
    // Neither the access nor the refresh token appears in the log in any row.
    QVERIFY(!log.contains("access-1") && !log.contains("refresh-1"));
}

void TestOpenIdConnect::authorizationRequestCarriesPkceNonceAndState()
{
    ScriptedHttpServer server;
    QVERIFY(server.start());
    const OpenIdConnect::Configuration configuration = configurationFor(server);
    OpenIdConnect oidc(configuration);
    QSignalSpy starts(&oidc, &OpenIdConnect::startAuthorization);
    oidc.grant();
    // Two grants in a row, so state, nonce and challenge can be shown to be fresh each time.
    oidc.grant();
    QCOMPARE(starts.count(), 2);
    const QUrl url = starts.at(1).at(0).toUrl();
    const QUrlQuery first = queryOf(starts.at(0).at(0).toUrl());
    const QUrlQuery query = queryOf(url);

    QCOMPARE(url.adjusted(QUrl::RemoveQuery), configuration.authorizationEndpoint);
    QCOMPARE(query.queryItemValue("response_type"), QStringLiteral("code"));
    QCOMPARE(query.queryItemValue("client_id"), ClientId);
    QCOMPARE(query.queryItemValue("redirect_uri", QUrl::FullyDecoded),
             configuration.redirectUrl.toString());
    QCOMPARE(query.queryItemValue("scope", QUrl::FullyDecoded),
             QStringLiteral("openid api://ostrel/server.access offline_access"));
    QCOMPARE(query.queryItemValue("code_challenge_method"), QStringLiteral("S256"));
    for (const char *name : {"state", "nonce", "code_challenge"}) {
        // Each of the three values is at least 43 characters long and differs from the first
        // grant's.
        QVERIFY(query.queryItemValue(name).size() >= 43);
        QVERIFY(query.queryItemValue(name) != first.queryItemValue(name));
    }

    ScriptedHttpServer::Reply reply;
    reply.status = 400;
    server.setReply("/token", reply);
    // Uses the second grant's state so the token request goes out; the 400 reply ends the sign-in
    // only after the request is recorded.
    oidc.authorizationCallback({{"code", "the-code"}, {"state", query.queryItemValue("state")}});
    QTRY_COMPARE(server.requests("/token").size(), 1);
    const auto body = HttpRequestReader::parseForm(server.requests("/token").at(0).body);
    QVERIFY(body);
    QCOMPARE(body->value("grant_type"), QStringLiteral("authorization_code"));
    QCOMPARE(body->value("code"), QStringLiteral("the-code"));
    QCOMPARE(body->value("redirect_uri"), configuration.redirectUrl.toString());
    const QString verifier = body->value("code_verifier");
    // The S256 check: base64url of the SHA-256 of code_verifier must equal the code_challenge in
    // the start URL.
    QCOMPARE(QString::fromLatin1(JsonWebToken::encodeBase64Url(
                 QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256))),
             query.queryItemValue("code_challenge"));
}

void TestOpenIdConnect::redirectListener_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("status");

    QTest::newRow("the redirect URL") << QByteArray("GET") << "/"
                                      << "" << 200;
    QTest::newRow("a longer path") << QByteArray("GET") << "/callback"
                                   << "" << 404;
    QTest::newRow("another host name") << QByteArray("GET") << "/"
                                       << "evil.test:%1" << 404;
    QTest::newRow("another port") << QByteArray("GET") << "/"
                                  << "127.0.0.1:1" << 404;
    QTest::newRow("a POST") << QByteArray("POST") << "/"
                            << "" << 404;
}

void TestOpenIdConnect::redirectListener()
{
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(QString, host);
    QFETCH(int, status);

    ScriptedHttpServer server;
    QVERIFY(server.start());
    const OpenIdConnect::Configuration configuration = configurationFor(server);
    OpenIdConnect oidc(configuration);
    QSignalSpy starts(&oidc, &OpenIdConnect::startAuthorization);
    oidc.grant();
    QCOMPARE(starts.count(), 1);
    const QString state = queryOf(starts.at(0).at(0).toUrl()).queryItemValue("state");
    const int port = configuration.redirectUrl.port();

    QTcpSocket socket;
    // Connects straight to the listener grant() opened on the redirect port.
    socket.connectToHost(QHostAddress::LocalHost, quint16(port));
    QVERIFY(socket.waitForConnected(2000));
    const QString hostHeader = host.isEmpty() ? QStringLiteral("127.0.0.1:%1").arg(port)
                                              : QString(host).replace("%1", QString::number(port));
    // A raw HTTP request with the real state, so only the method, path or Host header can decide
    // the answer.
    socket.write(method + ' ' + path.toUtf8() + "?code=c1&state=" + state.toUtf8()
                 + " HTTP/1.1\r\nHost: " + hostHeader.toUtf8() + "\r\nContent-Length: 0\r\n\r\n");
    // Waits first for an answer or a close, then until no further bytes arrive within 10 ms, so
    // the whole answer is read.
    QTRY_VERIFY(socket.state() == QAbstractSocket::UnconnectedState || socket.bytesAvailable() > 0);
    QTRY_VERIFY(socket.state() == QAbstractSocket::UnconnectedState
                || !socket.waitForReadyRead(10));
    const QByteArray answer = socket.readAll();
    QVERIFY2(answer.startsWith("HTTP/1.1 " + QByteArray::number(status)), answer.constData());
    // Only an accepted redirect leads to a token request.
    if (status == 200)
        QTRY_COMPARE(server.requests("/token").size(), 1);
    else
        QCOMPARE(server.requests("/token").size(), 0);
}

void TestOpenIdConnect::redirectUrlMatching_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("matches");

    QTest::newRow("exact with query") << "http://127.0.0.1:%1/?code=a&state=b" << true;
    QTest::newRow("without trailing slash") << "http://127.0.0.1:%1?code=a" << true;
    QTest::newRow("longer path") << "http://127.0.0.1:%1/evil?code=a" << false;
    QTest::newRow("prefix in the host") << "http://127.0.0.1.evil.test:%1/?code=a" << false;
    QTest::newRow("other scheme") << "https://127.0.0.1:%1/?code=a" << false;
    QTest::newRow("other host name") << "http://localhost:%1/?code=a" << false;
    QTest::newRow("other port") << "http://127.0.0.1:1/?code=a" << false;
    QTest::newRow("user info") << "http://u@127.0.0.1:%1/?code=a" << false;
}

void TestOpenIdConnect::redirectUrlMatching()
{
    QFETCH(QString, url);
    QFETCH(bool, matches);

    ScriptedHttpServer server;
    QVERIFY(server.start());
    const OpenIdConnect::Configuration configuration = configurationFor(server);
    OpenIdConnect oidc(configuration);
    QSignalSpy starts(&oidc, &OpenIdConnect::startAuthorization);
    QSignalSpy errors(&oidc, &OpenIdConnect::errorOccurred);
    oidc.grant();
    // %1 becomes the configured redirect port; state b is never the state grant() made.
    const QUrl redirect(
        QString(url).replace("%1", QString::number(configuration.redirectUrl.port())));
    // isRedirectUrl and handleRedirect agree: handleRedirect returns true exactly for matching
    // URLs.
    QCOMPARE(oidc.isRedirectUrl(redirect), matches);
    QCOMPARE(oidc.handleRedirect(redirect), matches);
    // A matching URL reached the flow: its forged state ended the sign-in.
    QCOMPARE(errors.count(), matches ? 1 : 0);
}

void TestOpenIdConnect::listenerFailuresEndTheSignIn_data()
{
    QTest::addColumn<QString>("redirect");
    QTest::addColumn<QString>("logText");

    QTest::newRow("port in use") << "http://127.0.0.1:%1/"
                                 << "could not be opened";
    QTest::newRow("not loopback") << "http://192.0.2.1:1234/"
                                  << "not a loopback http URL";
    QTest::newRow("no port") << "http://127.0.0.1/"
                             << "not a loopback http URL";
}

void TestOpenIdConnect::listenerFailuresEndTheSignIn()
{
    QFETCH(QString, redirect);
    QFETCH(QString, logText);

    QTcpServer occupant;
    // Holds a local port, so the first row's redirect URL points at a port already in use.
    QVERIFY(occupant.listen(QHostAddress::LocalHost, 0));
    ScriptedHttpServer server;
    QVERIFY(server.start());
    OpenIdConnect::Configuration configuration = configurationFor(server);
    configuration.redirectUrl
        = QUrl(QString(redirect).replace("%1", QString::number(occupant.serverPort())));
    OpenIdConnect oidc(configuration);
    QSignalSpy starts(&oidc, &OpenIdConnect::startAuthorization);
    QSignalSpy errors(&oidc, &OpenIdConnect::errorOccurred);
    oidc.grant();
    // grant() fails before startAuthorization: no URL is offered and one error is reported.
    QCOMPARE(starts.count(), 0);
    QCOMPARE(errors.count(), 1);
    QVERIFY2(TestLog::contains(logText), qPrintable(TestLog::entries().join('\n')));
}

void TestOpenIdConnect::refreshWorksAgainAfterAFailedRefresh()
{
    ScriptedHttpServer server;
    QVERIFY(server.start());
    OpenIdConnect oidc(configurationFor(server));
    oidc.setClock([] { return Now; });
    QSignalSpy logins(&oidc, &OpenIdConnect::successfulLogin);
    QSignalSpy errors(&oidc, &OpenIdConnect::errorOccurred);

    ScriptedHttpServer::Reply failing;
    failing.status = 500;
    // The first refresh gets HTTP 500 and reports an error; the second must still reach /token and
    // succeed, so a failed refresh must not block later ones.
    server.setReply("/token", failing);
    oidc.setRefreshToken("refresh-0");
    oidc.refresh();
    QTRY_COMPARE(errors.count(), 1);

    ScriptedHttpServer::Reply tokens;
    tokens.body = tokenResponse(m_key.signCompact(header(), claims(QString())));
    server.setReply("/token", tokens);
    ScriptedHttpServer::Reply keys;
    keys.body = json({{"keys", QJsonArray{m_key.publicJwk(Kid)}}});
    server.setReply("/keys", keys);
    oidc.refresh();
    QTRY_COMPARE(logins.count(), 1);
    // Both refreshes reached /token, and the error count stays at the first failure.
    QCOMPARE(server.requests("/token").size(), 2);
    QCOMPARE(errors.count(), 1);
}

void TestOpenIdConnect::refreshWithoutTokenDoesNothing()
{
    ScriptedHttpServer server;
    QVERIFY(server.start());
    OpenIdConnect oidc(configurationFor(server));
    QSignalSpy errors(&oidc, &OpenIdConnect::errorOccurred);
    // With no refresh token set, refresh returns false, sends nothing and reports no error; the
    // short wait gives a late error time to show.
    QVERIFY(!oidc.refresh());
    QTest::qWait(20);
    QCOMPARE(errors.count(), 0);
    QCOMPARE(server.requests("/token").size(), 0);
}

void TestOpenIdConnect::logoutSendsHintWithoutAccessToken()
{
    ScriptedHttpServer server;
    QVERIFY(server.start());
    const OpenIdConnect::Configuration configuration = configurationFor(server);
    OpenIdConnect oidc(configuration);
    oidc.setClock([] { return Now; });
    QSignalSpy logins(&oidc, &OpenIdConnect::successfulLogin);
    // Claims without a nonce, since this sign-in is a refresh.
    const QByteArray idToken = m_key.signCompact(header(), claims(QString()));
    ScriptedHttpServer::Reply tokens;
    tokens.body = tokenResponse(idToken);
    server.setReply("/token", tokens);
    ScriptedHttpServer::Reply keys;
    keys.body = json({{"keys", QJsonArray{m_key.publicJwk(Kid)}}});
    server.setReply("/keys", keys);
    oidc.setRefreshToken("refresh-0");
    oidc.refresh();
    QTRY_COMPARE(logins.count(), 1);

    // After the sign-in, logout sends the identity token as id_token_hint and the redirect URL as
    // post_logout_redirect_uri, with no Authorization header.
    oidc.logout();
    QTRY_COMPARE(server.requests("/logout").size(), 1);
    const auto request = server.requests("/logout").at(0);
    QVERIFY(request.authorization.isEmpty());
    // Parses the query part of the request target, the text after its first '?'.
    const auto query
        = HttpRequestReader::parseForm(request.target.mid(request.target.indexOf('?') + 1));
    QVERIFY(query);
    QCOMPARE(query->value("id_token_hint").toUtf8(), idToken);
    QCOMPARE(query->value("post_logout_redirect_uri"), configuration.redirectUrl.toString());
    // The script has no answer for it: the failure is logged.
    QTRY_VERIFY(TestLog::contains("OpenIdConnect::logout: Could not logout. Error "));
}

void TestOpenIdConnect::networkAccessIsBuiltOnFirstUse()
{
    ScriptedHttpServer server;
    QVERIFY(server.start());
    OpenIdConnect oidc(configurationFor(server));
    // No QNetworkAccessManager child exists until a request needs one; the first logout creates it
    // and the second reuses it.
    QVERIFY(oidc.findChildren<QNetworkAccessManager *>().isEmpty());

    oidc.logout();
    QCOMPARE(oidc.findChildren<QNetworkAccessManager *>().size(), 1);
    QTRY_COMPARE(server.requests("/logout").size(), 1);
    oidc.logout();
    QTRY_COMPARE(server.requests("/logout").size(), 2);
    QCOMPARE(oidc.findChildren<QNetworkAccessManager *>().size(), 1);
}

void TestOpenIdConnect::shippedConfigurationPointsAtTheStandIn()
{
    const QString copies = TestEnvironment::documents() + QStringLiteral("/copies");
    QVERIFY(FileSystem::createDirectory(copies));
    // Settings come from the resource config, with the copies folder created above.
    const Settings settings(QStringLiteral(":/Resources/Config"), copies);
    const auto configuration = OpenIdConnect::Configuration::fromSettings(settings);

    StandInIdentityProvider provider;
    // Started on port 0, so only the paths of its endpoints are taken; expected() pairs them with
    // DefaultPort, which the shipped configuration must name.
    QVERIFY(provider.start(0));
    const QString base
        = QStringLiteral("http://127.0.0.1:%1").arg(StandInIdentityProvider::DefaultPort);
    const auto expected = [&](const QUrl &url) { return QUrl(base + url.path()); };
    QCOMPARE(configuration.authorizationEndpoint, expected(provider.authorizationEndpoint()));
    QCOMPARE(configuration.tokenEndpoint, expected(provider.tokenEndpoint()));
    QCOMPARE(configuration.jwksUrl, expected(provider.jwksUrl()));
    QCOMPARE(configuration.endSessionEndpoint, expected(provider.endSessionEndpoint()));
    QCOMPARE(configuration.issuer, base);
    QCOMPARE(configuration.clientId, QLatin1String(StandInIdentityProvider::DefaultClientId));
    QCOMPARE(configuration.redirectUrl, QUrl(StandInIdentityProvider::DefaultRedirectUri));
}

OSTREL_TEST_MAIN(TestOpenIdConnect)
#include "tst_openidconnect.moc"
