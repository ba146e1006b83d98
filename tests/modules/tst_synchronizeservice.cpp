/*
 * Runs SynchronizeService end to end against an in-process server from SimStandIns, through the
 * real CommunicationController, SyncDispatchHandlers and MessageDispatcher. init gives every test
 * a fresh user folder with one local download and two log files. It records each GET and
 * FILE_TRANSFER the server receives as "get"/"put" lines in m_received, and routes the client's
 * incoming messages to the dispatcher. Tests make the server withhold or alter answers through
 * setFaults, or answer requests themselves. Each then runs to the end with runToEnd and checks the
 * ending signals, syncTimeout's arguments, the requests seen and the files left.
 */
#include "PeerSettings.h"
#include "RecordingNativeFunctions.h"
#include "SimConnection.h"
#include "SimStandIns.h"
#include "SyncDispatchHandlers.h"
#include "TestFiles.h"
#include "TestLog.h"
#include "TestMain.h"
#include "TestTime.h"

#include "app/MessageDispatcher.h"
#include "communication/CommunicationController.h"
#include "communication/GetRequest.h"
#include "communication/ProtocolTypes.h"
#include "communication/WebSocketClient.h"
#include "core/FileSystem.h"
#include "core/LoggingService.h"
#include "core/ResourceHelper.h"
#include "core/SettingsService.h"
#include "core/TranslationService.h"
#include "modules/SynchronizePlanning.h"
#include "modules/SynchronizeService.h"
#include "tools/sim/RecordLog.h"
#include "tools/sim/ServerSim.h"

#include <QDirIterator>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kUser = QStringLiteral("nele");
const QString kDescription = QStringLiteral("QUILO3_Firmware_Pack_1_6_0__250615_120000.esb");
const QString kNewSet = QStringLiteral("QUILO3_Neu_100999_250610_080000_V1.xml");
const QString kLog = QStringLiteral("ostrel_nele_ADMIN_250610_080000.xml");
const QString kUpdateLog = QStringLiteral("UpdateLog.xml");
// Tick interval in milliseconds, set in init for both of the service's ticks, so runs move in
// small steps.
constexpr int kTick = 10;
// Runs that must time out wait this long for an answer; the others get kPatientTimeout, so a
// loaded machine does not end them early.
constexpr int kTimeout = 300;
const int kPatientTimeout = TestTime::guard(20000);
const int kWait = TestTime::guard(10000);

QString userPath(const QString &subPath)
{
    return FileSystem::getUserFolderPath(kUser, subPath);
}

QString localDownload(const QString &name)
{
    return FileSystem::getUserSetDirectory(kUser, 3) + QLatin1Char('/') + name;
}

QString logFile(const QString &name)
{
    return userPath(QStringLiteral("ostrel_logFiles/")) + name;
}

// Lists every file, hidden ones too, in all subfolders of root except those whose path starts with
// except. The result is sorted, so two listings compare equal regardless of traversal order.
QStringList filesBelow(const QString &root, const QString &except)
{
    QStringList files;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        if (!file.startsWith(except))
            files.append(file);
    }
    files.sort();
    return files;
}

// A list answer of the given list type and selector, with its lines joined by CRLF and encoded as
// UTF-8.
FileTransfer list(int fileType, int selector, const QStringList &lines)
{
    return FileTransfer(1, false, fileType, QString(), QString(), selector,
                        lines.join(QStringLiteral("\r\n")).toUtf8(), 0);
}

} // namespace

// Runs against the stand-in server in-process, through the real client and dispatch, with
// short ticks and time-out.
class TestSynchronizeService : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void endings_data();
    void endings();
    void synchronizeDuringARunDoesNothing();
    void timeOuts_data();
    void timeOuts();
    void pushedFilesRepeatNoUpload();
    void answerUnderAnotherNameTimesOut();
    void lateListAfterATimeOutSendsNothing();
    void hostileListNamesTouchNothingOutside();
    void vanishedDownloadTimesOut();
    void logEntriesThatAreNoFilesAreSkipped_data();
    void logEntriesThatAreNoFilesAreSkipped();
    void vanishedLogTimesOutAfterThirtySeconds();
    void handlerThatTicksSeesOneEnding_data();
    void handlerThatTicksSeesOneEnding();
    void logsAreDeletedOnAcknowledgement();
    void acknowledgementOfALogNotInFlightKeepsIt_data();
    void acknowledgementOfALogNotInFlightKeepsIt();
    void descriptionNamedLikeAListFileEnds_data();
    void descriptionNamedLikeAListFileEnds();
    void templateCountFollowsTheList();
    void logoutEndsTheRunSilently();
    void noUserFolderNoRun();
    void listOverItsLimitIsNotUsed_data();
    void listOverItsLimitIsNotUsed();

private:
    void setFaults(const QString &fault);
    // Used where a run is meant to time out, so it ends after kTimeout instead of kPatientTimeout.
    void expectTimeOut() { m_service->setTimeout(kTimeout); }
    bool connectServer();
    // guardMs only bounds a run that never ends; a run that ends returns at once.
    bool runToEnd(int guardMs = kWait);
    QStringList requests(const QString &prefix) const { return m_received.filter(prefix); }

    // These members are reset one by one in cleanup, so the order of destruction is set there, not
    // by the order of declaration.
    std::unique_ptr<SimStandIns> m_sims;
    std::unique_ptr<PeerSettings> m_peers;
    std::unique_ptr<CommunicationController> m_communication;
    std::unique_ptr<LoggingService> m_activityLog;
    std::unique_ptr<TranslationService> m_translation;
    std::unique_ptr<SettingsService> m_settings;
    // Shared with the RecordingNativeFunctions the service owns, so hook calls such as
    // startPreventLock can be read after any run.
    std::shared_ptr<QStringList> m_hookCalls;
    std::unique_ptr<SynchronizeService> m_service;
    std::unique_ptr<SyncDispatchHandlers> m_handlers;
    std::unique_ptr<MessageDispatcher> m_dispatcher;
    std::unique_ptr<QSignalSpy> m_completed;
    std::unique_ptr<QSignalSpy> m_timeout;
    std::unique_ptr<QSignalSpy> m_reset;
    // What the server received: "get <type>:<selector>:<info>" and "put <type>:<name>".
    QStringList m_received;
};

void TestSynchronizeService::initTestCase()
{
    TestLog::initialize();
}

void TestSynchronizeService::init()
{
    // Wiped and recreated for each test, so uploads, deletions or links from earlier tests do not
    // leak in.
    QDir(FileSystem::getUsersFolderPath()).removeRecursively();
    FileSystem::createUserFolders(kUser);
    // kNewSet is the download the server is expected to receive; kLog and the update log are the
    // two log files a run uploads.
    QVERIFY(FileSystem::saveByteArrayToFile(localDownload(kNewSet), "<set/>"));
    QVERIFY(FileSystem::saveByteArrayToFile(logFile(kLog), "<log/>"));
    QVERIFY(FileSystem::saveByteArrayToFile(logFile(kUpdateLog), "<update/>"));

    m_sims = std::make_unique<SimStandIns>();
    QString error;
    QVERIFY2(m_sims->prepare(&error), qPrintable(error));
    QVERIFY(m_sims->makeServer().listen());
    m_received.clear();
    // Only GET requests and file transfers are recorded. requests() then filters them by prefix,
    // e.g. "get 1:1:" matches every download-list fetch.
    connect(&m_sims->server().peer(), &TestPeer::recordReceived, this,
            [this](const QByteArray &record) {
                const MessageBase header(record);
                if (header.CommandType == Protocol::GET_REQUEST) {
                    const GetRequest request(record);
                    m_received << QStringLiteral("get %1:%2:%3")
                                      .arg(request.GetRequestType)
                                      .arg(request.Selector)
                                      .arg(request.AdditionalInfo);
                } else if (header.CommandType == Protocol::FILE_TRANSFER) {
                    const FileTransfer put(record);
                    m_received << QStringLiteral("put %1:%2").arg(put.FileType).arg(put.Filename);
                }
            });

    m_peers
        = std::make_unique<PeerSettings>(PeerSettings::closedPort(), m_sims->server().port(), 1000);
    m_communication = std::make_unique<CommunicationController>(m_peers->settings());
    m_activityLog = std::make_unique<LoggingService>();
    m_translation = std::make_unique<TranslationService>();
    m_settings
        = std::make_unique<SettingsService>(m_translation.get(), nullptr, m_peers->settings());
    m_settings->loadUserSettings(kUser);
    m_hookCalls = std::make_shared<QStringList>();
    // The service is given raw pointers to the controller, the log and the settings, so cleanup
    // resets it before them.
    m_service = std::make_unique<SynchronizeService>(
        m_communication.get(), m_activityLog.get(), m_settings.get(), nullptr,
        std::make_unique<RecordingNativeFunctions>(m_hookCalls));
    m_service->setTickIntervals(kTick, kTick);
    m_service->setTimeout(kPatientTimeout);
    // The user must be logged in before synchronize(); noUserFolderNoRun shows what unusable names
    // do.
    m_service->userHasLoggedIn(kUser);
    m_handlers = std::make_unique<SyncDispatchHandlers>(*m_service);
    m_dispatcher = std::make_unique<MessageDispatcher>(*m_handlers);
    // Routes every binary message from the server client into the dispatcher, which calls the
    // service through SyncDispatchHandlers.
    connect(m_communication->kelvroServerClient(), &WebSocketClient::binaryMessageReceived, this,
            [this](const QByteArray &bytes) { m_dispatcher->kelvroServerMessage(bytes); });
    // Created last, so the spies count only signals emitted by the test itself.
    m_completed = std::make_unique<QSignalSpy>(m_service.get(), &SynchronizeService::syncCompleted);
    m_timeout = std::make_unique<QSignalSpy>(m_service.get(), &SynchronizeService::syncTimeout);
    m_reset = std::make_unique<QSignalSpy>(m_service.get(), &SynchronizeService::syncResetComplete);
}

void TestSynchronizeService::cleanup()
{
    // The spies go first because they watch the service. The dispatcher then goes before the
    // handlers it was built on, and the handlers go before the service they wrap.
    m_completed.reset();
    m_timeout.reset();
    m_reset.reset();
    m_dispatcher.reset();
    m_handlers.reset();
    m_service.reset();
    m_settings.reset();
    m_translation.reset();
    m_activityLog.reset();
    m_communication.reset();
    m_peers.reset();
    m_sims.reset();
}

void TestSynchronizeService::setFaults(const QString &fault)
{
    SimStandIns::setFaults(m_sims->server(), fault);
    // These faults leave a request unanswered or answer it under another name, so the run gets the
    // short time-out; other faults keep the patient one.
    if (fault.contains(QLatin1String("mute=")) || fault.contains(QLatin1String("no-ack="))
        || fault.contains(QLatin1String("wrong-file-name=")))
        expectTimeOut();
}

bool TestSynchronizeService::connectServer()
{
    m_communication->setKelvroServerAutoConnect(true);
    // True once the client reports the server connected, false after kWait.
    return serveEventsUntil([this] { return m_communication->isKelvroServerConnected(); }, kWait);
}

bool TestSynchronizeService::runToEnd(int guardMs)
{
    // Counting from the value before the call means a second run in one test waits for its own
    // syncCompleted, not the first run's.
    const int before = m_completed->count();
    m_service->synchronize();
    // Both conditions must hold: a new syncCompleted and a service no longer active.
    return serveEventsUntil([&] { return m_completed->count() > before && !m_service->isActive(); },
                            guardMs);
}

void TestSynchronizeService::endings_data()
{
    QTest::addColumn<QString>("ending");
    QTest::addColumn<int>("timeouts");
    QTest::addColumn<QVariantList>("arguments");
    QTest::addColumn<int>("resets");
    // Every ending emits syncCompleted once. syncResetComplete follows only a completed run, and
    // syncTimeout follows a time-out or a cancel.
    QTest::newRow("completed") << "completed" << 0 << QVariantList() << 1;
    // The arguments are 0, category 5 and kDescription, the same as for the description step in
    // timeOuts.
    QTest::newRow("time-out") << "mute=10" << 1 << QVariantList{0u, 5u, kDescription, 0} << 0;
    // A cancel is reported through syncTimeout too, with 1 first and no category or file.
    QTest::newRow("cancel during the re-fetch")
        << "cancel" << 1 << QVariantList{1u, 0u, QString(), 0} << 0;
    // Without a connection the run ends with neither a time-out nor a reset.
    QTest::newRow("server down") << "down" << 0 << QVariantList() << 0;
}

void TestSynchronizeService::endings()
{
    QFETCH(QString, ending);
    QFETCH(int, timeouts);
    QFETCH(QVariantList, arguments);
    QFETCH(int, resets);
    // Only a completed run hands the copy module the server's lists; after any other ending
    // it keeps those of the last completed run.
    int handed = 0;
    // Read inside the syncCompleted slot, so the lists are checked at the moment the run reports
    // its end.
    connect(m_service.get(), &SynchronizeService::syncCompleted, this, [&] {
        handed = int(m_service->downloadList().has_value())
            + int(m_service->templateList().has_value());
    });
    if (ending.startsWith(QLatin1String("mute")))
        setFaults(ending);
    if (ending != QLatin1String("down"))
        QVERIFY(connectServer());
    if (ending == QLatin1String("cancel")) {
        // The cancel button is offered while the download list is fetched again.
        connect(m_service.get(), &SynchronizeService::canCancelChanged, this, [this] {
            // Position 6 is the fetch of the download list again; the cancel must arrive then.
            if (m_service->canCancel()) {
                QCOMPARE(m_service->position(), 6);
                m_service->cancel();
            }
        });
    }
    QVERIFY(runToEnd());
    QCOMPARE(m_completed->count(), 1);
    QCOMPARE(m_timeout->count(), timeouts);
    if (timeouts)
        QCOMPARE(m_timeout->first(), arguments);
    QCOMPARE(m_reset->count(), resets);
    QCOMPARE(handed, ending == QLatin1String("completed") ? 2 : 0);
    QCOMPARE(m_service->isActive(), false);
    QCOMPARE(m_service->lastFile(), QString());
    // The heartbeat miss limit, 10 during a run, is back to 3 after every ending.
    QCOMPARE(m_communication->kelvroServerClient()->heartbeatMissLimit(), quint8(3));
    // A year after 2000 tells a stored synchronisation time from the default.
    const bool stored = m_service->getLastSyncDateTime().date().year() > 2000;
    QCOMPARE(stored, ending == QLatin1String("completed"));
    if (ending == QLatin1String("completed")) {
        QCOMPARE(m_sims->data()
                     .fileNames(QLatin1String(SimDataFolder::ServerDownloads), {"*.xml"})
                     .contains(kNewSet),
                 true);
        // One firmware-list fetch, two download-list fetches (the first fetch and the re-fetch),
        // and one fetch for the single listed description.
        QCOMPARE(requests("get 9:").size(), 1);
        QCOMPARE(requests("get 1:1:").size(), 2);
        QCOMPARE(requests("get 10:1:" + kDescription).size(), 1);
        // The lock hook is started once per run and ended last.
        QCOMPARE(m_hookCalls->filter("startPreventLock").size(), 1);
        QCOMPARE(m_hookCalls->last(), QStringLiteral("endPreventLock"));
    }
}

void TestSynchronizeService::synchronizeDuringARunDoesNothing()
{
    QVERIFY(connectServer());
    m_service->synchronize();
    QVERIFY(m_service->isActive());
    // The limit is 10 while a run is active.
    QCOMPARE(m_communication->kelvroServerClient()->heartbeatMissLimit(), quint8(10));
    // Ignored: the firmware list is still asked for only once, and the run completes only once.
    m_service->synchronize();
    QVERIFY(serveEventsUntil([this] { return m_reset->count() == 1; }, kWait));
    QCOMPARE(requests("get 9:").size(), 1);
    QCOMPARE(m_completed->count(), 1);
    QCOMPARE(m_communication->kelvroServerClient()->heartbeatMissLimit(), quint8(3));
}

void TestSynchronizeService::timeOuts_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("whenPlanned");
    QTest::addColumn<uint>("category");
    QTest::addColumn<QString>("lastFile");
    // "mute=9" silences the firmware-list request, so the run times out in category 0 with
    // LIST_FIRMWARE as the last file.
    QTest::newRow("firmware list") << "mute=9" << false << 0u << "LIST_FIRMWARE";
    // With a selector added, "mute=1:2" silences only the template list and "mute=1:1" only the
    // download list, both in category 0.
    QTest::newRow("after the firmware list")
        << "mute=1:2" << false << 0u << "LIST_USERSET_TEMPLATES";
    QTest::newRow("download list") << "mute=1:1" << false << 0u << "LIST_QUILO3_DOWNLOADS";
    QTest::newRow("catalogue") << "mute=8" << false << 1u << "FILE_INSTRUMENTCATALOG";
    QTest::newRow("service centres") << "mute=12" << false << 2u << "FILE_SERVICECENTER";
    // no-ack=1 and no-ack=14 stall the uploads of types 1 and 14. The time-out then names kNewSet
    // in category 3, or the update log in category 4.
    QTest::newRow("generator download") << "no-ack=1" << false << 3u << kNewSet;
    QTest::newRow("log file") << "no-ack=14" << false << 4u << kUpdateLog;
    QTest::newRow("description") << "mute=10:1" << false << 5u << kDescription;
    // This row turns the fault on only once the plan is made. The first download list is answered
    // and only the re-fetch goes silent, reported as category 7.
    QTest::newRow("re-fetch") << "mute=1:1" << true << 7u << "LIST_QUILO3_DOWNLOADS";
}

void TestSynchronizeService::timeOuts()
{
    QFETCH(QString, fault);
    QFETCH(bool, whenPlanned);
    QFETCH(uint, category);
    QFETCH(QString, lastFile);
    // isSynchingChanged to true marks the end of planning, used here to fault only the later
    // steps.
    if (whenPlanned) {
        connect(m_service.get(), &SynchronizeService::isSynchingChanged, this, [this, fault] {
            if (m_service->isSynching())
                setFaults(fault);
        });
    } else {
        setFaults(fault);
    }
    QVERIFY(connectServer());
    QVERIFY(runToEnd());
    QCOMPARE(m_timeout->count(), 1);
    QCOMPARE(m_timeout->first(), (QVariantList{0u, category, lastFile, 0}));
    QCOMPARE(m_reset->count(), 0);
}

void TestSynchronizeService::pushedFilesRepeatNoUpload()
{
    // Three more downloads of 4096 bytes each, so there are four uploads during which pushed lists
    // can arrive.
    const QStringList sets{QStringLiteral("QUILO3_A_1_250610_080000_V1.xml"),
                           QStringLiteral("QUILO3_B_1_250610_080000_V1.xml"),
                           QStringLiteral("QUILO3_C_1_250610_080000_V1.xml")};
    for (const QString &name : sets)
        QVERIFY(FileSystem::saveByteArrayToFile(localDownload(name), QByteArray(4096, 'x')));
    // Answers are slowed so that service-centre lists pushed meanwhile land in every wait.
    setFaults(QStringLiteral("push=5 delay=40"));
    int centres = 0;
    // Counts the service-centre files the server sends, pushed or asked for.
    connect(&m_sims->server().peer(), &TestPeer::recordSent, this,
            [&centres](const QByteArray &record) {
                int fileType = 0;
                int selector = 0;
                if (FileTransfer::readKind(record, &fileType, &selector)
                    && fileType == Protocol::FILE_SERVICECENTER)
                    ++centres;
            });
    QVERIFY(connectServer());
    QVERIFY(runToEnd());
    QCOMPARE(m_reset->count(), 1);
    // More than three such files show the pushes arrived during the run.
    QVERIFY(centres > 3);
    // Despite the pushes each set is put exactly once, and both log files go up.
    for (const QString &name : sets + QStringList{kNewSet})
        QCOMPARE(requests("put 1:" + name).size(), 1);
    QCOMPARE(requests("put 14:").size(), 2);
}

void TestSynchronizeService::answerUnderAnotherNameTimesOut()
{
    // With no download and no log to upload, the description is the first file the run waits for.
    QFile::remove(localDownload(kNewSet));
    QDir(userPath(QStringLiteral("ostrel_logFiles"))).removeRecursively();
    // The server answers the description request under the name other.esb, so the run times out in
    // category 5 without any upload.
    setFaults(QStringLiteral("wrong-file-name=other.esb"));
    QVERIFY(connectServer());
    QVERIFY(runToEnd());
    QCOMPARE(m_timeout->count(), 1);
    QCOMPARE(m_timeout->first(), (QVariantList{0u, 5u, kDescription, 0}));
    QCOMPARE(requests("get 10:").size(), 1);
    QCOMPARE(requests("put ").size(), 0);
}

void TestSynchronizeService::lateListAfterATimeOutSendsNothing()
{
    // The run times out at the firmware list, so the lists fed below arrive after it has ended.
    setFaults(QStringLiteral("mute=9"));
    QVERIFY(connectServer());
    QVERIFY(runToEnd());
    QCOMPARE(m_timeout->count(), 1);
    const int before = m_received.size();
    // Fed straight to the service: a firmware list naming kDescription and a download list naming
    // kNewSet, either of which would lead an active run to send a request.
    m_service->listReceived(list(Protocol::LIST_FIRMWARE, 0, {kDescription + ":20250615120000"}));
    m_service->listReceived(list(Protocol::LIST_USERSETS, 1, {kNewSet + ":20250615120000"}));
    // A request would be answered: the matrix asked for after them comes back first.
    SimConnection probe;
    // The server answers in order, so once the probe is answered, anything the service sent after
    // the late lists is already in m_received.
    QVERIFY(probe.open(QStringLiteral("probe"), m_sims->server().port()));
    probe.send(GetRequest(1, false, Protocol::GET_ON_CONNECT));
    QVERIFY(probe.waitFor(1));
    // Only the probe's own request, type 13, arrived after the late lists.
    QCOMPARE(m_received.mid(before), QStringList{"get 13:0:"});
    QCOMPARE(m_service->isActive(), false);
    // The late download list left the download count at 0.
    QCOMPARE(m_service->cUserSetDownload(), 0);
}

void TestSynchronizeService::hostileListNamesTouchNothingOutside()
{
    // The bait file and everything else below the writable location but outside the user's folder
    // are listed before the run and compared with the listing after it.
    const QString root = ResourceHelper::getWritableLocation();
    const QString userFolder = userPath(QString());
    QVERIFY(FileSystem::saveByteArrayToFile(root + "/bait.xml", "bait"));
    const QStringList before = filesBelow(root, userFolder);
    // The lists are answered here, the rest by the server.
    setFaults(QStringLiteral("mute=9 mute=1"));
    // Its name climbs out of the set folder; the run must not touch anything there.
    const QString hostileSet = "../../../../../bait_100999_x_200101_000000_V1.xml";
    // Answers the firmware and user-set list requests with hostile names, posted through a zero
    // timer so the service receives them from the event loop. Other requests are left to the
    // server.
    connect(&m_sims->server().peer(), &TestPeer::recordReceived, this,
            [this, hostileSet](const QByteArray &record) {
                if (MessageBase(record).CommandType != Protocol::GET_REQUEST)
                    return;
                const GetRequest request(record);
                FileTransfer answer;
                if (request.GetRequestType == Protocol::GET_FIRMWARE_LIST)
                    answer = list(Protocol::LIST_FIRMWARE, 0,
                                  {"../../bait.xml:1", "..\\x.esb:1", kDescription + ":1"});
                else if (request.GetRequestType == Protocol::GET_USERSET_LIST)
                    answer = list(Protocol::LIST_USERSETS, request.Selector,
                                  {hostileSet + ":1", "/tmp/x.xml:1", "sub/" + kNewSet + ":1"});
                else
                    return;
                QTimer::singleShot(0, m_service.get(),
                                   [this, answer] { m_service->listReceived(answer); });
            });
    TestLog::clear();
    QVERIFY(connectServer());
    QVERIFY(runToEnd());
    QCOMPARE(m_timeout->count(), 0);
    QCOMPARE(m_reset->count(), 1);
    // Paths containing OstrelLog are left out of both listings before they are compared.
    QCOMPARE(filesBelow(root, userFolder).filter(QRegularExpression("^(?!.*OstrelLog)")),
             before.filter(QRegularExpression("^(?!.*OstrelLog)")));
    QCOMPARE(FileSystem::getFileContents(root + "/bait.xml"), QByteArray("bait"));
    QCOMPARE(requests("get 10:").size(), 1);
    // The set the hostile download line names by its key is still uploaded: it is not there.
    QCOMPARE(requests("put 1:" + kNewSet).size(), 1);
    // Two hostile firmware lines, plus three hostile lines in each of the three user-set lists
    // (templates, downloads, re-fetch): 2 + 3 * 3 = 11 ERROR lines.
    QCOMPARE(TestLog::entries().filter("ERROR").filter("dropped the list line").size(), 2 + 3 * 3);
}

void TestSynchronizeService::vanishedDownloadTimesOut()
{
    // The removed download leaves the run waiting for an upload that cannot happen, so the short
    // time-out applies.
    expectTimeOut();
    // Removed after planning, once the file is already among the planned uploads.
    connect(m_service.get(), &SynchronizeService::isSynchingChanged, this, [this] {
        if (m_service->isSynching())
            QVERIFY(QFile::remove(localDownload(kNewSet)));
    });
    QVERIFY(connectServer());
    QVERIFY(runToEnd());
    QCOMPARE(m_timeout->count(), 1);
    // Category 3 with kNewSet; no put of any kind was received, log files included.
    QCOMPARE(m_timeout->first(), (QVariantList{0u, 3u, kNewSet, 0}));
    QCOMPARE(requests("put ").size(), 0);
}

void TestSynchronizeService::logEntriesThatAreNoFilesAreSkipped_data()
{
    QTest::addColumn<QString>("kind");
    // A link to a FIFO, a FIFO itself, a link to a zero device, and a link to a FIFO that is never
    // created.
    QTest::newRow("link to a FIFO") << "link to a FIFO";
    QTest::newRow("FIFO") << "FIFO";
    QTest::newRow("link to /dev/zero") << "link to /dev/zero";
    QTest::newRow("dangling link") << "dangling link";
}

// The update log as anything but a regular file: the planning passes it over with an ERROR
// line, and the run completes without waiting for it.
void TestSynchronizeService::logEntriesThatAreNoFilesAreSkipped()
{
    QFETCH(QString, kind);
    const QString path = logFile(kUpdateLog);
    // The update log file is replaced by the kind of entry the row names.
    QVERIFY(QFile::remove(path));
    // Holds the FIFO outside the log folder; its path also goes to TestFiles::zeroDevice. It is
    // removed when the test returns.
    QTemporaryDir aside;
    const QByteArray fifo = QFile::encodeName(aside.filePath(QStringLiteral("fifo")));
    const QByteArray name = QFile::encodeName(path);
    // The last branch, the dangling case, links to the FIFO path without creating it.
    if (kind == QLatin1String("link to a FIFO"))
        QVERIFY(::mkfifo(fifo.constData(), 0600) == 0 && ::symlink(fifo.constData(), name) == 0);
    else if (kind == QLatin1String("FIFO"))
        QCOMPARE(::mkfifo(name.constData(), 0600), 0);
    else if (kind == QLatin1String("link to /dev/zero"))
        QCOMPARE(::symlink(QFile::encodeName(TestFiles::zeroDevice(aside.path())).constData(),
                           name.constData()),
                 0);
    else
        QCOMPARE(::symlink(fifo.constData(), name.constData()), 0);
    TestLog::clear();
    QVERIFY(connectServer());
    QVERIFY(runToEnd());
    QCOMPARE(m_timeout->count(), 0);
    QCOMPARE(m_reset->count(), 1);
    // Only kLog goes up; the update log is passed over rather than waited for.
    QCOMPARE(requests("put 14:"), QStringList{"put 14:" + kLog});
    QCOMPARE(
        TestLog::entries().filter(QStringLiteral("ERROR")).filter(kUpdateLog),
        QStringList{"ERROR SynchronizeService::plan: skipped " + path + ": not a regular file"});
}

// A log file that goes after the planning holds the run until the 30-second time-out, and
// not a moment less; the clock is the test's.
void TestSynchronizeService::vanishedLogTimesOutAfterThirtySeconds()
{
    // The clock returns start plus elapsed milliseconds; elapsed is shared, so the test can move
    // time on after handing the lambda over.
    const QDateTime start = QDateTime::currentDateTimeUtc();
    const auto elapsed = std::make_shared<qint64>(0);
    m_service->setClock([start, elapsed] { return start.addMSecs(*elapsed); });
    // Back to the real time-out, so the boundary is tested at SynchronizeService::Timeout on this
    // clock.
    m_service->setTimeout(SynchronizeService::Timeout);
    connect(m_service.get(), &SynchronizeService::isSynchingChanged, this, [this] {
        if (m_service->isSynching())
            QVERIFY(QFile::remove(logFile(kUpdateLog)));
    });
    QVERIFY(connectServer());
    m_service->synchronize();
    // The log files go up in name order, the update log first.
    QVERIFY(serveEventsUntil([this] { return m_service->position() == 3; }, kWait));
    *elapsed = SynchronizeService::Timeout - 1000;
    // Ten ticks with the clock at Timeout minus one second; the run must still be waiting.
    QTest::qWait(10 * kTick);
    QCOMPARE(m_timeout->count(), 0);
    QVERIFY(m_service->isActive());
    *elapsed = SynchronizeService::Timeout + 1000;
    // At Timeout plus one second the run ends in category 4 naming the update log, and no log was
    // put.
    QVERIFY(serveEventsUntil([this] { return !m_service->isActive(); }, kWait));
    QCOMPARE(m_timeout->count(), 1);
    QCOMPARE(m_timeout->first(), (QVariantList{0u, 4u, kUpdateLog, 0}));
    QCOMPARE(requests("put 14:").size(), 0);
}

void TestSynchronizeService::handlerThatTicksSeesOneEnding_data()
{
    QTest::addColumn<QString>("ending");
    QTest::addColumn<int>("timeouts");
    QTest::addColumn<int>("resets");
    // The completed row sets no fault, the time-out row mutes the firmware list, and the cancel
    // row cancels right after starting.
    QTest::newRow("completed") << "" << 0 << 1;
    QTest::newRow("time-out") << "mute=9" << 1 << 0;
    QTest::newRow("cancel") << "cancel" << 1 << 0;
}

void TestSynchronizeService::handlerThatTicksSeesOneEnding()
{
    QFETCH(QString, ending);
    QFETCH(int, timeouts);
    QFETCH(int, resets);
    if (ending.startsWith(QLatin1String("mute")))
        setFaults(ending);
    // Like a module that reloads with the event loop running, and a cancel clicked meanwhile.
    connect(m_service.get(), &SynchronizeService::syncCompleted, this, [this] {
        // The slot spins the event loop for eight ticks, then cancels and starts a run; neither
        // may produce a second ending or a new firmware-list request.
        QTest::qWait(8 * kTick);
        m_service->cancel();
        m_service->synchronize();
    });
    QVERIFY(connectServer());
    m_service->synchronize();
    if (ending == QLatin1String("cancel"))
        m_service->cancel();
    // Waits for the first ending, then eight more ticks for any late second one.
    QVERIFY(serveEventsUntil([this] { return m_completed->count() > 0 && !m_service->isActive(); },
                             kWait));
    QTest::qWait(8 * kTick);
    QCOMPARE(m_completed->count(), 1);
    QCOMPARE(m_timeout->count(), timeouts);
    QCOMPARE(m_reset->count(), resets);
    // Only the first run fetched the firmware list; the synchronize() inside the slot started
    // nothing.
    QCOMPARE(requests("get 9:").size(), 1);
}

void TestSynchronizeService::logsAreDeletedOnAcknowledgement()
{
    // As the Manager does: the activity log goes to its file after a run.
    connect(m_service.get(), &SynchronizeService::syncCompleted, m_activityLog.get(),
            &LoggingService::startLoggingToFile);
    QVERIFY(connectServer());
    QVERIFY(runToEnd());
    QCOMPARE(m_reset->count(), 1);
    // kLog was deleted after its acknowledgement, while the update log stays on disk although it
    // was uploaded too.
    QVERIFY(!QFileInfo::exists(logFile(kLog)));
    QVERIFY(QFileInfo::exists(logFile(kUpdateLog)));
    // The server keeps logs per user, and both contents arrived unchanged.
    const QString stored
        = m_sims->data().folder(QLatin1String(SimDataFolder::ServerLogs)) + "/" + kUser;
    QCOMPARE(FileSystem::getFileContents(stored + "/" + kLog), QByteArray("<log/>"));
    QCOMPARE(FileSystem::getFileContents(stored + "/" + kUpdateLog), QByteArray("<update/>"));

    // A log written after the activity log went to file is not uploaded by the next run: type-14
    // puts stay at two and the file remains.
    const QString later = QStringLiteral("ostrel_nele_ADMIN_250611_080000.xml");
    QVERIFY(FileSystem::saveByteArrayToFile(logFile(later), "<later/>"));
    QVERIFY(runToEnd());
    QCOMPARE(m_reset->count(), 2);
    QCOMPARE(requests("put 14:").size(), 2);
    QVERIFY(QFileInfo::exists(logFile(later)));
}

void TestSynchronizeService::acknowledgementOfALogNotInFlightKeepsIt_data()
{
    QTest::addColumn<int>("fileType");
    // kLog must not be deleted on an acknowledgement with a user set's file type, or on one that
    // comes before kLog was sent.
    QTest::newRow("a user set's acknowledgement") << int(Protocol::USERSET);
    QTest::newRow("a log file's, before it is sent") << int(Protocol::FILE_LOG);
}

void TestSynchronizeService::acknowledgementOfALogNotInFlightKeepsIt()
{
    QFETCH(int, fileType);
    // Once the run has planned, the server acknowledges the log file it has not received.
    bool keptThen = false;
    connect(m_service.get(), &SynchronizeService::isSynchingChanged, this, [&, fileType] {
        if (!m_service->isSynching())
            return;
        // Injected as soon as planning is done, before any log is sent.
        m_dispatcher->kelvroServerFileTransfer(
            FileTransfer(7, true, fileType, kUser, kLog, 0, QByteArray(), 0));
        keptThen = QFileInfo::exists(logFile(kLog));
    });
    connect(m_service.get(), &SynchronizeService::syncCompleted, m_activityLog.get(),
            &LoggingService::startLoggingToFile);
    QVERIFY(connectServer());
    QVERIFY(runToEnd());
    // The file was still there right after the injected acknowledgement.
    QVERIFY(keptThen);
    QCOMPARE(m_reset->count(), 1);
    // It was uploaded after all, and deleted on its own acknowledgement.
    QCOMPARE(requests("put 14:" + kLog).size(), 1);
    QVERIFY(!QFileInfo::exists(logFile(kLog)));
}

void TestSynchronizeService::descriptionNamedLikeAListFileEnds_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("service-centre list") << "FILE_SERVICECENTER";
    QTest::newRow("instrument catalogue") << "FILE_INSTRUMENTCATALOG";
    QTest::newRow("firmware list") << "LIST_FIRMWARE";
}

void TestSynchronizeService::descriptionNamedLikeAListFileEnds()
{
    QFETCH(QString, name);
    // The firmware list names one description, answered under its name as any other.
    setFaults(QStringLiteral("mute=9 mute=10"));
    // setFaults chose the short time-out for the mutes, but the handler answers both requests, so
    // the patient time-out is restored.
    m_service->setTimeout(kPatientTimeout);
    connect(&m_sims->server().peer(), &TestPeer::recordReceived, this,
            [this, name](const QByteArray &record) {
                if (MessageBase(record).CommandType != Protocol::GET_REQUEST)
                    return;
                const GetRequest request(record);
                FileTransfer answer;
                if (request.GetRequestType == Protocol::GET_FIRMWARE_LIST)
                    answer = list(Protocol::LIST_FIRMWARE, 0, {name + ":20250615120000"});
                else if (request.GetRequestType == Protocol::GET_FIRMWARE_FILE)
                    answer = FileTransfer(8, false, Protocol::FILE_FIRMWAREINFO, QString(),
                                          request.AdditionalInfo, 0, "<esb/>", 0);
                else
                    return;
                // The description answer carries the requested name, however much it reads like a
                // list or file kind.
                QTimer::singleShot(0, m_service.get(), [this, answer] {
                    m_dispatcher->kelvroServerFileTransfer(answer);
                });
            });
    QVERIFY(connectServer());
    QVERIFY(runToEnd());
    QCOMPARE(m_timeout->count(), 0);
    QCOMPARE(m_reset->count(), 1);
    // Asked for once under that name, and the run completes instead of treating the answer as a
    // list.
    QCOMPARE(requests("get 10:1:" + name).size(), 1);
}

void TestSynchronizeService::templateCountFollowsTheList()
{
    // The page's template bar reads the count on its change signal only.
    QList<int> counts;
    // The count is recorded on every change signal, just as a page that reads only on the signal
    // would see it.
    connect(m_service.get(), &SynchronizeService::cUserSetTemplatesChanged, this,
            [&] { counts << m_service->cUserSetTemplates(); });
    int countWhenPlanned = -1;
    connect(m_service.get(), &SynchronizeService::isSynchingChanged, this, [&] {
        // Taken once, at the first switch to synching, from the last value signalled.
        if (m_service->isSynching() && countWhenPlanned < 0)
            countWhenPlanned = counts.isEmpty() ? 0 : counts.last();
    });
    QVERIFY(connectServer());
    QVERIFY(runToEnd());
    const int templates
        = m_sims->data().fileNames(QLatin1String(SimDataFolder::ServerTemplates), {"*.xml"}).size();
    QVERIFY(templates > 0);
    // By then the signalled count already equals the number of templates the server holds.
    QCOMPARE(countWhenPlanned, templates);
}

void TestSynchronizeService::logoutEndsTheRunSilently()
{
    // Muting the service-centre request holds the run at that step, where the logout then arrives.
    setFaults(QStringLiteral("mute=12"));
    // Restored after setFaults, so the held run does not time out before the logout.
    m_service->setTimeout(kPatientTimeout);
    QVERIFY(connectServer());
    m_service->synchronize();
    QVERIFY(
        serveEventsUntil([this] { return m_service->lastFile() == "FILE_SERVICECENTER"; }, kWait));
    QSignalSpy active(m_service.get(), &SynchronizeService::isActiveChanged);
    // Logging out ends the run at once. isActiveChanged fires once, the user is cleared, the lock
    // hook is ended and the heartbeat limit is back to 3.
    m_service->userHasLoggedOut();
    QCOMPARE(active.count(), 1);
    QVERIFY(!m_service->isActive());
    QCOMPARE(m_service->user(), QString());
    QCOMPARE(m_hookCalls->last(), QStringLiteral("endPreventLock"));
    QCOMPARE(m_communication->kelvroServerClient()->heartbeatMissLimit(), quint8(3));
    // Nothing follows: no ending is reported, not even by a cancel or a time-out.
    m_service->setClock([] { return QDateTime::currentDateTimeUtc().addSecs(3600); });
    // An hour later by the clock, a cancel plus five ticks still produce no ending signal.
    m_service->cancel();
    QTest::qWait(5 * kTick);
    QCOMPARE(m_completed->count(), 0);
    QCOMPARE(m_timeout->count(), 0);
    QCOMPARE(m_reset->count(), 0);
    // The next user's run starts afresh.
    m_service->userHasLoggedIn(kUser);
    // After a fresh login, a run starts at once.
    m_service->synchronize();
    QVERIFY(m_service->isActive());
}

void TestSynchronizeService::noUserFolderNoRun()
{
    QVERIFY(connectServer());
    // An empty name, "..", and a name with a slash each give no user folder.
    for (const QString &user : {QString(), QStringLiteral(".."), QStringLiteral("a/b")}) {
        m_service->userHasLoggedIn(user);
        m_service->synchronize();
        QVERIFY(!m_service->isActive());
    }
    // Each refused run still reports syncCompleted, three in all, with no time-out and no request
    // sent.
    QCOMPARE(m_completed->count(), 3);
    QCOMPARE(m_timeout->count(), 0);
    QCOMPARE(requests("get ").size(), 0);
}

void TestSynchronizeService::listOverItsLimitIsNotUsed_data()
{
    QTest::addColumn<int>("fileType");
    QTest::addColumn<int>("selector");
    QTest::addColumn<int>("lines");
    // The dialog's arguments when the list is over its limit; none when it is used.
    QTest::addColumn<QVariantList>("failure");
    const int firmware = Protocol::LIST_FIRMWARE;
    const int sets = Protocol::LIST_USERSETS;
    const QVariantList used;
    // The limits are 200 descriptions, 1000 templates and 20000 downloads; each list is tested at
    // its limit and one line past it.
    QTest::newRow("descriptions at the limit") << firmware << 0 << 200 << used;
    QTest::newRow("descriptions over it")
        << firmware << 0 << 201 << QVariantList{2u, 5u, "LIST_FIRMWARE", 200};
    // 101 templates are still within the template limit.
    QTest::newRow("templates over a hundred") << sets << 2 << 101 << used;
    QTest::newRow("templates at the limit") << sets << 2 << 1000 << used;
    QTest::newRow("templates over it")
        << sets << 2 << 1001 << QVariantList{2u, 6u, "LIST_USERSET_TEMPLATES", 1000};
    QTest::newRow("downloads at the limit") << sets << 1 << 20000 << used;
    QTest::newRow("downloads over it")
        << sets << 1 << 20001 << QVariantList{2u, 7u, "LIST_QUILO3_DOWNLOADS", 20000};
}

// A list over its limit is not used: the run does its other steps, then fails under the
// list's name and limit, stores no synchronisation and hands the copy module no such list.
void TestSynchronizeService::listOverItsLimitIsNotUsed()
{
    QFETCH(int, fileType);
    QFETCH(int, selector);
    QFETCH(int, lines);
    QFETCH(QVariantList, failure);
    // An empty failure list means the list is expected to be used.
    const bool used = failure.isEmpty();
    // The long list ends with the local download, which the server thus holds: a run that
    // cut the list or took it for empty would upload it again. Over its limit a list's lines
    // are never read, or each of its hostile names would be reported.
    QStringList longList;
    // lines - 1 filler lines plus kNewSet's own line make exactly lines lines. The filler names
    // are valid when the list is used and hostile when it is not, so reading an over-limit list
    // would log drops.
    for (int i = 1; i < lines; ++i)
        longList << (used ? QStringLiteral("QUILO3_Set%1_1_250601_080000_V1.xml:1").arg(i)
                          : QStringLiteral("../Set%1.xml:1").arg(i));
    // The last line names kNewSet, so a used download list shows the server already holding it.
    longList << kNewSet + ":20250610080000";
    // Description lists get .esb names in place of .xml.
    if (fileType == Protocol::LIST_FIRMWARE)
        longList.replaceInStrings(".xml:", ".esb:");
    // The stand-in answers the lists and the descriptions here, the rest itself.
    setFaults(QStringLiteral("mute=9 mute=1 mute=10"));
    // The mutes chose the short time-out, but the handler below answers those requests, so the
    // patient time-out is restored.
    m_service->setTimeout(kPatientTimeout);
    connect(&m_sims->server().peer(), &TestPeer::recordReceived, this,
            [&, fileType, selector](const QByteArray &record) {
                if (MessageBase(record).CommandType != Protocol::GET_REQUEST)
                    return;
                const GetRequest request(record);
                FileTransfer answer;
                if (request.GetRequestType == Protocol::GET_FIRMWARE_FILE) {
                    answer = FileTransfer(8, false, Protocol::FILE_FIRMWAREINFO, QString(),
                                          request.AdditionalInfo, 0, "<esb/>", 0);
                } else {
                    // Firmware lists carry selector 0, and user-set lists echo the request's
                    // selector. Only the list the row names gets the long list; the others come
                    // back empty.
                    const int type = request.GetRequestType == Protocol::GET_FIRMWARE_LIST
                        ? int(Protocol::LIST_FIRMWARE)
                        : int(Protocol::LIST_USERSETS);
                    const int asked = type == Protocol::LIST_FIRMWARE ? 0 : request.Selector;
                    // Requests other than the two list kinds are left to the server.
                    if (request.GetRequestType != Protocol::GET_FIRMWARE_LIST
                        && request.GetRequestType != Protocol::GET_USERSET_LIST)
                        return;
                    answer = list(type, asked,
                                  type == fileType && asked == selector ? longList : QStringList());
                }
                // Posted, so the answer reaches the dispatcher from the event loop after this
                // record handler returns.
                QTimer::singleShot(0, m_service.get(), [this, answer] {
                    m_dispatcher->kelvroServerFileTransfer(answer);
                });
            });
    int plannedDescriptions = -1;
    int plannedTemplates = -1;
    int plannedDownloads = -1;
    // The counts planned from each list, read when the run turns to synching.
    connect(m_service.get(), &SynchronizeService::isSynchingChanged, this, [&] {
        if (!m_service->isSynching())
            return;
        plannedDescriptions = m_service->firmwareTotalCount();
        plannedTemplates = m_service->userSetTemplatesTotalCount();
        plannedDownloads = m_service->userSetDownloadTotalCount();
    });
    // What the copy module is handed when the run ends: the list, or none (-1).
    int handedTemplates = -2;
    // -2 means syncCompleted never ran; -1 means the list was not handed over.
    int handedDownloads = -2;
    connect(m_service.get(), &SynchronizeService::syncCompleted, this, [&] {
        handedTemplates = m_service->templateList() ? m_service->templateList()->size() : -1;
        handedDownloads = m_service->downloadList() ? m_service->downloadList()->size() : -1;
    });
    TestLog::clear();
    QVERIFY(connectServer());
    // Lists of 20 000 lines take a sanitizer build, which unwinds every allocation, longer.
    QVERIFY(runToEnd(6 * kWait));
    // The run completes once either way; only the over-limit rows also report a failure through
    // syncTimeout.
    QCOMPARE(m_completed->count(), 1);
    QCOMPARE(m_timeout->count(), used ? 0 : 1);
    if (!used)
        QCOMPARE(m_timeout->first(), failure);
    QCOMPARE(m_reset->count(), used ? 1 : 0);
    // A synchronisation time is stored only when the list was used.
    QCOMPARE(m_service->getLastSyncDateTime().date().year() > 2000, used);

    const QStringList overLimit
        = TestLog::entries().filter("SynchronizeService::listReceived").filter("not used");
    QCOMPARE(overLimit.size(), used ? 0 : 1);
    // The ERROR line must contain the number lines - 1, e.g. 200 for 201 description lines.
    for (const QString &line : overLimit)
        QVERIFY2(line.startsWith("ERROR") && line.contains(QString::number(lines - 1)),
                 qPrintable(line));
    // No line was dropped: an over-limit list's hostile names were never read, and the used lists
    // hold only valid names.
    QCOMPARE(TestLog::entries().filter("dropped the list line").size(), 0);
    const bool descriptions = fileType == Protocol::LIST_FIRMWARE;
    const bool templates = !descriptions && selector == 2;
    const bool downloads = !descriptions && selector == 1;
    QCOMPARE(plannedDescriptions, descriptions && used ? lines : 0);
    QCOMPARE(requests("get 10:").size(), descriptions && used ? lines : 0);
    QCOMPARE(plannedTemplates, templates && used ? lines : 0);
    QCOMPARE(plannedDownloads, downloads && used ? lines : 0);
    // The lists a row is not about are handed over empty (0), since they are answered with no
    // lines.
    QCOMPARE(handedTemplates, templates ? (used ? lines : -1) : 0);
    QCOMPARE(handedDownloads, downloads ? (used ? lines : -1) : 0);
    // The other steps all the same: the catalogue, the centres, the uploads and the re-fetch.
    QCOMPARE(requests("get 8:").size(), 1);
    // The catalogue, the service centres, both log uploads and both download-list fetches happen
    // in every row.
    QCOMPARE(requests("get 12:").size(), 1);
    QCOMPARE(requests("put 14:").size(), 2);
    QCOMPARE(requests("get 1:1:").size(), 2);
    // Uploaded only when a download list was read and lacks it.
    QCOMPARE(requests("put 1:" + kNewSet).size(), downloads ? 0 : 1);
}

OSTREL_TEST_MAIN(TestSynchronizeService)
#include "tst_synchronizeservice.moc"
