/*
 * Runs the update module end to end in one process. Simulated server and generator listen on local
 * ports, the real CommunicationController connects to them, and incoming binary messages go
 * through MessageDispatcher to ManagerDispatchHandlers and on to the UpdateViewController. Each
 * test builds the whole stack in init over an emptied users folder and tears it down in cleanup,
 * so tests share no files or connections. Tests run the event loop with serveEventsUntil until a
 * condition holds or kWait runs out. They then check the local folder, the list models, SHA-256
 * digests and log lines.
 */
#include "PeerSettings.h"
#include "SimConnection.h"
#include "SimStandIns.h"
#include "TestFiles.h"
#include "TestLog.h"
#include "TestMain.h"
#include "TestTime.h"

#include "app/ManagerDispatchHandlers.h"
#include "app/MessageDispatcher.h"
#include "communication/AuthorizationMatrix.h"
#include "communication/CommunicationController.h"
#include "communication/KelvroServer.h"
#include "communication/ProtocolTypes.h"
#include "communication/Quilo3Server.h"
#include "communication/WebSocketClient.h"
#include "core/FileSystem.h"
#include "core/LoggingService.h"
#include "core/SettingsService.h"
#include "core/TranslationService.h"
#include "modules/SynchronizeService.h"
#include "modules/UpdateHistoryViewController.h"
#include "modules/UpdateRequest.h"
#include "modules/UpdateViewController.h"
#include "session/LoginViewController.h"
#include "tools/sim/GeneratorSim.h"
#include "tools/sim/RecordLog.h"
#include "tools/sim/ServerSim.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

const QString kUser = QStringLiteral("nele");
const QString kFirst = QStringLiteral("QUILO3_Firmware_Pack_1_6_0__250615_120000.esb");
const QString kSecond = QStringLiteral("QUILO3_Firmware_Pack_1_7_0_rc_250801_090000.esb");
// Every wait in these tests uses this bound, passed through TestTime::guard; a condition not met
// in time makes serveEventsUntil return false and the surrounding QVERIFY fail.
const int kWait = TestTime::guard(20000);

// Only the final ending is swapped, so "esb_update_9_0_1__250615_120000.esb" becomes
// "esb_update_9_0_1__250615_120000.esc"; this is the local container name, not the server's.
QString container(const QString &id)
{
    return UpdateViewController::swapSuffix(id, QStringLiteral(".esb"), QStringLiteral(".esc"));
}

QString localFolder()
{
    return FileSystem::getUserFolderPath(kUser, QLatin1String(UpdateViewController::LocalFolder));
}

// Sorted by name, so a description always precedes its container (".esb" before ".esc"), which
// lets the tests compare against lists in a fixed order.
QStringList localFiles()
{
    return QDir(localFolder()).entryList(QDir::Files, QDir::Name);
}

// Row order is kept, and an empty model gives an empty list.
QStringList ids(const StringListModel *list)
{
    QStringList result;
    for (int row = 0; row < list->rowCount(); ++row)
        result.append(list->elementAt(row)->id());
    return result;
}

} // namespace

// The update module against the stand-in server and generator in-process, through the real
// clients, transfers and dispatch.
class TestUpdateEndToEnd : public QObject
{
    Q_OBJECT

private:
    // Returns false if the server is not connected within kWait, letting callers wrap it in
    // QVERIFY.
    bool connectServer()
    {
        m_communication->setKelvroServerAutoConnect(true);
        return serveEventsUntil([this] { return m_communication->isKelvroServerConnected(); },
                                kWait);
    }

    // Waits for a device data message with a serial number as well as the connection, so later
    // reads of lastReceivedDeviceData see the generator's real values rather than empty ones.
    bool connectGenerator()
    {
        m_communication->setQuilo3ServerAutoConnect(true);
        return serveEventsUntil(
            [this] {
                return m_communication->isQuilo3Connected()
                    && !m_communication->quilo3Server()
                            ->lastReceivedDeviceData()
                            .serialNumber.isEmpty();
            },
            kWait);
    }

    // A description the synchronisation would have fetched, without a run.
    void placeServerDescription(const QString &id)
    {
        // Copies the description from the simulated server's firmware data into the user's server
        // folder under the same name; QVERIFY inside a void helper only returns from the helper,
        // so the test goes on after a failure here.
        QByteArray bytes;
        QVERIFY(m_sims->data().read(QLatin1String(SimDataFolder::ServerFirmware), id, &bytes));
        QVERIFY(FileSystem::saveByteArrayToFile(
            FileSystem::getUserFolderPath(kUser, QLatin1String(UpdateViewController::ServerFolder))
                + QLatin1Char('/') + id,
            bytes));
        // Called after the file is written, as the synchronisation test does after its run, so the
        // controller's lists take up the new description.
        m_update->setUserDirectory(kUser);
    }

    bool download(const QString &id)
    {
        QSignalSpy done(m_update.get(), &UpdateViewController::fileDownloadSuccessfullyFinished);
        m_update->downloadFromServer(id);
        // Success is judged by the container appearing in the local folder, not by a signal; the
        // description alone is already there from placeServerDescription.
        return serveEventsUntil([&] { return localFiles().contains(container(id)); }, kWait);
    }

    std::unique_ptr<SimStandIns> m_sims;
    std::unique_ptr<PeerSettings> m_peers;
    std::unique_ptr<CommunicationController> m_communication;
    std::unique_ptr<LoggingService> m_activityLog;
    std::unique_ptr<TranslationService> m_translation;
    std::unique_ptr<SettingsService> m_settings;
    std::unique_ptr<LoginViewController> m_login;
    std::unique_ptr<SynchronizeService> m_sync;
    std::unique_ptr<UpdateViewController> m_update;
    std::unique_ptr<UpdateHistoryViewController> m_history;
    // Handed to ManagerDispatchHandlers in init together with the other services.
    QString m_userFolder = kUser;
    std::unique_ptr<ManagerDispatchHandlers> m_handlers;
    std::unique_ptr<MessageDispatcher> m_dispatcher;

private slots:
    void initTestCase() { TestLog::initialize(); }

    void init()
    {
        // Removing every user folder first means each test starts with empty local and server
        // folders whatever an earlier test left.
        QDir(FileSystem::getUsersFolderPath()).removeRecursively();
        FileSystem::createUserFolders(kUser);
        m_sims = std::make_unique<SimStandIns>();
        QString error;
        QVERIFY2(m_sims->prepare(&error), qPrintable(error));
        // Both peers listen before PeerSettings is built, because it takes their ports.
        QVERIFY(m_sims->makeServer().listen());
        QVERIFY(m_sims->makeGenerator().listen());

        m_peers = std::make_unique<PeerSettings>(m_sims->generator().port(),
                                                 m_sims->server().port(), 100);
        m_communication = std::make_unique<CommunicationController>(m_peers->settings());
        m_activityLog = std::make_unique<LoggingService>();
        m_translation = std::make_unique<TranslationService>();
        m_settings
            = std::make_unique<SettingsService>(m_translation.get(), nullptr, m_peers->settings());
        m_settings->loadUserSettings(kUser);
        m_login = std::make_unique<LoginViewController>(nullptr, m_settings.get(),
                                                        m_activityLog.get(), m_translation.get(),
                                                        nullptr, m_peers->settings());
        // Every permission is granted through the login controller before the update controller is
        // built on it.
        AuthorizationMatrix everything;
        everything.allowAll();
        m_login->onAuthorizationMatrixReceived(everything);
        m_sync = std::make_unique<SynchronizeService>(m_communication.get(), m_activityLog.get(),
                                                      m_settings.get());
        m_sync->setTickIntervals(10, 10);
        m_sync->userHasLoggedIn(kUser);
        m_update = std::make_unique<UpdateViewController>(nullptr, m_communication.get(),
                                                          m_translation.get(), m_login.get());
        m_history = std::make_unique<UpdateHistoryViewController>(nullptr, m_communication.get(),
                                                                  m_translation.get());
        m_handlers = std::make_unique<ManagerDispatchHandlers>(
            *m_communication, *m_activityLog, *m_login, *m_sync, m_userFolder, [] {});
        m_handlers->setUpdateViewController(m_update.get());
        m_dispatcher = std::make_unique<MessageDispatcher>(*m_handlers);
        // Binary messages from the server client and the generator client are routed to their own
        // dispatcher entry; generator protocol connection changes are forwarded too.
        connect(m_communication->kelvroServerClient(), &WebSocketClient::binaryMessageReceived,
                this,
                [this](const QByteArray &bytes) { m_dispatcher->kelvroServerMessage(bytes); });
        connect(m_communication->quilo3Client(), &WebSocketClient::binaryMessageReceived, this,
                [this](const QByteArray &bytes) { m_dispatcher->quilo3ServerMessage(bytes); });
        connect(m_communication->quilo3Client(), &WebSocketClient::isProtocolConnectedChanged, this,
                [this] { m_dispatcher->quilo3ServerConnectionChanged(); });
        m_update->onUserLoggedIn(kUser);
        m_history->loadUpdateHistory(kUser);
    }

    // Connecting is stopped first, then objects are destroyed in the reverse of their creation
    // order, so each goes before the objects it was built from.
    void cleanup()
    {
        m_communication->stopConnecting();
        m_dispatcher.reset();
        m_handlers.reset();
        m_history.reset();
        m_update.reset();
        m_sync.reset();
        m_login.reset();
        m_settings.reset();
        m_translation.reset();
        m_activityLog.reset();
        m_communication.reset();
        m_peers.reset();
        m_sims.reset();
    }

    void synchronisationListsTheDescriptionsAndDownloadTakesOne()
    {
        QVERIFY(connectServer());
        QSignalSpy completed(m_sync.get(), &SynchronizeService::syncCompleted);
        m_sync->synchronize();
        // The update lists are read only after syncCompleted, and setUserDirectory rereads the
        // folder the run has filled.
        QVERIFY(serveEventsUntil([&] { return completed.count() > 0; }, kWait));
        m_update->setUserDirectory(kUser);
        StringListModel *server = m_update->serverList();
        QCOMPARE(server->rowCount(), 2);
        // The shown text comes from the file name: "QUILO3_Firmware_Pack_1_6_0__250615_120000.esb"
        // gives "QUILO3 1.6.0 250615_120000", and the "1_7_0_rc_" part of the second name gives
        // "1.7.0rc".
        QCOMPARE(server->elementAt(0)->text(), QStringLiteral("QUILO3 1.6.0 250615_120000"));
        QCOMPARE(server->elementAt(1)->text(), QStringLiteral("QUILO3 1.7.0rc 250801_090000"));
        QVERIFY(!server->elementAt(0)->isDownloaded());
        // Written by Qt's INI writer, read back as the application reads it.
        m_translation->switchLanguage(QStringLiteral("Deutsch"));
        // The detail getters take the description id and look up the text in the current language,
        // here after the switch; the first change text keeps its embedded CR LF.
        QCOMPARE(m_update->getDetailHint(kFirst, true),
                 QStringLiteral("Bitte das Gerät während der Aktualisierung nicht ausschalten."));
        QCOMPARE(m_update->getDetailChange2(kFirst, true),
                 QStringLiteral("Neue Hilfetexte, überarbeitete Übersetzungen"));
        QCOMPARE(m_update->getDetailChange1(kFirst, true),
                 QStringLiteral("Schnellere Aktivierung\r\nim Modus COAG_B"));

        QVERIFY(download(kFirst));
        // The downloaded container must be byte-identical to the server's copy.
        QCOMPARE(TestFiles::sha256Of(localFolder() + QLatin1Char('/') + container(kFirst)),
                 TestFiles::sha256Of(m_sims->data().filePath(
                     QLatin1String(SimDataFolder::ServerFirmware), container(kFirst))));
        QCOMPARE(localFiles(), (QStringList{kFirst, container(kFirst)}));
        QVERIFY(server->elementAt(0)->isDownloaded());
        QCOMPARE(m_update->localList()->rowCount(), 1);
        // After the download the container exists only in the local folder; the server client's
        // download folder no longer holds it.
        QVERIFY(!QFileInfo::exists(m_communication->kelvroServer()->downloadFolder()
                                   + QLatin1Char('/') + container(kFirst)));
    }

    void uploadStoresTheServersBytesAndTheHistoryKeepsTheOldVersion()
    {
        // This fault makes the generator restart after the update, so it reports the new software
        // version afterwards.
        SimStandIns::setFaults(m_sims->generator(), QStringLiteral("reboot-after-update"));
        QVERIFY(connectServer());
        placeServerDescription(kFirst);
        QVERIFY(download(kFirst));
        QVERIFY(connectGenerator());
        QCOMPARE(m_communication->quilo3Server()->lastReceivedDeviceData().softwareVersion,
                 QStringLiteral("1.5.2"));

        QSignalSpy finished(m_update.get(), &UpdateViewController::fileUploadSuccessfullyFinished);
        // The first upload is accepted; the refusals below depend on it still running.
        QVERIFY(m_update->uploadToQuilo3(kFirst));
        // A second upload, and any change of the container, wait for this one.
        TestLog::clear();
        QVERIFY(!m_update->uploadToQuilo3(kFirst));
        m_update->setSelected(kFirst, QStringLiteral("true"));
        m_update->deleteSelectedUpdates();
        // Deleting while the upload runs leaves both files in place.
        QCOMPARE(localFiles(), (QStringList{kFirst, container(kFirst)}));
        m_update->downloadFromServer(kFirst);
        // Each refused call writes exactly one warning, in call order, naming the method and, for
        // delete and download, the container's id.
        QCOMPARE(
            TestLog::entries().filter(QStringLiteral("UpdateViewController")),
            (QStringList{"WARN  UpdateViewController::uploadToQuilo3: another upload is running",
                         "WARN  UpdateViewController::deleteSelectedUpdates: being uploaded, not "
                         "deleted: "
                             + kFirst,
                         "WARN  UpdateViewController::downloadFromServer: the container is being "
                         "uploaded: "
                             + kFirst}));

        QVERIFY(serveEventsUntil([&] { return finished.count() > 0; }, kWait));
        // The first signal argument is the transferred file's type, here device software.
        QCOMPARE(finished.at(0).at(0).toInt(), int(Protocol::FILE_DEVICESOFTWARE));
        const QString stored = m_sims->data().filePath(
            QLatin1String(SimDataFolder::GeneratorSoftware), container(kFirst));
        const QByteArray serverSha = TestFiles::sha256Of(m_sims->data().filePath(
            QLatin1String(SimDataFolder::ServerFirmware), container(kFirst)));
        // The generator logs the stored container once it has taken up the end record.
        QVERIFY(serveEventsUntil(
            [&] {
                // Exactly one log line must name both the stored path and the server's digest, so
                // the generator stored the container once and with the server's bytes.
                return m_sims->log()
                           .matching({QStringLiteral("stored upload ") + stored,
                                      QString::fromLatin1(serverSha)})
                           .size()
                    == 1;
            },
            kWait));
        QCOMPARE(TestFiles::sha256Of(stored), serverSha);

        // The generator restarts with the new software before the user answers.
        QVERIFY(serveEventsUntil(
            [this] {
                // The reported version changes from 1.5.2 to 1.6.0 only after the restart the
                // fault causes.
                return m_communication->quilo3Server()->lastReceivedDeviceData().softwareVersion
                    == QLatin1String("1.6.0");
            },
            kWait));
        // The entry is created after the restart, yet oldVersion must still be the version read
        // before the upload, while newVersion is the one reported now.
        m_history->createUpdateLogEntry(kFirst, true, true);
        const UpdateRequest *entry = m_history->entries().back().get();
        QCOMPARE(entry->oldVersion, QStringLiteral("1.5.2"));
        QCOMPARE(entry->newVersion, QStringLiteral("1.6.0"));
        QCOMPARE(entry->type, QStringLiteral("QUILO3"));
        QCOMPARE(entry->serialNumber, QStringLiteral("100234"));
    }

    // The server keeps a container under its own name rule; locally the pair is known by its
    // description's name with the ending swapped, and the generator receives it so.
    void descriptionNamesHoldingEsbRoundTrip_data()
    {
        // In each row the server's container name swaps every "esb" to "esc", while the local
        // container swaps only the final ending; for "esb_QUILO3.esb_9_0_3__250615_120000.esb" the
        // server holds "esc_QUILO3.esc_9_0_3__250615_120000.esc" and the local folder gets
        // "esb_QUILO3.esb_9_0_3__250615_120000.esc".
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("serverContainer");
        QTest::addColumn<QString>("localContainer");
        QTest::newRow("plain") << "QUILO3_Plain_9_0_2__250615_120000.esb"
                               << "QUILO3_Plain_9_0_2__250615_120000.esc"
                               << "QUILO3_Plain_9_0_2__250615_120000.esc";
        QTest::newRow("esb at the start") << "esb_update_9_0_1__250615_120000.esb"
                                          << "esc_update_9_0_1__250615_120000.esc"
                                          << "esb_update_9_0_1__250615_120000.esc";
        QTest::newRow("esb after a dot") << "QUILO3_DeviceSoftware.esb_9_0_18__250615_120000.esb"
                                         << "QUILO3_DeviceSoftware.esc_9_0_18__250615_120000.esc"
                                         << "QUILO3_DeviceSoftware.esb_9_0_18__250615_120000.esc";
        QTest::newRow("esb twice") << "esb_QUILO3.esb_9_0_3__250615_120000.esb"
                                   << "esc_QUILO3.esc_9_0_3__250615_120000.esc"
                                   << "esb_QUILO3.esb_9_0_3__250615_120000.esc";
    }

    void descriptionNamesHoldingEsbRoundTrip()
    {
        QFETCH(QString, id);
        QFETCH(QString, serverContainer);
        QFETCH(QString, localContainer);
        QByteArray description;
        // The first firmware description is reused as the content of each row's description.
        QVERIFY(m_sims->data().read(QLatin1String(SimDataFolder::ServerFirmware), kFirst,
                                    &description));
        // 200 KiB of filler followed by the id makes the content different for each row, so a
        // mix-up of files fails the byte comparison.
        const QByteArray bytes = QByteArray(200 * 1024, 'x') + id.toUtf8();
        QVERIFY(
            m_sims->data().store(QLatin1String(SimDataFolder::ServerFirmware), id, description));
        QVERIFY(m_sims->data().store(QLatin1String(SimDataFolder::ServerFirmware), serverContainer,
                                     bytes));
        QVERIFY(connectServer());
        placeServerDescription(id);

        QSignalSpy finished(m_update.get(),
                            &UpdateViewController::fileDownloadSuccessfullyFinished);
        QSignalSpy failed(m_update.get(), &UpdateViewController::fileDownloadErrorOccured);
        TestLog::clear();
        m_update->downloadFromServer(id);
        // Either outcome ends the wait, so a failure shows up in the counts below instead of as a
        // timeout.
        QVERIFY(serveEventsUntil([&] { return finished.count() + failed.count() > 0; }, kWait));
        QCOMPARE(finished.count(), 1);
        QCOMPARE(failed.count(), 0);
        // Locally the container is stored under the description's name with the ending swapped,
        // not under the server's name.
        QCOMPARE(localFiles(), (QStringList{id, localContainer}));
        QCOMPARE(FileSystem::getFileContents(localFolder() + QLatin1Char('/') + localContainer),
                 bytes);
        // The local list shows the description only, one row per update.
        QCOMPARE(ids(m_update->localList()), QStringList{id});
        QVERIFY(m_update->serverList()->elementAt(0)->isDownloaded());
        // The server client's download folder must be left empty once the container has moved.
        QCOMPARE(QDir(m_communication->kelvroServer()->downloadFolder())
                     .entryList(QDir::Files | QDir::NoDotAndDotDot),
                 QStringList());
        // No warning or error may be logged during such a download.
        QCOMPARE(TestLog::entries().filter(QRegularExpression("^(WARN |ERROR)")), QStringList());

        QVERIFY(connectGenerator());
        QSignalSpy uploaded(m_update.get(), &UpdateViewController::fileUploadSuccessfullyFinished);
        QVERIFY(m_update->uploadToQuilo3(id));
        QVERIFY(serveEventsUntil([&] { return uploaded.count() > 0; }, kWait));
        // The stored file is read only after the generator connection no longer has an upload.
        QVERIFY(serveEventsUntil(
            [this] { return !m_communication->quilo3Server()->hasFileUpload(); }, kWait));
        QByteArray stored;
        QVERIFY(serveEventsUntil(
            [&] {
                // Polled, since the generator's copy may be written after the signal; it must
                // equal the downloaded bytes under the local name.
                return m_sims->data().read(QLatin1String(SimDataFolder::GeneratorSoftware),
                                           localContainer, &stored)
                    && stored == bytes;
            },
            kWait));

        // Deleting removes both files of the pair and clears the downloaded mark on the server
        // list.
        m_update->setSelected(id, QStringLiteral("true"));
        m_update->deleteSelectedUpdates();
        QCOMPARE(localFiles(), QStringList());
        QCOMPARE(m_update->localList()->rowCount(), 0);
        QVERIFY(!m_update->serverList()->elementAt(0)->isDownloaded());
    }

    void droppedDownloadLeavesTheLocalFolder()
    {
        placeServerDescription(kSecond);
        // The fault is set before connecting so the server drops the connection partway through
        // this download.
        SimStandIns::setFaults(m_sims->server(), QStringLiteral("drop-after=4"));
        QVERIFY(connectServer());
        QSignalSpy failed(m_update.get(), &UpdateViewController::fileDownloadErrorOccured);
        QSignalSpy canceled(m_update.get(), &UpdateViewController::fileDownloadCanceled);
        m_update->downloadFromServer(kSecond);
        // Either error or cancel is accepted as the end of the dropped download.
        QVERIFY(serveEventsUntil([&] { return failed.count() + canceled.count() > 0; }, kWait));
        // The check waits until the transfer is gone, so no cleanup is still pending when the
        // folder is read.
        QVERIFY(serveEventsUntil(
            [&] { return !m_communication->kelvroServer()->hasFileDownload(); }, kWait));
        // A dropped download leaves neither the description copy nor a partial container locally.
        QCOMPARE(localFiles(), QStringList());
        QVERIFY(!m_update->serverList()->elementAt(0)->isDownloaded());
    }

    void droppedUploadLeavesTheLocalFolder()
    {
        QVERIFY(connectServer());
        placeServerDescription(kSecond);
        QVERIFY(download(kSecond));
        const QByteArray before
            = TestFiles::sha256Of(localFolder() + QLatin1Char('/') + container(kSecond));
        // The generator fault is set after the download, so only the upload is dropped.
        SimStandIns::setFaults(m_sims->generator(), QStringLiteral("drop-after=6"));
        QVERIFY(connectGenerator());
        QSignalSpy failed(m_update.get(), &UpdateViewController::fileUploadErrorOccured);
        QSignalSpy canceled(m_update.get(), &UpdateViewController::fileUploadCanceled);
        QVERIFY(m_update->uploadToQuilo3(kSecond));
        QVERIFY(serveEventsUntil([&] { return failed.count() + canceled.count() > 0; }, kWait));
        // A dropped upload leaves the local pair in place with the container's digest unchanged.
        QCOMPARE(localFiles(), (QStringList{kSecond, container(kSecond)}));
        QCOMPARE(TestFiles::sha256Of(localFolder() + QLatin1Char('/') + container(kSecond)),
                 before);
        // No history entry is written for the failed upload.
        QCOMPARE(m_history->model()->rowCount(), 0);
    }
};

OSTREL_TEST_MAIN(TestUpdateEndToEnd)
#include "tst_updateendtoend.moc"
