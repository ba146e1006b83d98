#include "PeerSettings.h"
#include "RecordingNativeFunctions.h"
#include "SimStandIns.h"
#include "TestLog.h"
#include "TestMain.h"
#include "TestTime.h"

#include "app/Manager.h"
#include "chrono/ChronoEventListModel.h"
#include "chrono/ChronoFixData.h"
#include "core/FileSystem.h"
#include "core/Settings.h"
#include "session/UserCredentials.h"
#include "tools/sim/GeneratorSim.h"
#include "tools/sim/RecordLog.h"
#include "tools/sim/SimDataFolder.h"
#include "tools/sim/SimFaults.h"
#include "tools/sim/SyntheticChronicle.h"

#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

// The event chronicle, served zipped and expected stored unpacked under this name.
const QString kZippedEvents = QStringLiteral("QUILO3_100234_Chrono_250501_080000.flex");
// The totals file, stored as received.
const QString kTotals = QStringLiteral("QUILO3_100234_Totals_250601_170000.fix");

} // namespace

// The chronicle fetched from the in-process stand-in generator, old and new, through the
// Manager's dispatch into the user's folder, parsed and counted.
class TestChronoEndToEnd : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<SimStandIns> m_sims;
    std::unique_ptr<PeerSettings> m_peers;
    std::unique_ptr<Manager> m_manager;
    // Shared with the RecordingNativeFunctions handed to the page, so the test can still read the
    // hooks after giving up ownership.
    std::shared_ptr<QStringList> m_hooks;
    // Counts the records the generator has received; dropEndsTheRequest uses it to pick the record
    // after which the connection drops.
    int m_received = 0;

    void login(const QString &userName)
    {
        Settings *settings = m_peers->settings();
        // The credentials line and last user name are written before the offline login attempt
        // below.
        settings->setValue(UserCredentials::credentialsKey(userName),
                           QStringLiteral("%1||ADMIN|Ada|Admin|Clinic|2025-06-05 08:09:10|")
                               .arg(UserCredentials::folderNameFor(userName)));
        settings->setValue(QStringLiteral("Preferences/LastUserName"), userName);
        m_manager->loginViewController().tryOfflineLogin();
        QVERIFY(m_manager->loginViewController().isLoggedIn());
    }

    ChronoViewController &chrono() { return m_manager->chronoViewController(); }

    void connectGenerator(int version)
    {
        // The protocol version is set before auto-connect, so the handshake already uses it.
        m_sims->generator().setProtocolVersion(version);
        m_manager->communicationController().setQuilo3ServerAutoConnect(true);
        Quilo3Server *generator = m_manager->communicationController().quilo3Server();
        // The serial number arriving shows that the generator's device data has been read.
        QTRY_VERIFY_WITH_TIMEOUT(generator->deviceData().serialNumber == "100234",
                                 TestTime::guard(10000));
        // Only a version above OldProtocolVersion counts as a new generator.
        QCOMPARE(generator->isNewGenerator(), version > GeneratorSim::OldProtocolVersion);
    }

private slots:
    void initTestCase() { TestLog::initialize(); }

    void init()
    {
        // Files left by an earlier row or test would otherwise appear in the folder checks.
        QDir(FileSystem::getUsersFolderPath()).removeRecursively();
        m_sims = std::make_unique<SimStandIns>();
        QString error;
        QVERIFY2(m_sims->prepare(&error), qPrintable(error));
        QVERIFY(m_sims->makeGenerator().listen());
        m_received = 0;
        connect(&m_sims->generator().peer(), &TestPeer::recordReceived, this,
                [this] { ++m_received; });
        m_peers = std::make_unique<PeerSettings>(m_sims->generator().port(),
                                                 PeerSettings::closedPort(), 1000);
        m_manager = std::make_unique<Manager>(nullptr, m_peers->settings());
        m_manager->initialize();
        m_hooks = std::make_shared<QStringList>();
        chrono().setNativeFunctions(std::make_unique<RecordingNativeFunctions>(m_hooks));
    }

    void cleanup()
    {
        m_manager.reset();
        m_peers.reset();
        m_sims.reset();
    }

    void fetchesFilesAndParses_data()
    {
        QTest::addColumn<int>("version");
        QTest::newRow("old generator") << GeneratorSim::OldProtocolVersion;
        QTest::newRow("new generator") << GeneratorSim::NewProtocolVersion;
    }

    void fetchesFilesAndParses()
    {
        QFETCH(int, version);
        login(QStringLiteral("admin@demo.ostrel.test"));
        connectGenerator(version);
        TestLog::clear();

        QSignalSpy flex(&chrono(), &ChronoViewController::chronoFlexAwaitedChanged);
        QSignalSpy fix(&chrono(), &ChronoViewController::chronoFixAwaitedChanged);
        chrono().getQuilo3ChronoListOrFiles();
        // Both flags go up as soon as the request is made and down when the data has arrived, so
        // each spy counts two changes.
        QVERIFY(chrono().chronoFlexAwaited() && chrono().chronoFixAwaited());
        QTRY_VERIFY_WITH_TIMEOUT(!chrono().chronoFlexAwaited() && !chrono().chronoFixAwaited(),
                                 TestTime::guard(15000));
        QCOMPARE(flex.count(), 2);
        QCOMPARE(fix.count(), 2);
        // One keep-awake period spans the whole fetch: it is started once and ended once.
        QCOMPARE(*m_hooks, QStringList({"startPreventLock", "endPreventLock"}));

        const QString folder = chrono().chronoRoot() + QStringLiteral("/QUILO3 100234");
        // Sorted by name, so the Chrono file comes before the Totals file.
        QCOMPARE(QDir(folder).entryList(QDir::Files, QDir::Name),
                 QStringList({kZippedEvents, kTotals}));
        QVERIFY(TestLog::contains(QStringLiteral("INFO  .fix file received: ")));
        QVERIFY(TestLog::contains(QStringLiteral("INFO  flex.zip file received: ")));
        // The received archive is unpacked and gone; its unpack folder too.
        const QString importFolder = FileSystem::getUserFolderPath(
            QStringLiteral("admin@demo.ostrel.test"),
            QStringLiteral("ostrel_configFiles/chrono/temp_QUILO3"));
        // Neither the received zip nor a folder unpacked from it may remain in the import folder.
        QCOMPARE(QDir(importFolder).entryList({QStringLiteral("*.zip")}, QDir::Files),
                 QStringList());
        QCOMPARE(QDir(importFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());

        ChronoFileService &service = *chrono().fileService();
        QCOMPARE(service.selectedFixFile(), folder + '/' + kTotals);
        QCOMPARE(service.selectedFlexFile(), folder + '/' + kZippedEvents);
        QTRY_VERIFY_WITH_TIMEOUT(!service.isParsing(), TestTime::guard(10000));
        // The demo's error events, counted.
        QCOMPARE(service.errorList().value(0), QStringLiteral("3\tFunction:12 Function:34"));
        QVERIFY(service.flexData()->rowCount() > 0);
        QVERIFY(service.fixData()->fixDataStringList().contains(QStringLiteral("S/N: 100234")));

        // Another user sees none of these files, and files for none of them.
        m_manager->loginViewController().logoutUser();
        login(QStringLiteral("other@demo.ostrel.test"));
        QCOMPARE(chrono().folderModel()->rowCount(), 0);
        QVERIFY(service.selectedFlexFile().isEmpty());
        QCOMPARE(service.flexData()->rowCount(), 0);
    }

    // A chronicle well over 500 000 lines (30 MiB of the stand-in's synthetic chronicle, served
    // before the demo's): filed, scanned from its end, and its newest events listed.
    void fetchesALargeChronicle()
    {
        const QString name = QStringLiteral("QUILO3_100234_Big_250701_080000.flex");
        // 30 MiB of synthetic records, which must exceed 500 000 lines for the test to mean
        // anything.
        const QByteArray content = SyntheticChronicle::generate(30 * 1024 * 1024);
        QVERIFY(content.count('\n') > 500000);
        // Placed in the generator's chrono folder before connecting, so it is served with the
        // first request.
        QVERIFY(SyntheticChronicle::writeZipped(
            m_sims->data().folder(QLatin1String(SimDataFolder::GeneratorChrono)) + '/' + name
                + QStringLiteral(".zip"),
            name, content));
        login(QStringLiteral("admin@demo.ostrel.test"));
        connectGenerator(GeneratorSim::NewProtocolVersion);
        ChronoFileService &service = *chrono().fileService();
        // The filter is set before the request, so only ERR_MSG events are listed.
        service.setFlexEventFilter(QStringLiteral("ERR_MSG"));

        chrono().getQuilo3ChronoListOrFiles();
        QTRY_VERIFY_WITH_TIMEOUT(!chrono().chronoFlexAwaited() && !chrono().chronoFixAwaited(),
                                 TestTime::guard(60000));
        const QString folder = chrono().chronoRoot() + QStringLiteral("/QUILO3 100234");
        QCOMPARE(service.selectedFlexFile(), folder + '/' + name);
        QTRY_VERIFY_WITH_TIMEOUT(!service.isParsing() && service.progress() == 100,
                                 TestTime::guard(60000));
        // The list stops at the default cap and says so through flexListCapped.
        QCOMPARE(service.flexData()->rowCount(), ChronoFileService::DefaultMaxListedEvents);
        QVERIFY(service.flexListCapped());
        QVERIFY(!service.flexParseFailed());
        // The first listed row is an error event, showing the filter was applied.
        QCOMPARE(service.flexData()
                     ->data(service.flexData()->index(0), ChronoEventListModel::EventType)
                     .toString(),
                 QStringLiteral("ERR_MSG"));
        QVERIFY(!service.errorList().isEmpty());
    }

    // The generator goes away mid-request: the request ends with the drop as a cancel would,
    // the page is told once, and the keep-awake period ends; a later cancel changes nothing.
    void dropEndsTheRequest()
    {
        login(QStringLiteral("admin@demo.ostrel.test"));
        connectGenerator(GeneratorSim::NewProtocolVersion);
        SimFaults faults;
        // The generator drops the connection on the next record it receives, which is the request
        // made below.
        faults.dropAfter = m_received + 1;
        m_sims->generator().setFaults(faults);
        QSignalSpy aborted(&chrono(), &ChronoViewController::dataRequestAborted);
        QSignalSpy failed(&chrono(), &ChronoViewController::dataRequestFailed);
        chrono().getQuilo3ChronoListOrFiles();
        QTRY_COMPARE_WITH_TIMEOUT(aborted.count(), 1, TestTime::guard(10000));
        QVERIFY(!chrono().chronoFlexAwaited() && !chrono().chronoFixAwaited());
        QCOMPARE(*m_hooks, QStringList({"startPreventLock", "endPreventLock"}));
        // A cancel after the drop must neither call the hooks again nor raise another abort.
        chrono().cancelDataRequest();
        QCOMPARE(*m_hooks, QStringList({"startPreventLock", "endPreventLock"}));
        // The short wait gives a late second abort or a failure the chance to show.
        QTest::qWait(TestTime::guard(200));
        QCOMPARE(aborted.count(), 1);
        QCOMPARE(failed.count(), 0);
        // Nothing was filed for the device.
        QCOMPARE(chrono().folderModel()->rowCount(), 0);
    }
};

OSTREL_TEST_MAIN(TestChronoEndToEnd)
#include "tst_chronoendtoend.moc"
