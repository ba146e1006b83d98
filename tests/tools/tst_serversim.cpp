/*
 * Exercises a server peer served in-process through the application's client, records and download
 * worker. Each test starts with fresh data folders, a listening server and an open SimConnection
 * from init, then sends records and checks the decoded replies, the files written below the data
 * root and lines in the shared record log. The ask helper pairs one request with the next reply by
 * counting records received before sending. Faults such as refused logins, muted request types and
 * withheld acknowledgements are set on the server before the requests they are meant to affect.
 */
#include "SimStandIns.h"
#include "TestMain.h"
#include "TestTime.h"

#include "SimConnection.h"
#include "communication/AuthorizationMatrix.h"
#include "communication/FileDownload.h"
#include "communication/GetRequest.h"
#include "communication/ProtocolTypes.h"
#include "communication/UpdateInfoReply.h"
#include "communication/UserLoginReply.h"
#include "communication/UserLoginRequest.h"
#include "core/FileSystem.h"
#include "tools/sim/AccessTokenValidator.h"
#include "tools/sim/RecordLog.h"
#include "tools/sim/ServerSim.h"

#include <QDirIterator>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// The stored user-set name the server's generator-download folder is expected to list and send.
const QString kDownload = QStringLiteral("QUILO3_Allgemeinchirurgie_100234_250520_100000_V1.xml");
const QString kTemplate = QStringLiteral("QUILO3_Standard_Vorlage_250501_090000_V1.xml");
// The firmware description and container share a name and differ only in extension. The
// description is sent whole, the container in chunks.
const QString kDescription = QStringLiteral("QUILO3_Firmware_Pack_1_6_0__250615_120000.esb");
const QString kContainer = QStringLiteral("QUILO3_Firmware_Pack_1_6_0__250615_120000.esc");

// Builds a three-part dotted token: a fixed header, the given claims, and a fixed last part. The
// login tests rely only on the server reading the claims part.
QString jwt(const QByteArray &claims)
{
    // Base64url with the trailing '=' omitted, the encoding token parts use.
    const auto part = [](const QByteArray &bytes) {
        return QString::fromLatin1(
            bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    };
    return part(R"({"alg":"RS256"})") + QLatin1Char('.') + part(claims) + QStringLiteral(".c2ln");
}

// Files and hidden files in every subfolder, sorted so two snapshots taken at different times
// compare equal when nothing was written.
QStringList filesBelow(const QString &root)
{
    QStringList files;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    files.sort();
    return files;
}

// A validator that yields an empty user name for every token, which acceptsAnotherValidator
// expects the server to report as a failed login.
class RefusingValidator : public AccessTokenValidator
{
public:
    QString userNameFor(const QString &) const override { return QString(); }
};

} // namespace

// The stand-in server in-process on an ephemeral port, reached through the application's
// client, records and download worker.
class TestServerSim : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void sendsTheMatrixAfterOnConnect();
    void grantsEverythingWithoutAMatrixFile();
    void answersTheUpdateNotice();
    void answersLogins_data();
    void answersLogins();
    void acceptsAnotherValidator();
    void listsUserSetsBySelectorAndSendsThemWhole_data();
    void listsUserSetsBySelectorAndSendsThemWhole();
    void sendsWholeFiles_data();
    void sendsWholeFiles();
    void servesTheContainerInChunks();
    void storesAndAcknowledgesPuts_data();
    void storesAndAcknowledgesPuts();
    void secondContactMessageOfTheSameNameIsNumbered();
    void hostileNamesAreRefused_data();
    void hostileNamesAreRefused();
    void pushesUnsolicited();
    void mutedRequestsGoUnanswered_data();
    void mutedRequestsGoUnanswered();
    void unacknowledgedPutsAreStored();

private:
    FileTransfer ask(const GetRequest &request);
    // Absolute path of a file inside one of the SimDataFolder areas.
    QString path(const char *area, const QString &name) const
    {
        return m_sims->data().folder(QLatin1String(area)) + QLatin1Char('/') + name;
    }

    std::unique_ptr<SimStandIns> m_sims;
    std::unique_ptr<SimConnection> m_connection;
};

void TestServerSim::init()
{
    // A fresh instance per test keeps files stored by one test out of the next test's folder
    // snapshots.
    m_sims = std::make_unique<SimStandIns>();
    QString error;
    QVERIFY2(m_sims->prepare(&error), qPrintable(error));
    QVERIFY(m_sims->makeServer().listen());
    m_connection = std::make_unique<SimConnection>();
    // Opened here, so every test starts already connected and can send at once.
    QVERIFY(m_connection->open(QStringLiteral("KelvroServer"), m_sims->server().port()));
}

void TestServerSim::cleanup()
{
    // The connection is dropped before the server and data it refers to.
    m_connection.reset();
    m_sims.reset();
}

FileTransfer TestServerSim::ask(const GetRequest &request)
{
    // Counts records already received, so the reply is the first record after them, whatever
    // earlier requests produced.
    const int before = m_connection->received();
    m_connection->send(request);
    // On timeout a default FileTransfer is returned, and the caller's comparisons fail on its
    // fields.
    if (!m_connection->waitFor(before + 1))
        return FileTransfer();
    return m_connection->file(before);
}

void TestServerSim::sendsTheMatrixAfterOnConnect()
{
    m_connection->send(GetRequest(1, false, Protocol::GET_ON_CONNECT));
    QVERIFY(m_connection->waitFor(1));
    QCOMPARE(m_connection->header(0).CommandType, int(Protocol::AUTHORIZATION_MATRIX));
    const AuthorizationMatrix received(m_connection->record(0));
    // Sent as a request, not an acknowledgement, at protocol version 6.
    QCOMPARE(received.ProtocolVersion, 6);
    QCOMPARE(received.IsAck, false);
    // The same rights as the matrix the application ships.
    AuthorizationMatrix shipped;
    QVERIFY(shipped.load(QStringLiteral(":/Resources/Config/AuthorizationMatrix")));
    // Twelve roles, with masks equal to the shipped resource.
    QCOMPARE(received.NumberOfRoles, 12);
    QVERIFY(received.Masks == shipped.Masks);
    // One mask is also pinned to a literal value, so a change to the shipped matrix fails here
    // too.
    QCOMPARE(received.Masks[3], qint64(0x01010707071F0100));
}

void TestServerSim::grantsEverythingWithoutAMatrixFile()
{
    // remove returns false if the file is absent, so this also shows that prepare placed the
    // matrix there.
    QVERIFY(QFile::remove(m_sims->data().root() + QStringLiteral("/server/AuthorizationMatrix")));
    m_connection->send(GetRequest(1, false, Protocol::GET_ON_CONNECT));
    QVERIFY(m_connection->waitFor(1));
    const AuthorizationMatrix received(m_connection->record(0));
    // Without a matrix file every role's mask is −1, that is, all bits set.
    for (const qint64 mask : received.Masks)
        QCOMPARE(mask, qint64(-1));
}

void TestServerSim::answersTheUpdateNotice()
{
    // The client's version string goes along with the request.
    m_connection->send(GetRequest(1, false, Protocol::GET_UPDATEINFO, QStringLiteral("1.5.0")));
    QVERIFY(m_connection->waitFor(1));
    QCOMPARE(m_connection->header(0).CommandType, int(Protocol::UPDATE_INFO_REPLY));
    const UpdateInfoReply reply(m_connection->record(0));
    QCOMPARE(reply.UpdateTyp, 2);
    QCOMPARE(reply.HeadlineDE, QStringLiteral("Neue Version verfügbar"));
    QCOMPARE(reply.LinkWindowsEN, QStringLiteral("http://127.0.0.1/ostrel/desktop"));
}

void TestServerSim::answersLogins_data()
{
    QTest::addColumn<QString>("token");
    QTest::addColumn<bool>("refuse");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("userName");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("firstName");
    // A plain user name used as the token logs in as that user.
    QTest::newRow("user name as token")
        << QStringLiteral("demo.nurse@example.org") << false << true
        << QStringLiteral("demo.nurse@example.org") << 9 << QStringLiteral("Nina");
    // The user name is taken from the token's email claim.
    QTest::newRow("email claim") << jwt(R"({"email":"demo.dealer@example.org"})") << false << true
                                 << QStringLiteral("demo.dealer@example.org") << 6
                                 << QStringLiteral("Dirk");
    // A name the server does not know still logs in, with role 9 and no first name.
    QTest::newRow("unknown user gets the default role")
        << jwt(R"({"preferred_username":"someone@example.org"})") << false << true
        << QStringLiteral("someone@example.org") << 9 << QString();
    QTest::newRow("user without a role")
        << QStringLiteral("demo.norole@example.org") << false << true
        << QStringLiteral("demo.norole@example.org") << 0 << QStringLiteral("Noah");
    // Any other non-empty token logs in as the admin entry.
    QTest::newRow("any other token")
        << QStringLiteral("opaque-token") << false << true
        << QStringLiteral("demo.admin@example.org") << 3 << QStringLiteral("Ada");
    // An empty token is refused with every field left empty.
    QTest::newRow("empty token") << QString() << false << false << QString() << 0 << QString();
    // With the refuseLogin fault the user name is still returned, but the result is false and the
    // role 0.
    QTest::newRow("refused login") << QStringLiteral("demo.nurse@example.org") << true << false
                                   << QStringLiteral("demo.nurse@example.org") << 0 << QString();
}

void TestServerSim::answersLogins()
{
    QFETCH(QString, token);
    QFETCH(bool, refuse);
    QFETCH(bool, result);
    QFETCH(QString, userName);
    QFETCH(int, role);
    QFETCH(QString, firstName);
    SimFaults faults;
    faults.refuseLogin = refuse;
    m_sims->server().setFaults(faults);
    m_connection->send(UserLoginRequest(1, false, token));
    QVERIFY(m_connection->waitFor(1));
    QCOMPARE(m_connection->header(0).CommandType, int(Protocol::USER_LOGIN_REPLY));
    const UserLoginReply reply(m_connection->record(0));
    QCOMPARE(reply.Result, result);
    QCOMPARE(reply.UserName, userName);
    QCOMPARE(reply.Role, role);
    QCOMPARE(reply.FirstName, firstName);
}

void TestServerSim::acceptsAnotherValidator()
{
    // The same kind of plain user name that otherwise logs in now fails, so the server uses the
    // replaced validator.
    m_sims->server().setAccessTokenValidator(std::make_unique<RefusingValidator>());
    m_connection->send(UserLoginRequest(1, false, QStringLiteral("demo.admin@example.org")));
    QVERIFY(m_connection->waitFor(1));
    QCOMPARE(UserLoginReply(m_connection->record(0)).Result, false);
}

void TestServerSim::listsUserSetsBySelectorAndSendsThemWhole_data()
{
    QTest::addColumn<int>("selector");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<int>("count");
    // Selector 1 lists the generator downloads (four entries). Selector 2 lists the templates
    // (three).
    QTest::newRow("generator downloads")
        << 1 << kDownload << QString::fromLatin1(SimDataFolder::ServerDownloads) << 4;
    QTest::newRow("templates") << 2 << kTemplate
                               << QString::fromLatin1(SimDataFolder::ServerTemplates) << 3;
}

void TestServerSim::listsUserSetsBySelectorAndSendsThemWhole()
{
    QFETCH(int, selector);
    QFETCH(QString, name);
    QFETCH(QString, folder);
    QFETCH(int, count);
    const FileTransfer list = ask(GetRequest(1, false, Protocol::GET_USERSET_LIST, selector));
    QCOMPARE(list.FileType, int(Protocol::LIST_USERSETS));
    QCOMPARE(list.Selector, selector);
    // Entries are separated by CRLF, with no empty trailing entry, since the count must match
    // exactly.
    const QStringList lines = QString::fromUtf8(list.Data).split(QStringLiteral("\r\n"));
    QCOMPARE(lines.size(), count);
    // Each entry is a name ending in ".xml" that contains no ':' or '/', followed by a colon and
    // fourteen digits starting with 20.
    const QRegularExpression entry(QStringLiteral("^[^:/]+\\.xml:20\\d{12}$"));
    for (const QString &line : lines)
        QVERIFY2(entry.match(line).hasMatch(), qPrintable(line));
    // Escaping the name makes its dots match literally. Exactly one entry starts with it.
    QCOMPARE(lines
                 .filter(QRegularExpression(
                     QStringLiteral("^%1:").arg(QRegularExpression::escape(name))))
                 .size(),
             1);

    // Selector 2 names the templates here: answered whole, not as a chunked download.
    const FileTransfer set = ask(GetRequest(2, false, Protocol::GET_USERSET, selector, name));
    QCOMPARE(set.FileType, int(Protocol::USERSET));
    QCOMPARE(set.Selector, selector);
    // Progress 0, and Data equal to the stored file: the whole set in one record.
    QCOMPARE(set.Progress, 0);
    QCOMPARE(set.Filename, name);
    QCOMPARE(set.Data,
             FileSystem::getFileContents(m_sims->data().folder(folder) + QLatin1Char('/') + name));
}

void TestServerSim::sendsWholeFiles_data()
{
    QTest::addColumn<int>("request");
    QTest::addColumn<int>("selector");
    QTest::addColumn<QString>("info");
    QTest::addColumn<int>("fileType");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("folder");
    QTest::newRow("catalogue") << int(Protocol::GET_INSTRUMENTCATALOG) << 0 << QString()
                               << int(Protocol::FILE_INSTRUMENTCATALOG)
                               << QStringLiteral("ostrel_copy_instruments_250701_000000_V150.ini")
                               << QString::fromLatin1(SimDataFolder::ServerCatalog);
    QTest::newRow("service centres")
        << int(Protocol::GET_SERVICECENTER) << 0 << QString() << int(Protocol::FILE_SERVICECENTER)
        << QStringLiteral("ostrel_contact_ServiceCenterList_250701_000000_V150.xml")
        << QString::fromLatin1(SimDataFolder::ServerServiceCenters);
    // The description file is named in the request's info text with selector 1 and is answered
    // whole.
    QTest::newRow("description") << int(Protocol::GET_FIRMWARE_FILE) << 1 << kDescription
                                 << int(Protocol::FILE_FIRMWAREINFO) << kDescription
                                 << QString::fromLatin1(SimDataFolder::ServerFirmware);
}

void TestServerSim::sendsWholeFiles()
{
    QFETCH(int, request);
    QFETCH(int, selector);
    QFETCH(QString, info);
    QFETCH(int, fileType);
    QFETCH(QString, name);
    QFETCH(QString, folder);
    const FileTransfer file = ask(GetRequest(1, false, request, selector, info));
    QCOMPARE(file.FileType, fileType);
    QCOMPARE(file.Filename, name);
    // The reply's selector is 0 even when the request used 1.
    QCOMPARE(file.Selector, 0);
    QVERIFY(!file.Data.isEmpty());
    QCOMPARE(file.Data,
             FileSystem::getFileContents(m_sims->data().folder(folder) + QLatin1Char('/') + name));

    // The firmware list starts with the description's entry.
    const FileTransfer list = ask(GetRequest(2, false, Protocol::GET_FIRMWARE_LIST));
    QCOMPARE(list.FileType, int(Protocol::LIST_FIRMWARE));
    QVERIFY(QString::fromUtf8(list.Data).startsWith(kDescription + QLatin1Char(':')));
}

void TestServerSim::servesTheContainerInChunks()
{
    const QString target = m_sims->folder().filePath(QStringLiteral("temp"));
    FileDownload download(&m_connection->client(), kContainer, target,
                          Protocol::FILE_DEVICESOFTWARE, Protocol::GET_FIRMWARE_FILE, 2000);
    // The same pattern as runToEnd in the generator tests: quit on finished or on the guard
    // timeout, whichever comes first, then require that the thread has ended.
    QEventLoop loop;
    connect(&download, &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    QTimer::singleShot(TestTime::guard(10000), &loop, &QEventLoop::quit);
    download.start();
    loop.exec();
    QVERIFY(download.wait(1000));
    QCOMPARE(download.exitCode(), int(FileDownload::Finished));
    const QByteArray served
        = FileSystem::getFileContents(path(SimDataFolder::ServerFirmware, kContainer));
    QCOMPARE(FileSystem::getFileContents(target + QLatin1Char('/') + kContainer), served);
    // Ceiling division. For example, with a chunk size of 1000 bytes, a 2500-byte file gives (2500
    // + 999) / 1000 = 3 records.
    const int chunks
        = (served.size() + ServerSim::DownloadChunkSize - 1) / ServerSim::DownloadChunkSize;
    // Guards that the container really spans several chunks, so the test exercises chunking.
    QVERIFY(chunks > 1);
    // The peer records one size per data record sent, so there is one entry per chunk.
    QCOMPARE(m_sims->server().peer().chunkSizes().size(), chunks);
}

void TestServerSim::storesAndAcknowledgesPuts_data()
{
    QTest::addColumn<int>("fileType");
    QTest::addColumn<QString>("directory");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("stored");
    // A user set goes to the downloads folder, whatever its directory.
    QTest::newRow("user set") << int(Protocol::USERSET) << QStringLiteral("100234")
                              << QStringLiteral("QUILO3_Neu_100234_250610_080000_V1.xml")
                              << QString::fromLatin1(SimDataFolder::ServerDownloads);
    // A log's directory becomes a subfolder of the logs folder. With no directory, the log lands
    // in the logs folder itself.
    QTest::newRow("log file") << int(Protocol::FILE_LOG) << QStringLiteral("demo.admin@example.org")
                              << QStringLiteral("UpdateLog.xml")
                              << QStringLiteral("server/logs/demo.admin@example.org");
    QTest::newRow("log file without folder")
        << int(Protocol::FILE_LOG) << QString() << QStringLiteral("session.log")
        << QString::fromLatin1(SimDataFolder::ServerLogs);
    QTest::newRow("contact message") << int(Protocol::FILE_CONTACTMESSAGE) << QString()
                                     << QStringLiteral("contact_250610_080000.eml")
                                     << QString::fromLatin1(SimDataFolder::ServerContact);
}

void TestServerSim::storesAndAcknowledgesPuts()
{
    QFETCH(int, fileType);
    QFETCH(QString, directory);
    QFETCH(QString, name);
    QFETCH(QString, stored);
    QSignalSpy storedSpy(&m_sims->server(), &SimPeer::fileStored);
    const QByteArray content("content of " + name.toUtf8());
    // Message id 7, selector 0 and progress 0 make this a single whole-file record.
    m_connection->send(FileTransfer(7, false, fileType, directory, name, 0, content, 0));
    QVERIFY(m_connection->waitFor(1));
    const FileTransfer ack = m_connection->file(0);
    // The acknowledgement echoes the id, type and name, and carries no data.
    QCOMPARE(ack.IsAck, true);
    QCOMPARE(ack.FileType, fileType);
    QCOMPARE(ack.Filename, name);
    QCOMPARE(ack.MessageId, 7);
    QVERIFY(ack.Data.isEmpty());
    const QString file = m_sims->data().folder(stored) + QLatin1Char('/') + name;
    QCOMPARE(FileSystem::getFileContents(file), content);
    // The stored file must be readable and writable by its owner only.
    QCOMPARE(TestEnvironment::modeOf(file), 0600);
    QCOMPARE(storedSpy.count(), 1);
    // The signal's second argument is the stored path.
    QCOMPARE(storedSpy.at(0).at(1).toString(), file);
}

void TestServerSim::secondContactMessageOfTheSameNameIsNumbered()
{
    // Three messages under one name: the first keeps it, and the later ones get _2 and _3 before
    // the extension.
    const QString name = QStringLiteral("QUILO3_SN-1_20250610_080000.eml");
    for (int i = 0; i < 3; ++i)
        m_connection->send(FileTransfer(i + 1, false, Protocol::FILE_CONTACTMESSAGE, QString(),
                                        name, 0, QByteArray("message ") + QByteArray::number(i),
                                        0));
    QVERIFY(m_connection->waitFor(3));
    // Every acknowledgement carries the name as sent, not the numbered one.
    for (int i = 0; i < 3; ++i)
        QCOMPARE(m_connection->file(i).Filename, name);
    const QString folder
        = m_sims->data().folder(QString::fromLatin1(SimDataFolder::ServerContact)) + '/';
    QCOMPARE(FileSystem::getFileContents(folder + name), QByteArray("message 0"));
    QCOMPARE(FileSystem::getFileContents(folder + "QUILO3_SN-1_20250610_080000_2.eml"),
             QByteArray("message 1"));
    QCOMPARE(FileSystem::getFileContents(folder + "QUILO3_SN-1_20250610_080000_3.eml"),
             QByteArray("message 2"));
}

void TestServerSim::hostileNamesAreRefused_data()
{
    QTest::addColumn<int>("fileType");
    QTest::addColumn<QString>("directory");
    QTest::addColumn<QString>("name");
    const QStringList names{QStringLiteral("../escape.xml"),
                            QStringLiteral(".."),
                            QStringLiteral("sub/escape.xml"),
                            QStringLiteral("/tmp/escape.xml"),
                            QStringLiteral("..\\escape.xml"),
                            QStringLiteral("escape") + QChar(0) + QStringLiteral(".xml"),
                            QStringLiteral(".hidden"),
                            QString()};
    for (const QString &name : names) {
        // Row names are C strings and would be cut at a NUL, so the NUL is written as a visible
        // "\0".
        const QByteArray tag = name.toUtf8().replace('\0', "\\0");
        QTest::newRow(("user set " + tag).constData())
            << int(Protocol::USERSET) << QString() << name;
        QTest::newRow(("contact " + tag).constData())
            << int(Protocol::FILE_CONTACTMESSAGE) << QString() << name;
        // An empty log directory means the logs folder itself, which is valid, so only non-empty
        // names are tried as folders.
        if (!name.isEmpty())
            QTest::newRow(("log folder " + tag).constData())
                << int(Protocol::FILE_LOG) << name << QStringLiteral("ok.log");
    }
}

void TestServerSim::hostileNamesAreRefused()
{
    QFETCH(int, fileType);
    QFETCH(QString, directory);
    QFETCH(QString, name);
    // Snapshot of every file before the hostile records are sent.
    const QStringList before = filesBelow(m_sims->folder().path());
    // An upload, a user-set download and a firmware download, all using the hostile name.
    m_connection->send(FileTransfer(1, false, fileType, directory, name, 0, QByteArray("x"), 0));
    m_connection->send(GetRequest(2, false, Protocol::GET_USERSET, 1, name));
    m_connection->send(GetRequest(3, false, Protocol::GET_FIRMWARE_FILE, 1, name));
    m_connection->send(GetRequest(4, false, Protocol::GET_ON_CONNECT));
    // The last request is answered, so the server has handled all four by then.
    QVERIFY(m_connection->waitFor(1));
    QCOMPARE(m_connection->header(0).CommandType, int(Protocol::AUTHORIZATION_MATRIX));
    // The matrix is the only reply. None of the hostile records was answered.
    QCOMPARE(m_connection->received(), 1);
    QCOMPARE(filesBelow(m_sims->folder().path()), before);
    // One refusal is logged for each of the three records that carry the name.
    QCOMPARE(m_sims->log().matching({QStringLiteral("server !! refused")}).size(), 3);
}

void TestServerSim::pushesUnsolicited()
{
    // The server sends service-centre data without being asked.
    m_sims->server().pushUnsolicited();
    QVERIFY(m_connection->waitFor(1));
    QCOMPARE(m_connection->file(0).FileType, int(Protocol::FILE_SERVICECENTER));
}

void TestServerSim::mutedRequestsGoUnanswered_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("request");
    QTest::addColumn<int>("selector");
    QTest::addColumn<bool>("answered");
    // A fault of the form "mute=T" silences request type T for every selector. "mute=T:S" silences
    // it only for selector S.
    QTest::newRow("service centres") << "mute=12" << int(Protocol::GET_SERVICECENTER) << 0 << false;
    QTest::newRow("any selector") << "mute=1" << int(Protocol::GET_USERSET_LIST) << 2 << false;
    QTest::newRow("that selector") << "mute=1:1" << int(Protocol::GET_USERSET_LIST) << 1 << false;
    QTest::newRow("another selector") << "mute=1:1" << int(Protocol::GET_USERSET_LIST) << 2 << true;
    QTest::newRow("another type") << "mute=9" << int(Protocol::GET_INSTRUMENTCATALOG) << 0 << true;
}

void TestServerSim::mutedRequestsGoUnanswered()
{
    QFETCH(QString, fault);
    QFETCH(int, request);
    QFETCH(int, selector);
    QFETCH(bool, answered);
    SimFaults faults;
    // set returns false for a spec it cannot parse.
    QVERIFY(faults.set(fault, SimFaults::Peer::Server, nullptr));
    m_sims->server().setFaults(faults);
    m_connection->send(GetRequest(1, false, request, selector));
    // Heartbeats and other requests go on: the matrix is the only answer when muted.
    m_connection->send(GetRequest(2, false, Protocol::GET_ON_CONNECT));
    // When the first request is answered, the matrix is the second reply. Otherwise it is the
    // first and only reply.
    QVERIFY(m_connection->waitFor(answered ? 2 : 1));
    QCOMPARE(m_connection->header(answered ? 1 : 0).CommandType,
             int(Protocol::AUTHORIZATION_MATRIX));
    // A further request shows that the muted one is not answered late either.
    m_connection->send(GetRequest(3, false, Protocol::GET_ON_CONNECT));
    QVERIFY(m_connection->waitFor(answered ? 3 : 2));
    QCOMPARE(m_connection->received(), answered ? 3 : 2);
    QCOMPARE(m_sims->log().matching({QStringLiteral("server !! muted")}).size(), answered ? 0 : 1);
}

void TestServerSim::unacknowledgedPutsAreStored()
{
    SimFaults faults;
    // This fault withholds the acknowledgement for one file type, while other puts are still
    // acknowledged.
    QVERIFY(faults.set(QStringLiteral("no-ack=14"), SimFaults::Peer::Server, nullptr));
    m_sims->server().setFaults(faults);
    QSignalSpy stored(&m_sims->server(), &SimPeer::fileStored);
    m_connection->send(FileTransfer(1, false, Protocol::FILE_LOG, QStringLiteral("nele"),
                                    QStringLiteral("a.xml"), 0, QByteArray("log"), 0));
    m_connection->send(FileTransfer(2, false, Protocol::USERSET, QStringLiteral("100234"),
                                    QStringLiteral("QUILO3_Neu_100234_250610_080000_V1.xml"), 0,
                                    QByteArray("set"), 0));
    // Records are handled in order, so once the user-set acknowledgement arrives, both puts have
    // been stored.
    QVERIFY(m_connection->waitFor(1));
    QCOMPARE(stored.count(), 2);
    QCOMPARE(m_connection->received(), 1);
    // The only reply is for the user set. The log put was stored without one.
    QCOMPARE(m_connection->file(0).FileType, int(Protocol::USERSET));
    // The log's directory became a subfolder of the logs folder, holding the file under its own
    // name.
    QCOMPARE(FileSystem::getFileContents(path(SimDataFolder::ServerLogs, "nele/a.xml")),
             QByteArray("log"));
}

// Expands to the test executable's main for this class.
OSTREL_TEST_MAIN(TestServerSim)
#include "tst_serversim.moc"
