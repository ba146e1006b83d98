/*
 * Exercises chunked file uploads and downloads end to end. Each test builds a temporary folder
 * tree, an in-process TestPeer listening locally and a WebSocketClient connected to it. It then
 * runs FileUpload or FileDownload workers on their own threads while the GUI thread serves the
 * client's events. The peer is steered per test with reply modes, name and type overrides,
 * handlers, delays and pushed records, so that each exit path can be reached. The peer also logs
 * every record it receives, and tests check exit codes, signal spies, SHA-256 sums of both sides
 * and the error lines TestLog captured.
 */
#include "../chrono/ChronoTestArchive.h"
#include "FileSizeLimit.h"
#include "SmallDisk.h"
#include "TestLog.h"
#include "TestMain.h"
#include "TestTime.h"

#include "chrono/ChronoArchiveUnpacker.h"
#include "communication/ConnectionState.h"
#include "communication/FileDownload.h"
#include "communication/FileTransfer.h"
#include "communication/FileUpload.h"
#include "communication/GetRequest.h"
#include "communication/ProtocolTypes.h"
#include "communication/WebSocketClient.h"
#include "core/FileSystem.h"
#include "core/SafeFile.h"
#include "tools/peer/TestPeer.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <numeric>

namespace {

// Time-out for transfers that are meant to succeed; it is run through TestTime::guard like the
// other waits in this file.
const int kLongTimeout = TestTime::guard(10000);
// Time-out for the "silence" cases, where the peer never answers and the worker is expected to end
// with TimedOut rather than wait the long time-out.
constexpr int kShortTimeout = 50;

// Writes size pseudo-random bytes, 1 MiB at a time, so that content is reproducible from the seed
// and two files with different seeds differ. For 20000000 bytes the loop runs 20 times: 19 full
// blocks of 1048576 and a last write of 77056. A size of 0 skips the loop and leaves an empty,
// truncated file.
void writeFile(const QString &path, qint64 size, quint32 seed)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QRandomGenerator generator(seed);
    QByteArray block(1 << 20, Qt::Uninitialized);
    for (qint64 written = 0; written < size; written += block.size()) {
        // Fills the whole block as 32-bit words, block.size() / 4 of them; the block size is a
        // multiple of 4, so every byte is covered.
        generator.fillRange(reinterpret_cast<quint32 *>(block.data()), block.size() / 4);
        // Only the bytes still missing are written from the last block, so the file ends at
        // exactly size bytes.
        QVERIFY(file.write(block.constData(), qMin<qint64>(block.size(), size - written)) > 0);
    }
}

// Hex SHA-256 of a file's content, used to compare the sender's and receiver's copies.
QByteArray sha256(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened yields an empty array instead of a hash.
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result().toHex();
}

// Serves the GUI thread's events (the client's) until the worker's thread has ended.
bool waitUntilFinished(QThread &worker)
{
    // The worker emits finished from its own thread; the queued connection delivers quit to this
    // loop on the GUI thread.
    QEventLoop loop;
    QObject::connect(&worker, &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    // Guard so that a worker that never ends cannot hang the test; the loop then quits and wait()
    // below reports the failure.
    QTimer::singleShot(TestTime::guard(30000), &loop, &QEventLoop::quit);
    // Skips the loop if the worker is already done, since its finished signal would then never
    // come and the loop would sit until the guard fires.
    if (!worker.isFinished())
        loop.exec();
    // Joins the thread; it returns false if it is still running after one more second.
    return worker.wait(1000);
}

// Starts a worker and serves the client's events until it has ended; it returns whether the thread
// ended in time.
bool runToEnd(TransferWorker &worker)
{
    worker.start();
    return waitUntilFinished(worker);
}

} // namespace

OSTREL_PRIVATE_MOUNTS;

// Chunked uploads and downloads through the real workers and a connected client, against
// the in-process peer.
class TestFileTransfers : public QObject
{
    Q_OBJECT

private slots:
    // TestLog is set up once for all tests; the error-line checks below read what it captured.
    void initTestCase() { TestLog::initialize(); }
    void init();
    void cleanup();

    void chunkSizeFollowsThroughput_data();
    void chunkSizeFollowsThroughput();
    void uploadSizes_data();
    void uploadSizes();
    void uploadExits_data();
    void uploadExits();
    void uploadRefusedBeforeStart_data();
    void uploadRefusedBeforeStart();

    void downloadSizes_data();
    void downloadSizes();
    void downloadExits_data();
    void downloadExits();
    void shortWritesSayHowFarAndWhy_data();
    void shortWritesSayHowFarAndWhy();
    void downloadRefusesNamesThatAreNotBare_data();
    void downloadRefusesNamesThatAreNotBare();
    void downloadTakesAndChecksTheNameFromTheFirstRecord();
    void downloadIgnoresRecordsOfOtherTransfers();
    void downloadAcknowledgesOnlyWhatIsInTheFile_data();
    void transfersThroughAPeerThatDelaysEveryAnswer();
    void downloadAcknowledgesOnlyWhatIsInTheFile();
    void uploadAndDownloadShareOneConnection();
    void timeOutCountsFromTheLastRecord_data();
    void timeOutCountsFromTheLastRecord();
    void destroyingARunningWorkerCancelsAndWaits();

private:
    // Connects m_client to m_peer and waits until both sides see exactly one protocol connection.
    void connectClient();
    // Client-side files: upload sources and download targets live under "local".
    QString local(const QString &name) const
    {
        return m_folder->filePath(QStringLiteral("local/") + name);
    }
    // Files the peer hands out when the client asks for a download.
    QString served(const QString &name) const
    {
        return m_folder->filePath(QStringLiteral("served/") + name);
    }
    // Where the peer stores what the client uploads.
    QString received(const QString &name) const
    {
        return m_folder->filePath(QStringLiteral("received/") + name);
    }

    // Fresh temporary tree per test; it is created in init and dropped in cleanup.
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<TestPeer> m_peer;
    std::unique_ptr<WebSocketClient> m_client;
};

// Runs before every test function: the peer is pointed at served and received before it listens,
// and the client connects last, so each test starts with an idle, connected pair.
void TestFileTransfers::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    for (const char *sub : {"local", "served", "received"})
        QVERIFY(QDir().mkpath(m_folder->filePath(QLatin1String(sub))));
    m_peer = std::make_unique<TestPeer>();
    m_peer->setServeFolder(m_folder->filePath(QStringLiteral("served")));
    m_peer->setReceiveFolder(m_folder->filePath(QStringLiteral("received")));
    QVERIFY(m_peer->listen());
    m_client = std::make_unique<WebSocketClient>();
    connectClient();
}

// Destroys in the reverse order of creation: the client leaves before the peer, and the peer
// before the folder it serves from and writes into.
void TestFileTransfers::cleanup()
{
    m_client.reset();
    m_peer.reset();
    m_folder.reset();
}

void TestFileTransfers::connectClient()
{
    // Plain, unencrypted connection to the peer's local host and port; the port is passed as a
    // string.
    m_client->connectToHostUnencrypted(QStringLiteral("QUILO3"), m_peer->host(),
                                       QString::number(m_peer->port()));
    QTRY_VERIFY_WITH_TIMEOUT(m_client->isProtocolConnected(), TestTime::guard(2000));
    // The peer must also count the connection, so records sent right after this call have
    // somewhere to go.
    QTRY_COMPARE_WITH_TIMEOUT(m_peer->connectionCount(), 1, TestTime::guard(2000));
}

// Each row gives a chunk size, the time it took and the expected next size. For example, 1024
// bytes in 2000 ms is 512 bytes per second, and nine tenths of that is 460.8, giving 460. 1024
// bytes in 100 ms is 10240 per second, but growth is held to threefold, 3072. 30000 bytes in 1000
// ms gives nine tenths of 30000, that is 27000.
void TestFileTransfers::chunkSizeFollowsThroughput_data()
{
    QTest::addColumn<int>("chunkSize");
    QTest::addColumn<qint64>("elapsedMs");
    QTest::addColumn<int>("next");
    QTest::newRow("10240 B/s, capped at threefold") << 1024 << qint64(100) << 3072;
    QTest::newRow("512 B/s gives nine tenths") << 1024 << qint64(2000) << 460;
    QTest::newRow("very slow, at least 32") << 1024 << qint64(100000) << 32;
    // Zero elapsed time yields no rate, and the row expects the threefold growth step.
    QTest::newRow("same millisecond grows threefold") << 1024 << qint64(0) << 3072;
    QTest::newRow("at most 110000") << 100000 << qint64(1) << 110000;
    QTest::newRow("rate below threefold") << 30000 << qint64(1000) << 27000;
}

void TestFileTransfers::chunkSizeFollowsThroughput()
{
    QFETCH(int, chunkSize);
    QFETCH(qint64, elapsedMs);
    QFETCH(int, next);
    // The expectation is clamped to MaxChunkSize, so rows above the cap still hold whatever value
    // the cap has.
    QCOMPARE(FileUpload::nextChunkSize(chunkSize, elapsedMs), qMin(next, FileUpload::MaxChunkSize));
}

void TestFileTransfers::uploadSizes_data()
{
    QTest::addColumn<qint64>("size");
    QTest::newRow("empty") << qint64(0);
    QTest::newRow("1024 bytes") << qint64(1024);
    QTest::newRow("2500 bytes") << qint64(2500);
    QTest::newRow("300 KB") << qint64(300000);
    QTest::newRow("20 MB") << qint64(20000000);
}

// Each size goes through a full upload, checking the worker's end state, the peer's copy and the
// records that crossed.
void TestFileTransfers::uploadSizes()
{
    QFETCH(qint64, size);
    writeFile(local(QStringLiteral("set.xml")), size, 7);
    FileUpload upload(m_client.get(), QStringLiteral("remote.xml"),
                      local(QStringLiteral("set.xml")), Protocol::USERSET, kLongTimeout);
    QSignalSpy finished(&upload, &FileUpload::successfullyFinished);
    QSignalSpy errors(&upload, &FileUpload::errorOccured);
    QSignalSpy active(&upload, &FileUpload::isActiveChanged);
    QSignalSpy progress(&upload, &FileUpload::progressChanged);
    QSignalSpy uploaded(m_peer.get(), &TestPeer::uploadFinished);

    // The long time-out is passed to the constructor, so the 20 MB row can finish before it runs
    // out.
    QVERIFY(runToEnd(upload));
    QCOMPARE(upload.exitCode(), int(FileUpload::Finished));
    QCOMPARE(errors.count(), 0);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).toInt(), int(Protocol::USERSET));
    // isActive changes twice: first to the file type, here USERSET, and then back to 0 when the
    // worker ends.
    QCOMPARE(active.count(), 2);
    QCOMPARE(active.at(0).at(0).toInt(), int(Protocol::USERSET));
    QCOMPARE(active.at(1).at(0).toInt(), 0);
    QVERIFY(!upload.isActive());
    // Progress and estimate are reset once the worker ends, and so is the client's ping
    // suspension.
    QCOMPARE(upload.progress(), 0.0);
    QCOMPARE(upload.estimatedTime(), QTime(0, 0));
    QVERIFY(!m_client->isPingSuspended());
    // An empty file has no chunks, so no progress is reported; any other size reports some.
    QCOMPARE(progress.isEmpty(), size == 0);

    // The peer's own finish signal can come after the worker's thread has ended, so it is polled.
    QTRY_COMPARE_WITH_TIMEOUT(uploaded.count(), 1, TestTime::guard(2000));
    QCOMPARE(sha256(received(QStringLiteral("remote.xml"))),
             sha256(local(QStringLiteral("set.xml"))));
    const QStringList log = m_peer->recordLog();
    // The first record the peer logs carries Progress=-2 and the last Progress=-1, both without
    // data, for every size including 0.
    QVERIFY(log.first().endsWith(
        QLatin1String("Filename=remote.xml, Selector=2, Size=0, Progress=-2")));
    QVERIFY(
        log.last().endsWith(QLatin1String("Filename=remote.xml, Selector=2, Size=0, Progress=-1")));
    const QVector<int> chunks = m_peer->chunkSizes();
    // The chunk sizes the peer received add up to the file size, so no byte is lost or duplicated.
    QCOMPARE(std::accumulate(chunks.begin(), chunks.end(), qint64(0)), size);
    if (size > 0)
        QCOMPARE(chunks.first(), qMin<int>(1024, int(size)));
    for (int chunk : chunks)
        QVERIFY(chunk >= 1 && chunk <= FileUpload::MaxChunkSize);
    if (size == 1024)
        QVERIFY(log.at(1).endsWith(QLatin1String("Size=1024, Progress=100")));
    // 2500 bytes go in two chunks. 1024 bytes is 40.96 percent, logged as 40. The second chunk is
    // the remaining 1476 bytes, logged at 100.
    if (size == 2500) {
        QVERIFY(log.at(1).endsWith(QLatin1String("Size=1024, Progress=40")));
        QVERIFY(log.at(2).endsWith(QLatin1String("Size=1476, Progress=100")));
    }
}

void TestFileTransfers::uploadExits_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("peer names another file") << "other name" << int(FileUpload::Finished);
    QTest::newRow("cancelled") << "cancel" << int(FileUpload::Canceled);
    QTest::newRow("connection dropped") << "drop" << int(FileUpload::ConnectionLost);
    QTest::newRow("client destroyed") << "destroy client" << int(FileUpload::ClientDestroyed);
    QTest::newRow("acknowledged as another type") << "wrong type" << int(FileUpload::WrongFileType);
    QTest::newRow("no acknowledgement") << "silence" << int(FileUpload::TimedOut);
    QTest::newRow("file removed meanwhile") << "remove file" << int(FileUpload::FileUnreadable);
}

// Each row provokes one way an upload can end and checks that the matching signal fires once while
// the shared end-of-run state is the same for all.
void TestFileTransfers::uploadExits()
{
    QFETCH(QString, fault);
    QFETCH(int, exitCode);
    writeFile(local(QStringLiteral("set.xml")), 5000, 3);
    // Cancel, silence and client destruction need the worker parked waiting for an answer, so the
    // peer stops answering file-transfer records.
    const bool silent = fault == QLatin1String("cancel") || fault == QLatin1String("silence")
        || fault == QLatin1String("destroy client");
    if (silent)
        m_peer->setReply(Protocol::FILE_TRANSFER, TestPeer::Reply::Silence);
    if (fault == QLatin1String("other name"))
        m_peer->setFileNameOverride(QStringLiteral("other.xml"));
    // The peer drops the connection after two records, in the middle of the 5000-byte upload.
    if (fault == QLatin1String("drop"))
        m_peer->setDropAfter(2);
    if (fault == QLatin1String("wrong type"))
        m_peer->setFileTypeOverride(Protocol::FILE_DEVICESOFTWARE);
    // The source file vanishes as soon as the peer has seen the first record, so a later read of
    // it fails.
    if (fault == QLatin1String("remove file"))
        connect(m_peer.get(), &TestPeer::recordReceived, this,
                [this] { QFile::remove(local(QStringLiteral("set.xml"))); });

    FileUpload upload(m_client.get(), QStringLiteral("set.xml"), local(QStringLiteral("set.xml")),
                      Protocol::USERSET,
                      fault == QLatin1String("silence") ? kShortTimeout : kLongTimeout);
    QSignalSpy errors(&upload, &FileUpload::errorOccured);
    QSignalSpy canceled(&upload, &FileUpload::canceled);
    QSignalSpy finished(&upload, &FileUpload::successfullyFinished);
    QSignalSpy lockEnds(&upload, &FileUpload::requestEndPreventLock);
    upload.start();
    // Waits until the first record has reached the peer (or the worker already ended), so cancel
    // and client destruction hit a transfer that is running.
    QTRY_VERIFY_WITH_TIMEOUT(!m_peer->recordLog().isEmpty() || upload.isFinished(),
                             TestTime::guard(2000));
    if (fault == QLatin1String("cancel"))
        upload.requestCancel();
    if (fault == QLatin1String("destroy client"))
        m_client.reset();
    QVERIFY(waitUntilFinished(upload));

    QCOMPARE(upload.exitCode(), exitCode);
    // Exit code 0 is the successful finish, 1 is the cancel, and anything above 1 counts as an
    // error carrying the file type.
    QCOMPARE(finished.count(), exitCode == 0 ? 1 : 0);
    QCOMPARE(canceled.count(), exitCode == 1 ? 1 : 0);
    QCOMPARE(errors.count(), exitCode > 1 ? 1 : 0);
    if (exitCode > 1)
        QCOMPARE(errors.at(0).at(0).toInt(), int(Protocol::USERSET));
    // The lock taken for the run is released exactly once, however the run ends.
    QCOMPARE(lockEnds.count(), 1);
    QVERIFY(!upload.isActive());
    QCOMPARE(upload.fileType(), 0);
    // After "destroy client" there is no client left to ask.
    if (m_client)
        QVERIFY(!m_client->isPingSuspended());
}

void TestFileTransfers::uploadRefusedBeforeStart_data()
{
    QTest::addColumn<QString>("case_");
    QTest::newRow("missing file") << "missing";
    QTest::newRow("2 GiB file") << "large";
    QTest::newRow("not connected") << "disconnected";
}

// Each row makes an upload fail before anything is sent: no active change, no exit code, and
// nothing in the peer's log.
void TestFileTransfers::uploadRefusedBeforeStart()
{
    QFETCH(QString, case_);
    const QString path = local(QStringLiteral("big.esc"));
    if (case_ == QLatin1String("large")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // 1 << 31 is 2147483648 bytes; resizing makes a sparse file, so the test does not write 2
        // GiB.
        QVERIFY(file.resize(qint64(1) << 31)); // sparse
    } else if (case_ == QLatin1String("disconnected")) {
        writeFile(path, 10, 1);
        m_peer->dropConnections();
        // The client must see the drop before the worker starts, or the upload would not be
        // refused up front.
        QTRY_VERIFY_WITH_TIMEOUT(!m_client->isProtocolConnected(), TestTime::guard(2000));
    }
    FileUpload upload(m_client.get(), QStringLiteral("big.esc"), path,
                      Protocol::FILE_DEVICESOFTWARE, kLongTimeout);
    QSignalSpy errors(&upload, &FileUpload::errorOccured);
    QSignalSpy active(&upload, &FileUpload::isActiveChanged);
    QVERIFY(runToEnd(upload));
    QCOMPARE(errors.count(), 1);
    QCOMPARE(active.count(), 0);
    QCOMPARE(upload.exitCode(), int(TransferWorker::NoExitCode));
    // Gives any stray record time to reach the peer before its log is checked for emptiness.
    QTest::qWait(10);
    QCOMPARE(m_peer->recordLog(), QStringList());
    QVERIFY(!m_client->isPingSuspended());
}

void TestFileTransfers::downloadSizes_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<int>("chunkSize");
    QTest::addColumn<bool>("staleTarget");
    QTest::addColumn<bool>("linkedTarget");
    QTest::newRow("empty") << qint64(0) << 1024 << false << false;
    QTest::newRow("1024 bytes") << qint64(1024) << 1024 << false << false;
    QTest::newRow("2500 bytes over a stale file") << qint64(2500) << 1024 << true << false;
    QTest::newRow("2500 bytes over a link") << qint64(2500) << 1024 << false << true;
    QTest::newRow("300 KB") << qint64(300000) << 65536 << false << false;
    QTest::newRow("20 MB") << qint64(20000000) << 110000 << false << false;
}

// Downloads each size and chunk size, and checks content, permissions, the fileReceived payload,
// progress reporting and which records the client acknowledged.
void TestFileTransfers::downloadSizes()
{
    QFETCH(qint64, size);
    QFETCH(int, chunkSize);
    QFETCH(bool, staleTarget);
    QFETCH(bool, linkedTarget);
    const QString name = QStringLiteral("events.flex");
    writeFile(served(name), size, 11);
    const QString folder = m_folder->filePath(QStringLiteral("local/downloads"));
    if (staleTarget) {
        QVERIFY(QDir().mkpath(folder));
        // A stale row leaves 7000 bytes of other content at the target; the hash check below shows
        // it was fully replaced, not appended to or partly overwritten.
        writeFile(folder + QLatin1Char('/') + name, 7000, 5);
    }
    // A link planted under the name: the download replaces the link, the file it points to
    // stays as it is.
    const QString outside = m_folder->filePath(QStringLiteral("outside.flex"));
    if (linkedTarget) {
        QVERIFY(QDir().mkpath(folder));
        writeFile(outside, 7000, 5);
        // These flags give mode 0644, which is checked again afterwards to show the link's target
        // was not touched.
        QVERIFY(QFile::setPermissions(
            outside, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
        QVERIFY(QFile::link(outside, folder + QLatin1Char('/') + name));
    }
    const QByteArray outsideSum = linkedTarget ? sha256(outside) : QByteArray();
    // The peer cuts the served file into records of this size.
    m_peer->setDownloadChunkSize(chunkSize);

    FileDownload download(m_client.get(), name, folder, Protocol::FILE_CHRONOFLEX,
                          Protocol::GET_CHRONO_FILES, kLongTimeout);
    QSignalSpy received(&download, &FileDownload::fileReceived);
    QSignalSpy finished(&download, &FileDownload::successfullyFinished);
    QSignalSpy errors(&download, &FileDownload::errorOccured);
    QSignalSpy progress(&download, &FileDownload::progressChanged);
    QVERIFY(runToEnd(download));

    QCOMPARE(download.exitCode(), int(FileDownload::Finished));
    QCOMPARE(errors.count(), 0);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(sha256(folder + QLatin1Char('/') + name), sha256(served(name)));
    QVERIFY(!QFileInfo(folder + QLatin1Char('/') + name).isSymLink());
    // The new file is readable and writable by the owner only, whatever stood at the name before.
    QCOMPARE(TestEnvironment::modeOf(folder + QLatin1Char('/') + name), 0600);
    if (linkedTarget) {
        QCOMPARE(sha256(outside), outsideSum);
        QCOMPARE(TestEnvironment::modeOf(outside), 0644);
    }
    QCOMPARE(received.count(), 1);
    // The payload describes the file on disk: directory and name set, no data, Selector and
    // Progress at 0.
    const FileTransfer file = received.at(0).at(0).value<FileTransfer>();
    QCOMPARE(file.FileType, int(Protocol::FILE_CHRONOFLEX));
    QCOMPARE(file.Directory, folder);
    QCOMPARE(file.Filename, name);
    QCOMPARE(file.Selector, 0);
    QVERIFY(file.Data.isEmpty());
    QCOMPARE(file.Progress, 0);
    QVERIFY(!download.isActive());
    QCOMPARE(download.progress(), 0.0);
    // The last progress report before the clean-up is 100, unless nothing came.
    QCOMPARE(progress.last().at(0).toInt(), 0);
    if (size > 0)
        QCOMPARE(progress.at(progress.count() - 2).at(0).toInt(), int(Protocol::FILE_CHRONOFLEX));

    const QStringList log = m_peer->recordLog();
    QCOMPARE(
        log.first(),
        QStringLiteral("GetRequest: GetRequestType=5, Selector=2, AdditionalInfo=events.flex"));
    // Every record but the end record is acknowledged, without data.
    const int records = 2 + int((size + chunkSize - 1) / chunkSize);
    QTRY_COMPARE_WITH_TIMEOUT(m_peer->recordLog().size(), 1 + records - 1, TestTime::guard(2000));
    for (int i = 1; i < log.size(); ++i)
        QVERIFY(log.at(i).contains(QLatin1String("Size=0")));
}

void TestFileTransfers::downloadExits_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("cancelled") << "cancel" << int(FileDownload::Canceled);
    QTest::newRow("connection dropped") << "drop" << int(FileDownload::ConnectionLost);
    QTest::newRow("old target cannot be removed")
        << "stuck target" << int(FileDownload::ConnectionLost);
    QTest::newRow("client destroyed") << "destroy client" << int(FileDownload::ClientDestroyed);
    QTest::newRow("another file type") << "wrong type" << int(FileDownload::WrongFile);
    QTest::newRow("another file name") << "wrong name" << int(FileDownload::WrongFile);
    QTest::newRow("connection gone before the acknowledgement")
        << "gone" << int(FileDownload::AckNotSent);
    QTest::newRow("data record without data") << "empty data" << int(FileDownload::WriteFailed);
    QTest::newRow("target removed meanwhile") << "remove target" << int(FileDownload::WriteFailed);
    QTest::newRow("no record") << "silence" << int(FileDownload::TimedOut);
    QTest::newRow("end without start") << "end first" << int(FileDownload::WriteFailed);
    QTest::newRow("full disk") << "full disk" << int(FileDownload::WriteFailed);
}

// Each row provokes one failure of a 5000-byte download in 1000-byte chunks. Afterwards it checks
// the signals, that no partial file is left, and that an error line naming the file is logged only
// for WriteFailed.
void TestFileTransfers::downloadExits()
{
    QFETCH(QString, fault);
    QFETCH(int, exitCode);
    const QString name = QStringLiteral("set.xml");
    const QString folder = m_folder->filePath(QStringLiteral("local"));
    writeFile(served(name), 5000, 2);
    m_peer->setDownloadChunkSize(1000);
    const bool silent = fault == QLatin1String("cancel") || fault == QLatin1String("silence")
        || fault == QLatin1String("destroy client");
    // With the request never answered, cancel, client destruction and the short time-out all hit a
    // worker that is still waiting for the first record.
    if (silent)
        m_peer->setReply(Protocol::GET_REQUEST, TestPeer::Reply::Silence);
    if (fault == QLatin1String("drop"))
        m_peer->setDropAfter(3);
    if (fault == QLatin1String("wrong type"))
        m_peer->setFileTypeOverride(Protocol::FILE_CHRONOFIX);
    if (fault == QLatin1String("wrong name"))
        m_peer->setFileNameOverride(QStringLiteral("other.xml"));
    // A folder with content under the target name cannot be removed; the row expects the worker to
    // end before it sends a request.
    if (fault == QLatin1String("stuck target"))
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/set.xml/inside")));
    // Every acknowledgement is answered with a data record at Progress 50 that carries no data.
    if (fault == QLatin1String("empty data"))
        m_peer->setHandler(Protocol::FILE_TRANSFER, [name](const QByteArray &) {
            return QList<QByteArray>{
                FileTransfer(9, false, Protocol::USERSET, "", name, 2, QByteArray(), 50)
                    .toByteArray()};
        });
    // The target is deleted on each acknowledgement the peer gets, so the next chunk has no file
    // to go into.
    if (fault == QLatin1String("remove target"))
        connect(m_peer.get(), &TestPeer::recordReceived, this,
                [folder, name](const QByteArray &record) {
                    if (FileTransfer(record).IsAck)
                        QFile::remove(folder + QLatin1Char('/') + name);
                });
    // The request is answered straight away with a record at ChunkEndProgress, with no start
    // record before it.
    if (fault == QLatin1String("end first"))
        m_peer->setHandler(Protocol::GET_REQUEST, [name](const QByteArray &) {
            return QList<QByteArray>{FileTransfer(9, false, Protocol::USERSET, "", name, 2,
                                                  QByteArray(""), Protocol::ChunkEndProgress)
                                         .toByteArray()};
        });
    if (fault == QLatin1String("gone"))
        m_peer->setReply(Protocol::GET_REQUEST, TestPeer::Reply::Silence);
    std::unique_ptr<SmallDisk> disk;
    if (fault == QLatin1String("full disk")) {
        // A small disk is mounted over the download folder and filled, so writing the download
        // runs out of space; without such a mount the row is skipped.
        disk = std::make_unique<SmallDisk>(folder, 256);
        if (!disk->isMounted())
            QSKIP(qPrintable(QStringLiteral("no small disk to fill: ") + disk->reason()));
        QVERIFY(disk->fill(2500));
    }

    FileDownload download(m_client.get(), name, folder, Protocol::USERSET, Protocol::GET_USERSET,
                          fault == QLatin1String("silence") ? kShortTimeout : kLongTimeout);
    QSignalSpy errors(&download, &FileDownload::errorOccured);
    QSignalSpy canceled(&download, &FileDownload::canceled);
    QSignalSpy received(&download, &FileDownload::fileReceived);
    // Earlier lines are dropped so that the error-line count below sees this run alone.
    TestLog::clear();
    download.start();
    // In the stuck-target row no record is ever sent, so there is nothing to wait for.
    if (fault != QLatin1String("stuck target"))
        QTRY_VERIFY_WITH_TIMEOUT(!m_peer->recordLog().isEmpty() || download.isFinished(),
                                 TestTime::guard(2000));
    if (fault == QLatin1String("cancel"))
        download.requestCancel();
    if (fault == QLatin1String("destroy client"))
        m_client.reset();
    if (fault == QLatin1String("gone")) {
        // The record arrives in the window after the connection went and before the
        // worker has heard of it.
        m_client->connectionState()->setProtocolConnected(false);
        m_peer->push(
            FileTransfer(1, false, Protocol::USERSET, "", name, 2, QByteArray(), -2).toByteArray());
    }
    QVERIFY(waitUntilFinished(download));

    QCOMPARE(download.exitCode(), exitCode);
    QCOMPARE(canceled.count(), exitCode == 1 ? 1 : 0);
    QCOMPARE(errors.count(), exitCode > 1 ? 1 : 0);
    QCOMPARE(received.count(), 0);
    QVERIFY(!download.isActive());
    QCOMPARE(download.fileType(), 0);
    if (fault == QLatin1String("stuck target"))
        QCOMPARE(m_peer->recordLog(), QStringList()); // no request was sent
    else // no part of the file is left
        QVERIFY(!QFileInfo::exists(folder + QLatin1Char('/') + name));
    // A file that could not be written says so, with why, in one line.
    const bool notWritten = exitCode == FileDownload::WriteFailed;
    // Lines that are errors and also name the file; other errors do not count.
    const QStringList lines = TestLog::lines().filter(QStringLiteral("ERROR")).filter(name);
    QVERIFY2(lines.size() == (notWritten ? 1 : 0), qPrintable(lines.join(QLatin1Char('\n'))));
    if (fault == QLatin1String("full disk"))
        QVERIFY2(lines.constFirst().contains(QLatin1String("No space left on device")),
                 qPrintable(lines.constFirst()));
}

void TestFileTransfers::shortWritesSayHowFarAndWhy_data()
{
    QTest::addColumn<QString>("writer");
    QTest::addColumn<QString>("reason");
    // 10000 bytes against a limit of 6000: the download's second chunk of 4000 is cut short.
    QTest::newRow("download") << "download"
                              << "wrote 2000 of 4000 bytes: File too large";
    QTest::newRow("chronicle archive entry") << "archive"
                                             << "wrote 6000 of 10000 bytes: File too large";
    QTest::newRow("whole file") << "whole file"
                                << "write failed: File too large";
    QTest::newRow("streamed file") << "streamed file"
                                   << "write failed: File too large";
}

// A write that the disk cuts short says how far it got and the system's reason, never a
// bare "Unknown error", and leaves no part of the file.
void TestFileTransfers::shortWritesSayHowFarAndWhy()
{
    // One of four writers is run under the same size limit, and the same checks are made on the
    // error text and the folder.
    QFETCH(QString, writer);
    QFETCH(QString, reason);
    const QString name = QStringLiteral("set.xml");
    const QString folder = m_folder->filePath(QStringLiteral("local"));
    const QString target = folder + QLatin1Char('/') + name;
    writeFile(served(name), 10000, 3);
    const QByteArray bytes = FileSystem::getFileContents(served(name));
    m_peer->setDownloadChunkSize(4000);
    TestLog::clear();
    const QString archive = folder + QStringLiteral("/events.zip");
    if (writer == QLatin1String("archive"))
        QVERIFY(writeTestArchive(archive, {{name.toUtf8(), bytes}}));
    QString error;
    {
        // The limit is in force only inside this block; the checks after the block run without it.
        const FileSizeLimit limit(6000);
        if (writer == QLatin1String("download")) {
            FileDownload download(m_client.get(), name, folder, Protocol::USERSET,
                                  Protocol::GET_USERSET, kLongTimeout);
            QVERIFY(runToEnd(download));
            QCOMPARE(download.exitCode(), int(FileDownload::WriteFailed));
            const QStringList lines = TestLog::lines().filter(QStringLiteral("ERROR"));
            QCOMPARE(lines.size(), 1);
            error = lines.constFirst();
            QVERIFY2(error.endsWith(QStringLiteral("ERROR FileDownload: could not write <%1>: %2")
                                        .arg(target, reason)),
                     qPrintable(error));
        } else if (writer == QLatin1String("archive")) {
            ChronoArchiveUnpacker unpacker{ChronoArchiveUnpacker::Limits()};
            QVERIFY(!unpacker.unpack(archive));
            // The archive itself is removed so that the folder check at the end only sees what
            // unpacking left.
            QVERIFY(QFile::remove(archive));
            const QStringList lines = TestLog::lines().filter(QStringLiteral("ERROR"));
            QCOMPARE(lines.size(), 1);
            error = lines.constFirst();
            QVERIFY2(error.endsWith(QStringLiteral("archive refused, entry <%1> could not be "
                                                   "written (%2): %3")
                                        .arg(name, reason, archive)),
                     qPrintable(error));
        } else if (writer == QLatin1String("whole file")) {
            QCOMPARE(SafeFile::write(target, bytes, SafeFile::Access::OwnerOnly, &error),
                     SafeFile::Outcome::NotWritten);
        } else {
            QBuffer source;
            source.setData(bytes);
            QVERIFY(source.open(QIODevice::ReadOnly));
            QCOMPARE(SafeFile::writeFrom(target, source, bytes.size(), SafeFile::Access::OwnerOnly,
                                         &error),
                     SafeFile::Outcome::NotWritten);
        }
    }
    QVERIFY2(error.contains(reason), qPrintable(error));
    QVERIFY(!error.contains(QLatin1String("Unknown error")));
    // Hidden files are listed too, so a left-over temporary file would also fail the test.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void TestFileTransfers::downloadRefusesNamesThatAreNotBare_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("parent folder") << "../escape.xml";
    QTest::newRow("only dots") << "..";
    QTest::newRow("sub folder") << "sub/set.xml";
    QTest::newRow("backslash") << "..\\escape.xml";
    QTest::newRow("absolute") << "/tmp/escape.xml";
    QTest::newRow("leading dot") << ".hidden.xml";
    QTest::newRow("NUL") << QString(QStringLiteral("a") + QChar(0) + QStringLiteral("b.xml"));
}

// Each name has a path part, a leading dot or a NUL. The download must end with one error before
// any request is sent or any folder is made.
void TestFileTransfers::downloadRefusesNamesThatAreNotBare()
{
    QFETCH(QString, name);
    const QString folder = m_folder->filePath(QStringLiteral("local/downloads"));
    FileDownload download(m_client.get(), name, folder, Protocol::USERSET, Protocol::GET_USERSET,
                          kLongTimeout);
    QSignalSpy errors(&download, &FileDownload::errorOccured);
    QSignalSpy active(&download, &FileDownload::isActiveChanged);
    QVERIFY(runToEnd(download));
    QCOMPARE(errors.count(), 1);
    QCOMPARE(active.count(), 0);
    QTest::qWait(10);
    QCOMPARE(m_peer->recordLog(), QStringList());
    // The downloads folder does not exist beforehand, and a refused name must not create it.
    QVERIFY(!QFileInfo::exists(folder));
    QCOMPARE(QDir(m_folder->filePath(QStringLiteral("local")))
                 .entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList());
}

void TestFileTransfers::downloadTakesAndChecksTheNameFromTheFirstRecord()
{
    // Asked without a name, the peer names the file; a name that is not bare ends the
    // transfer before anything is written.
    const QString folder = m_folder->filePath(QStringLiteral("local/downloads"));
    QString offered = QStringLiteral("../escape.xml");
    // offered is captured by reference, so changing it below changes what both handlers name in
    // later runs.
    m_peer->setHandler(Protocol::GET_REQUEST, [&offered](const QByteArray &) {
        return QList<QByteArray>{
            FileTransfer(1, false, Protocol::USERSET, "", offered, 2, "", -2).toByteArray()};
    });
    // The acknowledgement of the start record (Progress -2) is answered with a data record "abc"
    // at Progress 100. Any other acknowledgement gets the end record at Progress -1.
    m_peer->setHandler(Protocol::FILE_TRANSFER, [&offered](const QByteArray &ack) {
        const int progress = FileTransfer(ack).Progress;
        return QList<QByteArray>{FileTransfer(2, false, Protocol::USERSET, "", offered, 2,
                                              progress == -2 ? "abc" : "",
                                              progress == -2 ? 100 : -1)
                                     .toByteArray()};
    });
    {
        // An empty name leaves naming to the peer's first record. The worker lives in its own
        // block, so it is gone before the second run starts.
        FileDownload download(m_client.get(), QString(), folder, Protocol::USERSET,
                              Protocol::GET_USERSET, kLongTimeout);
        QVERIFY(runToEnd(download));
        QCOMPARE(download.exitCode(), int(FileDownload::WrongFile));
        QVERIFY(!QFileInfo::exists(m_folder->filePath(QStringLiteral("local/escape.xml"))));
        QCOMPARE(QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
    }
    offered = QStringLiteral("named.xml");
    FileDownload download(m_client.get(), QString(), folder, Protocol::USERSET,
                          Protocol::GET_USERSET, kLongTimeout);
    QSignalSpy received(&download, &FileDownload::fileReceived);
    QVERIFY(runToEnd(download));
    QCOMPARE(download.exitCode(), int(FileDownload::Finished));
    QCOMPARE(received.at(0).at(0).value<FileTransfer>().Filename, offered);
    QCOMPARE(FileSystem::getFileContents(folder + QStringLiteral("/named.xml")), QByteArray("abc"));
}

// Records of other transfers and other types arrive mid-download. The download must ignore them
// and still end with the served content.
void TestFileTransfers::downloadIgnoresRecordsOfOtherTransfers()
{
    const QString name = QStringLiteral("set.xml");
    writeFile(served(name), 4000, 9);
    m_peer->setDownloadChunkSize(1000);
    // Before the peer answers the first acknowledgement, other records reach the client.
    bool pushed = false;
    connect(m_peer.get(), &TestPeer::recordReceived, this,
            [this, &pushed](const QByteArray &record) {
                // Pushes only once, on the first acknowledgement the peer receives.
                if (pushed || !FileTransfer(record).IsAck)
                    return;
                pushed = true;
                // An acknowledgement with the download's type and name but a message id of its
                // own.
                m_peer->push(FileTransfer(40, true, Protocol::USERSET, "",
                                          QStringLiteral("set.xml"), 2, "", 50)
                                 .toByteArray());
                m_peer->push(FileTransfer(41, false, Protocol::FILE_CHRONOFLEX, "",
                                          QStringLiteral("x.flex"), 0, "pushed", 0)
                                 .toByteArray());
                m_peer->push(FileTransfer(42, false, Protocol::LIST_USERSETS, "",
                                          QStringLiteral(""), 1, "a.xml:1", 0)
                                 .toByteArray());
                // A request, not a file record, mixed into the stream.
                m_peer->push(GetRequest(43, false, 7).toByteArray());
                // The server's template list and templates travel whole with selector 2.
                m_peer->push(FileTransfer(44, false, Protocol::LIST_USERSETS, "",
                                          QStringLiteral(""), 2, "t.xml:1", 0)
                                 .toByteArray());
                m_peer->push(FileTransfer(45, false, Protocol::FILE_SERVICECENTER, "",
                                          QStringLiteral("centres.xml"), 2, "<x/>", 0)
                                 .toByteArray());
            });
    const QString folder = m_folder->filePath(QStringLiteral("local"));
    FileDownload download(m_client.get(), name, folder, Protocol::USERSET, Protocol::GET_USERSET,
                          kLongTimeout);
    QVERIFY(runToEnd(download));
    QVERIFY(pushed);
    QCOMPARE(download.exitCode(), int(FileDownload::Finished));
    QCOMPARE(sha256(folder + QLatin1Char('/') + name), sha256(served(name)));
}

void TestFileTransfers::downloadAcknowledgesOnlyWhatIsInTheFile_data()
{
    QTest::addColumn<int>("chunkSize");
    QTest::newRow("1000-byte chunks") << 1000;
    QTest::newRow("16384-byte chunks") << 16384;
    QTest::newRow("20000-byte chunks") << 20000;
}

// At each data-chunk acknowledgement the target file must already hold every byte served so far.
void TestFileTransfers::downloadAcknowledgesOnlyWhatIsInTheFile()
{
    QFETCH(int, chunkSize);
    const QString name = QStringLiteral("set.xml");
    // 5 chunks plus 7 bytes make 6 data chunks. For 1000-byte chunks the file is 5007 bytes,
    // acknowledged at 1000, 2000, ..., 5000 and 5007 bytes.
    writeFile(served(name), 5 * qint64(chunkSize) + 7, 13);
    m_peer->setDownloadChunkSize(chunkSize);
    const QString folder = m_folder->filePath(QStringLiteral("local"));
    const QString target = folder + QLatin1Char('/') + name;
    // When the acknowledgement of a chunk arrives, every chunk served so far is in the file,
    // as another process reading it would find it.
    QVector<qint64> onDisk;
    QVector<qint64> served;
    connect(m_peer.get(), &TestPeer::recordReceived, this, [&](const QByteArray &record) {
        const FileTransfer ack(record);
        // The start record's acknowledgement has negative progress and no data behind it, so it is
        // left out.
        if (!ack.IsAck || ack.Progress < 0)
            return;
        // Size on disk at the moment the acknowledgement arrives, next to the sum of chunks served
        // up to then.
        onDisk << QFileInfo(target).size();
        const QVector<int> sizes = m_peer->chunkSizes();
        served << std::accumulate(sizes.begin(), sizes.end(), qint64(0));
    });
    FileDownload download(m_client.get(), name, folder, Protocol::USERSET, Protocol::GET_USERSET,
                          kLongTimeout);
    QVERIFY(runToEnd(download));
    QCOMPARE(download.exitCode(), int(FileDownload::Finished));
    QCOMPARE(served.size(), 6);
    QCOMPARE(onDisk, served);
}

void TestFileTransfers::transfersThroughAPeerThatDelaysEveryAnswer()
{
    // The benchmark's link: every record is taken up a fixed time after it arrived, so
    // each of the stop-and-wait round trips takes at least that long, and nothing is
    // reordered or lost on the way.
    constexpr int kDelay = 20;
    const QString name = QStringLiteral("set.xml");
    writeFile(local(name), 2500, 17);
    // Different seeds give different content to the upload and the download. The download goes to
    // local/downloads, so it cannot overwrite the upload's source.
    writeFile(served(name), 2500, 19);
    m_peer->setDownloadChunkSize(1024);
    m_peer->setAnswerDelay(kDelay);

    FileUpload upload(m_client.get(), name, local(name), Protocol::USERSET, kLongTimeout);
    QElapsedTimer clock;
    clock.start();
    QVERIFY(runToEnd(upload));
    // The start record and two chunks (1024 and 1476 bytes) wait for their answers.
    QVERIFY2(clock.elapsed() >= 3 * kDelay, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(upload.exitCode(), int(FileUpload::Finished));
    // The peer may finish storing the upload after the worker has ended, so the hashes are polled.
    QTRY_COMPARE_WITH_TIMEOUT(sha256(received(name)), sha256(local(name)), TestTime::guard(2000));

    const QString folder = m_folder->filePath(QStringLiteral("local/downloads"));
    FileDownload download(m_client.get(), name, folder, Protocol::USERSET, Protocol::GET_USERSET,
                          kLongTimeout);
    clock.restart();
    QVERIFY(runToEnd(download));
    // The request and the acknowledgements of the start record and of three chunks wait
    // for their answers.
    QVERIFY2(clock.elapsed() >= 5 * kDelay, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(download.exitCode(), int(FileDownload::Finished));
    QCOMPARE(sha256(folder + QLatin1Char('/') + name), sha256(served(name)));
}

void TestFileTransfers::timeOutCountsFromTheLastRecord_data()
{
    QTest::addColumn<bool>("upload");
    QTest::newRow("upload") << true;
    QTest::newRow("download") << false;
}

void TestFileTransfers::timeOutCountsFromTheLastRecord()
{
    // Eight records 30 ms apart outlast a time-out of 220 ms, which counts from the last
    // record alone; then the peer falls silent and the time-out ends the transfer. Each gap
    // stays far below the time-out, so a loaded machine cannot end the transfer early.
    QFETCH(bool, upload);
    // Number of records after which the peer stops answering file-transfer records.
    const int records = 8;
    // The upload source is large enough to need more records than that.
    writeFile(local(QStringLiteral("set.xml")), 300000, 5);
    // 7 chunks of 1024: the request, the start acknowledgement and 7 chunk acknowledgements make 9
    // records, one more than the limit.
    writeFile(served(QStringLiteral("set.xml")), 7 * 1024, 5);
    m_peer->setDownloadChunkSize(1024);
    // Every answer is held back 30 ms, for requests and transfer records alike.
    m_peer->setDelay(Protocol::FILE_TRANSFER, 30);
    m_peer->setDelay(Protocol::GET_REQUEST, 30);
    int seen = 0;
    connect(m_peer.get(), &TestPeer::recordReceived, this, [this, &seen] {
        // From the eighth record on, file-transfer records go unanswered, so the next wait is the
        // one that times out.
        if (++seen == records)
            m_peer->setReply(Protocol::FILE_TRANSFER, TestPeer::Reply::Silence);
    });
    // Both workers are driven through the shared TransferWorker base; the direction is chosen by
    // the data row.
    std::unique_ptr<TransferWorker> worker;
    if (upload)
        worker = std::make_unique<FileUpload>(m_client.get(), QStringLiteral("set.xml"),
                                              local(QStringLiteral("set.xml")), Protocol::USERSET,
                                              220);
    else
        worker = std::make_unique<FileDownload>(m_client.get(), QStringLiteral("set.xml"),
                                                local(QStringLiteral("in")), Protocol::USERSET,
                                                Protocol::GET_USERSET, 220);
    QVERIFY(runToEnd(*worker));
    QCOMPARE(worker->exitCode(), int(FileUpload::TimedOut));
    // No record comes after the silence starts: the worker ended by waiting, not by sending more.
    QCOMPARE(seen, records);
}

// An upload of 3,000,000 bytes and a download of 2,000,000 bytes run at the same time over the
// single client connection. Both must succeed, and every non-acknowledgement record must carry its
// own message id.
void TestFileTransfers::uploadAndDownloadShareOneConnection()
{
    writeFile(local(QStringLiteral("firmware.esc")), 3000000, 21);
    writeFile(served(QStringLiteral("set.xml")), 2000000, 22);
    m_peer->setDownloadChunkSize(50000);
    QSet<int> ids;
    // Acknowledgements repeat the id of what they answer, so only the other records are checked
    // and collected.
    connect(m_peer.get(), &TestPeer::recordReceived, this, [&ids](const QByteArray &record) {
        const MessageBase header(record);
        if (!header.IsAck)
            QVERIFY2(!ids.contains(header.MessageId), "message id used twice");
        if (!header.IsAck)
            ids.insert(header.MessageId);
    });
    FileUpload upload(m_client.get(), QStringLiteral("firmware.esc"),
                      local(QStringLiteral("firmware.esc")), Protocol::FILE_DEVICESOFTWARE,
                      kLongTimeout);
    FileDownload download(m_client.get(), QStringLiteral("set.xml"),
                          m_folder->filePath(QStringLiteral("local")), Protocol::USERSET,
                          Protocol::GET_USERSET, kLongTimeout);
    // Both workers start before either is waited on, so their records interleave on the
    // connection.
    upload.start();
    download.start();
    QVERIFY(waitUntilFinished(upload));
    QVERIFY(waitUntilFinished(download));
    QCOMPARE(upload.exitCode(), int(FileUpload::Finished));
    QCOMPARE(download.exitCode(), int(FileDownload::Finished));
    // The upload's copy is complete only once the peer has written all 3000000 bytes, which may be
    // after the worker has ended.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(received(QStringLiteral("firmware.esc"))).size() == 3000000,
                             2000);
    QCOMPARE(sha256(received(QStringLiteral("firmware.esc"))),
             sha256(local(QStringLiteral("firmware.esc"))));
    QCOMPARE(sha256(local(QStringLiteral("set.xml"))), sha256(served(QStringLiteral("set.xml"))));
    // The client's counter equals the number of distinct ids the peer saw, so no id was spent
    // without a record going out.
    QCOMPARE(m_client->connectionState()->transferMessageCounter(), ids.size());
}

// With the peer silent, the upload stays active. Destroying it must emit canceled once and return
// only after the thread has stopped.
void TestFileTransfers::destroyingARunningWorkerCancelsAndWaits()
{
    writeFile(local(QStringLiteral("set.xml")), 5000, 3);
    m_peer->setReply(Protocol::FILE_TRANSFER, TestPeer::Reply::Silence);
    auto upload = std::make_unique<FileUpload>(m_client.get(), QStringLiteral("set.xml"),
                                               local(QStringLiteral("set.xml")), Protocol::USERSET,
                                               kLongTimeout);
    QSignalSpy canceled(upload.get(), &FileUpload::canceled);
    upload->start();
    // Destroying is only meaningful once the worker is running a transfer.
    QTRY_VERIFY_WITH_TIMEOUT(upload->isActive(), TestTime::guard(2000));
    upload.reset();
    // Counted right after the reset with no event loop run in between, so the signal came during
    // destruction.
    QCOMPARE(canceled.count(), 1);
    QVERIFY(!m_client->isPingSuspended());
}

OSTREL_TEST_MAIN(TestFileTransfers)
#include "tst_filetransfers.moc"
