#include "PeerSettings.h"
#include "SimStandIns.h"
#include "TestFiles.h"
#include "TestLog.h"
#include "TestMain.h"
#include "TestTime.h"

#include "app/Manager.h"
#include "communication/Quilo3Server.h"
#include "core/FileSystem.h"
#include "core/Settings.h"
#include "modules/UpdateRequest.h"
#include "session/UserCredentials.h"
#include "tools/sim/GeneratorSim.h"
#include "tools/sim/RecordLog.h"
#include "tools/sim/ServerSim.h"
#include "tools/sim/SimDataFolder.h"

#include <QCryptographicHash>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

const QString kUser = QStringLiteral("admin@demo.ostrel.test");
// The update as the server lists it and the application downloads it.
const QString kUpdate = QStringLiteral("QUILO3_Firmware_Pack_1_6_0__250615_120000.esb");
// The same name with .esc: the file the server serves and the generator stores, compared by hash
// below.
const QString kContainer = QStringLiteral("QUILO3_Firmware_Pack_1_6_0__250615_120000.esc");
// One timeout, passed through TestTime::guard, for every waiting check in this file.
const int kWait = TestTime::guard(20000);

} // namespace

// The update module in the whole application against the stand-in server and generator, as
// a user goes through it: the run lists the server's updates, one is downloaded, sent to the
// generator, which restarts with it, and the answer goes into the history.
class TestUpdateInApplication : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TestLog::initialize(); }

    void init()
    {
        QVERIFY(SimStandIns::resetApplicationFolders());
        m_sims = std::make_unique<SimStandIns>();
        QString error;
        QVERIFY2(m_sims->prepare(&error), qPrintable(error));
        m_sims->makeServer();
        m_sims->makeGenerator();
        // Without this fault the generator would not restart after the upload, and the version
        // would never change from 1.5.2 to 1.6.0.
        SimStandIns::setFaults(m_sims->generator(), QStringLiteral("reboot-after-update"));
        QVERIFY(m_sims->server().listen());
        QVERIFY(m_sims->generator().listen());
        m_peers = std::make_unique<PeerSettings>(m_sims->generator().port(),
                                                 m_sims->server().port(), 50);
    }

    void cleanup()
    {
        m_manager.reset();
        m_peers.reset();
        m_sims.reset();
    }

    void updateFromServerToGeneratorAndHistory()
    {
        Settings *settings = m_peers->settings();
        // The stored credentials line lets tryOfflineLogin succeed without asking the server.
        SimStandIns::rememberUser(
            *settings, kUser,
            QStringLiteral("%1||ADMIN|Ada|Admin|Demo|2025-06-05 08:09:10|").arg(kUser));
        m_manager = SimStandIns::startManager(settings);
        CommunicationController &communication = m_manager->communicationController();
        // Both connections must be up before logging in, since the run awaited below needs the
        // server and the version check needs the generator.
        QTRY_VERIFY_WITH_TIMEOUT(communication.isKelvroServerConnected(), kWait);
        QTRY_VERIFY_WITH_TIMEOUT(communication.isQuilo3Connected(), kWait);
        m_manager->synchronizeService().setTickIntervals(10, 10);
        SynchronizeService &sync = m_manager->synchronizeService();
        // The spy is attached before the login, so a run finishing during the login is still
        // counted.
        QSignalSpy completed(&sync, &SynchronizeService::syncCompleted);
        m_manager->loginViewController().tryOfflineLogin();
        QVERIFY(m_manager->loginViewController().isLoggedIn());
        // Waits for at least one completed run and no run still active.
        QTRY_VERIFY_WITH_TIMEOUT(completed.count() > 0 && !sync.isActive(), kWait);

        // The run brought both descriptions; the page lists them under their short names.
        UpdateViewController &update = m_manager->updateViewController();
        QCOMPARE(update.serverList()->rowCount(), 2);
        // The short name is taken from kUpdate: type, version 1.6.0 and the time stamp
        // 250615_120000.
        QCOMPARE(update.serverList()->elementAt(0)->text(),
                 QStringLiteral("QUILO3 1.6.0 250615_120000"));
        QCOMPARE(update.localList()->rowCount(), 0);

        // Downloaded: listed locally and marked on the server list.
        TestLog::clear();
        // The download must both list the file locally and mark the server entry as downloaded.
        update.downloadFromServer(kUpdate);
        QTRY_COMPARE_WITH_TIMEOUT(update.localList()->rowCount(), 1, kWait);
        QVERIFY(update.serverList()->elementAt(0)->isDownloaded());
        // The keep-awake period is started for the download, as the log shows.
        QVERIFY(TestLog::contains(QStringLiteral("INFO  StartPreventLock Kelvro")));

        // Sent to the generator, which stores the server's bytes and restarts with them.
        QTRY_COMPARE_WITH_TIMEOUT(
            communication.quilo3Server()->lastReceivedDeviceData().softwareVersion,
            QStringLiteral("1.5.2"), kWait);
        // The spy is attached before the upload starts, so a quick finish is not missed.
        QSignalSpy finished(&update, &UpdateViewController::fileUploadSuccessfullyFinished);
        QVERIFY(update.uploadToQuilo3(kUpdate));
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kWait);
        const QString served
            = m_sims->data().filePath(QLatin1String(SimDataFolder::ServerFirmware), kContainer);
        const QString stored
            = m_sims->data().filePath(QLatin1String(SimDataFolder::GeneratorSoftware), kContainer);
        QTRY_COMPARE_WITH_TIMEOUT(m_sims->log()
                                      .matching({QStringLiteral("stored upload"),
                                                 QString::fromLatin1(TestFiles::sha256Of(served))})
                                      .size(),
                                  1, kWait);
        // The generator's stored copy must be byte-identical to the server's file.
        QCOMPARE(TestFiles::sha256Of(stored), TestFiles::sha256Of(served));
        // After its restart the generator reports the new version.
        QTRY_COMPARE_WITH_TIMEOUT(
            communication.quilo3Server()->lastReceivedDeviceData().softwareVersion,
            QStringLiteral("1.6.0"), kWait);

        // The user's answer goes into the history with the version before the update.
        UpdateHistoryViewController &history = m_manager->updateHistoryViewController();
        // The two true flags are the transfer and update answers; both are recorded as "TRUE"
        // below.
        history.createUpdateLogEntry(kUpdate, true, true);
        QCOMPARE(history.model()->rowCount(), 1);
        const UpdateRequest *entry = history.entries().back().get();
        QCOMPARE(entry->type + " - " + entry->serialNumber, QStringLiteral("QUILO3 - 100234"));
        QCOMPARE(entry->oldVersion + " \u2794 " + entry->newVersion,
                 QStringLiteral("1.5.2 \u2794 1.6.0"));
        QCOMPARE(entry->transferStatus, QStringLiteral("TRUE"));
        QCOMPARE(entry->updateStatus, QStringLiteral("TRUE"));
        // The history is also written to the user's update log on disk.
        QVERIFY(FileSystem::getFileContents(FileSystem::getUpdateLogPath(kUser))
                    .contains("NeueSwVersion=\"1.6.0\""));
    }

private:
    std::unique_ptr<SimStandIns> m_sims;
    std::unique_ptr<PeerSettings> m_peers;
    std::unique_ptr<Manager> m_manager;
};

OSTREL_TEST_MAIN(TestUpdateInApplication)
#include "tst_updateinapplication.moc"
