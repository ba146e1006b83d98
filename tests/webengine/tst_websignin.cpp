/*
 * Runs the application's Manager against a local identity provider and a ServerSim built over a
 * temporary demo data folder. initTestCase starts both services once and writes their endpoints
 * into PeerSettings. The three test slots run in declaration order and depend on each other: the
 * first signs in through the web view, and the second and third recreate the Manager over the same
 * settings and expect the sign-in to survive, first with the server and then without it. find,
 * dialogItem and openDialog read the QML tree of the current Manager's engine to follow which
 * dialog is shown.
 */
#include "PeerSettings.h"
#include "ScriptedHttpServer.h"
#include "TestLog.h"
#include "TestTime.h"
#include "WebEngineTestMain.h"

#include "StandInIdentityProvider.h"
#include "app/Manager.h"
#include "core/FileSystem.h"
#include "core/Settings.h"
#include "session/UserCredentials.h"
#include "tools/sim/IdentityProviderTokenValidator.h"
#include "tools/sim/RecordLog.h"
#include "tools/sim/ServerSim.h"
#include "tools/sim/SimDataFolder.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>

// A newcomer signs in through the identity provider's page in the application's web view,
// against the stand-in provider and server, and lands on the start page of the role.
class TestWebSignIn : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void signInThroughTheWebView();
    void restartSignsInWithTheStoredToken();
    void restartWithoutTheServerLogsInOffline();

private:
    QObject *find(const char *name) const;
    QObject *dialogItem() const;
    QString openDialog() const;

    // Declared first so that it is destroyed last, after the manager, server and folder that work
    // inside it.
    QTemporaryDir m_data;
    RecordLog m_log;
    std::unique_ptr<SimDataFolder> m_folder;
    std::unique_ptr<ServerSim> m_server;
    // Declared before m_server and m_manager, so it is destroyed after the token validator and the
    // Manager that were given it.
    StandInIdentityProvider m_provider;
    std::unique_ptr<PeerSettings> m_settings;
    std::unique_ptr<Manager> m_manager;
};

void TestWebSignIn::initTestCase()
{
    TestLog::initialize();
    QCoreApplication::setApplicationVersion(QStringLiteral("1.5.0"));

    m_folder = std::make_unique<SimDataFolder>(m_data.path());
    QString error;
    QVERIFY2(m_folder->prepare(SimDataFolder::demoRoot(), &error), qPrintable(error));
    // Port 0 lets the provider take any free port; the redirect URL gets its port from freePort
    // and is registered as the provider's only redirect.
    QVERIFY(m_provider.start(0));
    const QUrl redirect(QStringLiteral("http://127.0.0.1:%1/").arg(ScriptedHttpServer::freePort()));
    m_provider.setRedirectUris({redirect});

    m_server = std::make_unique<ServerSim>(*m_folder, &m_log);
    QVector<ServerSim::User> users;
    // Every provider user is copied into the server's user list, so any account that signs in at
    // the provider is also known to the server.
    for (const StandInIdentityProvider::User &user : m_provider.users()) {
        users.append({user.email, user.role, user.givenName, user.familyName, user.company,
                      user.institution1, user.institution2});
    }
    m_server->addUsers(users);
    // The server checks the access tokens it receives against this provider.
    m_server->setAccessTokenValidator(std::make_unique<IdentityProviderTokenValidator>(m_provider));
    QVERIFY(m_server->listen(0));

    m_settings
        = std::make_unique<PeerSettings>(PeerSettings::closedPort(), m_server->port(), 600000);
    // These keys point the Manager's sign-in at this provider; the redirect written here matches
    // the one registered with the provider above.
    m_settings->set(QStringLiteral("AuthorizationEndpoint"),
                    m_provider.authorizationEndpoint().toString());
    m_settings->set(QStringLiteral("TokenEndpoint"), m_provider.tokenEndpoint().toString());
    m_settings->set(QStringLiteral("JwksUrl"), m_provider.jwksUrl().toString());
    m_settings->set(QStringLiteral("EndSessionEndpoint"),
                    m_provider.endSessionEndpoint().toString());
    m_settings->set(QStringLiteral("Issuer"), m_provider.issuer());
    m_settings->set(QStringLiteral("ClientID"), m_provider.clientId());
    m_settings->set(QStringLiteral("RedirectUrl"), redirect.toString());
}

void TestWebSignIn::cleanupTestCase()
{
    // The Manager goes first, then the server it was connected to.
    m_manager.reset();
    m_server.reset();
}

QObject *TestWebSignIn::find(const char *name) const
{
    // Null while the engine has no root object yet, so polling waits that call this before the QML
    // loads retry instead of failing.
    const QList<QObject *> roots = m_manager->engine().rootObjects();
    return roots.isEmpty() ? nullptr : roots.first()->findChild<QObject *>(QLatin1String(name));
}

QObject *TestWebSignIn::dialogItem() const
{
    QObject *loader = find("dialogLoader");
    // Null while the loader or its item does not exist.
    return loader ? loader->property("item").value<QObject *>() : nullptr;
}

QString TestWebSignIn::openDialog() const
{
    QObject *loader = find("dialogLoader");
    // Empty unless the loader also has an item, so a dialog name left on the loader without an
    // item does not count as open.
    return loader && dialogItem() ? loader->property("dialog").toString() : QString();
}

void TestWebSignIn::signInThroughTheWebView()
{
    const QString user = QStringLiteral("service@demo.ostrel.test");
    // Each slot builds its own Manager over the same settings object, which is how the later slots
    // see what this one stores.
    m_manager = std::make_unique<Manager>(nullptr, m_settings->settings());
    m_manager->initialize();
    m_manager->startConnections();

    // The server is up, so the login page signs in at once and shows the provider's page.
    QTRY_COMPARE_WITH_TIMEOUT(openDialog(), QStringLiteral("HtmlDialog"), TestTime::guard(20000));
    QObject *view = nullptr;
    // The view is taken from the dialog only once it exists, and the script waits for the
    // provider's page to be titled "Sign in" and done loading.
    QTRY_VERIFY_WITH_TIMEOUT((view = dialogItem()->property("view").value<QObject *>())
                                 && view->property("title").toString() == "Sign in"
                                 && !view->property("loading").toBool(),
                             TestTime::guard(20000));

    // Fills the page's sign-in name field with the user, in single quotes, and clicks its next
    // button.
    const QString script = QStringLiteral("document.getElementById('signInName').value = %1;"
                                          "document.getElementById('next').click();")
                               .arg(QStringLiteral("'") + user + QStringLiteral("'"));
    // The spy exists before the script runs, so the provider's sign-in signal cannot be missed.
    QSignalSpy signedIn(&m_provider, &StandInIdentityProvider::userSignedIn);
    QVERIFY(QMetaObject::invokeMethod(view, "runJavaScript", Q_ARG(QString, script)));
    QTRY_COMPARE_WITH_TIMEOUT(signedIn.count(), 1, TestTime::guard(10000));

    LoginViewController &login = m_manager->loginViewController();
    // After the login, the server session and the closed dialog, the role, company, start page and
    // stored credentials line must all match this user's record at the provider.
    QTRY_VERIFY_WITH_TIMEOUT(login.isLoggedIn(), TestTime::guard(20000));
    QTRY_VERIFY_WITH_TIMEOUT(login.isKelvroM2MConnected(), TestTime::guard(5000));
    QVERIFY(openDialog() != QStringLiteral("HtmlDialog"));
    QCOMPARE(login.credentials().userName, user);
    QCOMPARE(login.credentials().role, 6);
    QCOMPARE(login.credentials().company, QStringLiteral("Demo Dealer"));
    QCOMPARE(int(m_manager->mainViewController().currentPage()), 3);
    QCOMPARE(m_manager->userFolder(), user);
    // A sign-in creates the user's folder with its UserSettings.ini under the users folder.
    QVERIFY(QFileInfo::exists(FileSystem::getUsersFolderPath() + user + "/UserSettings.ini"));
    QVERIFY(m_settings->settings()
                ->getValue(UserCredentials::credentialsKey(user), QString())
                .contains(QStringLiteral("|SERVICE_DEALER|Dana|Dreher|Demo Dealer|")));
    // The server's record log must hold a login line for this user.
    QVERIFY(!m_log.matching({QStringLiteral("login of ") + user}).isEmpty());
    // Nothing of the tokens reaches the application log.
    QVERIFY(!TestLog::contains(login.openIdConnect().token()));
}

void TestWebSignIn::restartSignsInWithTheStoredToken()
{
    m_manager.reset(); // quit without logging out
    // Counting starts before the new Manager exists, so any sign-in during the restart would be
    // counted.
    QSignalSpy signedIn(&m_provider, &StandInIdentityProvider::userSignedIn);
    m_manager = std::make_unique<Manager>(nullptr, m_settings->settings());
    m_manager->initialize();
    m_manager->startConnections();

    LoginViewController &login = m_manager->loginViewController();
    QTRY_VERIFY_WITH_TIMEOUT(login.isLoggedIn(), TestTime::guard(20000));
    QTRY_VERIFY(login.isKelvroM2MConnected());
    QCOMPARE(signedIn.count(), 0); // no sign-in page was needed
    QCOMPARE(login.credentials().role, 6);
    QCOMPARE(int(m_manager->mainViewController().currentPage()), 3);
}

void TestWebSignIn::restartWithoutTheServerLogsInOffline()
{
    // Relies on the earlier slots having stored this user's credentials; with the server reset,
    // the login can come only from what is stored.
    m_manager.reset();
    m_server.reset(); // the stand-in is stopped
    m_manager = std::make_unique<Manager>(nullptr, m_settings->settings());
    m_manager->initialize();
    m_manager->startConnections();

    LoginViewController &login = m_manager->loginViewController();
    QTRY_VERIFY_WITH_TIMEOUT(login.isLoggedIn(), TestTime::guard(20000));
    QCOMPARE(login.credentials().userName, QStringLiteral("service@demo.ostrel.test"));
    QCOMPARE(login.credentials().role, 6);
    // The offline login leaves no session with the server, though no disconnected notice
    // follows a server that was never up.
    QVERIFY(!login.isKelvroM2MConnected());
    QCOMPARE(int(m_manager->mainViewController().currentPage()), 3);
}

OSTREL_WEBENGINE_TEST_MAIN(TestWebSignIn)
#include "tst_websignin.moc"
