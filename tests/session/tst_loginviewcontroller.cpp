#include "RsaSigningKey.h"
#include "ScriptedHttpServer.h"
#include "SettingsFiles.h"
#include "TestLog.h"
#include "TestMain.h"
#include "TestTime.h"

#include "communication/UpdateInfoReply.h"
#include "core/FileSystem.h"
#include "core/LoggingService.h"
#include "core/Settings.h"
#include "core/SettingsService.h"
#include "core/TranslationService.h"
#include "session/ILoginPeers.h"
#include "session/LoginViewController.h"
#include "session/UserRoleEnum.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

const QString Nurse = QStringLiteral("Nele.Nachtweg@Demo.test");

// Records what the login sends to the peers.
class RecordingPeers : public ILoginPeers
{
public:
    bool serverConnected = true;
    bool generatorConnected = false;
    QStringList calls;
    QStringList accessTokens;

    bool isKelvroServerConnected() const override { return serverConnected; }
    Address kelvroServerAddress() const override { return {"127.0.0.1", "8081", false}; }
    void sendUserLoginRequest(const QString &accessToken) override
    {
        calls << "login";
        accessTokens << accessToken;
    }
    void sendUserLogoutRequest() override { calls << "logout"; }
    void requestUpdateInfo() override { calls << "updateInfo"; }
    bool isQuilo3Connected() const override { return generatorConnected; }
    Address quilo3Address() const override { return {"127.0.0.1", "8080", false}; }
    void requestDeviceInformation() override { calls << "deviceInformation"; }
    void sendUserLoginLogInfo(const QString &userName, int role) override
    {
        calls << QStringLiteral("logInfo %1 %2").arg(userName).arg(role);
    }
};

UserLoginReply reply(const QString &userName, int role, bool result, const QString &company = {})
{
    return UserLoginReply(0, false, userName, role, QStringLiteral("Nele"),
                          QStringLiteral("Nachtweg"), company, result, QStringLiteral("Ward 3"),
                          QString());
}

using Report = QPair<bool, int>;

QList<Report> reports(const QSignalSpy &spy)
{
    QList<Report> result;
    for (const QList<QVariant> &arguments : spy)
        result << Report(arguments.at(0).toBool(), arguments.at(1).toInt());
    return result;
}

QString line(const QString &folder, const QString &roleKey, const QString &company,
             const QString &token)
{
    return QStringLiteral("%1||%2|Nele|Nachtweg|%3|2025-06-05 08:09:10|%4")
        .arg(folder, roleKey, company, token);
}

} // namespace

class TestLoginViewController : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void serverReplies_data();
    void serverReplies();
    void refusedUserStillReachesTheSignInPage_data();
    void refusedUserStillReachesTheSignInPage();
    void accountWithoutRoleIsNotSignedInAgain_data();
    void accountWithoutRoleIsNotSignedInAgain();
    void replyAfterTheTimeoutIsIgnored();
    void replyWhileTheSignInPageIsOpenStartsTheSignInAgain();
    void replyWithoutRequestIsIgnored();
    void reconnectWhileLoggedIn();
    void offlineLoginGoesOnlineWithItsOwnToken_data();
    void offlineLoginGoesOnlineWithItsOwnToken();
    void reconnectAfterATimeOutIsHeard();
    void helpPageDuringASessionStartsNoSignIn();
    void anotherUserInheritsNothing();
    void logoutDuringARefresh();
    void anotherUsersResultLeavesNoTokenBehind();
    void offlineLogin_data();
    void offlineLogin();
    void logout_data();
    void logout();
    void takeover_data();
    void takeover();
    void failedTakeoverRemovesOnlyItsOwnFolder();
    void takeoverRefusals_data();
    void takeoverRefusals();
    void rightsOfTheShippedMatrix_data();
    void rightsOfTheShippedMatrix();
    void matrixFailsClosedAndReceivedMatrixIsKept();
    void receivedMatrixIsStoredAsTheRecordReceived();
    void updateNotice();
    void redirectIsRecognisedExactly();
    void signInPageIsTheAuthorizationOrigin_data();
    void signInPageIsTheAuthorizationOrigin();

private:
    void makeController();
    void writeCredentials(const QString &userName, const QString &value);
    QString storedLine(const QString &userName) const;
    QString preference(const QString &key) const;
    void loginOnline(const QString &userName = Nurse, int role = 9);
    void loginOffline(const QString &userName, const QString &roleKey);
    // Makes provider answer every token request with tokens for userName, and a new
    // controller use it.
    void useProvider(ScriptedHttpServer &provider, const RsaSigningKey &key,
                     const QString &userName, int role);

    std::unique_ptr<QTemporaryDir> m_templates;
    std::unique_ptr<QTemporaryDir> m_copies;
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<TranslationService> m_translation;
    std::unique_ptr<SettingsService> m_settingsService;
    std::unique_ptr<LoggingService> m_logging;
    RecordingPeers m_peers;
    std::unique_ptr<LoginViewController> m_controller;
};

void TestLoginViewController::initTestCase()
{
    TestLog::initialize();
    QCoreApplication::setApplicationVersion(QStringLiteral("1.5.0"));
}

void TestLoginViewController::init()
{
    TestLog::clear();
    QDir(FileSystem::getUsersFolderPath()).removeRecursively();
    QDir().mkpath(FileSystem::getAppFolderPath());
    QFile::remove(FileSystem::getAuthorizationMatrixPath());
    QVERIFY(QFile::copy(QStringLiteral(":/Resources/Config/AuthorizationMatrix"),
                        FileSystem::getAuthorizationMatrixPath()));
    QFile::setPermissions(FileSystem::getAuthorizationMatrixPath(),
                          QFile::ReadOwner | QFile::WriteOwner);

    m_templates = std::make_unique<QTemporaryDir>();
    m_copies = std::make_unique<QTemporaryDir>();
    const QString closed
        = QStringLiteral("http://127.0.0.1:%1").arg(ScriptedHttpServer::freePort());
    QVERIFY(SettingsFiles::write(
        m_templates->filePath(QStringLiteral("OstrelConfig.ini")),
        {{"Preferences/StartModule", "CopyPage"},
         {"Preferences/AuthorizationEndpoint", closed + "/authorize"},
         {"Preferences/TokenEndpoint", closed + "/token"},
         {"Preferences/JwksUrl", closed + "/keys"},
         {"Preferences/EndSessionEndpoint", closed + "/logout"},
         {"Preferences/Issuer", closed},
         {"Preferences/ClientID", "ostrel-test"},
         {"Preferences/RedirectUrl",
          QStringLiteral("http://127.0.0.1:%1/cb").arg(ScriptedHttpServer::freePort())}}));
    QVERIFY(SettingsFiles::write(m_templates->filePath(QStringLiteral("Credentials.ini")), {}));
    m_settings = std::make_unique<Settings>(m_templates->path(), m_copies->path());
    m_translation = std::make_unique<TranslationService>(nullptr, m_templates->path());
    m_settingsService
        = std::make_unique<SettingsService>(m_translation.get(), nullptr, m_settings.get());
    m_logging = std::make_unique<LoggingService>();
    m_peers = RecordingPeers();
    makeController();
}

void TestLoginViewController::makeController()
{
    m_controller.reset();
    m_controller
        = std::make_unique<LoginViewController>(&m_peers, m_settingsService.get(), m_logging.get(),
                                                m_translation.get(), nullptr, m_settings.get());
    m_controller->setRefreshGraceInterval(60000);
    // No sign-in of these tests ends by time-out, however loaded the machine.
    m_controller->openIdConnect().setTimeout(600000);
}

void TestLoginViewController::cleanup()
{
    m_controller.reset();
    m_logging.reset();
    m_settingsService.reset();
    m_translation.reset();
    m_settings.reset();
}

void TestLoginViewController::writeCredentials(const QString &userName, const QString &value)
{
    m_settings->setValue(UserCredentials::credentialsKey(userName), value);
}

QString TestLoginViewController::storedLine(const QString &userName) const
{
    return SettingsFiles::read(m_copies->filePath(QStringLiteral("Credentials.ini")),
                               UserCredentials::credentialsKey(userName));
}

QString TestLoginViewController::preference(const QString &key) const
{
    return m_settings->getValue(QStringLiteral("Preferences/") + key, QStringLiteral("<none>"));
}

void TestLoginViewController::loginOnline(const QString &userName, int role)
{
    m_controller->loginUser();
    emit m_controller->openIdConnect().successfulLogin(reply(userName, role, true));
    m_controller->userLoginReplyReceived(reply(userName, role, true, QStringLiteral("Clinic")));
    QVERIFY(m_controller->isLoggedIn());
}

void TestLoginViewController::loginOffline(const QString &userName, const QString &roleKey)
{
    writeCredentials(userName,
                     line(UserCredentials::folderNameFor(userName), roleKey, "Clinic", "tok"));
    m_settings->setValue(QStringLiteral("Preferences/LastUserName"), userName);
    m_controller->tryOfflineLogin();
}

void TestLoginViewController::useProvider(ScriptedHttpServer &provider, const RsaSigningKey &key,
                                          const QString &userName, int role)
{
    const QString issuer = provider.url(QString()).toString();
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const QJsonObject claims{{"iss", issuer},
                             {"aud", "ostrel-test"},
                             {"iat", now},
                             {"nbf", now},
                             {"exp", now + 3600},
                             {"email", userName},
                             {"ul_role", QString::number(role)}};
    ScriptedHttpServer::Reply tokens;
    tokens.body = QJsonDocument(
                      QJsonObject{{"access_token", "access-new"},
                                  {"refresh_token", "refresh-new"},
                                  {"token_type", "Bearer"},
                                  {"id_token",
                                   QString::fromLatin1(key.signCompact(
                                       {{"alg", "RS256"}, {"typ", "JWT"}, {"kid", "k"}}, claims))}})
                      .toJson(QJsonDocument::Compact);
    provider.setReply("/token", tokens);
    ScriptedHttpServer::Reply keys;
    keys.body = QJsonDocument(QJsonObject{{"keys", QJsonArray{key.publicJwk("k")}}})
                    .toJson(QJsonDocument::Compact);
    provider.setReply("/keys", keys);
    m_settings->setValue("Preferences/TokenEndpoint", provider.url("/token").toString());
    m_settings->setValue("Preferences/JwksUrl", provider.url("/keys").toString());
    m_settings->setValue("Preferences/Issuer", issuer);
    makeController();
}

// ---- The login state machine ----------------------------------------------------------------

void TestLoginViewController::serverReplies_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("replyUser");
    QTest::addColumn<QList<Report>>("expected");
    QTest::addColumn<bool>("loggedIn");
    // "Preferences/DefaultLoginUserName" afterwards: whose token the next login tries.
    QTest::addColumn<QString>("defaultUser");

    const int ok = LoginErrorEnum::Undefined;
    const int auth = LoginErrorEnum::Authentication_Error;
    const int incorrect = LoginErrorEnum::Credentials_Incorrect;
    QTest::newRow("accepted") << 9 << true << Nurse << QList<Report>{{true, ok}} << true << Nurse;
    QTest::newRow("accepted, name in other case")
        << 9 << true << Nurse.toUpper() << QList<Report>{{true, ok}} << true << Nurse.toUpper();
    QTest::newRow("refused") << 9 << false << Nurse
                             << QList<Report>{{false, auth}, {false, incorrect}} << false << Nurse;
    // A refusal carries role 0: it is a refusal, not a user without a role.
    QTest::newRow("refused, no role named")
        << 0 << false << Nurse << QList<Report>{{false, auth}, {false, incorrect}} << false
        << Nurse;
    QTest::newRow("role 0") << 0 << true << Nurse
                            << QList<Report>{{false, LoginErrorEnum::No_Role},
                                             {false, LoginErrorEnum::No_Role}}
                            << false << "<none>";
    QTest::newRow("server confirms another user")
        << 9 << true << "someone@else.test" << QList<Report>{{false, auth}, {false, incorrect}}
        << false << Nurse;
}

void TestLoginViewController::serverReplies()
{
    QFETCH(int, role);
    QFETCH(bool, result);
    QFETCH(QString, replyUser);
    QFETCH(QList<Report>, expected);
    QFETCH(bool, loggedIn);
    QFETCH(QString, defaultUser);

    m_peers.generatorConnected = true;
    QSignalSpy replies(m_controller.get(), &LoginViewController::userLoginReply);
    QSignalSpy loggedInSpy(m_controller.get(), &LoginViewController::userHasLoggedInSignal);
    QSignalSpy userChanged(m_controller.get(), &LoginViewController::loginUserChanged);
    QSignalSpy rights(m_controller.get(), &LoginViewController::isContactMailPageAllowedChanged);

    m_controller->loginUser();
    emit m_controller->openIdConnect().successfulLogin(reply(Nurse, role, true));
    QCOMPARE(m_peers.calls, (QStringList{"deviceInformation", "login"}));
    QVERIFY(storedLine(Nurse).startsWith("nele.nachtweg@demo.test||"));
    // The credentials, refresh tokens among them, are the owner's alone.
    QCOMPARE(TestEnvironment::modeOf(m_copies->filePath(QStringLiteral("Credentials.ini"))), 0600);
    QCOMPARE(m_controller->currentUserName(), Nurse);

    m_controller->userLoginReplyReceived(reply(replyUser, role, result, "Clinic"));
    QCOMPARE(reports(replies), expected);
    QCOMPARE(m_controller->isLoggedIn(), loggedIn);
    QCOMPARE(loggedInSpy.count(), loggedIn ? 1 : 0);
    QCOMPARE(m_controller->isKelvroM2MConnected(), loggedIn);
    QCOMPARE(rights.count(), 1);
    // A refused name is remembered for the next attempt, unless the account has no role; only
    // a success names the last user.
    QCOMPARE(preference("DefaultLoginUserName"), defaultUser);
    QCOMPARE(preference("LastUserName"), loggedIn ? replyUser : QStringLiteral("<none>"));
    if (!result)
        QVERIFY(TestLog::contains("Trying to refresh the access token."));
    QCOMPARE(TestLog::contains("The user has no role"), result && role == 0);
    if (loggedIn) {
        QCOMPARE(userChanged.count(), 1);
        const auto credentials = loggedInSpy.first().first().value<UserCredentials>();
        QCOMPARE(credentials.userName, Nurse);
        QCOMPARE(credentials.folderName, QStringLiteral("nele.nachtweg@demo.test"));
        QCOMPARE(credentials.company, QStringLiteral("Clinic"));
        QCOMPARE(credentials.institution1, QStringLiteral("Ward 3"));
        QVERIFY(storedLine(Nurse).contains("|MEDIC_NURSE|Nele|Nachtweg|Clinic|"));
        QCOMPARE(m_peers.calls.last(), QStringLiteral("logInfo %1 9").arg(Nurse));
        QCOMPARE(m_controller->loginLastName(), QStringLiteral("Nachtweg"));
    }
}

void TestLoginViewController::refusedUserStillReachesTheSignInPage_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<bool>("result");

    QTest::newRow("refused") << 9 << false;
}

// The stored token of a user the server refused signs that user in again at every "Sign in/up";
// only the page that follows the grace time lets anyone else in. (An account without a role is
// forgotten instead: accountWithoutRoleIsNotSignedInAgain.)
void TestLoginViewController::refusedUserStillReachesTheSignInPage()
{
    QFETCH(int, role);
    QFETCH(bool, result);

    const RsaSigningKey key;
    QVERIFY(key.isValid());
    ScriptedHttpServer provider;
    QVERIFY(provider.start());
    useProvider(provider, key, Nurse, role);
    writeCredentials(Nurse, line("nele.nachtweg@demo.test", "MEDIC_NURSE", "Clinic", "tok-old"));
    m_settings->setValue(QStringLiteral("Preferences/DefaultLoginUserName"), Nurse);

    m_controller->loginUser();
    QTRY_VERIFY_WITH_TIMEOUT(m_peers.calls.contains("login"), TestTime::guard(5000));
    m_controller->userLoginReplyReceived(reply(Nurse, role, result));
    QVERIFY(!m_controller->isLoggedIn());
    QCOMPARE(preference("DefaultLoginUserName"), Nurse);
    // The refused user keeps its line, with the token the refresh brought.
    QVERIFY(storedLine(Nurse).startsWith("nele.nachtweg@demo.test||"));
    QVERIFY(storedLine(Nurse).endsWith("|refresh-new"));

    // The next "Sign in/up", after a restart: the stored token signs the refused user in again.
    makeController();
    QSignalSpy pages(m_controller.get(), &LoginViewController::showAuthenticationPage);
    m_peers.calls.clear();
    m_controller->loginUser();
    QTRY_VERIFY_WITH_TIMEOUT(m_peers.calls.contains("login"), TestTime::guard(5000));
    m_controller->userLoginReplyReceived(reply(Nurse, role, result));
    QVERIFY(pages.isEmpty());
    // The rest of the grace time, made short (a running timer restarts with the new interval):
    // the page follows.
    m_controller->setRefreshGraceInterval(100);
    QTRY_COMPARE_WITH_TIMEOUT(pages.count(), 1, TestTime::guard(5000));
    QVERIFY(pages.first().first().toUrl().toString().startsWith(
        m_settings->getValue("Preferences/AuthorizationEndpoint", QString())));
    QVERIFY(!m_controller->isLoggedIn());

    // Someone else signs in on that page.
    const QString technician = QStringLiteral("timo.tester@demo.test");
    emit m_controller->openIdConnect().successfulLogin(reply(technician, 10, true));
    m_controller->userLoginReplyReceived(reply(technician, 10, true));
    QVERIFY(m_controller->isLoggedIn());
    QCOMPARE(m_controller->credentials().userName, technician);
    QCOMPARE(preference("DefaultLoginUserName"), technician);
    QVERIFY(storedLine(Nurse).endsWith("|refresh-new"));
}

void TestLoginViewController::accountWithoutRoleIsNotSignedInAgain_data()
{
    QTest::addColumn<bool>("fromKeptToken");
    QTest::newRow("signed in on the provider's page") << false;
    QTest::newRow("signed in with the kept token") << true;
}

// The server finds no role for the account: its kept token must not sign it in again at the
// next "Sign in/up", which opens the provider's page at once, for this user or another.
void TestLoginViewController::accountWithoutRoleIsNotSignedInAgain()
{
    QFETCH(bool, fromKeptToken);

    const RsaSigningKey key;
    QVERIFY(key.isValid());
    ScriptedHttpServer provider;
    QVERIFY(provider.start());
    useProvider(provider, key, Nurse, 0);
    // The last user accepted keeps the offline login.
    const QString technician = QStringLiteral("timo.tester@demo.test");
    writeCredentials(technician, line("timo.tester@demo.test", "HOSPITAL_TECHNICIAN", "C", "t"));
    m_settings->setValue(QStringLiteral("Preferences/LastUserName"), technician);
    QSignalSpy replies(m_controller.get(), &LoginViewController::userLoginReply);

    if (fromKeptToken) {
        writeCredentials(Nurse,
                         line("nele.nachtweg@demo.test", "MEDIC_NURSE", "Clinic", "tok-old"));
        m_settings->setValue(QStringLiteral("Preferences/DefaultLoginUserName"), Nurse);
        m_controller->loginUser();
        QTRY_VERIFY_WITH_TIMEOUT(m_peers.calls.contains("login"), TestTime::guard(5000));
        QVERIFY(storedLine(Nurse).endsWith("|refresh-new"));
    } else {
        m_controller->loginUser();
        // What the page's sign-in brings: the token, then the identity.
        m_controller->openIdConnect().setRefreshToken(QStringLiteral("tok-page"));
        emit m_controller->openIdConnect().successfulLogin(reply(Nurse, 0, true));
        QVERIFY(storedLine(Nurse).endsWith("|tok-page"));
    }
    m_controller->userLoginReplyReceived(reply(Nurse, 0, true));
    QCOMPARE(reports(replies),
             (QList<Report>{{false, LoginErrorEnum::No_Role}, {false, LoginErrorEnum::No_Role}}));
    QVERIFY(!m_controller->isLoggedIn());
    QCOMPARE(preference("DefaultLoginUserName"), QStringLiteral("<none>"));
    QCOMPARE(preference("LastUserName"), technician);
    // The line stays, without the token.
    const QStringList fields = storedLine(Nurse).split(QLatin1Char('|'));
    QCOMPARE(fields.size(), 8);
    QCOMPARE(fields.at(0), QStringLiteral("nele.nachtweg@demo.test"));
    QCOMPARE(fields.at(2), QStringLiteral("NO_ROLE"));
    QCOMPARE(fields.at(7), QString());
    QVERIFY(m_controller->openIdConnect().refreshToken().isEmpty());
    QVERIFY(m_controller->openIdConnect().token().isEmpty());

    // The next "Sign in/up", after a restart: the provider's page at once, no refresh.
    makeController();
    const int tokenRequests = provider.requests("/token").size();
    QSignalSpy pages(m_controller.get(), &LoginViewController::showAuthenticationPage);
    QSignalSpy nextReplies(m_controller.get(), &LoginViewController::userLoginReply);
    m_peers.calls.clear();
    m_controller->loginUser();
    QCOMPARE(pages.count(), 1);
    QVERIFY(pages.first().first().toUrl().toString().startsWith(
        m_settings->getValue("Preferences/AuthorizationEndpoint", QString())));
    QCOMPARE(provider.requests("/token").size(), tokenRequests);
    QVERIFY(m_peers.calls.isEmpty());
    QVERIFY(nextReplies.isEmpty());

    // Someone else signs in on that page.
    m_controller->openIdConnect().setRefreshToken(QStringLiteral("tok-timo"));
    emit m_controller->openIdConnect().successfulLogin(reply(technician, 10, true));
    m_controller->userLoginReplyReceived(reply(technician, 10, true));
    QVERIFY(m_controller->isLoggedIn());
    QCOMPARE(m_controller->credentials().userName, technician);
    QCOMPARE(preference("DefaultLoginUserName"), technician);
    QVERIFY(storedLine(technician).endsWith("|tok-timo"));
    QVERIFY(storedLine(Nurse).endsWith("|"));
}

void TestLoginViewController::replyAfterTheTimeoutIsIgnored()
{
    m_controller->setLoginTimeout(20);
    QSignalSpy replies(m_controller.get(), &LoginViewController::userLoginReply);
    m_controller->loginUser();
    emit m_controller->openIdConnect().successfulLogin(reply(Nurse, 9, true));
    QTRY_COMPARE_WITH_TIMEOUT(reports(replies),
                              (QList<Report>{{false, LoginErrorEnum::No_Reply_Server}}), 2000);
    m_controller->userLoginReplyReceived(reply(Nurse, 9, true));
    QCOMPARE(replies.count(), 1);
    QVERIFY(!m_controller->isLoggedIn());

    // The next identity-provider result opens the door again.
    emit m_controller->openIdConnect().successfulLogin(reply(Nurse, 9, true));
    m_controller->userLoginReplyReceived(reply(Nurse, 9, true));
    QVERIFY(m_controller->isLoggedIn());
}

void TestLoginViewController::replyWhileTheSignInPageIsOpenStartsTheSignInAgain()
{
    m_controller->loginUser();
    QSignalSpy replies(m_controller.get(), &LoginViewController::userLoginReply);
    QSignalSpy page(m_controller.get(), &LoginViewController::showAuthenticationPage);
    emit m_controller->openIdConnect().successfulLogin(reply(Nurse, 9, true));
    m_controller->setProperty("isLoginDialogActive", true);
    m_controller->userLoginReplyReceived(reply(Nurse, 9, true));
    QCOMPARE(page.count(), 1);
    QVERIFY(replies.isEmpty());
    QVERIFY(!m_controller->isLoggedIn());
    QVERIFY(!m_controller->isKelvroM2MConnected());
}

void TestLoginViewController::replyWithoutRequestIsIgnored()
{
    QSignalSpy replies(m_controller.get(), &LoginViewController::userLoginReply);
    QSignalSpy loggedIn(m_controller.get(), &LoginViewController::userHasLoggedInSignal);
    m_controller->userLoginReplyReceived(reply(Nurse, 3, true));
    QVERIFY(replies.isEmpty());
    QVERIFY(loggedIn.isEmpty());
}

void TestLoginViewController::reconnectWhileLoggedIn()
{
    loginOnline();
    QSignalSpy loggedIn(m_controller.get(), &LoginViewController::userHasLoggedInSignal);
    QSignalSpy replies(m_controller.get(), &LoginViewController::userLoginReply);
    QSignalSpy m2m(m_controller.get(),
                   &LoginViewController::kelvroM2MConnectionStatusChangedSignal);

    m_controller->onKelvroServerDisconnected();
    QVERIFY(!m_controller->isKelvroM2MConnected());
    m_peers.calls.clear();
    m_controller->onKelvroServerConnected();
    QCOMPARE(m_peers.calls, QStringList{"login"});
    m_controller->userLoginReplyReceived(reply(Nurse, 9, true, "Clinic"));
    QVERIFY(m_controller->isKelvroM2MConnected());
    QCOMPARE(m2m.count(), 2);
    QVERIFY(replies.isEmpty());

    // A refusal clears the state but keeps the user logged in.
    m_controller->onKelvroServerConnected();
    m_controller->userLoginReplyReceived(reply(Nurse, 9, false));
    QCOMPARE(reports(replies), (QList<Report>{{false, LoginErrorEnum::Authentication_Error}}));
    QVERIFY(!m_controller->isKelvroM2MConnected());
    QVERIFY(m_controller->isLoggedIn());
    QVERIFY(loggedIn.isEmpty());

    // A token for someone else cannot take over the session.
    emit m_controller->openIdConnect().successfulLogin(reply("mallory@demo.test", 3, true));
    QCOMPARE(m_controller->credentials().userName, Nurse);
    QCOMPARE(replies.last().at(1).toInt(), int(LoginErrorEnum::Authentication_Error));
}

void TestLoginViewController::offlineLoginGoesOnlineWithItsOwnToken_data()
{
    QTest::addColumn<QString>("keptToken");
    QTest::addColumn<int>("tokenStatus");
    QTest::addColumn<bool>("online");

    QTest::newRow("kept token, refreshed") << "tok-old" << 200 << true;
    QTest::newRow("no kept token") << "" << 200 << false;
    QTest::newRow("kept token refused by the provider") << "tok-spent" << 400 << false;
}

// Started without the server, the last user is logged in offline; when the server comes up it
// refuses the empty access token, and the user's own kept token is refreshed to go online.
void TestLoginViewController::offlineLoginGoesOnlineWithItsOwnToken()
{
    QFETCH(QString, keptToken);
    QFETCH(int, tokenStatus);
    QFETCH(bool, online);

    const RsaSigningKey key;
    QVERIFY(key.isValid());
    ScriptedHttpServer provider;
    QVERIFY(provider.start());
    useProvider(provider, key, Nurse, 9);
    if (tokenStatus != 200) {
        ScriptedHttpServer::Reply refused;
        refused.status = tokenStatus;
        refused.body = R"({"error":"invalid_grant"})";
        provider.setReply("/token", refused);
    }
    m_peers.serverConnected = false;
    writeCredentials(Nurse, line("nele.nachtweg@demo.test", "MEDIC_NURSE", "Clinic", keptToken));
    m_settings->setValue(QStringLiteral("Preferences/LastUserName"), Nurse);
    QSignalSpy replies(m_controller.get(), &LoginViewController::userLoginReply);
    QSignalSpy loggedIn(m_controller.get(), &LoginViewController::userHasLoggedInSignal);
    QSignalSpy confirmed(m_controller.get(), &LoginViewController::offlineLoginConfirmed);
    QSignalSpy pages(m_controller.get(), &LoginViewController::showAuthenticationPage);

    m_controller->tryOfflineLogin();
    QVERIFY(m_controller->isLoggedIn());

    // The server comes up and refuses the session's empty access token.
    m_peers.serverConnected = true;
    m_controller->onKelvroServerConnected();
    QCOMPARE(m_peers.accessTokens, QStringList{QString()});
    m_controller->userLoginReplyReceived(UserLoginReply(
        0, false, QString(), 0, QString(), QString(), QString(), false, QString(), QString()));
    QVERIFY(TestLog::contains("Trying to refresh the access token."));

    const int ok = LoginErrorEnum::Undefined;
    const int auth = LoginErrorEnum::Authentication_Error;
    if (online) {
        QTRY_COMPARE_WITH_TIMEOUT(m_peers.accessTokens.size(), 2, TestTime::guard(5000));
        QCOMPARE(m_peers.accessTokens.last(), QStringLiteral("access-new"));
        QCOMPARE(provider.requests("/token").size(), 1);
        QVERIFY(provider.requests("/token").first().body.contains("refresh_token="
                                                                  + keptToken.toUtf8()));
        m_controller->userLoginReplyReceived(reply(Nurse, 9, true, "Clinic"));
        QVERIFY(m_controller->isKelvroM2MConnected());
        QCOMPARE(confirmed.count(), 1);
        QVERIFY(storedLine(Nurse).endsWith("|refresh-new"));
        QCOMPARE(reports(replies), (QList<Report>{{true, ok}, {false, auth}}));

        // Later reconnects confirm nothing new.
        m_controller->onKelvroServerDisconnected();
        m_controller->onKelvroServerConnected();
        m_controller->userLoginReplyReceived(reply(Nurse, 9, true, "Clinic"));
        QVERIFY(m_controller->isKelvroM2MConnected());
        QCOMPARE(confirmed.count(), 1);
    } else {
        if (keptToken.isEmpty()) {
            QVERIFY(TestLog::contains("There is no refresh token; a new sign-in is needed."));
            QCOMPARE(reports(replies), (QList<Report>{{true, ok}, {false, auth}}));
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(replies.count(), 3, TestTime::guard(5000));
            QCOMPARE(reports(replies), (QList<Report>{{true, ok}, {false, auth}, {false, auth}}));
        }
        QCOMPARE(provider.requests("/token").size(), keptToken.isEmpty() ? 0 : 1);
        // Logged in offline: the status bubble leads to the re-login prompt.
        QVERIFY(m_controller->isLoggedIn());
        QVERIFY(!m_controller->isKelvroM2MConnected());
        QCOMPARE(m_peers.accessTokens.size(), 1);
        QCOMPARE(confirmed.count(), 0);
    }
    QVERIFY(!TestLog::contains("The user has no role"));
    QCOMPARE(loggedIn.count(), 1);
    QVERIFY(pages.isEmpty());
}

// The server did not answer in time once; on the next connection its replies count again.
void TestLoginViewController::reconnectAfterATimeOutIsHeard()
{
    m_peers.serverConnected = false;
    writeCredentials(Nurse, line("nele.nachtweg@demo.test", "MEDIC_NURSE", "Clinic", ""));
    m_settings->setValue(QStringLiteral("Preferences/LastUserName"), Nurse);
    m_controller->tryOfflineLogin();
    m_peers.serverConnected = true;
    QSignalSpy confirmed(m_controller.get(), &LoginViewController::offlineLoginConfirmed);
    m_controller->onKelvroServerConnected();
    m_controller->userLoginReplyReceived(reply(QString(), 0, false));

    // A new identity, as a refresh brings it, is sent to the server, which does not answer
    // in time.
    emit m_controller->openIdConnect().successfulLogin(reply(Nurse, 9, true));
    QCOMPARE(m_peers.calls, (QStringList{"login", "login"}));
    QVERIFY(QMetaObject::invokeMethod(m_controller.get(), "onLoginTimerTimeout"));
    m_controller->userLoginReplyReceived(reply(Nurse, 9, true, "Clinic"));
    QVERIFY(!m_controller->isKelvroM2MConnected());

    m_controller->onKelvroServerDisconnected();
    m_controller->onKelvroServerConnected();
    m_controller->userLoginReplyReceived(reply(Nurse, 9, true, "Clinic"));
    QVERIFY(m_controller->isKelvroM2MConnected());
    QCOMPARE(confirmed.count(), 1);
    QVERIFY(m_controller->isLoggedIn());
}

// A help or legal page open in the web dialog during a session is no sign-in page.
void TestLoginViewController::helpPageDuringASessionStartsNoSignIn()
{
    loginOnline();
    QSignalSpy pages(m_controller.get(), &LoginViewController::showAuthenticationPage);
    m_controller->setIsLoginDialogActive(true);
    m_controller->onKelvroServerDisconnected();
    m_controller->onKelvroServerConnected();
    m_controller->userLoginReplyReceived(reply(Nurse, 9, true, "Clinic"));
    QVERIFY(pages.isEmpty());
    QVERIFY(m_controller->isKelvroM2MConnected());
    QVERIFY(m_controller->isLoggedIn());
}

void TestLoginViewController::anotherUserInheritsNothing()
{
    const QString dealer = QStringLiteral("Dora@Dealer.test");
    writeCredentials(dealer, line("dora@dealer.test", "SERVICE_DEALER", "Dealer Ltd", "tok-A"));
    m_settings->setValue(QStringLiteral("Preferences/DefaultLoginUserName"), dealer);
    QSignalSpy replies(m_controller.get(), &LoginViewController::userLoginReply);

    // The stored token is tried first; here the provider cannot be reached.
    m_controller->loginUser();
    QCOMPARE(m_controller->credentials().company, QStringLiteral("Dealer Ltd"));
    QCOMPARE(m_controller->openIdConnect().refreshToken(), QStringLiteral("tok-A"));
    QTRY_COMPARE_WITH_TIMEOUT(replies.count(), 1, TestTime::guard(5000));

    // Someone else signs in instead.
    m_controller->openIdConnect().setRefreshToken(QStringLiteral("tok-B"));
    emit m_controller->openIdConnect().successfulLogin(reply(Nurse, 9, true));
    QCOMPARE(storedLine(dealer), line("dora@dealer.test", "SERVICE_DEALER", "Dealer Ltd", "tok-A"));
    QVERIFY(storedLine(Nurse).endsWith("|tok-B"));
    QVERIFY(!storedLine(Nurse).contains("Dealer Ltd"));
    QVERIFY(m_controller->credentials().company.isEmpty());
    QVERIFY(m_controller->credentials().institution1.isEmpty());
}

// ---- Offline login and logout ---------------------------------------------------------------

void TestLoginViewController::anotherUsersResultLeavesNoTokenBehind()
{
    loginOnline();
    QVERIFY(storedLine(Nurse).endsWith("|"));
    OpenIdConnect &oidc = m_controller->openIdConnect();

    // A refresh answered for someone else, as the flow reports it: the result, then the token.
    oidc.setRefreshToken(QStringLiteral("tok-mallory"));
    emit oidc.successfulLogin(reply("mallory@demo.test", 3, true));
    emit oidc.refreshTokenRecievedSignal(QStringLiteral("tok-mallory"));

    QCOMPARE(m_controller->credentials().userName, Nurse);
    QVERIFY(m_controller->isLoggedIn());
    QVERIFY(!storedLine(Nurse).contains("tok-mallory"));
    QVERIFY(m_controller->credentials().refreshToken.isEmpty());
    QCOMPARE(storedLine("mallory@demo.test"), QStringLiteral("<missing>"));
    // A later reconnect or refresh cannot use the other user's tokens.
    QVERIFY(oidc.refreshToken().isEmpty());
    QVERIFY(oidc.token().isEmpty());
}

// The refresh's answer comes after the logout: it must neither log the user back in nor bring
// the forgotten refresh token back.
void TestLoginViewController::logoutDuringARefresh()
{
    const RsaSigningKey key;
    QVERIFY(key.isValid());
    ScriptedHttpServer provider;
    QVERIFY(provider.start());
    useProvider(provider, key, Nurse, 9);

    writeCredentials(Nurse, line("nele.nachtweg@demo.test", "MEDIC_NURSE", "Clinic", "tok-old"));
    m_settings->setValue(QStringLiteral("Preferences/DefaultLoginUserName"), Nurse);
    QSignalSpy replies(m_controller.get(), &LoginViewController::userLoginReply);
    m_controller->loginUser(); // the stored token is refreshed
    m_controller->logoutUser();
    QVERIFY(storedLine(Nurse).endsWith("|"));

    // Until the token answer has been dealt with, one way or the other.
    QTRY_VERIFY_WITH_TIMEOUT(TestLog::contains("they are discarded")
                                 || m_peers.calls.contains("login") || !replies.isEmpty(),
                             5000);
    QCOMPARE(m_peers.calls, QStringList{"logout"});
    QVERIFY(replies.isEmpty());
    QVERIFY(!m_controller->isLoggedIn());
    QVERIFY(storedLine(Nurse).endsWith("|"));
    QVERIFY(m_controller->openIdConnect().token().isEmpty());
    QVERIFY(m_controller->openIdConnect().refreshToken().isEmpty());
    QVERIFY(provider.requests("/keys").isEmpty());
}

void TestLoginViewController::offlineLogin_data()
{
    QTest::addColumn<QString>("lastUser");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("loggedIn");

    QTest::newRow("last user with a line")
        << Nurse << line("nele.nachtweg@demo.test", "MEDIC_NURSE", "Clinic", "t") << true;
    QTest::newRow("no last user") << ""
                                  << "" << false;
    QTest::newRow("last user without a line") << Nurse << "" << false;
    QTest::newRow("malformed line") << Nurse << "a|b|c" << false;
    QTest::newRow("line naming a folder outside the users folder")
        << Nurse << line("..", "ADMIN", "c", "t") << false;
}

void TestLoginViewController::offlineLogin()
{
    QFETCH(QString, lastUser);
    QFETCH(QString, stored);
    QFETCH(bool, loggedIn);

    m_peers.serverConnected = false;
    if (!stored.isEmpty())
        writeCredentials(lastUser, stored);
    m_settings->setValue(QStringLiteral("Preferences/LastUserName"), lastUser);
    QSignalSpy replies(m_controller.get(), &LoginViewController::userLoginReply);
    QSignalSpy loggedInSpy(m_controller.get(), &LoginViewController::userHasLoggedInSignal);

    m_controller->loginUser(); // without the server this is the offline login
    QCOMPARE(loggedInSpy.count(), loggedIn ? 1 : 0);
    QCOMPARE(reports(replies),
             (QList<Report>{{loggedIn,
                             loggedIn ? LoginErrorEnum::Undefined
                                      : LoginErrorEnum::No_Server_Connection_Local_Invalid}}));
    // Logged in or not, there is no session with the server until it confirms the user.
    QVERIFY(!m_controller->isKelvroM2MConnected());
    if (loggedIn) {
        QCOMPARE(m_controller->credentials().role, 9);
        QCOMPARE(m_controller->credentials().company, QStringLiteral("Clinic"));
        QCOMPARE(preference("DefaultLoginUserName"), lastUser);
        QCOMPARE(m_controller->getStartModule(), QStringLiteral("CopyPage"));
    } else {
        QVERIFY(m_controller->credentials().folderName.isEmpty());
    }
    if (stored == "a|b|c")
        QVERIFY(TestLog::contains("ERROR LoginViewController::readLocalUserCredentials: Invalid "
                                  "format for local credentials."));
}

void TestLoginViewController::logout_data()
{
    QTest::addColumn<bool>("removeLastUserName");
    QTest::addColumn<bool>("serverConnected");
    QTest::newRow("log out") << true << true;
    QTest::newRow("log out for a new login") << false << false;
}

void TestLoginViewController::logout()
{
    QFETCH(bool, removeLastUserName);
    QFETCH(bool, serverConnected);

    m_peers.serverConnected = false;
    loginOffline(Nurse, "MEDIC_NURSE");
    QVERIFY(m_controller->isLoggedIn());
    QVERIFY(m_controller->isAllowedModuleCopy());
    m_peers.serverConnected = serverConnected;
    m_peers.calls.clear();
    QSignalSpy loggedOut(m_controller.get(), &LoginViewController::userHasLoggedOutSignal);
    QSignalSpy userChanged(m_controller.get(), &LoginViewController::loginUserChanged);

    if (removeLastUserName)
        m_controller->logoutUser();
    else
        m_controller->logoutUser(false);

    QCOMPARE(loggedOut.count(), 1);
    QCOMPARE(loggedOut.first().first().toBool(), true);
    QCOMPARE(m_peers.calls, serverConnected ? QStringList{"logout"} : QStringList());
    QVERIFY(!m_controller->isLoggedIn());
    QVERIFY(m_controller->credentials().userName.isEmpty());
    QVERIFY(!m_controller->isAllowedModuleCopy());
    QCOMPARE(userChanged.count(), 1);
    QCOMPARE(preference("LastUserName"), removeLastUserName ? QStringLiteral("<none>") : Nurse);
    // The refresh token is forgotten with the session.
    QVERIFY(storedLine(Nurse).endsWith("|"));
    QCOMPARE(m_logging->entries().size(), 0); // written out with the logout entry
}

// ---- Takeover of another user's folder ------------------------------------------------------

void TestLoginViewController::takeover_data()
{
    QTest::addColumn<QString>("source");
    QTest::newRow("plain") << "old.account@demo.test";
    // Older folder names keep characters that names from peers may not hold.
    QTest::newRow("older folder name") << "old|account:x";
}

void TestLoginViewController::takeover()
{
    QFETCH(QString, source);
    const QString old = FileSystem::getUsersFolderPath() + source;
    QVERIFY(QDir().mkpath(old + "/ostrel_logFiles"));
    QVERIFY(FileSystem::saveByteArrayToFile(old + "/ostrel_logFiles/a.xml", "data"));
    m_peers.serverConnected = false;
    loginOffline("Max/Muster", "ADMIN");
    QSignalSpy finished(m_controller.get(), &LoginViewController::userDataMigrationFinished);

    m_controller->doUserDataMigration(source);
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, TestTime::guard(5000));
    QCOMPARE(finished.first().first().toBool(), false);
    const QString copied = FileSystem::getUsersFolderPath() + "max#2fmuster/ostrel_logFiles/a.xml";
    QCOMPARE(FileSystem::getFileContents(copied), QByteArray("data"));
    QVERIFY(QFile::exists(old + "/ostrel_logFiles/a.xml"));
}

void TestLoginViewController::failedTakeoverRemovesOnlyItsOwnFolder()
{
    const QString users = FileSystem::getUsersFolderPath();
    const QString old = users + "old";
    QVERIFY(QDir().mkpath(old + "/sub"));
    QVERIFY(FileSystem::saveByteArrayToFile(old + "/keep.txt", "keep"));
    // A link to a folder is not followed, so the copy of this entry fails.
    QVERIFY(QFile::link(old + "/sub", old + "/link"));
    m_peers.serverConnected = false;
    loginOffline(Nurse, "ADMIN");
    QSignalSpy retry(m_controller.get(), &LoginViewController::showMigrationDialog);
    QSignalSpy finished(m_controller.get(), &LoginViewController::userDataMigrationFinished);

    m_controller->doUserDataMigration("old");
    QTRY_COMPARE_WITH_TIMEOUT(retry.count(), 1, TestTime::guard(5000));
    QCOMPARE(retry.first().first().toBool(), true);
    QVERIFY(finished.isEmpty());
    QVERIFY(!QFileInfo::exists(users + "nele.nachtweg@demo.test"));
    QVERIFY(QFile::exists(old + "/keep.txt"));
    QVERIFY(QFileInfo(old + "/link").isSymLink());
    QCOMPARE(QDir(users).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{"old"});
}

void TestLoginViewController::takeoverRefusals_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("targetExists");
    QTest::newRow("name with a folder part") << "../application" << false;
    QTest::newRow("unknown account") << "nobody" << false;
    QTest::newRow("empty name") << "" << false;
    QTest::newRow("own folder") << "nele.nachtweg@demo.test" << true;
    QTest::newRow("user already has a folder") << "old" << true;
}

void TestLoginViewController::takeoverRefusals()
{
    QFETCH(QString, source);
    QFETCH(bool, targetExists);

    const QString users = FileSystem::getUsersFolderPath();
    QVERIFY(QDir().mkpath(users + "old"));
    const QString own = users + "nele.nachtweg@demo.test";
    if (targetExists) {
        QVERIFY(QDir().mkpath(own));
        QVERIFY(FileSystem::saveByteArrayToFile(own + "/mine.txt", "mine"));
    }
    m_peers.serverConnected = false;
    loginOffline(Nurse, "ADMIN");
    QSignalSpy retry(m_controller.get(), &LoginViewController::showMigrationDialog);

    m_controller->doUserDataMigration(source);
    QCOMPARE(retry.count(), 1);
    QVERIFY(!m_controller->isMigrationRunning());
    QCOMPARE(QFileInfo::exists(own), targetExists);
    if (targetExists)
        QCOMPARE(FileSystem::getFileContents(own + "/mine.txt"), QByteArray("mine"));
}

// ---- Rights ---------------------------------------------------------------------------------

void TestLoginViewController::rightsOfTheShippedMatrix_data()
{
    QTest::addColumn<QString>("roleKey");
    QTest::addColumn<QString>("granted");
    QTest::addColumn<QString>("startModule");

    // One digit per right, in the order of rightNames below.
    QTest::newRow("NO_ROLE") << "NO_ROLE"
                             << "00000000000000000"
                             << "LogInPage";
    QTest::newRow("SALES_MARKETING_KELVRO") << "SALES_MARKETING_KELVRO"
                                            << "11111111111111111"
                                            << "UpdatePage";
    QTest::newRow("CUSTOMER_SUPPORT_KELVRO") << "CUSTOMER_SUPPORT_KELVRO"
                                             << "11111111111111111"
                                             << "UpdatePage";
    QTest::newRow("ADMIN") << "ADMIN"
                           << "11111111111111111"
                           << "UpdatePage";
    QTest::newRow("PRODUCTION_QW") << "PRODUCTION_QW"
                                   << "11111111100011101"
                                   << "UpdatePage";
    QTest::newRow("SALES_MARKETING_DEALER") << "SALES_MARKETING_DEALER"
                                            << "11011100011000010"
                                            << "CopyPage";
    QTest::newRow("SERVICE_DEALER") << "SERVICE_DEALER"
                                    << "11011111111000010"
                                    << "UpdatePage";
    QTest::newRow("SALES_MARKETING_PREMIUM_DEALER") << "SALES_MARKETING_PREMIUM_DEALER"
                                                    << "11111100011011110"
                                                    << "CopyPage";
    QTest::newRow("SERVICE_PREMIUM_DEALER") << "SERVICE_PREMIUM_DEALER"
                                            << "11111111111011110"
                                            << "UpdatePage";
    QTest::newRow("MEDIC_NURSE") << "MEDIC_NURSE"
                                 << "11011100011000010"
                                 << "CopyPage";
    QTest::newRow("HOSPITAL_TECHNICIAN") << "HOSPITAL_TECHNICIAN"
                                         << "11011111111000010"
                                         << "UpdatePage";
    QTest::newRow("EMERGENCY_CONTACT") << "EMERGENCY_CONTACT"
                                       << "10000000011000000"
                                       << "ContactPage";
    QTest::newRow("unknown role key") << "CHIEF"
                                      << "00000000000000000"
                                      << "LogInPage";
}

void TestLoginViewController::rightsOfTheShippedMatrix()
{
    QFETCH(QString, roleKey);
    QFETCH(QString, granted);
    QFETCH(QString, startModule);

    static const char *const rightNames[] = {
        "isAllowedModuleInformation",
        "isAllowedModuleCopy",
        "isAllowedCopyEdit",
        "isAllowedCopyDeviceFiletransfer",
        "isAllowedCopyServerFiletransfer",
        "isAllowedCopyImportExport",
        "isAllowedModuleUpdate",
        "isAllowedUpdateDeviceFiletransferWithStk",
        "isAllowedUpdateServerFiletransferWithStk",
        "isAllowedModuleContact",
        "isAllowedContactMessage",
        "isAllowedContactAllServiceCenters",
        "isAllowedModuleChrono",
        "isAllowedChronoDeviceFiletransferErrorEvents",
        "isAllowedChronoServerFiletransferErrorEvents",
        "isAllowedModuleRemote",
        "isAllowedModuleDoku",
    };
    m_peers.serverConnected = false;
    // A stored start module that some roles may not open.
    m_settings->setValue(QStringLiteral("Preferences/StartModule"), QStringLiteral("UpdatePage"));
    loginOffline(Nurse, roleKey);
    QVERIFY(m_controller->isLoggedIn());
    for (int i = 0; i < 17; ++i) {
        const bool expected = granted.at(i) == QLatin1Char('1');
        QVERIFY2(m_controller->property(rightNames[i]).toBool() == expected, rightNames[i]);
    }
    QCOMPARE(m_controller->getStartModule(), startModule);
}

void TestLoginViewController::matrixFailsClosedAndReceivedMatrixIsKept()
{
    QFile::remove(FileSystem::getAuthorizationMatrixPath());
    makeController();
    QVERIFY(TestLog::contains("WARN  LoginViewController::LoginViewController: "
                              "AuthorizationMatrix could not be loaded"));
    m_peers.serverConnected = false;
    loginOffline(Nurse, "ADMIN");
    QVERIFY(!m_controller->isAllowedModuleCopy());
    QCOMPARE(m_controller->getStartModule(), QStringLiteral("LogInPage"));

    QSignalSpy userChanged(m_controller.get(), &LoginViewController::loginUserChanged);
    std::vector<std::unique_ptr<QSignalSpy>> rightsSignals;
    for (auto signal : {&LoginViewController::isQuilo3DownloadAllowedChanged,
                        &LoginViewController::isQuilo3UploadAllowedChanged,
                        &LoginViewController::isKelvroServerViewAllowedChanged,
                        &LoginViewController::isSaveUserSetAllowedChanged,
                        &LoginViewController::isMultipleUserSetSelectionAllowedChanged,
                        &LoginViewController::isUserSetImportAllowedChanged,
                        &LoginViewController::isContactMailPageAllowedChanged})
        rightsSignals.push_back(std::make_unique<QSignalSpy>(m_controller.get(), signal));

    AuthorizationMatrix matrix;
    matrix.Masks[3] = qint64(1) << UserFunctionEnum::MODULE_AVAILABILITY_CHRONO;
    m_controller->onAuthorizationMatrixReceived(matrix);
    for (const auto &spy : rightsSignals)
        QCOMPARE(spy->count(), 1);
    QCOMPARE(userChanged.count(), 0);
    QVERIFY(m_controller->isAllowedModuleChrono());
    QVERIFY(!m_controller->isAllowedModuleCopy());

    // Saved as the record travels, and read again by the next start.
    makeController();
    QCOMPARE(m_controller->authorizationMatrix().Masks, matrix.Masks);
}

void TestLoginViewController::receivedMatrixIsStoredAsTheRecordReceived()
{
    makeController();
    // A header unlike the shipped file's: another version, an id and the acknowledgement flag.
    AuthorizationMatrix sent;
    sent.ProtocolVersion = 6;
    sent.MessageId = 77;
    sent.IsAck = true;
    sent.Masks[9] = 0x0102030405060708;
    const QByteArray bytes = sent.toByteArray();
    m_controller->onAuthorizationMatrixReceived(AuthorizationMatrix(bytes));
    QCOMPARE(FileSystem::getFileContents(FileSystem::getAuthorizationMatrixPath()), bytes);
}

void TestLoginViewController::updateNotice()
{
    UpdateInfoReply notice;
    notice.HeadlineDE = "Neu";
    notice.TextDE = "Text";
    notice.LinkTextiOSDE = "iOS";
    notice.LinkiOSDE = "https://i.example";
    notice.LinkTextWindowsDE = "Windows";
    notice.LinkWindowsDE = "https://w.example";
    notice.HeadlineEN = "New";
    notice.LinkWindowsEN = "https://w.example/en";
    notice.UpdateTyp = 1;
    QSignalSpy received(m_controller.get(), &LoginViewController::updateInfoReceived);
    QCOMPARE(m_controller->getUpdateInfo(0), QString());

    m_controller->onUpdateInfoReply(notice);
    QCOMPARE(received.count(), 1);
    QVERIFY(m_controller->isLoginBlocked());
    const QStringList expected{
        "Neu", "Text", "iOS", "https://i.example",   "Windows", "https://w.example", "New", "",
        "",    "",     "",    "https://w.example/en"};
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(m_controller->getUpdateInfo(i), expected.at(i));
    QCOMPARE(m_controller->getUpdateInfo(-1), QString());
    QCOMPARE(m_controller->getUpdateInfo(12), QString());

    notice.UpdateTyp = 0;
    m_controller->onUpdateInfoReply(notice);
    QVERIFY(!m_controller->isLoginBlocked());

    m_controller->checkKelvroServer();
    QCOMPARE(m_peers.calls, QStringList{"updateInfo"});
}

void TestLoginViewController::redirectIsRecognisedExactly()
{
    const QUrl redirect = m_controller->openIdConnect().configuration().redirectUrl;
    QVERIFY(m_controller->isRedirectUrl(redirect.toString() + "?code=1&state=2"));
    QUrl longer = redirect;
    longer.setPath(redirect.path() + "x");
    QVERIFY(!m_controller->isRedirectUrl(longer.toString()));
    QUrl otherPort = redirect;
    otherPort.setPort(redirect.port() + 1);
    QVERIFY(!m_controller->isRedirectUrl(otherPort.toString()));
    QVERIFY(!m_controller->redirectAccessCode("http://evil.example/cb?code=1"));
}

void TestLoginViewController::signInPageIsTheAuthorizationOrigin_data()
{
    QTest::addColumn<QString>("endpoint");
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("signIn");

    const QString local = QStringLiteral("http://127.0.0.1:8083/authorize");
    QTest::newRow("the endpoint") << local << "http://127.0.0.1:8083/authorize?tx=1" << true;
    QTest::newRow("another path, same origin") << local << "http://127.0.0.1:8083/signin" << true;
    QTest::newRow("other port") << local << "http://127.0.0.1:8084/authorize" << false;
    QTest::newRow("no port") << local << "http://127.0.0.1/authorize" << false;
    QTest::newRow("other host") << local << "http://evil.example:8083/authorize" << false;
    QTest::newRow("other scheme") << local << "https://127.0.0.1:8083/authorize" << false;
    QTest::newRow("host as prefix") << local << "http://127.0.0.1.evil.example:8083/" << false;
    QTest::newRow("user info") << local << "http://127.0.0.1:8083@evil.example/" << false;
    QTest::newRow("not a URL") << local << "" << false;
    QTest::newRow("default port written out") << "https://login.example/authorize"
                                              << "https://login.example:443/x" << true;
    QTest::newRow("no endpoint") << ""
                                 << "http://127.0.0.1:8083/authorize" << false;
}

void TestLoginViewController::signInPageIsTheAuthorizationOrigin()
{
    QFETCH(QString, endpoint);
    QFETCH(QString, page);
    QFETCH(bool, signIn);
    m_settings->setValue(QStringLiteral("Preferences/AuthorizationEndpoint"), endpoint);
    makeController();
    QCOMPARE(m_controller->isSignInPage(page), signIn);
}

OSTREL_TEST_MAIN(TestLoginViewController)
#include "tst_loginviewcontroller.moc"
