#include "PeerSettings.h"
#include "TestLog.h"
#include "TestMain.h"

#include "app/Manager.h"
#include "core/FileSystem.h"
#include "core/Settings.h"
#include "session/UserCredentials.h"

#include <QSignalSpy>

namespace {

QString line(const QString &userName, const QString &roleKey)
{
    return QStringLiteral("%1||%2|Nele|Nachtweg|Clinic|2025-06-05 08:09:10|")
        .arg(UserCredentials::folderNameFor(userName), roleKey);
}

} // namespace

// What a login, a takeover and a logout do to the user's folder and the page shown.
class TestManagerSession : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        TestLog::initialize();
        QCoreApplication::setApplicationVersion(QStringLiteral("1.5.0"));
    }

    void init()
    {
        QDir(FileSystem::getUsersFolderPath()).removeRecursively();
        QFile::remove(FileSystem::getAuthorizationMatrixPath());
        QDir().mkpath(FileSystem::getAppFolderPath());
        QVERIFY(QFile::copy(QStringLiteral(":/Resources/Config/AuthorizationMatrix"),
                            FileSystem::getAuthorizationMatrixPath()));
        m_peers = std::make_unique<PeerSettings>(PeerSettings::closedPort(),
                                                 PeerSettings::closedPort(), 600000);
        m_manager = std::make_unique<Manager>(nullptr, m_peers->settings());
        m_manager->initialize();
    }

    void cleanup()
    {
        m_manager.reset();
        m_peers.reset();
    }

    void loginMakesTheFolderAndOpensTheStartPage_data()
    {
        QTest::addColumn<QString>("userName");
        QTest::addColumn<QString>("roleKey");
        QTest::addColumn<int>("page");
        QTest::newRow("nurse, copy page") << "Nele@Demo.test"
                                          << "MEDIC_NURSE" << 3;
        QTest::newRow("emergency contact, contact page") << "Max/Muster"
                                                         << "EMERGENCY_CONTACT" << 2;
    }

    void loginMakesTheFolderAndOpensTheStartPage()
    {
        QFETCH(QString, userName);
        QFETCH(QString, roleKey);
        QFETCH(int, page);

        login(userName, roleKey);
        const QString folder = UserCredentials::folderNameFor(userName);
        QCOMPARE(m_manager->userFolder(), folder);
        const QString base = FileSystem::getUsersFolderPath() + folder;
        QVERIFY(QFileInfo::exists(base + "/UserSettings.ini"));
        QVERIFY(QFileInfo::exists(
            base
            + "/release_region/copy_configFiles/ostrel_copy_instruments_250605_000000_V150.ini"));
        QCOMPARE(int(m_manager->mainViewController().currentPage()), page);
        QVERIFY(m_manager->settingsService().hasUserSettings());

        m_manager->loginViewController().logoutUser();
        QCOMPARE(int(m_manager->mainViewController().currentPage()), 0);
        QVERIFY(!m_manager->settingsService().hasUserSettings());
    }

    void otherUsersFoldersOfferATakeover()
    {
        const QString users = FileSystem::getUsersFolderPath();
        QVERIFY(QDir().mkpath(users + "old.account@demo.test"));
        QSignalSpy offer(&m_manager->loginViewController(),
                         &LoginViewController::showMigrationDialog);
        login("Nele@Demo.test", "MEDIC_NURSE");
        QCOMPARE(offer.count(), 1);
        QCOMPARE(offer.first().first().toBool(), false);
        QVERIFY(!QFileInfo::exists(users + "nele@demo.test"));
        QCOMPARE(int(m_manager->mainViewController().currentPage()), 0);

        // Declined: a fresh folder with the templates.
        emit m_manager->loginViewController().userDataMigrationFinished(true);
        QVERIFY(QFileInfo::exists(users + "nele@demo.test/UserSettings.ini"));
        QCOMPARE(int(m_manager->mainViewController().currentPage()), 3);
    }

    void ownEncodedFolderIsNoReasonForATakeover()
    {
        const QString users = FileSystem::getUsersFolderPath();
        QVERIFY(QDir().mkpath(users + "max#2fmuster"));
        QVERIFY(QDir().mkpath(users + "someone.else@demo.test"));
        QSignalSpy offer(&m_manager->loginViewController(),
                         &LoginViewController::showMigrationDialog);
        login("Max/Muster", "ADMIN");
        QCOMPARE(offer.count(), 0);
        QCOMPARE(m_manager->userFolder(), QStringLiteral("max#2fmuster"));
        QVERIFY(QFileInfo::exists(users + "max#2fmuster/UserSettings.ini"));
    }

    void takenOverFolderGetsNoTemplates()
    {
        const QString users = FileSystem::getUsersFolderPath();
        QVERIFY(QDir().mkpath(users + "old/ostrel_logFiles"));
        QVERIFY(FileSystem::saveByteArrayToFile(users + "old/ostrel_logFiles/a.xml", "a"));
        login("Nele@Demo.test", "MEDIC_NURSE");
        QSignalSpy finished(&m_manager->loginViewController(),
                            &LoginViewController::userDataMigrationFinished);
        m_manager->loginViewController().doUserDataMigration("old");
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 5000);
        QVERIFY(QFileInfo::exists(users + "nele@demo.test/ostrel_logFiles/a.xml"));
        QVERIFY(!QFileInfo::exists(users + "nele@demo.test/release_region"));
        QCOMPARE(int(m_manager->mainViewController().currentPage()), 3);
    }

    void reloginComesBackToThePage()
    {
        login("Nele@Demo.test", "MEDIC_NURSE");
        m_manager->mainViewController().setCurrentPage(MainViewController::PAGE_CHRONO);
        m_manager->mainViewController().setRestorePage(true);
        m_manager->loginViewController().logoutUser(false);
        QCOMPARE(int(m_manager->mainViewController().currentPage()), 0);
        QVERIFY(m_manager->mainViewController().isRestorePage());
        m_manager->loginViewController().tryOfflineLogin();
        QCOMPARE(int(m_manager->mainViewController().currentPage()), 1);
        QVERIFY(!m_manager->mainViewController().isRestorePage());
    }

    // The page before the login page is no module's: it is restored with a warning.
    void restoreOfAPageWithoutAModuleWarns()
    {
        m_manager->mainViewController().setRestorePage(true);
        TestLog::clear();
        login("Nele@Demo.test", "MEDIC_NURSE");
        QCOMPARE(int(m_manager->mainViewController().currentPage()),
                 int(MainViewController::CLOSE_APP));
        QCOMPARE(TestLog::entries().filter("Module not known"),
                 QStringList{"WARN  Module not known to restore from. Module is 5"});
    }

    // The chronicle shows and files the logged-in user's files, reloaded after every run.
    void chronicleFollowsTheUser()
    {
        login("Nele@Demo.test", "MEDIC_NURSE");
        ChronoViewController &chrono = m_manager->chronoViewController();
        const QString root = FileSystem::getUserFolderPath(
            QStringLiteral("nele@demo.test"), QStringLiteral("device_dataFiles/QUILO3/chrono"));
        QCOMPARE(chrono.chronoRoot(), root);
        QVERIFY(FileSystem::createDirectory(root + "/QUILO3 1"));
        QVERIFY(FileSystem::saveByteArrayToFile(root + "/QUILO3 1/QUILO3_1_1.fix", "x"));
        QCOMPARE(chrono.folderModel()->rowCount(), 0);

        chrono.setUserDirectory(QString());
        emit m_manager->synchronizeService().syncCompleted();
        QCOMPARE(chrono.chronoRoot(), root);
        QCOMPARE(chrono.folderModel()->rowCount(), 1);

        chrono.getQuilo3ChronoListOrFiles();
        m_manager->loginViewController().logoutUser();
        QVERIFY(chrono.chronoRoot().isEmpty());
        QCOMPARE(chrono.folderModel()->rowCount(), 0);
        QVERIFY(!chrono.chronoFlexAwaited() && !chrono.chronoFixAwaited());
    }

    void chroniclePageGetsItsValuesBack()
    {
        login("Nele@Demo.test", "MEDIC_NURSE");
        ChronoViewController &chrono = m_manager->chronoViewController();
        chrono.setRestoreValue(QStringLiteral("DatumInput"), QStringLiteral("03-07"));
        QSignalSpy restored(&chrono, &ChronoViewController::restoreValues);
        m_manager->mainViewController().setCurrentPage(MainViewController::PAGE_CHRONO);
        m_manager->mainViewController().setRestorePage(true);
        m_manager->loginViewController().logoutUser(false);
        QCOMPARE(restored.count(), 0);
        m_manager->loginViewController().tryOfflineLogin();
        QCOMPARE(restored.count(), 1);
        QCOMPARE(restored.first().first().toMap().value("DatumInput").toString(),
                 QStringLiteral("03-07"));
    }

private:
    void login(const QString &userName, const QString &roleKey)
    {
        Settings *settings = m_peers->settings();
        settings->setValue(UserCredentials::credentialsKey(userName), line(userName, roleKey));
        settings->setValue(QStringLiteral("Preferences/LastUserName"), userName);
        m_manager->loginViewController().tryOfflineLogin();
        QVERIFY(m_manager->loginViewController().isLoggedIn());
    }

    std::unique_ptr<PeerSettings> m_peers;
    std::unique_ptr<Manager> m_manager;
};

OSTREL_TEST_MAIN(TestManagerSession)
#include "tst_managersession.moc"
