/*
 * Runs a Manager, with real settings and a real users folder, through whole login sessions:
 * offline logins, takeovers of another user's folder, logouts with or without a later return, and
 * what the copy, update, contact, chronicle and outbox parts see across them. Before each test,
 * init wipes the users folder, reinstalls the authorization matrix from the resources and builds a
 * fresh silent generator, peer settings and Manager; cleanup tears them down in reverse order.
 * Every login goes through the private login helper, which writes a credentials line and calls
 * tryOfflineLogin. Tests then call the controllers directly or emit the signals their services
 * would emit, and check files on disk, page numbers, log entries and models.
 */
#include "MuteGenerator.h"
#include "PeerSettings.h"
#include "TestLog.h"
#include "TestMain.h"
#include "TestTime.h"

#include "app/Manager.h"
#include "communication/FileTransfer.h"
#include "communication/ProtocolTypes.h"
#include "communication/WebSocketClient.h"
#include "core/FileSystem.h"
#include "core/Settings.h"
#include "modules/ServiceCenter.h"
#include "session/Outbox.h"
#include "session/UserCredentials.h"
#include "userset/AllUserSetsListModel.h"

#include <QQmlComponent>
#include <QQmlContext>

#include <QSignalSpy>

namespace {

// Builds the '|'-separated credentials line that login() stores. The user's folder name is the
// first field and the role key the third; every other field is the same for every user, so two
// logins differ only in folder and role.
QString line(const QString &userName, const QString &roleKey)
{
    // The folder field comes from folderNameFor, the function tests use for the expected folder,
    // so no test depends on how a user name is encoded.
    return QStringLiteral("%1||%2|Nele|Nachtweg|Clinic|2025-06-05 08:09:10|")
        .arg(UserCredentials::folderNameFor(userName), roleKey);
}

} // namespace

// What a login, a takeover and a logout do to the user's folder and the page shown.
class TestManagerSession : public QObject
{
    Q_OBJECT

private slots:
    // Runs once for the whole file, before the first init.
    void initTestCase()
    {
        TestLog::initialize();
        // Set before any init builds a Manager, so every Manager in the run sees the same
        // application version.
        QCoreApplication::setApplicationVersion(QStringLiteral("1.5.0"));
    }

    // Runs before each test function and before each of its data rows, so no folder, setting or
    // connection carries over from an earlier test.
    void init()
    {
        QDir(FileSystem::getUsersFolderPath()).removeRecursively();
        // QFile::copy does not overwrite an existing file, so the old matrix has to go first or
        // the copy below would fail.
        QFile::remove(FileSystem::getAuthorizationMatrixPath());
        // QFile::copy creates no directories, so the app folder must exist before the matrix is
        // copied into it.
        QDir().mkpath(FileSystem::getAppFolderPath());
        QVERIFY(QFile::copy(QStringLiteral(":/Resources/Config/AuthorizationMatrix"),
                            FileSystem::getAuthorizationMatrixPath()));
        // Reached only by the tests that ask the generator for data, which it never sends.
        m_generator = std::make_unique<MuteGenerator>();
        // The generator must be listening before its port is handed to PeerSettings.
        QVERIFY(m_generator->isListening());
        // The other peer gets PeerSettings::closedPort(). Tests below rely on there being no
        // server, so a synchronization run completes at once.
        m_peers = std::make_unique<PeerSettings>(m_generator->port(), PeerSettings::closedPort(),
                                                 600000);
        // The Manager gets no parent and the peer settings. initialize() must run before any of
        // its controllers is used.
        m_manager = std::make_unique<Manager>(nullptr, m_peers->settings());
        m_manager->initialize();
    }

    // Resets in reverse order of construction: the Manager first, then the settings it was given,
    // then the generator those settings point at.
    void cleanup()
    {
        m_manager.reset();
        m_peers.reset();
        m_generator.reset();
    }

    // Each row gives the page number expected right after a fresh login with that role.
    void loginMakesTheFolderAndOpensTheStartPage_data()
    {
        QTest::addColumn<QString>("userName");
        QTest::addColumn<QString>("roleKey");
        QTest::addColumn<int>("page");
        // The mixed-case name checks that userFolder reports folderNameFor's result, not the raw
        // user name.
        QTest::newRow("nurse, copy page") << "Nele@Demo.test"
                                          << "MEDIC_NURSE" << 3;
        // This name contains a '/', which cannot stand in a folder name as it is, so the folder
        // must be the encoded one.
        QTest::newRow("emergency contact, contact page") << "Max/Muster"
                                                         << "EMERGENCY_CONTACT" << 2;
    }

    void loginMakesTheFolderAndOpensTheStartPage()
    {
        QFETCH(QString, userName);
        QFETCH(QString, roleKey);
        QFETCH(int, page);

        login(userName, roleKey);
        // The expected folder comes from the same function the Manager uses, so only its use is
        // tested here, not its encoding.
        const QString folder = UserCredentials::folderNameFor(userName);
        QCOMPARE(m_manager->userFolder(), folder);
        const QString base = FileSystem::getUsersFolderPath() + folder;
        // A new user's folder is filled with the settings file and the shipped instrument
        // catalogue template.
        QVERIFY(QFileInfo::exists(base + "/UserSettings.ini"));
        QVERIFY(QFileInfo::exists(
            base
            + "/release_region/copy_configFiles/ostrel_copy_instruments_250605_000000_V150.ini"));
        QCOMPARE(int(m_manager->mainViewController().currentPage()), page);
        QVERIFY(m_manager->settingsService().hasUserSettings());

        // After the default logout the main view is back on page 0 and the user settings are gone.
        m_manager->loginViewController().logoutUser();
        QCOMPARE(int(m_manager->mainViewController().currentPage()), 0);
        QVERIFY(!m_manager->settingsService().hasUserSettings());
    }

    // An unknown folder in the users folder makes a login offer a takeover before the user's own
    // folder is made.
    void otherUsersFoldersOfferATakeover()
    {
        const QString users = FileSystem::getUsersFolderPath();
        QVERIFY(QDir().mkpath(users + "old.account@demo.test"));
        QSignalSpy offer(&m_manager->loginViewController(),
                         &LoginViewController::showMigrationDialog);
        login("Nele@Demo.test", "MEDIC_NURSE");
        QCOMPARE(offer.count(), 1);
        // The spy records the dialog's first argument, which is false here.
        QCOMPARE(offer.first().first().toBool(), false);
        // While the offer is open there is no folder of the user's own, and the view stays on the
        // login page.
        QVERIFY(!QFileInfo::exists(users + "nele@demo.test"));
        QCOMPARE(int(m_manager->mainViewController().currentPage()), 0);

        // Declined: a fresh folder with the templates.
        emit m_manager->loginViewController().userDataMigrationFinished(true);
        QVERIFY(QFileInfo::exists(users + "nele@demo.test/UserSettings.ini"));
        // Once the login completes, the nurse lands on page 3, as in a login without an offer.
        QCOMPARE(int(m_manager->mainViewController().currentPage()), 3);
    }

    // The user's own folder, already present under its encoded name, is not counted as another
    // user's. A foreign folder next to it still raises no offer.
    void ownEncodedFolderIsNoReasonForATakeover()
    {
        const QString users = FileSystem::getUsersFolderPath();
        QVERIFY(QDir().mkpath(users + "max#2fmuster"));
        QVERIFY(QDir().mkpath(users + "someone.else@demo.test"));
        QSignalSpy offer(&m_manager->loginViewController(),
                         &LoginViewController::showMigrationDialog);
        login("Max/Muster", "ADMIN");
        QCOMPARE(offer.count(), 0);
        // The folder the test made is the one the Manager uses: the encoded form of the '/' name.
        QCOMPARE(m_manager->userFolder(), QStringLiteral("max#2fmuster"));
        // Login fills the folder that was already there with the user settings.
        QVERIFY(QFileInfo::exists(users + "max#2fmuster/UserSettings.ini"));
    }

    void takenOverFolderGetsNoTemplates()
    {
        const QString users = FileSystem::getUsersFolderPath();
        // A single file in the old folder is enough to show that the takeover copies its contents.
        QVERIFY(QDir().mkpath(users + "old/ostrel_logFiles"));
        QVERIFY(FileSystem::saveByteArrayToFile(users + "old/ostrel_logFiles/a.xml", "a"));
        login("Nele@Demo.test", "MEDIC_NURSE");
        // The spy is made after login, so it counts only the finish of the takeover and not
        // anything signalled while logging in.
        QSignalSpy finished(&m_manager->loginViewController(),
                            &LoginViewController::userDataMigrationFinished);
        m_manager->loginViewController().doUserDataMigration("old");
        // The takeover finishes asynchronously, so the count is polled until it reaches 1 or the
        // guard's timeout runs out.
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, TestTime::guard(5000));
        QVERIFY(QFileInfo::exists(users + "nele@demo.test/ostrel_logFiles/a.xml"));
        // A taken-over folder is not given the templates a new folder gets, so no release_region
        // folder appears.
        QVERIFY(!QFileInfo::exists(users + "nele@demo.test/release_region"));
        QCOMPARE(int(m_manager->mainViewController().currentPage()), 3);
    }

    void reloginComesBackToThePage()
    {
        login("Nele@Demo.test", "MEDIC_NURSE");
        // The restore flag is set while the chronicle page is current, so that page is the one to
        // come back to.
        m_manager->mainViewController().setCurrentPage(MainViewController::PAGE_CHRONO);
        m_manager->mainViewController().setRestorePage(true);
        // logoutUser(false) is the logout for a return: the restore flag survives it, as the next
        // check shows.
        m_manager->loginViewController().logoutUser(false);
        QCOMPARE(int(m_manager->mainViewController().currentPage()), 0);
        QVERIFY(m_manager->mainViewController().isRestorePage());
        // The credentials written by login() are still in the settings, so a bare tryOfflineLogin
        // logs the same user in again.
        m_manager->loginViewController().tryOfflineLogin();
        // Page 1 is PAGE_CHRONO, the page that was current before the logout.
        QCOMPARE(int(m_manager->mainViewController().currentPage()), 1);
        // The restore uses up the flag, so a later login would open on the start page again.
        QVERIFY(!m_manager->mainViewController().isRestorePage());
    }

    // The page before the login page is no module's: it is restored with a warning.
    void restoreOfAPageWithoutAModuleWarns()
    {
        m_manager->mainViewController().setRestorePage(true);
        // Clearing the log first means the filter below sees only what this login wrote.
        TestLog::clear();
        login("Nele@Demo.test", "MEDIC_NURSE");
        // With the flag set before any login, the page restored is CLOSE_APP. The warning reports
        // it as module 5.
        QCOMPARE(int(m_manager->mainViewController().currentPage()),
                 int(MainViewController::CLOSE_APP));
        QCOMPARE(TestLog::entries().filter("Module not known"),
                 QStringList{"WARN  Module not known to restore from. Module is 5"});
    }

    // The copy module: published with its models, told of logins, runs, languages, restores
    // and logouts, and handed what the server sends for it.
    void copyControllerIsPublished()
    {
        // The Manager publishes its objects as context properties on the QML engine's root
        // context.
        QQmlContext *context = m_manager->engine().rootContext();
        QCOMPARE(context->contextProperty("CopyViewController").value<QObject *>(),
                 &m_manager->copyViewController());
        // AllUserSets is the copy controller's own list model, not a copy of it.
        QCOMPARE(context->contextProperty("AllUserSets").value<QObject *>(),
                 m_manager->copyViewController().listModel());
        // The other models only need to be published as non-null objects. QVERIFY2 reports the
        // name that is missing.
        for (const char *name :
             {"AllUserSetsFilter", "HardwareModel", "SetupModel", "InstrumentsModel",
              "ProgramPackagesModel", "ProgramPackagesModelEditPage"})
            QVERIFY2(context->contextProperty(name).value<QObject *>(), name);
    }

    void copyControllerFollowsTheSession()
    {
        // Cleared so that the single reloadUserSets entry expected below comes from this login.
        TestLog::clear();
        login("Nele@Demo.test", "MEDIC_NURSE");
        // Without a server the run completes at once and the copy module reloads.
        QCOMPARE(
            TestLog::entries().filter("reloadUserSets"),
            QStringList{"INFO  CopyViewController::reloadUserSets: 0 local, 0 server user sets"});
        // The user-set storage is given the user's folder name, the lowercased form, not the login
        // name.
        QCOMPARE(m_manager->userSetStorage().userName(), QStringLiteral("nele@demo.test"));
        // The copy controller shares the Manager's mail service rather than having its own.
        QCOMPARE(m_manager->copyViewController().mailService(), &m_manager->mailService());

        // A generator download the server lacks is pending after the next run.
        const QString download = FileSystem::getUserSetDirectory("nele@demo.test", 3)
            + "/QUILO3_Allgemeinchirurgie_100234_250520_100000_V1.xml";
        // The file goes into the user-set directory of type 3 under a download-style name, with
        // the contents of a real download.
        QVERIFY(FileSystem::saveByteArrayToFile(download, downloadBytes()));
        // The pending-upload count is reported as a string, and the file is not counted before a
        // run has looked at it.
        QCOMPARE(m_manager->menubarViewController().getKELVROServerPendingQuilo3Uploads(),
                 QStringLiteral("0"));
        // With no server, this run completes synchronously, so the storage and the count can be
        // checked right after.
        m_manager->synchronizeService().synchronize();
        QCOMPARE(m_manager->userSetStorage().localUserSets().size(), 1);
        QCOMPARE(m_manager->menubarViewController().getKELVROServerPendingQuilo3Uploads(),
                 QStringLiteral("1"));

        QSignalSpy language(&m_manager->copyViewController(), &CopyViewController::languageChanged);
        // Emitting the settings service's signal directly checks the wiring alone: the copy
        // controller passes it on once.
        emit m_manager->settingsService().languageChanged(QStringLiteral("Deutsch"));
        QCOMPARE(language.count(), 1);

        m_manager->loginViewController().logoutUser();
        // Logout clears the storage's user. The copy list model keeps 5 rows afterwards, and the
        // pending count drops back to "0".
        QVERIFY(m_manager->userSetStorage().userName().isEmpty());
        QCOMPARE(m_manager->copyViewController().listModel()->rowCount(), 5);
        QCOMPARE(m_manager->menubarViewController().getKELVROServerPendingQuilo3Uploads(),
                 QStringLiteral("0"));
    }

    // The copy module asks the login controller for the logged-in user's rights.
    void copyRightsAreTheLoggedInUsers_data()
    {
        // One row per role, so both rights checks below are compared against each role's actual
        // permissions.
        QTest::addColumn<QString>("roleKey");
        QTest::newRow("admin") << "ADMIN";
        QTest::newRow("emergency contact") << "EMERGENCY_CONTACT";
        QTest::newRow("nurse") << "MEDIC_NURSE";
    }

    void copyRightsAreTheLoggedInUsers()
    {
        QFETCH(QString, roleKey);
        login("Nele@Demo.test", roleKey);
        CopyViewController &copy = m_manager->copyViewController();
        // The server view takes the value only if the role allows device file transfer, so its
        // state must equal that right.
        copy.setServerViewSelected(true);
        QCOMPARE(copy.serverViewSelected(),
                 m_manager->loginViewController().isAllowedCopyDeviceFiletransfer());
        // Multiple selection switches on only with the copy edit right, whichever role is logged
        // in.
        copy.activateMultiSelection(true);
        QCOMPARE(copy.listModel()->isMultipleSelectionActive(),
                 m_manager->loginViewController().isAllowedCopyEdit());
        copy.activateMultiSelection(false);
    }

    // A mailed user set is imported into the own templates and its file removed.
    void mailedUserSetIsImported()
    {
        login("Nele@Demo.test", "MEDIC_NURSE");
        // The temp folder may not exist after init, and saveByteArrayToFile is given a path inside
        // it.
        QVERIFY(QDir().mkpath(FileSystem::getTempFolderPath()));
        const QString attachment = QDir(FileSystem::getTempFolderPath())
                                       .filePath("QUILO3_Mail_Vorlage_250501_090000_V1.xml");
        QVERIFY(FileSystem::saveByteArrayToFile(attachment, downloadBytes()));
        // Emitting the mail service's signal is how an attachment reaches the copy module.
        emit m_manager->mailService().mailAttachementReceived(attachment);
        // The attachment is moved out of the temp folder, not copied.
        QVERIFY(!QFileInfo::exists(attachment));
        // A mailed set lands in the user-set directory of type 2 under its own file name.
        QVERIFY(QFileInfo::exists(FileSystem::getUserSetDirectory("nele@demo.test", 2)
                                  + "/QUILO3_Mail_Vorlage_250501_090000_V1.xml"));
        // The storage is reloaded, so the new set is listed right away.
        QCOMPARE(m_manager->userSetStorage().userSetsOfType(2).size(), 1);

        // Another kind of file is left to the chronicle module.
        const QString other = QDir(FileSystem::getTempFolderPath()).filePath("events.flex");
        QVERIFY(FileSystem::saveByteArrayToFile(other, "x"));
        emit m_manager->mailService().mailAttachementReceived(other);
        QVERIFY(QFileInfo::exists(other));
        // The count of type 2 sets stays at 1, so the .flex file was neither imported nor moved.
        QCOMPARE(m_manager->userSetStorage().userSetsOfType(2).size(), 1);
    }

    void copyPageIsRestoredAfterARun()
    {
        login("Nele@Demo.test", "MEDIC_NURSE");
        // The value is kept in the copy controller before the logout, as the page would keep it.
        m_manager->copyViewController().setRestoreValue("ServerViewSelected", true);
        m_manager->mainViewController().setCurrentPage(MainViewController::PAGE_COPY);
        m_manager->mainViewController().setRestorePage(true);
        m_manager->loginViewController().logoutUser(false);
        // The spy is made after the logout, so it counts only what the re-login emits.
        QSignalSpy restored(&m_manager->copyViewController(), &CopyViewController::restoreValues);
        m_manager->loginViewController().tryOfflineLogin();
        QCOMPARE(int(m_manager->mainViewController().currentPage()),
                 int(MainViewController::PAGE_COPY));
        // The kept values are emitted once, as one map, when the copy page comes back.
        QCOMPARE(restored.count(), 1);
        QCOMPARE(restored.first().first().toMap().value("ServerViewSelected"), QVariant(true));
        // After the restore the controller's map is empty, so a later login does not hand the same
        // values over again.
        QVERIFY(m_manager->copyViewController().restoreValuesMap().isEmpty());
    }

    void serverFilesReachTheCopyModule()
    {
        login("Nele@Demo.test", "MEDIC_NURSE");
        // Emitting the server client's binaryMessageReceived drives the Manager's dispatch just as
        // a received message would.
        WebSocketClient *client = m_manager->communicationController().kelvroServerClient();
        const QString name = "QUILO3_Standard_Vorlage_250501_090000_V1.xml";
        // A USERSET record sent with selector 2 is expected to land in user-set directory 4.
        emit client->binaryMessageReceived(
            FileTransfer(1, false, Protocol::USERSET, "", name, 2, downloadBytes(), 0)
                .toByteArray());
        QVERIFY(
            QFileInfo::exists(FileSystem::getUserSetDirectory("nele@demo.test", 4) + "/" + name));

        const QString catalogues
            = FileSystem::getUsersFolderPath() + "nele@demo.test/release_region/copy_configFiles/";
        const QString shipped = "ostrel_copy_instruments_250605_000000_V150.ini";
        // The template a new folder gets is the catalogue of that name, so it is already on disk
        // before any transfer.
        const QByteArray before = FileSystem::getFileContents(catalogues + shipped);
        QVERIFY(!before.isEmpty());
        emit client->binaryMessageReceived(
            FileTransfer(2, false, Protocol::FILE_INSTRUMENTCATALOG, "", shipped, 0, "other", 0)
                .toByteArray());
        // A catalogue with the name of one already present is not written, so the shipped contents
        // stay.
        QCOMPARE(FileSystem::getFileContents(catalogues + shipped), before);
        const QString newer = "ostrel_copy_instruments_250701_000000_V150.ini";
        emit client->binaryMessageReceived(
            FileTransfer(3, false, Protocol::FILE_INSTRUMENTCATALOG, "", newer, 0, before, 0)
                .toByteArray());
        // A catalogue under a new name is written with exactly the bytes sent.
        QCOMPARE(FileSystem::getFileContents(catalogues + newer), before);
    }

    // The end of the run fills the update lists and loads the history of the user's folder.
    void syncRunLoadsUpdatesAndHistory()
    {
        const QString user = QStringLiteral("nele@demo.test");
        // Making the folder before the login means login finds the user's own folder, so no
        // takeover is offered.
        FileSystem::createUserFolders(user);
        const QString updates
            = FileSystem::getUserFolderPath(user, "device_dataFiles/QUILO3/update_deviceSoftware");
        const QString id = QStringLiteral("QUILO3_Firmware_Pack_1_6_0__250615_120000.esb");
        // The local update description carries a version line and is the source of the one local
        // row.
        QVERIFY(FileSystem::saveByteArrayToFile(updates + "/" + id, "[en]\nVersion=1.6.0\n"));
        // A file of the same id under temp_server gives the server list its row. With the local
        // copy, that row reads as downloaded.
        QVERIFY(FileSystem::saveByteArrayToFile(updates + "/temp_server/" + id, "[en]\n"));
        // One request in the update log makes one history row.
        QVERIFY(FileSystem::saveByteArrayToFile(
            FileSystem::getUpdateLogPath(user),
            "<UpdateRequests><Request Typ=\"QUILO3\" Seriennummer=\"100234\"/></UpdateRequests>"));
        // Before any login the update lists are empty, even though the files are already on disk.
        QCOMPARE(m_manager->updateViewController().localList()->rowCount(), 0);

        login("Nele@Demo.test", "MEDIC_NURSE");
        UpdateViewController &update = m_manager->updateViewController();
        // Both update controllers are given the user's folder name at login.
        QCOMPARE(update.userFolder(), user);
        QCOMPARE(update.localList()->rowCount(), 1);
        QCOMPARE(update.serverList()->rowCount(), 1);
        QVERIFY(update.serverList()->elementAt(0)->isDownloaded());
        QCOMPARE(m_manager->updateHistoryViewController().model()->rowCount(), 1);
        QCOMPARE(m_manager->updateHistoryViewController().userFolder(), user);

        // Each later run reloads both from the folder.
        const QString second = QStringLiteral("QUILO3_Firmware_Pack_1_7_0__250915_120000.esb");
        QVERIFY(FileSystem::saveByteArrayToFile(updates + "/" + second, "[en]\n"));
        // Removing the log means the next run must reload the history and find nothing, not keep
        // the old row.
        QVERIFY(QFile::remove(FileSystem::getUpdateLogPath(user)));
        m_manager->synchronizeService().synchronize();
        // The second local file shows that the run rereads the folder rather than adding to the
        // old list.
        QCOMPARE(update.localList()->rowCount(), 2);
        QCOMPARE(m_manager->updateHistoryViewController().model()->rowCount(), 0);

        // The history leaves the view at logout; the lists stay for a return.
        m_manager->loginViewController().logoutUser();
        QCOMPARE(m_manager->updateHistoryViewController().model()->rowCount(), 0);
        QCOMPARE(update.localList()->rowCount(), 2);
    }

    // A description from the server is stored by the update controller.
    void descriptionFromTheServerIsStored()
    {
        login("Nele@Demo.test", "MEDIC_NURSE");
        const QString id = QStringLiteral("QUILO3_Firmware_Pack_1_6_0__250615_120000.esb");
        // A firmware description from the server with message id 3, no selector and a short
        // description body.
        const FileTransfer record(3, false, Protocol::FILE_FIRMWAREINFO, QString(), id, 0,
                                  "[en]\nVersion=1.6.0\n", 0);
        emit m_manager->communicationController().kelvroServerClient()->binaryMessageReceived(
            record.toByteArray());
        // The description gives the server list its one row and is saved under temp_server by its
        // id.
        QCOMPARE(m_manager->updateViewController().serverList()->rowCount(), 1);
        QVERIFY(QFileInfo::exists(
            FileSystem::getUserFolderPath("nele@demo.test",
                                          "device_dataFiles/QUILO3/update_deviceSoftware/"
                                          "temp_server/")
            + id));
    }

    // A re-login that returns to the update page hands the page its kept values.
    void reloginToTheUpdatePageRestoresItsValues()
    {
        login("Nele@Demo.test", "MEDIC_NURSE");
        m_manager->mainViewController().setCurrentPage(MainViewController::PAGE_UPDATE);
        m_manager->mainViewController().setRestorePage(true);
        m_manager->updateViewController().setRestoreValue("kelvroServerViewUpdatePage", true);
        // The spy exists before the logout, so a count of 1 also shows that the logout itself
        // emits nothing.
        QSignalSpy restored(&m_manager->updateViewController(),
                            &UpdateViewController::restoreValues);
        m_manager->loginViewController().logoutUser(false);
        m_manager->loginViewController().tryOfflineLogin();
        // Page 4 is PAGE_UPDATE, the page that was current before the logout.
        QCOMPARE(int(m_manager->mainViewController().currentPage()), 4);
        QCOMPARE(restored.count(), 1);
        QCOMPARE(restored.at(0).at(0).toMap().value("kelvroServerViewUpdatePage"), QVariant(true));
    }

    void contactObjectsArePublished()
    {
        QQmlComponent component(&m_manager->engine());
        // The QML reads each published object's property; the empty QUrl means inline data with no
        // source file.
        component.setData("import QtQml 2.15\nQtObject {\n"
                          "    property int count: Outbox.outboxCount\n"
                          "    property bool busy: MailService.isBusy\n"
                          "    property bool form: ContactViewController.showMailPage\n"
                          "    property int rows: ServiceCenterListModel.rowCount()\n}",
                          QUrl());
        // create() returns null when the QML fails to resolve a name. unique_ptr owns the object,
        // and errorString says which name failed.
        std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        // Before any login the outbox is empty and the mail service is not busy. The other two
        // properties only need to resolve.
        QCOMPARE(object->property("count").toInt(), 0);
        QCOMPARE(object->property("busy").toBool(), false);
    }

    void outboxFollowsTheUsersFolder()
    {
        login("Nele@Demo.test", "MEDIC_NURSE");
        // The outbox singleton is given the user's folder name at login.
        QCOMPARE(Outbox::instance()->userName(), QStringLiteral("nele@demo.test"));
        m_manager->loginViewController().logoutUser();
        QCOMPARE(Outbox::instance()->userName(), QString());
        // At logout the outbox's user is cleared and it counts nothing.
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
        // The centre list and the model behind the page agree in size for each role.
        QCOMPARE(contact.serviceCenters().size(), centres);
        QCOMPARE(contact.serviceCenterListModel()->rowCount(), centres);
        QCOMPARE(contact.serviceCenterID(), selected);
    }

    // Every logout, also one for a re-login that comes back to the form, ends the request.
    void logoutEndsTheGeneratorDataRequest()
    {
        login("Nele@Demo.test", "ADMIN");
        ContactViewController &contact = m_manager->contactViewController();
        // The row count is kept to show that the logout leaves the centres alone.
        const int rows = contact.serviceCenterListModel()->rowCount();
        QVERIFY(rows > 0);
        // A connection to the silent generator lets the request be sent, so its awaited flags can
        // be set.
        QVERIFY(MuteGenerator::connect(m_manager->communicationController()));
        // getQuilo3Data returns true once the request has been sent, and the controller then marks
        // the data as requested.
        QVERIFY(contact.getQuilo3Data());
        QVERIFY(contact.dataRequested());
        // The set is handed straight to the controller, as a received one would be, so there is a
        // collected path to keep.
        contact.onUserSetReceived(
            FileTransfer(1, false, Protocol::USERSET, QString(), "set.xml", 0, "u", 0),
            m_manager->userFolder());
        const QString userSet = contact.userSetPath();
        QVERIFY(!userSet.isEmpty());
        m_manager->mainViewController().setCurrentPage(MainViewController::PAGE_CONTACT);
        m_manager->mainViewController().setRestorePage(true);
        // The logout is for a return to the contact page, yet it still ends the request.
        m_manager->loginViewController().logoutUser(false);
        QVERIFY(!contact.dataRequested());
        QVERIFY(!contact.userSetAwaited() && !contact.chronoFlexAwaited()
                && !contact.chronoFixAwaited());
        // What was already collected stays after the request ends, as does the centre list.
        QCOMPARE(contact.userSetPath(), userSet);
        QCOMPARE(contact.serviceCenterListModel()->rowCount(), rows);
    }

    void languageChangeRebuildsTheCentreRows()
    {
        login("Nele@Demo.test", "ADMIN");
        StringListModel *model = m_manager->contactViewController().serviceCenterListModel();
        // Reads the text of every centre row, so each check below sees the model as rebuilt.
        const auto texts = [model] {
            QStringList all;
            for (int i = 0; i < model->rowCount(); ++i)
                all << model->elementAt(i)->text();
            return all;
        };
        // Each language change rebuilds the centre rows with names in that language, in both
        // directions.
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

    // The Login entry names the language and start module the user's own session opens with,
    // whoever logged in before, and comes before the login's other entries.
    void loginEntryNamesTheUsersOwnChoices()
    {
        // A user paired with the language and start module to store, and the page that module
        // opens.
        struct Choice
        {
            QString user;
            QString language;
            QString module;
            MainViewController::Page page;
        };
        const Choice choices[] = {
            {"Anna@Demo.test", "Deutsch", "ChronoPage", MainViewController::PAGE_CHRONO},
            {"Ben@Demo.test", "English", "UpdatePage", MainViewController::PAGE_UPDATE},
        };
        // Both folders stand already: no takeover is offered.
        for (const Choice &choice : choices)
            FileSystem::createUserFolders(UserCredentials::folderNameFor(choice.user));
        // The first pass stores each user's choices in their own settings through a normal
        // session.
        for (const Choice &choice : choices) {
            login(choice.user, "ADMIN");
            m_manager->settingsService().setLanguage(choice.language);
            m_manager->settingsService().setStartModule(choice.module);
            m_manager->loginViewController().logoutUser();
        }
        // Two rounds, so that each login follows the other user's session, and the second round
        // shows that the choices keep across logins.
        for (int round = 0; round < 2; ++round) {
            for (const Choice &choice : choices) {
                // Counting the entries first makes entries.at(before) this login's first entry,
                // which must be the Login entry.
                const int before = m_manager->loggingService().entries().size();
                login(choice.user, "ADMIN");
                const QStringList entries = m_manager->loggingService().entries();
                QVERIFY(entries.size() > before);
                const QString entry = entries.at(before);
                QVERIFY2(entry.startsWith("<Login "), qPrintable(entry));
                // The entry's Sprache and Startmodul attributes must hold this user's language and
                // module, not those of the user before.
                QVERIFY2(entry.contains(QStringLiteral("Sprache=\"%1\" Startmodul=\"%2\"")
                                            .arg(choice.language, choice.module)),
                         qPrintable(entry));
                // What the entry names is what the session opened with.
                QCOMPARE(m_manager->translationService().languageName(), choice.language);
                // The session opens in the stored language and on the page of the stored start
                // module.
                QCOMPARE(m_manager->mainViewController().currentPage(), choice.page);
                m_manager->loginViewController().logoutUser();
            }
        }
    }

    // The chronicle shows and files the logged-in user's files, reloaded after every run.
    void chronicleFollowsTheUser()
    {
        login("Nele@Demo.test", "MEDIC_NURSE");
        ChronoViewController &chrono = m_manager->chronoViewController();
        const QString root = FileSystem::getUserFolderPath(
            QStringLiteral("nele@demo.test"), QStringLiteral("device_dataFiles/QUILO3/chrono"));
        // The chronicle root is the user's chrono folder under the device data files.
        QCOMPARE(chrono.chronoRoot(), root);
        QVERIFY(FileSystem::createDirectory(root + "/QUILO3 1"));
        QVERIFY(FileSystem::saveByteArrayToFile(root + "/QUILO3 1/QUILO3_1_1.fix", "x"));
        // Files made after the login are not shown until a reload.
        QCOMPARE(chrono.folderModel()->rowCount(), 0);

        // Clearing the directory first shows that the run's end sets the root again from the
        // logged-in user's folder.
        chrono.setUserDirectory(QString());
        // Emitting syncCompleted directly is the end of a run as the chronicle sees it.
        emit m_manager->synchronizeService().syncCompleted();
        QCOMPARE(chrono.chronoRoot(), root);
        // After the run the model lists the one device folder made above.
        QCOMPARE(chrono.folderModel()->rowCount(), 1);

        QVERIFY(MuteGenerator::connect(m_manager->communicationController()));
        // The request to the connected generator marks both the event and the totals files as
        // awaited.
        QVERIFY(chrono.getQuilo3ChronoListOrFiles());
        QVERIFY(chrono.chronoFlexAwaited() && chrono.chronoFixAwaited());
        m_manager->loginViewController().logoutUser();
        // The logout clears the root, the folder list and both awaited flags.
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
        // The logout emits no restore values; only the re-login to the chronicle page does.
        QCOMPARE(restored.count(), 0);
        m_manager->loginViewController().tryOfflineLogin();
        QCOMPARE(restored.count(), 1);
        QCOMPARE(restored.first().first().toMap().value("DatumInput").toString(),
                 QStringLiteral("03-07"));
    }

private:
    // Reads a demo server download from the source tree. OSTREL_SOURCE_DIR is joined with the
    // literal at compile time. The bytes give tests a real user set to save.
    static QByteArray downloadBytes()
    {
        return FileSystem::getFileContents(QStringLiteral(
            OSTREL_SOURCE_DIR "/tools/sim/demo/server/usersets/downloads/"
                              "QUILO3_Allgemeinchirurgie_100234_250520_100000_V1.xml"));
    }

    // The only way tests log in: it stores the credentials line and the last user name, so
    // tryOfflineLogin picks that user with that role.
    void login(const QString &userName, const QString &roleKey)
    {
        Settings *settings = m_peers->settings();
        settings->setValue(UserCredentials::credentialsKey(userName), line(userName, roleKey));
        settings->setValue(QStringLiteral("Preferences/LastUserName"), userName);
        m_manager->loginViewController().tryOfflineLogin();
        QVERIFY(m_manager->loginViewController().isLoggedIn());
    }

    // Declared in build order; cleanup resets them in reverse.
    std::unique_ptr<MuteGenerator> m_generator;
    std::unique_ptr<PeerSettings> m_peers;
    std::unique_ptr<Manager> m_manager;
};

OSTREL_TEST_MAIN(TestManagerSession)
#include "tst_managersession.moc"
