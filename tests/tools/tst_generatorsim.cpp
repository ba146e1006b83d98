/*
 * Exercises a generator peer served in-process through the application's own client and transfer
 * workers. Each test gets fresh data folders and a listening generator from init, then opens a
 * SimConnection, sends records and waits until a given total of replies has arrived, or runs a
 * FileDownload or FileUpload worker through runToEnd. Results are checked three ways: the decoded
 * reply records, the files left in the data folders, and lines matched in the shared record log.
 * Protocol version, chunk size and faults are set on the generator before connecting or between
 * requests, so that the following answers reflect them.
 */
#include "SimStandIns.h"
#include "TestMain.h"
#include "TestTime.h"

#include "SimConnection.h"
#include "communication/FileDownload.h"
#include "communication/FileUpload.h"
#include "communication/GetRequest.h"
#include "communication/ProtocolTypes.h"
#include "communication/Quilo3DeviceInformation.h"
#include "core/FileSystem.h"
#include "tools/sim/GeneratorSim.h"
#include "tools/sim/RecordLog.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QTemporaryDir>

namespace {

// The single user set the prepared generator holds. The tests expect it to be the whole user-set
// list, to be sent whole by an old generator, and to survive an upload that never ends.
const QString kStoredSet = QStringLiteral("QUILO3_Allgemeinchirurgie_100234_250601_120000_V1.xml");
// Listed and pushed in this order, so the file-type lists in the tests follow it too: the zipped
// flex file, then the flex file, then the fix file.
const QStringList kChronoFiles{QStringLiteral("QUILO3_100234_Chrono_250501_080000.flex.zip"),
                               QStringLiteral("QUILO3_100234_Chrono_250601_080000.flex"),
                               QStringLiteral("QUILO3_100234_Totals_250601_170000.fix")};

// Serves the GUI thread's events (the client's) without sleeping until the worker has ended.
bool runToEnd(TransferWorker &worker)
{
    // The loop quits on whichever comes first, the worker's finished signal or the guard timeout.
    // The queued connection delivers quit into this thread even though finished is emitted from
    // the worker thread.
    QEventLoop loop;
    QObject::connect(&worker, &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    QTimer::singleShot(TestTime::guard(10000), &loop, &QEventLoop::quit);
    // The worker is started only after both quit sources are connected, so a worker that ends at
    // once cannot finish unseen.
    worker.start();
    loop.exec();
    // If the loop left by timeout and the thread is still running a second later, wait returns
    // false and the caller's QVERIFY fails.
    return worker.wait(1000);
}

QStringList filesBelow(const QString &root)
{
    QStringList files;
    // Regular and hidden files in every subfolder, but no directory entries, so a snapshot changes
    // only when a file is written or removed.
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    // Sorting makes two snapshots comparable regardless of the order in which the iterator visits
    // entries.
    files.sort();
    return files;
}

} // namespace

// The stand-in generator in-process on an ephemeral port, reached through the application's
// client, records and transfer workers.
class TestGeneratorSim : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void answersDeviceInformationAfterConnect_data();
    void answersDeviceInformationAfterConnect();
    void newGeneratorListsAndServesChunks_data();
    void newGeneratorListsAndServesChunks();
    void oldGeneratorPushesWholeFiles();
    void oldGeneratorRefusesListsAndChunks();
    void uploadIsAcknowledgedRecordByRecord_data();
    void uploadIsAcknowledgedRecordByRecord();
    void incompleteUploadKeepsTheStoredSet();
    void hostileNamesAreRefused_data();
    void hostileNamesAreRefused();
    void faultsChangeWhatItSends();
    void storedSoftwareIsLoggedAndRebootTakesItsVersion();

private:
    // Maps one of the SimDataFolder names to its absolute path inside the prepared data.
    QString area(const char *name) const { return m_sims->data().folder(QLatin1String(name)); }

    // Owns the prepared data, the record log and the generator. It is rebuilt for every test.
    std::unique_ptr<SimStandIns> m_sims;
    // The client side. It is created in init but opened by each test, so a test can set the
    // generator's protocol version or faults before connecting.
    std::unique_ptr<SimConnection> m_connection;
};

void TestGeneratorSim::init()
{
    // A new instance per test keeps files written by one test from showing up in the next test's
    // folder checks.
    m_sims = std::make_unique<SimStandIns>();
    QString error;
    QVERIFY2(m_sims->prepare(&error), qPrintable(error));
    // The generator must be listening before any test opens a connection to its port.
    QVERIFY(m_sims->makeGenerator().listen());
    m_connection = std::make_unique<SimConnection>();
}

void TestGeneratorSim::cleanup()
{
    // The connection is dropped before the data and generator it points at.
    m_connection.reset();
    m_sims.reset();
}

void TestGeneratorSim::answersDeviceInformationAfterConnect_data()
{
    QTest::addColumn<int>("version");
    QTest::newRow("old") << GeneratorSim::OldProtocolVersion;
    QTest::newRow("new") << GeneratorSim::NewProtocolVersion;
}

void TestGeneratorSim::answersDeviceInformationAfterConnect()
{
    QFETCH(int, version);
    // Set before connecting, so the device information reports this version.
    m_sims->generator().setProtocolVersion(version);
    QVERIFY(m_connection->open(QStringLiteral("QUILO3"), m_sims->generator().port()));
    m_connection->send(GetRequest(1, false, Protocol::GET_DEVICE_INFORMATION));
    // waitFor counts every record received on this connection. With 1, it returns once the first
    // reply is in.
    QVERIFY(m_connection->waitFor(1));
    QCOMPARE(m_connection->header(0).CommandType, int(Protocol::DEVICE_INFORMATION));
    const Quilo3DeviceInformation info(m_connection->record(0));
    QCOMPARE(info.ProtocolVersion, version);
    QCOMPARE(info.Type, QStringLiteral("QUILO3"));
    QCOMPARE(info.SerialNumber, QStringLiteral("100234"));
    QCOMPARE(info.Name, QStringLiteral("Demo-OP-1"));
    QCOMPARE(info.SoftwareVersion, QStringLiteral("1.5.2"));
    // Each direction is logged exactly once: one request in and one device-information record out.
    QCOMPARE(m_sims->log()
                 .matching({QStringLiteral("generator <- GetRequest: GetRequestType=7")})
                 .size(),
             1);
    QCOMPARE(
        m_sims->log().matching({QStringLiteral("generator -> Quilo3DeviceInformation")}).size(), 1);
}

void TestGeneratorSim::newGeneratorListsAndServesChunks_data()
{
    QTest::addColumn<int>("listRequest");
    QTest::addColumn<int>("listType");
    QTest::addColumn<int>("fileRequest");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<int>>("fileTypes");
    QTest::newRow("user sets") << int(Protocol::GET_USERSET_LIST) << int(Protocol::LIST_USERSETS)
                               << int(Protocol::GET_USERSET) << QStringList{kStoredSet}
                               << QList<int>{Protocol::USERSET};
    QTest::newRow("chronicle") << int(Protocol::GET_CHRONO_LIST) << int(Protocol::LIST_DEVICEFILES)
                               << int(Protocol::GET_CHRONO_FILES) << kChronoFiles
                               << QList<int>{Protocol::FILE_CHRONOFLEXZIP,
                                             Protocol::FILE_CHRONOFLEX, Protocol::FILE_CHRONOFIX};
}

void TestGeneratorSim::newGeneratorListsAndServesChunks()
{
    QFETCH(int, listRequest);
    QFETCH(int, listType);
    QFETCH(int, fileRequest);
    QFETCH(QStringList, names);
    QFETCH(QList<int>, fileTypes);
    // A 100-byte chunk size splits the stored files over several data records, which the final log
    // check relies on.
    m_sims->generator().peer().setDownloadChunkSize(100);
    QVERIFY(m_connection->open(QStringLiteral("QUILO3"), m_sims->generator().port()));
    m_connection->send(GetRequest(1, false, listRequest));
    QVERIFY(m_connection->waitFor(1));
    const FileTransfer list = m_connection->file(0);
    // The list comes back as a single record at protocol version 6.
    QCOMPARE(list.ProtocolVersion, 6);
    QCOMPARE(list.FileType, listType);
    QCOMPARE(list.Selector, 0);
    // The names are joined by CRLF with no trailing separator. The three chronicle names give two
    // separators, and the single user set gives none.
    QCOMPARE(list.Data, names.join(QStringLiteral("\r\n")).toUtf8());

    const QString target = m_sims->folder().filePath(QStringLiteral("downloads"));
    for (int i = 0; i < names.size(); ++i) {
        // Each file is fetched by its own worker, which writes it below target under the same
        // name.
        FileDownload download(&m_connection->client(), names.at(i), target, fileTypes.at(i),
                              fileRequest, 2000);
        QSignalSpy received(&download, &FileDownload::fileReceived);
        QVERIFY(runToEnd(download));
        QCOMPARE(download.exitCode(), int(FileDownload::Finished));
        QCOMPARE(received.count(), 1);
        // The expected bytes are read from both the chronicle and the user-set folder and joined,
        // so one comparison serves both data rows whichever folder holds the name.
        QCOMPARE(FileSystem::getFileContents(target + QLatin1Char('/') + names.at(i)),
                 FileSystem::getFileContents(area(SimDataFolder::GeneratorChrono) + QLatin1Char('/')
                                             + names.at(i))
                     + FileSystem::getFileContents(area(SimDataFolder::GeneratorUserSets)
                                                   + QLatin1Char('/') + names.at(i)));
    }
    // More than one data record each, every one acknowledged by the application.
    QVERIFY(
        m_sims->log()
            .matching({QStringLiteral("generator <- FileTransfer"), QStringLiteral("Progress=100")})
            .size()
        >= names.size());
}

void TestGeneratorSim::oldGeneratorPushesWholeFiles()
{
    // The old protocol answers a plain request by pushing whole files instead of lists and chunks.
    m_sims->generator().setProtocolVersion(GeneratorSim::OldProtocolVersion);
    QVERIFY(m_connection->open(QStringLiteral("QUILO3"), m_sims->generator().port()));
    m_connection->send(GetRequest(1, false, Protocol::GET_USERSET));
    QVERIFY(m_connection->waitFor(1));
    const FileTransfer set = m_connection->file(0);
    // Old-protocol records carry version 4.
    QCOMPARE(set.ProtocolVersion, 4);
    QCOMPARE(set.FileType, int(Protocol::USERSET));
    QCOMPARE(set.Filename, kStoredSet);
    QCOMPARE(set.Selector, 0);
    // With selector and progress both 0, the single record holds the entire stored file, as the
    // Data comparison below shows.
    QCOMPARE(set.Progress, 0);
    QCOMPARE(set.Data,
             FileSystem::getFileContents(area(SimDataFolder::GeneratorUserSets) + QLatin1Char('/')
                                         + kStoredSet));

    // Clearing the received records restarts the indices at 0, so waitFor(3) and file(i) count
    // only the chronicle push.
    m_connection->clear();
    m_connection->send(GetRequest(2, false, Protocol::GET_CHRONO_FILES));
    // One request yields three records, one per chronicle file, in kChronoFiles order.
    QVERIFY(m_connection->waitFor(3));
    const QList<int> types{Protocol::FILE_CHRONOFLEXZIP, Protocol::FILE_CHRONOFLEX,
                           Protocol::FILE_CHRONOFIX};
    for (int i = 0; i < 3; ++i) {
        const FileTransfer file = m_connection->file(i);
        QCOMPARE(file.ProtocolVersion, 4);
        QCOMPARE(file.Filename, kChronoFiles.at(i));
        QCOMPARE(file.FileType, types.at(i));
        QVERIFY(!file.Data.isEmpty());
    }
}

void TestGeneratorSim::oldGeneratorRefusesListsAndChunks()
{
    m_sims->generator().setProtocolVersion(GeneratorSim::OldProtocolVersion);
    QVERIFY(m_connection->open(QStringLiteral("QUILO3"), m_sims->generator().port()));
    m_connection->send(GetRequest(1, false, Protocol::GET_USERSET_LIST));
    // A chunked request for a single chronicle file, which the old generator must refuse.
    m_connection->send(GetRequest(2, false, Protocol::GET_CHRONO_FILES, Protocol::ChunkedSelector,
                                  kChronoFiles.at(1)));
    m_connection->send(GetRequest(3, false, Protocol::GET_DEVICE_INFORMATION));
    // The requests are handled in order. Once the device-information answer is in, the two earlier
    // requests have been processed, and received() being 1 shows that neither produced a record.
    QVERIFY(m_connection->waitFor(1));
    QCOMPARE(m_connection->header(0).CommandType, int(Protocol::DEVICE_INFORMATION));
    QCOMPARE(m_connection->received(), 1);
    QCOMPARE(m_sims->log().matching({QStringLiteral("no answer to GetRequestType 1")}).size(), 1);
    QCOMPARE(m_sims->log().matching({QStringLiteral("refused chunked request")}).size(), 1);
}

void TestGeneratorSim::uploadIsAcknowledgedRecordByRecord_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<int>("fileType");
    QTest::addColumn<QString>("folder");
    QTest::newRow("user set, new")
        << 6 << int(Protocol::USERSET) << QString::fromLatin1(SimDataFolder::GeneratorUserSets);
    // The same upload against an old generator, which must acknowledge every record as the new one
    // does.
    QTest::newRow("user set, old")
        << 4 << int(Protocol::USERSET) << QString::fromLatin1(SimDataFolder::GeneratorUserSets);
    QTest::newRow("device software") << 6 << int(Protocol::FILE_DEVICESOFTWARE)
                                     << QString::fromLatin1(SimDataFolder::GeneratorSoftware);
}

void TestGeneratorSim::uploadIsAcknowledgedRecordByRecord()
{
    QFETCH(int, version);
    QFETCH(int, fileType);
    QFETCH(QString, folder);
    m_sims->generator().setProtocolVersion(version);
    QVERIFY(m_connection->open(QStringLiteral("QUILO3"), m_sims->generator().port()));
    const QString source = m_sims->folder().filePath(QStringLiteral("upload.bin"));
    QByteArray content;
    // Builds "0 1 2 … 499 ". That is 10·2 + 90·3 + 400·4 = 1890 bytes, enough for the upload to
    // span more than one data record, as the log check below requires.
    for (int i = 0; i < 500; ++i)
        content += QByteArray::number(i) + ' ';
    QVERIFY(FileSystem::saveByteArrayToFile(source, content));
    const QString remote = QStringLiteral("QUILO3_Neu_100234_250610_080000_V1.xml");
    FileUpload upload(&m_connection->client(), remote, source, fileType, 2000);
    // The spy is attached before the worker starts, so the emission cannot be missed.
    QSignalSpy stored(&m_sims->generator(), &SimPeer::fileStored);
    QVERIFY(runToEnd(upload));
    QCOMPARE(upload.exitCode(), int(FileUpload::Finished));
    // The generator may store the file after the worker has already reported success, hence the
    // retrying comparison.
    QTRY_COMPARE_WITH_TIMEOUT(stored.count(), 1, TestTime::guard(2000));
    const QString path = m_sims->data().folder(folder) + QLatin1Char('/') + remote;
    // fileStored carries the file type first and the stored path second.
    QCOMPARE(stored.at(0).at(0).toInt(), fileType);
    QCOMPARE(stored.at(0).at(1).toString(), path);
    QCOMPARE(FileSystem::getFileContents(path), content);
    // A user set replaces the one the generator held; device software goes beside it.
    const QStringList sets = m_sims->data().fileNames(
        QLatin1String(SimDataFolder::GeneratorUserSets), {QStringLiteral("*.xml")});
    QCOMPARE(sets, fileType == Protocol::USERSET ? QStringList{remote} : QStringList{kStoredSet});

    // Every record but the end record is answered by its acknowledgement before the next.
    const QStringList lines = m_sims->log().matching({QStringLiteral("FileTransfer")});
    QVERIFY(lines.size() >= 6); // start, two data records at least, their acks, end
    for (int i = 0; i + 1 < lines.size(); i += 2) {
        QVERIFY2(lines.at(i).startsWith(QLatin1String("generator <- ")), qPrintable(lines.at(i)));
        QVERIFY2(lines.at(i + 1).startsWith(QLatin1String("generator -> ")),
                 qPrintable(lines.at(i + 1)));
        QVERIFY(lines.at(i + 1).contains(QStringLiteral("Size=0")));
        // section takes everything after the first "Progress=", so the reply must end with exactly
        // that text.
        const QString progress = lines.at(i).section(QStringLiteral("Progress="), 1);
        QVERIFY(lines.at(i + 1).endsWith(QStringLiteral("Progress=") + progress));
    }
    QVERIFY(lines.constLast().startsWith(QLatin1String("generator <- ")));
    // The end record, with progress −1, is the last line and gets no reply.
    QVERIFY(lines.constLast().endsWith(QLatin1String("Progress=-1")));
    // An old generator's acknowledgements carry its own protocol version.
    QCOMPARE(m_sims->log().matching({QStringLiteral("generator -> ")}).size(),
             m_sims->log().matching({QStringLiteral("generator <- ")}).size() - 1);
    QCOMPARE(m_sims->generator().peer().protocolVersion(), version);
}

// An upload that never ends leaves the stored set alone and is never listed or sent.
void TestGeneratorSim::incompleteUploadKeepsTheStoredSet()
{
    QVERIFY(m_connection->open(QStringLiteral("QUILO3"), m_sims->generator().port()));
    const QString remote = QStringLiteral("QUILO3_Neu_100234_250610_080000_V1.xml");
    // Builds chunked user-set records, all for the same remote name and with an empty directory.
    const auto record = [&remote](int id, const QByteArray &data, int progress) {
        return FileTransfer(id, false, Protocol::USERSET, QStringLiteral(""), remote,
                            Protocol::ChunkedSelector, data, progress);
    };
    // A start record, then one partial data record at progress 50. No end record is ever sent.
    m_connection->send(record(1, QByteArray(""), Protocol::ChunkStartProgress));
    m_connection->send(record(2, QByteArray("<AnwenderSet"), 50));
    QVERIFY(m_connection->waitFor(2)); // both acknowledged: the part is on disk
    // Destroying the connection ends the upload midway.
    m_connection.reset();

    const QString sets = QLatin1String(SimDataFolder::GeneratorUserSets);
    QCOMPARE(m_sims->data().fileNames(sets, {QStringLiteral("*.xml")}), QStringList{kStoredSet});
    // A second connection is needed because the first was destroyed.
    m_connection = std::make_unique<SimConnection>();
    QVERIFY(m_connection->open(QStringLiteral("QUILO3"), m_sims->generator().port()));
    m_connection->send(GetRequest(1, false, Protocol::GET_USERSET_LIST));
    QVERIFY(m_connection->waitFor(1));
    // The list body is the stored name alone, so the partial upload is not listed.
    QCOMPARE(m_connection->file(0).Data, kStoredSet.toUtf8());
    QVERIFY(m_sims->log().matching({QStringLiteral("stored upload")}).isEmpty());
}

void TestGeneratorSim::hostileNamesAreRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("parent") << QStringLiteral("../escape.xml");
    QTest::newRow("dot dot") << QStringLiteral("..");
    QTest::newRow("slash") << QStringLiteral("sub/escape.xml");
    QTest::newRow("absolute") << QStringLiteral("/tmp/escape.xml");
    QTest::newRow("backslash") << QStringLiteral("..\\escape.xml");
    QTest::newRow("nul") << QStringLiteral("escape.xml") + QChar(0) + QStringLiteral(".txt");
    QTest::newRow("leading dot") << QStringLiteral(".hidden.xml");
    QTest::newRow("empty") << QString();
}

void TestGeneratorSim::hostileNamesAreRefused()
{
    QFETCH(QString, name);
    QVERIFY(m_connection->open(QStringLiteral("QUILO3"), m_sims->generator().port()));
    // First snapshot, taken before the source file is written.
    const QStringList before = filesBelow(m_sims->folder().path());

    const QString source = m_sims->folder().filePath(QStringLiteral("upload.xml"));
    QVERIFY(FileSystem::saveByteArrayToFile(source, QByteArray(300, 'x')));
    // Second snapshot, including the source. Both checks at the end compare against these.
    const QStringList withSource = filesBelow(m_sims->folder().path());
    // The generator refuses the start record and never acknowledges it, so the worker can only end
    // by timing out.
    FileUpload upload(&m_connection->client(), name, source, Protocol::USERSET, 50);
    QVERIFY(runToEnd(upload));
    QCOMPARE(upload.exitCode(), int(FileUpload::TimedOut)); // the start is never acknowledged
    QCOMPARE(m_sims->log().matching({QStringLiteral("refused upload name")}).size(), 1);

    // A chunked download request for the same name. No reply comes, so the log line is the only
    // sign it was handled.
    m_connection->send(
        GetRequest(1, false, Protocol::GET_USERSET, Protocol::ChunkedSelector, name));
    QTRY_COMPARE_WITH_TIMEOUT(
        m_sims->log().matching({QStringLiteral("refused download name")}).size(), 1, 2000);
    QCOMPARE(m_connection->received(), 0);
    // Neither the refused upload nor the refused download created or removed a file.
    QCOMPARE(filesBelow(m_sims->folder().path()), withSource);
    // The source file is the only difference between the two snapshots.
    QCOMPARE(withSource.size(), before.size() + 1);
}

void TestGeneratorSim::faultsChangeWhatItSends()
{
    SimFaults faults;
    faults.wrongFileType = Protocol::FILE_CHRONOFLEX;
    faults.wrongFileName = QStringLiteral("other.xml");
    m_sims->generator().setFaults(faults);
    // The old protocol is used so that a plain GET_USERSET is answered with one whole record,
    // which the faults then alter.
    m_sims->generator().setProtocolVersion(GeneratorSim::OldProtocolVersion);
    QVERIFY(m_connection->open(QStringLiteral("QUILO3"), m_sims->generator().port()));
    m_connection->send(GetRequest(1, false, Protocol::GET_USERSET));
    QVERIFY(m_connection->waitFor(1));
    QCOMPARE(m_connection->file(0).FileType, int(Protocol::FILE_CHRONOFLEX));
    QCOMPARE(m_connection->file(0).Filename, QStringLiteral("other.xml"));

    m_sims->generator().setFaults(SimFaults());
    // Once the faults are cleared, a push the client never asked for carries the real stored set
    // name.
    m_sims->generator().pushUnsolicited();
    QVERIFY(m_connection->waitFor(2));
    QCOMPARE(m_connection->file(1).Filename, kStoredSet);

    faults = SimFaults();
    // With silence on, the request is still received and logged (the second GetRequest line) but
    // never answered, so received stays at 2.
    faults.silence = true;
    m_sims->generator().setFaults(faults);
    m_connection->send(GetRequest(2, false, Protocol::GET_DEVICE_INFORMATION));
    QTRY_COMPARE_WITH_TIMEOUT(
        m_sims->log().matching({QStringLiteral("generator <- GetRequest")}).size(), 2, 2000);
    QCOMPARE(m_connection->received(), 2);

    faults = SimFaults();
    // With dropAfter set to 1, the generator drops the connection after the next request instead
    // of answering it.
    faults.dropAfter = 1;
    m_sims->generator().setFaults(faults);
    QSignalSpy dropped(&m_connection->client(), &WebSocketClient::isProtocolConnectedChanged);
    m_connection->send(GetRequest(3, false, Protocol::GET_DEVICE_INFORMATION));
    QTRY_VERIFY_WITH_TIMEOUT(!m_connection->client().isProtocolConnected(), TestTime::guard(2000));
    // The dropped connection delivered no further record.
    QCOMPARE(m_connection->received(), 2);
}

// A stored upload is logged with its size and SHA-256; with the fault, the generator then
// restarts reporting the version in the name and drops the connection.
void TestGeneratorSim::storedSoftwareIsLoggedAndRebootTakesItsVersion()
{
    SimFaults faults;
    // Arms the named fault on the generator. set returns false for a spec it does not accept.
    QVERIFY(faults.set(QStringLiteral("reboot-after-update"), SimFaults::Peer::Generator, nullptr));
    m_sims->generator().setFaults(faults);
    QVERIFY(m_connection->open(QStringLiteral("QUILO3"), m_sims->generator().port()));
    const QString source = m_sims->folder().filePath(QStringLiteral("upload.esc"));
    // 70000 bytes of a single repeated byte value, spread over several upload records.
    const QByteArray content(70000, '\x5a');
    QVERIFY(FileSystem::saveByteArrayToFile(source, content));
    // The version in the name, 1_6_0, is what the device information reports as 1.6.0 after the
    // reboot.
    const QString remote = QStringLiteral("QUILO3_Firmware_Pack_1_6_0__250615_120000.esc");
    FileUpload upload(&m_connection->client(), remote, source, Protocol::FILE_DEVICESOFTWARE, 2000);
    QVERIFY(runToEnd(upload));
    QCOMPARE(upload.exitCode(), int(FileUpload::Finished));
    const QString path = area(SimDataFolder::GeneratorSoftware) + QLatin1Char('/') + remote;
    // The expected log line embeds the stored path, the byte count and the hex SHA-256 of the
    // content. It retries because storing may trail the worker's finish.
    QTRY_COMPARE_WITH_TIMEOUT(
        m_sims->log().matching({QStringLiteral("generator !! stored upload ")}),
        QStringList{
            QStringLiteral("generator !! stored upload %1 (70000 bytes, SHA-256 %2)")
                .arg(path,
                     QString::fromLatin1(
                         QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex()))},
        2000);
    QCOMPARE(m_sims->generator().deviceInfo().softwareVersion, QStringLiteral("1.6.0"));
    // Events are served until the client sees the protocol connection drop, which the fault causes
    // after the restart.
    QVERIFY(serveEventsUntil([this] { return !m_connection->client().isProtocolConnected(); }));
}

OSTREL_TEST_MAIN(TestGeneratorSim)
#include "tst_generatorsim.moc"
