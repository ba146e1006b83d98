#include "PeerSettings.h"
#include "TestLog.h"
#include "TestMain.h"

#include "app/Manager.h"
#include "core/FileSystem.h"
#include "core/Settings.h"
#include "modules/ServiceCenter.h"
#include "session/Outbox.h"
#include "session/UserCredentials.h"

#include <QQmlComponent>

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

    void contactObjectsArePublished()
    {
        QQmlComponent component(&m_manager->engine());
        component.setData("import QtQml 2.15\nQtObject {\n"
                          "    property int count: Outbox.outboxCount\n"
                          "    property bool busy: MailService.isBusy\n"
                          "    property bool form: ContactViewController.showMailPage\n"
                          "    property int rows: ServiceCenterListModel.rowCount()\n}",
                          QUrl());
        std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        QCOMPARE(object->property("count").toInt(), 0);
        QCOMPARE(object->property("busy").toBool(), false);
    }

    void outboxFollowsTheUsersFolder()
    {
        login("Nele@Demo.test", "MEDIC_NURSE");
        QCOMPARE(Outbox::instance()->userName(), QStringLiteral("nele@demo.test"));
        m_manager->loginViewController().logoutUser();
        QCOMPARE(Outbox::instance()->userName(), QString());
        QCOMPARE(Outbox::instance()->outboxCount(), 0);
    }

    void serviceCentresReloadAfterTheRun_data()
    {
        QTest::addColumn<QString>("roleKey");
        QTest::addColumn<int>("centres");
        QTest::addColumn<QString>("selected");
        // Offline, the institutions are not known: the settings' default institution "1".
        QTest::newRow("all centres") << "ADMIN" << 15 << "Germany_01";
        QTest::newRow("own institutions only") << "MEDIC_NURSE" << 1 << "";
    }

    void serviceCentresReloadAfterTheRun()
    {
        QFETCH(QString, roleKey);
        QFETCH(int, centres);
        QFETCH(QString, selected);
        login("Nele@Demo.test", roleKey);
        ContactViewController &contact = m_manager->contactViewController();
        QCOMPARE(contact.serviceCenters().size(), centres);
        QCOMPARE(contact.serviceCenterListModel()->rowCount(), centres);
        QCOMPARE(contact.serviceCenterID(), selected);
    }

    void languageChangeRebuildsTheCentreRows()
    {
        login("Nele@Demo.test", "ADMIN");
        StringListModel *model = m_manager->contactViewController().serviceCenterListModel();
        const auto texts = [model] {
            QStringList all;
            for (int i = 0; i < model->rowCount(); ++i)
                all << model->elementAt(i)->text();
            return all;
        };
        m_manager->settingsService().setLanguage(QStringLiteral("English"));
        QVERIFY(texts().contains(QStringLiteral("Germany - Musterstadt")));
        m_manager->settingsService().setLanguage(QStringLiteral("Deutsch"));
        QVERIFY2(texts().contains(QStringLiteral("Deutschland - Musterstadt")),
                 qPrintable(texts().join(',')));
    }

    void contactPageValuesComeBackAfterRelogin()
    {
        login("Nele@Demo.test", "ADMIN");
        ContactViewController &contact = m_manager->contactViewController();
        QSignalSpy restored(&contact, &ContactViewController::restoreValues);
        contact.setRestoreValue(QStringLiteral("Hospital"), QStringLiteral("Klinik"));
        contact.setRestoreValue(QStringLiteral("neueMeldung"), true);
        m_manager->mainViewController().setCurrentPage(MainViewController::PAGE_CONTACT);
        m_manager->mainViewController().setRestorePage(true);
        m_manager->loginViewController().logoutUser(false);
        m_manager->loginViewController().tryOfflineLogin();
        QCOMPARE(int(m_manager->mainViewController().currentPage()),
                 int(MainViewController::PAGE_CONTACT));
        QCOMPARE(restored.count(), 1);
        QCOMPARE(restored.at(0).at(0).toMap().value(QStringLiteral("Hospital")).toString(),
                 QStringLiteral("Klinik"));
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
