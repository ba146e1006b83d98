/*
 * Tests Quilo3Server and KelvroServer against a TestPeer on loopback that logs each record it
 * receives as text, serves files from one folder and stores uploads in another. Helpers connect an
 * endpoint and wait, strip heartbeat records from the peer's log, and render expected GetRequest
 * records as the same text, so most checks compare lists of strings. Each test gets a fresh peer
 * and temporary folder from init; several make the peer stay silent on requests so a download
 * stays active while queueing, cancelling or abandoning is checked.
 */
#include "LogTail.h"
#include "RecordingNativeFunctions.h"
#include "TestMain.h"
#include "TestTime.h"

#include "communication/FileTransfer.h"
#include "communication/GetRequest.h"
#include "communication/KelvroServer.h"
#include "communication/ProtocolTypes.h"
#include "communication/Quilo3DeviceInformation.h"
#include "communication/Quilo3Server.h"
#include "communication/WebSocketClient.h"
#include "core/FileSystem.h"
#include "tools/peer/TestPeer.h"

#include <QTemporaryDir>

namespace {

// Shared wait bound for connections and transfers, passed through TestTime::guard.
const int kWait = TestTime::guard(5000);

// Connects with the peer's host and port, the third argument false, and reports whether the
// endpoint came up within kWait; callers wrap it in QVERIFY.
template<typename Endpoint> bool connectTo(Endpoint &endpoint, const TestPeer &peer)
{
    endpoint.connectToHost(peer.host(), QString::number(peer.port()), false);
    return QTest::qWaitFor([&] { return endpoint.isConnected(); }, kWait);
}

// The records a peer received that are not heartbeats.
QStringList requests(const TestPeer &peer)
{
    QStringList result;
    const QStringList log = peer.recordLog();
    for (const QString &entry : log) {
        if (!entry.contains(QLatin1String("CommandType=11")))
            result << entry;
    }
    return result;
}

// Renders a GetRequest with message id 0 and no acknowledgement as text, the form compared with
// the peer's log entries; selector and info default to 0 and empty.
QString getRequest(int type, int selector = 0, const QString &info = QString())
{
    return GetRequest(0, false, type, selector, info).toString();
}

QStringList entriesOf(const QString &folder)
{
    // Files only, hidden ones included, sorted by name: subfolders are not listed, while a
    // leading-dot file would still show up.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

// Both endpoints against a scriptable loopback peer: the records they build, the generator's
// download queue and upload, the server's container download, and what may become a path.
class TestEndpoints : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void generatorRequestsFollowItsProtocolVersion_data();
    void generatorRequestsFollowItsProtocolVersion();
    void downloadQueueSkipsUnusableNamesAtOnce();
    void hostileQueuedNamesWriteNothing_data();
    void hostileQueuedNamesWriteNothing();
    void cancelEmptiesTheQueue();
    void abandonedRequestFetchesNothingMore();
    void onlyListRequestsSentAndWantedAreAwaited_data();
    void onlyListRequestsSentAndWantedAreAwaited();
    void uploadIsAcknowledgedRecordByRecord();
    void destroyingTheEndpointStopsItsTransfer();
    void serverRecords_data();
    void serverRecords();
    void containerRequest_data();
    void containerRequest();
    void containerDownload();
    void chunkRecordsAreRecognised_data();
    void chunkRecordsAreRecognised();

private:
    std::unique_ptr<TestPeer> m_peer;
    std::unique_ptr<QTemporaryDir> m_folder;
};

void TestEndpoints::initTestCase()
{
    // The version the update-info request must carry, as the serverRecords row expects 1.5.0.
    QCoreApplication::setApplicationVersion(QStringLiteral("1.5.0"));
}

void TestEndpoints::init()
{
    m_peer = std::make_unique<TestPeer>();
    QVERIFY(m_peer->listen());
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir().mkpath(m_folder->filePath(QStringLiteral("served"))));
    QVERIFY(QDir().mkpath(m_folder->filePath(QStringLiteral("received"))));
    QVERIFY(QDir().mkpath(m_folder->filePath(QStringLiteral("downloads"))));
    // The peer serves downloads from served and stores uploads in received; downloads is where
    // endpoints are told to write.
    m_peer->setServeFolder(m_folder->filePath(QStringLiteral("served")));
    m_peer->setReceiveFolder(m_folder->filePath(QStringLiteral("received")));
}

void TestEndpoints::cleanup()
{
    m_peer.reset();
    m_folder.reset();
}

void TestEndpoints::generatorRequestsFollowItsProtocolVersion_data()
{
    QTest::addColumn<int>("peerVersion"); // 0: the generator has sent nothing yet
    QTest::addColumn<int>("userSetRequest");
    QTest::addColumn<int>("chronoRequest");
    // Before any device information, and for versions below 5, user sets and chronicles are asked
    // for with types 2 and 5; from version 5 on with 1 and 4.
    QTest::newRow("nothing received yet") << 0 << 2 << 5;
    QTest::newRow("old generator") << 4 << 2 << 5;
    QTest::newRow("version 5") << 5 << 1 << 4;
    QTest::newRow("version 6") << 6 << 1 << 4;
}

void TestEndpoints::generatorRequestsFollowItsProtocolVersion()
{
    QFETCH(int, peerVersion);
    QFETCH(int, userSetRequest);
    QFETCH(int, chronoRequest);

    Quilo3Server generator;
    QVERIFY(connectTo(generator, *m_peer));
    if (peerVersion > 0) {
        Quilo3DeviceInformation information(1, false, "t", "s", "n", "v");
        // The version is set on the peer before the device information is pushed, so the generator
        // learns it from that record.
        m_peer->setProtocolVersion(peerVersion);
        m_peer->push(information.toByteArray());
        QTRY_COMPARE(generator.peerProtocolVersion(), peerVersion);
    }
    QSignalSpy received(m_peer.get(), &TestPeer::recordReceived);
    // Four records in a fixed order, listed in the same order in the comparison below.
    generator.requestUserSet();
    generator.requestChronoListOrFiles();
    generator.requestDeviceInformation();
    generator.sendUserLoginLogInfo(QStringLiteral("anna"), 3);
    QTRY_COMPARE(received.count(), 4);

    QCOMPARE(requests(*m_peer),
             (QStringList{getRequest(userSetRequest), getRequest(chronoRequest), getRequest(7),
                          QStringLiteral("UserLoginLogInfo: UserName=anna, Role=3")}));
    // The endpoint's own counter numbers its records from 1 on.
    for (int i = 0; i < received.count(); ++i) {
        const MessageBase header(received.at(i).at(0).toByteArray());
        QCOMPARE(header.MessageId, i + 1);
        // The endpoint's own header version stays 6 whatever the peer reported.
        QCOMPARE(header.ProtocolVersion, 6);
        QVERIFY(!header.IsAck);
    }
}

void TestEndpoints::downloadQueueSkipsUnusableNamesAtOnce()
{
    const QString served = m_folder->filePath(QStringLiteral("served"));
    const QString downloads = m_folder->filePath(QStringLiteral("downloads"));
    // Each served file holds its own name repeated 50 times, so content checks show which file
    // landed where.
    const QStringList usable{"set.xml", "totals.fix", "events.flex.zip", "events.flex"};
    for (const QString &name : usable)
        QVERIFY(FileSystem::saveByteArrayToFile(served + '/' + name, name.toUtf8().repeated(50)));

    auto calls = std::make_shared<QStringList>();
    // The recorder appends call names to the shared list, which the test keeps a handle to after
    // the endpoint takes ownership.
    Quilo3Server generator(std::make_unique<RecordingNativeFunctions>(calls));
    generator.setDownloadFolder(downloads);
    QVERIFY(connectTo(generator, *m_peer));
    QSignalSpy files(&generator, &Quilo3Server::fileReceived);
    LogTail log;

    // The unusable names come first: none of them may hold up the rest.
    for (const char *name : {"notes.txt", "SET.XML", "../up.xml", ".hidden.xml", "set.xml",
                             "totals.fix", "odd.flexzip", "events.flex.zip", "events.flex"})
        generator.queueFileDownload(QLatin1String(name));

    // Only four of the nine names are fetched, in queue order.
    QTRY_COMPARE_WITH_TIMEOUT(files.count(), 4, kWait);
    QStringList names;
    QList<int> types;
    for (const QList<QVariant> &arguments : qAsConst(files)) {
        const auto record = arguments.at(0).value<FileTransfer>();
        names << record.Filename;
        types << record.FileType;
        QCOMPARE(record.Directory, downloads);
        QCOMPARE(FileSystem::getFileContents(downloads + '/' + record.Filename),
                 record.Filename.toUtf8().repeated(50));
    }
    QCOMPARE(names, usable);
    // One file type per ending: 1 for .xml, 6 for .fix, 7 for .flex.zip and 8 for .flex.
    QCOMPARE(types, (QList<int>{1, 6, 7, 8}));
    // The user set is asked for with type 2 and the chronicle files with type 5, each with
    // selector 2 and the bare name.
    QCOMPARE(requests(*m_peer).filter(QStringLiteral("GetRequest")),
             (QStringList{getRequest(2, 2, "set.xml"), getRequest(5, 2, "totals.fix"),
                          getRequest(5, 2, "events.flex.zip"), getRequest(5, 2, "events.flex")}));
    QVERIFY(generator.downloadQueue().isEmpty());
    // The folder is listed by name, so the expectation is sorted: events.flex, events.flex.zip,
    // set.xml, totals.fix.
    QStringList sorted = usable;
    sorted.sort();
    QCOMPARE(entriesOf(downloads), sorted);
    // Names with a path part or a leading dot are refused when queued and logged as errors.
    QCOMPARE(log.count(QStringLiteral("ERROR Quilo3Server::queueFileDownload: Refused the file "
                                      "name <../up.xml>")),
             1);
    QCOMPARE(log.count(QStringLiteral("ERROR Quilo3Server::queueFileDownload: Refused the file "
                                      "name <.hidden.xml>")),
             1);
    // Names with an unknown ending, the upper-case SET.XML among them, are dropped only when their
    // turn comes and logged as warnings.
    for (const char *dropped : {"notes.txt", "SET.XML", "odd.flexzip"})
        QCOMPARE(log.count(QStringLiteral("WARN  Quilo3Server::startNextDownload: Dropped <%1>: "
                                          "no file of this ending is fetched")
                               .arg(QLatin1String(dropped))),
                 1);
    // Eight calls, a start and an end of lock prevention for each of the four downloads; the ends
    // may trail the last fileReceived, hence the retries.
    QTRY_COMPARE(calls->count(), 8);
    QCOMPARE(calls->count(QStringLiteral("startPreventLock")), 4);
    QCOMPARE(log.count(QStringLiteral("INFO  StartPreventLock QUILO3")), 4);
    QTRY_COMPARE(log.count(QStringLiteral("INFO  EndPreventLock QUILO3")), 4);
}

void TestEndpoints::hostileQueuedNamesWriteNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("slash") << "../../escape.xml";
    QTest::newRow("backslash") << "..\\escape.xml";
    QTest::newRow("absolute") << "/tmp/escape.fix";
    QTest::newRow("dot dot") << "..";
    QTest::newRow("leading dot") << ".escape.xml";
    QTest::newRow("empty") << "";
    // Rows cover separators of both kinds, an absolute path, a bare parent reference, a leading
    // dot, an empty name and an embedded NUL.
    QTest::newRow("NUL") << QStringLiteral("a.xml") + QChar(0) + QStringLiteral("b.xml");
}

void TestEndpoints::hostileQueuedNamesWriteNothing()
{
    QFETCH(QString, name);
    // The download folder is nested so a name escaping one level would land in downloads, which is
    // checked empty as well.
    const QString downloads = m_folder->filePath(QStringLiteral("downloads/inner"));
    QVERIFY(QDir().mkpath(downloads));
    Quilo3Server generator;
    generator.setDownloadFolder(downloads);
    QVERIFY(connectTo(generator, *m_peer));
    QSignalSpy received(m_peer.get(), &TestPeer::recordReceived);
    QSignalSpy started(&generator, &Quilo3Server::fileDownloadIsActiveChanged);

    generator.queueFileDownload(name);
    generator.requestDeviceInformation(); // a marker: what comes before it has arrived
    QTRY_COMPARE(received.count(), 1);
    // Only the marker reached the peer: the hostile name produced no request.
    QCOMPARE(requests(*m_peer), QStringList{getRequest(7)});
    QCOMPARE(started.count(), 0);
    QVERIFY(generator.downloadQueue().isEmpty());
    QCOMPARE(entriesOf(downloads), QStringList());
    QCOMPARE(entriesOf(m_folder->filePath(QStringLiteral("downloads"))), QStringList());
}

// Giving up a request's downloads drops only the names of its kinds, cancels its running
// download, and the list answers still on their way for it name nothing to fetch; a list
// asked for afterwards is served by the first answer, whichever request that answers.
void TestEndpoints::abandonedRequestFetchesNothingMore()
{
    // The peer never answers requests, so a started download stays active while the test acts on
    // it.
    m_peer->setReply(Protocol::GET_REQUEST, TestPeer::Reply::Silence);
    Quilo3Server generator;
    generator.setDownloadFolder(m_folder->filePath(QStringLiteral("downloads")));
    QVERIFY(connectTo(generator, *m_peer));
    m_peer->setProtocolVersion(6);
    m_peer->push(Quilo3DeviceInformation(1, false, "t", "s", "n", "v").toByteArray());
    // Device information carrying version 6 makes the generator report itself as new.
    QTRY_VERIFY(generator.isNewGenerator());
    QSignalSpy canceled(&generator, &Quilo3Server::fileDownloadCanceled);

    generator.queueFileDownload(QStringLiteral("a.flex.zip"));
    generator.queueFileDownload(QStringLiteral("b.xml"));
    generator.queueFileDownload(QStringLiteral("c.fix"));
    generator.queueFileDownload(QStringLiteral("d.flex"));
    QTRY_VERIFY(generator.fileDownloadIsActive());
    // Gives up the three chronicle kinds: the running a.flex.zip is cancelled, c.fix and d.flex
    // leave the queue, and b.xml stays.
    generator.abandonDownloads(
        {Protocol::FILE_CHRONOFLEXZIP, Protocol::FILE_CHRONOFLEX, Protocol::FILE_CHRONOFIX});
    QCOMPARE(generator.downloadQueue(), QStringList{"b.xml"});
    QTRY_COMPARE(canceled.count(), 1);
    // With the chronicle download cancelled, the queued user set starts next.
    QTRY_COMPARE(generator.fileDownloadType(), int(Protocol::USERSET));
    // Cancelled so the list checks below start with nothing running.
    generator.fileDownloadDoCancel();

    // Two chronicle lists and one user-set list asked for; the chronicle request is given up,
    // then asked for once more: the new request takes the first list, the two after it are
    // the given-up requests' answers.
    generator.requestChronoListOrFiles();
    generator.requestChronoListOrFiles();
    generator.requestUserSet();
    generator.abandonDownloads({Protocol::FILE_CHRONOFIX});
    generator.requestChronoListOrFiles();
    // The first device-file list goes to the new request; the next two are the given-up requests'
    // answers and are not taken.
    QVERIFY(generator.takeFileList(Protocol::LIST_DEVICEFILES));
    QVERIFY(!generator.takeFileList(Protocol::LIST_DEVICEFILES));
    QVERIFY(!generator.takeFileList(Protocol::LIST_DEVICEFILES));
    QVERIFY(generator.takeFileList(Protocol::LIST_USERSETS));
    // A list nobody is known to have asked for is taken.
    QVERIFY(generator.takeFileList(Protocol::LIST_DEVICEFILES));
}

// A list request the client dropped (the connection was down) is never answered, so a
// later request's list is not taken for its answer; the set fetched back after an upload
// is not given up with a page's request.
void TestEndpoints::onlyListRequestsSentAndWantedAreAwaited_data()
{
    QTest::addColumn<QString>("first"); // the request before the page's given-up one
    QTest::newRow("fetched back after an upload") << "upload";
    QTest::newRow("none; the page's sent while the generator is gone") << "gone";
}

void TestEndpoints::onlyListRequestsSentAndWantedAreAwaited()
{
    QFETCH(QString, first);
    m_peer->setReply(Protocol::GET_REQUEST, TestPeer::Reply::Silence);
    Quilo3Server generator;
    // No delay, so the set is fetched back as soon as the upload ends.
    generator.setRequestAfterUploadDelay(0);
    QVERIFY(connectTo(generator, *m_peer));
    m_peer->setProtocolVersion(6);
    m_peer->push(Quilo3DeviceInformation(1, false, "t", "s", "n", "v").toByteArray());
    QTRY_VERIFY(generator.isNewGenerator());

    if (first == QLatin1String("upload")) {
        const QString local = m_folder->filePath(QStringLiteral("local.xml"));
        QVERIFY(FileSystem::saveByteArrayToFile(local, QByteArray(300, 'x')));
        generator.uploadUserSet(QStringLiteral("1"), QStringLiteral("remote.xml"), local);
        // The upload's fetch-back GetRequest of type 1 is on the wire before the page's request
        // follows.
        QTRY_VERIFY_WITH_TIMEOUT(requests(*m_peer).contains(getRequest(1)), kWait);
        // A page's request, given up: the upload's own request takes the first list.
        generator.requestUserSet();
        generator.abandonDownloads({Protocol::USERSET});
        QVERIFY(generator.takeFileList(Protocol::LIST_USERSETS));
        QVERIFY(!generator.takeFileList(Protocol::LIST_USERSETS));
    } else {
        // Asked for while the generator is gone, given up, asked again once it is back.
        const quint16 port = m_peer->port();
        m_peer->close();
        QTRY_VERIFY_WITH_TIMEOUT(!generator.isConnected(), kWait);
        generator.requestChronoListOrFiles();
        generator.requestUserSet();
        // Both requests were made while disconnected and then given up.
        generator.abandonDownloads({Protocol::USERSET, Protocol::FILE_CHRONOFIX});
        QVERIFY(m_peer->listen(port));
        QVERIFY(connectTo(generator, *m_peer));
        generator.requestChronoListOrFiles();
        generator.requestUserSet();
        // The lists answer the requests sent after reconnecting; the dropped ones await nothing.
        QVERIFY(generator.takeFileList(Protocol::LIST_DEVICEFILES));
        QVERIFY(generator.takeFileList(Protocol::LIST_USERSETS));
    }
    // Nothing else is awaited: the next lists are taken.
    QVERIFY(generator.takeFileList(Protocol::LIST_DEVICEFILES));
    QVERIFY(generator.takeFileList(Protocol::LIST_USERSETS));
}

void TestEndpoints::cancelEmptiesTheQueue()
{
    m_peer->setReply(Protocol::GET_REQUEST, TestPeer::Reply::Silence);
    Quilo3Server generator;
    generator.setDownloadFolder(m_folder->filePath(QStringLiteral("downloads")));
    generator.fileDownloadDoCancel(); // nothing running, nothing queued: no effect
    QVERIFY(connectTo(generator, *m_peer));
    QSignalSpy canceled(&generator, &Quilo3Server::fileDownloadCanceled);
    QSignalSpy received(m_peer.get(), &TestPeer::recordReceived);

    // Three are queued; one starts at once and the silent peer keeps it running.
    generator.queueFileDownload(QStringLiteral("a.xml"));
    generator.queueFileDownload(QStringLiteral("b.xml"));
    generator.queueFileDownload(QStringLiteral("c.fix"));
    QTRY_VERIFY(generator.fileDownloadIsActive());
    // Type 1 for the running a.xml download.
    QCOMPARE(generator.fileDownloadType(), 1);
    QCOMPARE(generator.downloadQueue(), (QStringList{"b.xml", "c.fix"}));

    generator.fileDownloadDoCancel();
    QVERIFY(generator.downloadQueue().isEmpty());
    QTRY_COMPARE(canceled.count(), 1);
    QTRY_VERIFY(!generator.fileDownloadIsActive());
    generator.requestDeviceInformation();
    QTRY_COMPARE(received.count(), 2);
    // Only a.xml's request was sent; the cancelled queue never reached the peer, and the
    // device-information request marks the end.
    QCOMPARE(requests(*m_peer), (QStringList{getRequest(2, 2, "a.xml"), getRequest(7)}));
}

void TestEndpoints::uploadIsAcknowledgedRecordByRecord()
{
    const QString local = m_folder->filePath(QStringLiteral("local.xml"));
    QByteArray content;
    // 2500 bytes cycling through the alphabet, enough for several data records, so any reordering
    // shows in the stored copy.
    for (int i = 0; i < 2500; ++i)
        content.append(char('a' + i % 26));
    QVERIFY(FileSystem::saveByteArrayToFile(local, content));

    Quilo3Server generator;
    // No delay before the stored set is asked for again.
    generator.setRequestAfterUploadDelay(0);
    QVERIFY(connectTo(generator, *m_peer));
    QSignalSpy finished(&generator, &Quilo3Server::fileUploadSuccessfullyFinished);
    QSignalSpy active(&generator, &Quilo3Server::fileUploadIsActiveChanged);
    QSignalSpy uploaded(m_peer.get(), &TestPeer::uploadFinished);

    generator.uploadUserSet(QStringLiteral("1001"), QStringLiteral("remote.xml"), local);
    // A second upload while the first is present is ignored.
    generator.uploadDeviceSoftware(QStringLiteral("other.esc"), local);
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kWait);
    // The finished signal carries the upload's type, 1 for a user set.
    QCOMPARE(finished.at(0).at(0).toInt(), 1);
    QTRY_COMPARE(uploaded.count(), 1);
    const QString stored = m_folder->filePath(QStringLiteral("received/remote.xml"));
    QCOMPARE(uploaded.at(0).at(0).toString(), stored);
    QCOMPARE(FileSystem::getFileContents(stored), content);
    QCOMPARE(active.first().at(0).toInt(), 1);

    // The peer acknowledged each record before the next was sent: one start, the data in
    // order, one end.
    const QStringList records = requests(*m_peer).filter(QStringLiteral("FileTransfer"));
    QVERIFY(records.size() >= 4);
    // The first record is the start marker with size 0 and progress -2, the last the end marker
    // with progress -1, and the one before it the final data record at 100.
    QVERIFY(records.first().endsWith(QLatin1String("Size=0, Progress=-2")));
    QVERIFY(records.last().endsWith(QLatin1String("Size=0, Progress=-1")));
    QVERIFY(records.at(records.size() - 2).endsWith(QLatin1String("Progress=100")));
    // Every record names the same remote file with selector 2.
    QCOMPARE(records.filter(QStringLiteral("Filename=remote.xml, Selector=2")).size(),
             records.size());

    // The generator's stored set is fetched again (the acknowledgements carried version 6).
    QTRY_VERIFY(requests(*m_peer).contains(getRequest(1)));
    // The worker is let go once it reports its end; until then it still answers.
    QTRY_VERIFY_WITH_TIMEOUT(!generator.fileUploadIsActive()
                                 && !generator.fileUploadEstimatedTime().isValid(),
                             kWait);
    // Type and progress fall back to 0 once the worker is gone.
    QCOMPARE(generator.fileUploadType(), 0);
    QCOMPARE(generator.fileUploadProgress(), 0.0);

    // Once the first upload is gone, the next one runs.
    QVERIFY(QTest::qWaitFor(
        [&] {
            generator.uploadDeviceSoftware(QStringLiteral("second.esc"), local);
            return generator.fileUploadType() == 3 || finished.count() == 2;
        },
        kWait));
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 2, kWait);
    // The second upload reports type 3.
    QCOMPARE(finished.at(1).at(0).toInt(), 3);
}

void TestEndpoints::destroyingTheEndpointStopsItsTransfer()
{
    // Silent peer: the download never ends on its own.
    m_peer->setReply(Protocol::GET_REQUEST, TestPeer::Reply::Silence);
    auto generator = std::make_unique<Quilo3Server>();
    generator->setDownloadFolder(m_folder->filePath(QStringLiteral("downloads")));
    QVERIFY(connectTo(*generator, *m_peer));
    generator->queueFileDownload(QStringLiteral("a.xml"));
    generator->queueFileDownload(QStringLiteral("b.xml"));
    QTRY_VERIFY(generator->fileDownloadIsActive());
    QElapsedTimer stopwatch;
    stopwatch.start();
    // Destroying the endpoint must return within the 2000 ms checked below.
    generator.reset();
    // The worker was stopped, not left to its 10 s time-out.
    QVERIFY(stopwatch.elapsed() < 2000);
}

void TestEndpoints::serverRecords_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("record"); // empty: nothing is sent
    QTest::addColumn<QString>("logged");

    QTest::newRow("on connect") << "sendConnectRequest" << getRequest(13) << "";
    QTest::newRow("update info carries the version")
        << "requestUpdateInfo" << getRequest(15, 0, "1.5.0") << "";
    QTest::newRow("template list") << "requestUserSetList" << getRequest(1, 2) << "";
    // The users-folder prefix is cut, sending only the bare name with selector 1.
    QTest::newRow("user set by its bare name")
        << "requestUserSet" << getRequest(2, 1, "ostrel_a_b_250101_120000_V1.xml") << "";
    // A backslash path is reduced to its last part, t.xml.
    QTest::newRow("user set named by a foreign path")
        << "requestUserSetWindowsPath" << getRequest(2, 2, "t.xml") << "";
    // A name ending in a slash has no file part; it is refused and only the marker is sent.
    QTest::newRow("user set without a usable name")
        << "requestUserSetFolder"
        << ""
        << "ERROR KelvroServer::requestUserSet: Refused the file name </home/u/sets/>";
    QTest::newRow("catalogue") << "requestInstrumentCatalog" << getRequest(8) << "";
    QTest::newRow("service centres") << "requestServiceCenterList" << getRequest(12) << "";
    QTest::newRow("firmware list") << "requestFirmwareList" << getRequest(9) << "";
    QTest::newRow("firmware description")
        << "requestFirmwareInfoFile" << getRequest(10, 1, "fw_1.esb") << "";
    QTest::newRow("user set put")
        << "uploadUserSet"
        << "FileTransfer: FileType=1, Directory=dir, Filename=n.xml, Selector=0, Size=3, "
           "Progress=0"
        << "";
    QTest::newRow("log put")
        << "uploadLogFile"
        << "FileTransfer: FileType=14, Directory=logs, Filename=l.txt, Selector=0, Size=2, "
           "Progress=0"
        << "";
    // Contact messages go as FileType 16 with an empty directory; their size, 1500 bytes, is
    // logged.
    QTest::newRow("contact message")
        << "putContactMessage"
        << "FileTransfer: FileType=16, Directory=, Filename=msg.eml, Selector=0, Size=1500, "
           "Progress=0"
        << "INFO  KelvroServer::putContactMessage: Sending contact message (size = 1500) as "
           "file msg.eml";
    // The token itself is not shown; the record text holds only its length, 5.
    QTest::newRow("login") << "sendUserLoginRequest"
                           << "UserLoginRequest: AccessToken=<hidden, 5 characters>"
                           << "";
    QTest::newRow("logout") << "sendUserLogoutRequest"
                            << "UserLogoutRequest"
                            << "";
}

void TestEndpoints::serverRecords()
{
    QFETCH(QString, operation);
    QFETCH(QString, record);
    QFETCH(QString, logged);

    KelvroServer server;
    QVERIFY(connectTo(server, *m_peer));
    QSignalSpy received(m_peer.get(), &TestPeer::recordReceived);
    LogTail log;
    // Row names map to the calls; at() throws on a name with no entry, so a misspelt row cannot
    // pass by sending nothing.
    const std::map<QString, std::function<void()>> operations{
        {"sendConnectRequest", [&] { server.sendConnectRequest(); }},
        {"requestUpdateInfo", [&] { server.requestUpdateInfo(); }},
        {"requestUserSetList", [&] { server.requestUserSetList(2); }},
        {"requestUserSet",
         [&] {
             server.requestUserSet(
                 1, FileSystem::getUsersFolderPath() + "u/sets/ostrel_a_b_250101_120000_V1.xml");
         }},
        {"requestUserSetWindowsPath", [&] { server.requestUserSet(2, "C:\\Users\\u\\t.xml"); }},
        {"requestUserSetFolder", [&] { server.requestUserSet(2, "/home/u/sets/"); }},
        {"requestInstrumentCatalog", [&] { server.requestInstrumentCatalog(); }},
        {"requestServiceCenterList", [&] { server.requestServiceCenterList(); }},
        {"requestFirmwareList", [&] { server.requestFirmwareList(); }},
        {"requestFirmwareInfoFile", [&] { server.requestFirmwareInfoFile("fw_1.esb"); }},
        {"uploadUserSet", [&] { server.uploadUserSet("dir", "n.xml", "abc"); }},
        {"uploadLogFile", [&] { server.uploadLogFile("logs", "l.txt", "ab"); }},
        {"putContactMessage", [&] { server.putContactMessage(QByteArray(1500, 'm'), "msg.eml"); }},
        {"sendUserLoginRequest", [&] { server.sendUserLoginRequest("token"); }},
        {"sendUserLogoutRequest", [&] { server.sendUserLogoutRequest(); }},
    };
    operations.at(operation)();
    server.sendConnectRequest(); // a marker: what comes before it has arrived

    // The marker always arrives; the operation adds one record unless the row expects none.
    const int expected = record.isEmpty() ? 1 : 2;
    QTRY_COMPARE(received.count(), expected);
    QStringList records = requests(*m_peer);
    // The marker comes last, so every earlier record has arrived.
    QCOMPARE(records.takeLast(), getRequest(13));
    QCOMPARE(records, record.isEmpty() ? QStringList() : QStringList{record});
    for (int i = 0; i < received.count(); ++i) {
        const MessageBase header(received.at(i).at(0).toByteArray());
        // Message ids number the records from 1, the marker included.
        QCOMPARE(header.MessageId, i + 1);
        QVERIFY(!header.IsAck);
    }
    if (!logged.isEmpty())
        QCOMPARE(log.count(logged + '\n'), 1);
}

void TestEndpoints::containerRequest_data()
{
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("container"); // empty: refused, nothing requested
    // Each lower-case esb in the description becomes esc, wherever it stands; upper case is left
    // alone, and names with a folder part are refused.
    QTest::newRow("the ending") << "QUILO3_1.6.0.esb"
                                << "QUILO3_1.6.0.esc";
    QTest::newRow("every esb") << "esb_update.esb"
                               << "esc_update.esc";
    QTest::newRow("other letter case unchanged") << "x.ESB"
                                                 << "x.ESB";
    QTest::newRow("without the ending") << "fwesb.txt"
                                        << "fwesc.txt";
    QTest::newRow("parent folder") << "../esb_fw.esb"
                                   << "";
    QTest::newRow("sub folder") << "sub/fw.esb"
                                << "";
}

// The container is asked for by the name the server gives it, and only a bare name is.
void TestEndpoints::containerRequest()
{
    QFETCH(QString, description);
    QFETCH(QString, container);
    const QString downloads = m_folder->filePath(QStringLiteral("downloads"));
    // The container is served only for accepted rows, under the name the server is expected to ask
    // for.
    if (!container.isEmpty())
        QVERIFY(FileSystem::saveByteArrayToFile(m_folder->filePath("served/" + container),
                                                QByteArray("container")));

    KelvroServer server(
        std::make_unique<RecordingNativeFunctions>(std::make_shared<QStringList>()));
    server.setDownloadFolder(downloads);
    QVERIFY(connectTo(server, *m_peer));
    QSignalSpy files(&server, &KelvroServer::fileReceived);
    LogTail log;
    server.downloadDeviceSoftware(description);

    if (container.isEmpty()) {
        // A refused description leaves no download running.
        QVERIFY(!server.fileDownloadIsActive());
        QCOMPARE(log.count(QStringLiteral("ERROR KelvroServer::downloadDeviceSoftware: Refused "
                                          "the description name <%1>")
                               .arg(description)),
                 1);
        // Had the refused name started a download, this one would be ignored.
        server.downloadDeviceSoftware(QStringLiteral("next.esb"));
        QTRY_VERIFY_WITH_TIMEOUT(!requests(*m_peer).filter(QStringLiteral("GetRequest")).isEmpty(),
                                 kWait);
        QCOMPARE(requests(*m_peer).filter(QStringLiteral("GetRequest")),
                 QStringList{getRequest(10, 2, QStringLiteral("next.esc"))});
        return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(files.count(), 1, kWait);
    QCOMPARE(files.at(0).at(0).value<FileTransfer>().Filename, container);
    QCOMPARE(requests(*m_peer).filter(QStringLiteral("GetRequest")),
             QStringList{getRequest(10, 2, container)});
    QCOMPARE(FileSystem::getFileContents(downloads + '/' + container), QByteArray("container"));
    // No error of any kind was logged on the accepted path.
    QCOMPARE(log.count(QStringLiteral("ERROR")), 0);
}

void TestEndpoints::containerDownload()
{
    const QString downloads = m_folder->filePath(QStringLiteral("downloads"));
    const QString name = QStringLiteral("esc_fw_esc_2.1.esc");
    const QByteArray content = QByteArray("container").repeated(1000);
    QVERIFY(FileSystem::saveByteArrayToFile(m_folder->filePath("served/" + name), content));
    // The 9000-byte container, nine bytes times 1000, goes out in 4000-byte chunks of 4000, 4000
    // and 1000, which is why at least three progress changes are expected.
    m_peer->setDownloadChunkSize(4000);

    auto calls = std::make_shared<QStringList>();
    KelvroServer server(std::make_unique<RecordingNativeFunctions>(calls));
    server.setDownloadFolder(downloads);
    QVERIFY(connectTo(server, *m_peer));
    QSignalSpy files(&server, &KelvroServer::fileReceived);
    QSignalSpy progress(&server, &KelvroServer::fileDownloadProgressChanged);
    LogTail log;

    // Refused and logged without starting anything; the second call starts the one download and
    // the third is ignored.
    server.downloadDeviceSoftware(QStringLiteral("../esb_fw.esb"));
    server.downloadDeviceSoftware(QStringLiteral("esb_fw_esb_2.1.esb"));
    server.downloadDeviceSoftware(QStringLiteral("second.esb")); // ignored: one at a time
    // Either the download is still running with type 3 or it has already delivered its file.
    QVERIFY(server.fileDownloadType() == 3 || files.count() == 1);
    QTRY_COMPARE_WITH_TIMEOUT(files.count(), 1, kWait);
    const auto record = files.at(0).at(0).value<FileTransfer>();
    QCOMPARE(record.FileType, 3);
    QCOMPARE(record.Filename, name);
    QCOMPARE(FileSystem::getFileContents(downloads + '/' + name), content);
    QVERIFY(progress.count() >= 3);
    QCOMPARE(requests(*m_peer).filter(QStringLiteral("GetRequest")),
             QStringList{getRequest(10, 2, name)});
    QCOMPARE(log.count(QStringLiteral("ERROR KelvroServer::downloadDeviceSoftware: Refused the "
                                      "description name <../esb_fw.esb>")),
             1);
    // One start and one end of lock prevention for the single download.
    QTRY_COMPARE(*calls, (QStringList{"startPreventLock", "endPreventLock"}));
    // The newline makes only the exact line count.
    QCOMPARE(log.count(QStringLiteral("INFO  StartPreventLock Kelvro\n")), 1);
    QTRY_VERIFY(!server.fileDownloadIsActive());
    // Only the fetched container is in the folder; the refused and ignored names left nothing.
    QCOMPARE(entriesOf(downloads), QStringList{name});
}

void TestEndpoints::chunkRecordsAreRecognised_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<bool>("generatorChunk");
    QTest::addColumn<bool>("serverChunk");

    // Builds a FileTransfer record with message id 1, name n and payload data, varying type,
    // selector, progress and directory.
    const auto file = [](int type, int selector, int progress, const QString &directory) {
        return FileTransfer(1, false, type, directory, "n", selector, "data", progress)
            .toByteArray();
    };
    // The generator counts selector-2 transfers of types 1, 2 and 3 as chunks, the server only the
    // type-3 ones; selector 0, requests and truncated records are chunks for neither.
    QTest::newRow("user-set data record") << file(1, 2, 40, "") << true << false;
    QTest::newRow("container data record") << file(3, 2, 40, "dir") << true << true;
    QTest::newRow("container start, null directory")
        << FileTransfer(1, false, 3, QString(), "n", 2, "", -2).toByteArray() << true << true;
    QTest::newRow("whole user set") << file(1, 0, 0, "") << false << false;
    QTest::newRow("template list with selector 2") << file(2, 2, 0, "") << true << false;
    QTest::newRow("request") << GetRequest(1, false, 2, 2, "n.xml").toByteArray() << false << false;
    // Cut at 30 bytes, or at 20 bytes followed by a length field larger than the bytes that
    // remain: both must be rejected.
    QTest::newRow("cut off in the file name") << file(3, 2, 0, "dir").left(30) << false << false;
    QTest::newRow("length beyond the record")
        << file(3, 2, 0, "dir").left(20) + QByteArray("\x7f\xff\xff\xff", 4) << false << false;
}

void TestEndpoints::chunkRecordsAreRecognised()
{
    QFETCH(QByteArray, record);
    QFETCH(bool, generatorChunk);
    QFETCH(bool, serverChunk);
    QCOMPARE(Quilo3Server::isChunkRecord(record), generatorChunk);
    QCOMPARE(KelvroServer::isChunkRecord(record), serverChunk);
}

OSTREL_TEST_MAIN(TestEndpoints)
#include "tst_endpoints.moc"
