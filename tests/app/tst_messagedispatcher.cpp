/*
 * Drives a MessageDispatcher bound to FakeDispatchHandlers through table-driven rows: connection
 * changes of both peers, raw records from the server and the generator, files a download delivers,
 * hostile file names and SSL errors. Each row builds fresh handlers and a fresh dispatcher and
 * feeds it events or bytes. It then compares the fake's ordered call list, and the warnings and
 * errors a LogTail has caught since it was made, with the row's expectations. Flags set on the
 * fake decide which page awaits which file and whether the generator is connected or new, and so
 * which branch the dispatcher takes. The helpers build records with message id 7 and the data
 * "data", which rows later expect to find saved.
 */
#include "FakeDispatchHandlers.h"
#include "LogTail.h"
#include "TestMain.h"

#include "app/MessageDispatcher.h"
#include "communication/GetRequest.h"
#include "communication/MessageBase.h"
#include "communication/ProtocolTypes.h"
#include "communication/Quilo3DeviceInformation.h"
#include "communication/UserLoginLogInfo.h"
#include "core/FileSystem.h"

#include <QDir>
#include <QTemporaryDir>

namespace {

// A serialized FileTransfer with message id 7 and an empty folder. The defaults make it a plain,
// non-acknowledged record with selector 0, the data "data" and progress 0.
QByteArray file(int fileType, const QString &name, bool isAck = false, int selector = 0,
                const QByteArray &data = QByteArray("data"), int progress = 0)
{
    return FileTransfer(7, isAck, fileType, QStringLiteral(""), name, selector, data, progress)
        .toByteArray();
}

// A record that is only a header, with message id 7 and no ack flag, so nothing follows the
// command type.
QByteArray header(int commandType)
{
    return MessageBase(commandType, 7, false).toByteArray();
}

QByteArray matrix()
{
    AuthorizationMatrix record;
    // 0x42 is 66, the number the matrix row expects in the fake's recorded call.
    record.Masks[3] = 0x42;
    return record.toByteArray();
}

QByteArray updateInfo(int updateTyp)
{
    // Only the update type is set, so each row differs in that field alone.
    UpdateInfoReply record;
    record.UpdateTyp = updateTyp;
    return record.toByteArray();
}

// The warnings and errors written since the tail was made, without their time stamps.
QStringList problems(const LogTail &log)
{
    QStringList result;
    // SkipEmptyParts drops the empty piece after the log's final newline.
    const QStringList lines = log.text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        // Each line starts with a 25-character time stamp, so what follows it begins with the
        // level.
        const QString entry = line.mid(25);
        // Levels are padded to five characters, so WARN carries a trailing space and ERROR does
        // not.
        if (entry.startsWith(QLatin1String("WARN ")) || entry.startsWith(QLatin1String("ERROR")))
            result << entry;
    }
    return result;
}

QString chronoTemp(const QString &name)
{
    // The path at which the rows expect a chronicle file, saved for the chronicle page under the
    // folder "tester", to be found.
    return FileSystem::getUserFolderPath(QStringLiteral("tester"),
                                         QStringLiteral("ostrel_configFiles/chrono/temp_QUILO3"))
        + QLatin1Char('/') + name;
}

// Every regular file below the test's home, relative to it.
QStringList filesBelowHome()
{
    QStringList result;
    const QDir home(QDir::homePath());
    // Hidden files and subdirectories are included, so a write anywhere below home changes the
    // snapshot.
    QDirIterator it(home.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        result << home.relativeFilePath(it.next());
    // Sorted, so two snapshots compare equal whatever order the iterator walks in.
    result.sort();
    return result;
}

} // namespace

// The dispatch tables of both peers, row by row: what a record leads to, recorded by a fake
// of every handler, or the exact warning it gives.
class TestMessageDispatcher : public QObject
{
    Q_OBJECT

private slots:
    // Each _data slot fills the rows for the slot of the same name.
    void serverConnectionState_data();
    void serverConnectionState();
    void generatorConnectionState_data();
    void generatorConnectionState();
    void serverRecords_data();
    void serverRecords();
    void generatorRecords_data();
    void generatorRecords();
    void downloadedFiles_data();
    void downloadedFiles();
    void hostileNamesWriteNothing_data();
    void hostileNamesWriteNothing();
    void sslErrorsAreReported();
};

namespace {

// What the client tells, in order: "up" and "down" a change of state (the state it then
// has), "failed" an attempt that brought no connection.
void tell(MessageDispatcher &dispatcher, FakeDispatchHandlers &handlers, const QString &event,
          bool server)
{
    // The fake's connection flag for the peer is set before the dispatcher is told, so the
    // dispatcher reads the new state from the handlers.
    bool &connected = server ? handlers.serverConnected : handlers.generatorConnected;
    if (event == QLatin1String("failed")) {
        // Only the server has failed attempts; the flag is left as it was.
        QVERIFY(server);
        dispatcher.kelvroServerAttemptFailed();
        return;
    }
    // Any event other than "up" counts as "down".
    connected = event == QLatin1String("up");
    if (server)
        dispatcher.kelvroServerConnectionChanged();
    else
        dispatcher.quilo3ServerConnectionChanged();
}

// What a server connection calls, in this order.
const QStringList kServerUp{"sendConnectRequest()", "onKelvroServerConnected()", "retrySending()"};
// What a generator connection calls, in this order.
const QStringList kGeneratorUp{"requestDeviceInformation()", "onQuilo3ServerConnected()"};
// The chronicle's request is asked first, as for the files.
const QStringList kGeneratorDown{"onQuilo3ServerDisconnected()", "setDeviceData(,,,,)",
                                 "chronoRequestLost()", "contactRequestLost()",
                                 "quilo3UserSetFailed()"};

} // namespace

void TestMessageDispatcher::serverConnectionState_data()
{
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<QStringList>("calls");

    // The first notice of any kind loads the main window. With the server not connected, an
    // offline login follows.
    const QStringList window{"loadMainWindow()", "tryOfflineLogin()"};
    // A connection that is up at the first notice loads the window with no offline login.
    const QStringList onlineWindow{"loadMainWindow()"};
    const QStringList down{"onKelvroServerDisconnected()"};
    QTest::newRow("failed first attempt: window and offline login, no disconnect")
        << QStringList{"failed"} << window;
    QTest::newRow("failed attempts while down tell nobody")
        << QStringList{"failed", "failed", "failed"} << window;
    // The flag is already false, so the notice is no change: only the window loads.
    QTest::newRow("a notice without a change at start: window and offline login only")
        << QStringList{"down"} << window;
    QTest::newRow("up at start") << QStringList{"up"} << onlineWindow + kServerUp;
    // Traced: failed loads the window and logs in offline, up connects, down disconnects, failed
    // while down calls nothing, and up connects once more.
    QTest::newRow("window loads once; a real drop and reconnect tell once each")
        << QStringList{"failed", "up", "down", "failed", "up"}
        << window + kServerUp + down + kServerUp;
    // Traced: the second up and the failed attempt while up call nothing, the first down
    // disconnects, and the second down and last failed call nothing.
    QTest::newRow("repeated notices without a change tell nothing")
        << QStringList{"up", "up", "failed", "down", "down", "failed"}
        << onlineWindow + kServerUp + down;
}

void TestMessageDispatcher::serverConnectionState()
{
    QFETCH(QStringList, events);
    QFETCH(QStringList, calls);
    FakeDispatchHandlers handlers;
    MessageDispatcher dispatcher(handlers);
    // No window is loaded before any notice, and every row has at least one notice, so the check
    // after the loop always follows a first load.
    QVERIFY(!dispatcher.isMainWindowLoaded());
    for (const QString &event : events)
        tell(dispatcher, handlers, event, true);
    QCOMPARE(handlers.calls, calls);
    QVERIFY(dispatcher.isMainWindowLoaded());
}

void TestMessageDispatcher::generatorConnectionState_data()
{
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<QStringList>("calls");
    QTest::newRow("connected") << QStringList{"up"} << kGeneratorUp;
    // The generator's flag is already false, so a first "down" changes nothing.
    QTest::newRow("a notice without a change at start tells nobody")
        << QStringList{"down"} << QStringList();
    QTest::newRow("drop: current data cleared, last received kept, waiting requests end")
        << QStringList{"up", "down"} << kGeneratorUp + kGeneratorDown;
    // Traced: up connects, the second up is no change, down drops, the second down is no change,
    // and the last up connects again.
    QTest::newRow("repeated notices without a change tell nothing")
        << QStringList{"up", "up", "down", "down", "up"}
        << kGeneratorUp + kGeneratorDown + kGeneratorUp;
}

void TestMessageDispatcher::generatorConnectionState()
{
    QFETCH(QStringList, events);
    QFETCH(QStringList, calls);
    FakeDispatchHandlers handlers;
    MessageDispatcher dispatcher(handlers);
    for (const QString &event : events)
        tell(dispatcher, handlers, event, false);
    QCOMPARE(handlers.calls, calls);
    // The generator's notices never load the main window.
    QVERIFY(!dispatcher.isMainWindowLoaded());
}

void TestMessageDispatcher::serverRecords_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QStringList>("logged");

    const QStringList none;
    // A user-set name with version V1, used by the acknowledged, received and dropped user-set
    // rows.
    const QString n = QStringLiteral("ostrel_set_x_250101_120000_V1.xml");
    // Records a server has no reason to send are dropped without a call or a warning.
    QTest::newRow("get request ignored") << header(Protocol::GET_REQUEST) << none << none;
    QTest::newRow("login request ignored") << header(Protocol::USER_LOGIN_REQUEST) << none << none;
    QTest::newRow("log info ignored")
        << UserLoginLogInfo(1, false, "u", 1).toByteArray() << none << none;
    QTest::newRow("device information ignored")
        << Quilo3DeviceInformation(1, false, "t", "s", "n", "v").toByteArray() << none << none;
    QTest::newRow("logout ignored") << header(Protocol::USER_LOGOUT_REQUEST) << none << none;
    QTest::newRow("login reply")
        << UserLoginReply(1, false, "anna", 2, "A", "B", "C", true, "I1", "I2").toByteArray()
        << QStringList{"userLoginReplyReceived(anna)"} << none;
    // The matrix goes to its handler first; the update info is asked for after it.
    QTest::newRow("matrix, then the update info is asked for")
        << matrix() << QStringList{"onAuthorizationMatrixReceived(66)", "requestUpdateInfo()"}
        << none;
    QTest::newRow("update notice") << updateInfo(1) << QStringList{"onUpdateInfoReply(1)"} << none;
    // Only update type 1 is passed on; type 2 reaches no handler and logs nothing.
    QTest::newRow("update type 2 reaches nobody") << updateInfo(2) << none << none;
    // One warning covers unknown commands, heartbeats and records too short to carry a command
    // type.
    const QStringList unknown{
        "WARN  Manager::onKelvroServerBinaryMessageReceived: Unknown command received!"};
    QTest::newRow("unknown command") << header(42) << none << unknown;
    QTest::newRow("heartbeat record") << header(Protocol::HEARTBEAT) << none << unknown;
    QTest::newRow("too short for a header") << QByteArray("\0\0\0\6", 4) << none << unknown;
    // A record cut to seven bytes reads its command type as 0 and so counts as unknown.
    QTest::newRow("under 8 bytes: command type 0") << matrix().left(7) << none << unknown;

    // A body that ends early is read with defaults for what is missing, and processed.
    const auto incomplete = [](int commandType, int messageId) {
        return QStringList{
            QStringLiteral("WARN  Manager::onKelvroServerBinaryMessageReceived: Incomplete "
                           "record, its missing fields read as defaults: ProtocolVersion=6, "
                           "CommandType=%1, MessageId=%2, IsAck=0")
                .arg(commandType)
                .arg(messageId)};
    };
    const QByteArray reply
        = UserLoginReply(1, false, "anna", 2, "A", "B", "C", true, "", "").toByteArray();
    // With its last 8 bytes cut off, the reply still reaches the login handler, along with the
    // warning.
    QTest::newRow("login reply without its institutions still logs in")
        << reply.chopped(8) << QStringList{"userLoginReplyReceived(anna)"}
        << incomplete(Protocol::USER_LOGIN_REPLY, 1);
    // Cutting the last 4 bytes removes the type, which is then read as 0; the reply's message id
    // is 0 by default.
    QTest::newRow("update notice without its type has type 0")
        << updateInfo(1).chopped(4) << QStringList{"onUpdateInfoReply(0)"}
        << incomplete(Protocol::UPDATE_INFO_REPLY, 0);
    // A bare file header gives two warnings: the incomplete record, then the invalid file type 0.
    QTest::newRow("file record of a bare header has file type 0")
        << header(Protocol::FILE_TRANSFER) << none
        << incomplete(Protocol::FILE_TRANSFER, 7)
            + QStringList{"WARN  Manager::processKelvroServerFileTransferMessage: Invalid file "
                          "type received! FileType=0"};
    // Cutting the last 4 bytes removes the progress, and the list is still passed on.
    QTest::newRow("firmware list without its progress")
        << file(Protocol::LIST_FIRMWARE, "fw").chopped(4) << QStringList{"syncListReceived(fw)"}
        << incomplete(Protocol::FILE_TRANSFER, 7);
    // A cut chunk with selector 2 and progress 50 is left to the running download, so it raises
    // neither a call nor a warning.
    QTest::newRow("cut container chunk left to the download")
        << file(Protocol::FILE_DEVICESOFTWARE, "a.esc", false, 2, "xyz", 50).chopped(6) << none
        << none;

    // The matrix alone is taken only whole; the update notice is asked for all the same.
    QTest::newRow("truncated matrix is refused")
        << matrix().left(40) << QStringList{"requestUpdateInfo()"}
        << QStringList{"ERROR AuthorizationMatrix::fromByteArray: refused a matrix of 40 bytes, "
                       "expected 116"};
    QByteArray thirteenRoles = matrix();
    // The refusal reports the value written at byte 19 as NumberOfRoles.
    thirteenRoles[19] = 13;
    thirteenRoles.append(8, '\0');
    QTest::newRow("matrix of 13 roles is refused")
        << thirteenRoles << QStringList{"requestUpdateInfo()"}
        << QStringList{"ERROR AuthorizationMatrix::fromByteArray: refused a matrix with "
                       "NumberOfRoles=13, expected 12"};
    // With nothing after the header, the matrix reads 0 roles and is refused for that.
    QTest::newRow("header-only matrix is refused")
        << header(Protocol::AUTHORIZATION_MATRIX) << QStringList{"requestUpdateInfo()"}
        << QStringList{"ERROR AuthorizationMatrix::fromByteArray: refused a matrix with "
                       "NumberOfRoles=0, expected 12"};

    QTest::newRow("user set acknowledged")
        << file(Protocol::USERSET, n, true) << QStringList{"syncFileAckReceived(1," + n + ")"}
        << none;
    // A server user set is logged as a download first, then handed to the copy module, then
    // counted by the synchronization.
    QTest::newRow("user set") << file(Protocol::USERSET, n, false, 1)
                              << QStringList{"logDownload(USERSET,KELVRO_SERVER," + n + ")",
                                             "kelvroServerUserSetReceived(" + n + ")",
                                             "syncFileReceived(" + n + ")"}
                              << none;
    // With selector 2, a list is taken as a whole file and passed on at once.
    QTest::newRow("template list with selector 2 is a whole file")
        << file(Protocol::LIST_USERSETS, "list", false, 2) << QStringList{"syncListReceived(list)"}
        << none;
    QTest::newRow("firmware list")
        << file(Protocol::LIST_FIRMWARE, "fw") << QStringList{"syncListReceived(fw)"} << none;
    QTest::newRow("firmware description")
        << file(Protocol::FILE_FIRMWAREINFO, "a.esb")
        << QStringList{"saveServerUpdateInfo(a.esb)", "syncFileReceived(a.esb)"} << none;
    QTest::newRow("service centres")
        << file(Protocol::FILE_SERVICECENTER, "sc.xml")
        << QStringList{"onServiceCenterFileReceived(sc.xml,tester,all)",
                       "syncFileReceived(FILE_SERVICECENTER)"}
        << none;
    QTest::newRow("instrument catalogue")
        << file(Protocol::FILE_INSTRUMENTCATALOG, "cat.ini")
        << QStringList{"instrumentCatalogReceived(cat.ini,tester)",
                       "syncFileReceived(FILE_INSTRUMENTCATALOG)"}
        << none;
    QTest::newRow("log file acknowledged") << file(Protocol::FILE_LOG, "l.txt", true)
                                           << QStringList{"syncFileAckReceived(14,l.txt)"} << none;
    // Only an acknowledged log file reaches a handler; one sent without the ack flag is silent.
    QTest::newRow("log file not acknowledged") << file(Protocol::FILE_LOG, "l.txt") << none << none;
    QTest::newRow("contact message acknowledged")
        << file(Protocol::FILE_CONTACTMESSAGE, "m.eml", true)
        << QStringList{"onContactMessageAckReceived(m.eml)"} << none;
    // A whole container chunk is also left to its download.
    QTest::newRow("container chunk left to the download")
        << file(Protocol::FILE_DEVICESOFTWARE, "a.esc", false, 2, "x", 50) << none << none;
    // These file types are dropped silently, while type 9 below warns.
    for (const int type : {3, 6, 7, 8, 12})
        QTest::addRow("file type %d ignored", type) << file(type, "f") << none << none;
    QTest::newRow("file type 9")
        << file(9, "f") << none
        << QStringList{"WARN  Manager::processKelvroServerFileTransferMessage: Invalid file "
                       "type received! FileType=9"};
    // A name with a path part is refused before any handler runs, with an error that names it.
    QTest::newRow("user set with a path is dropped")
        << file(Protocol::USERSET, "../x.xml") << none
        << QStringList{"ERROR Manager::processKelvroServerFileTransferMessage: Dropped a file "
                       "with the unusable name <../x.xml>"};
    // A leading dot also makes a name unusable.
    QTest::newRow("catalogue with a hidden name is dropped")
        << file(Protocol::FILE_INSTRUMENTCATALOG, ".cat") << none
        << QStringList{"ERROR Manager::processKelvroServerFileTransferMessage: Dropped a file "
                       "with the unusable name <.cat>"};
}

void TestMessageDispatcher::serverRecords()
{
    QFETCH(QByteArray, record);
    QFETCH(QStringList, calls);
    QFETCH(QStringList, logged);
    FakeDispatchHandlers handlers;
    MessageDispatcher dispatcher(handlers);
    // The tail is made before the record is fed in, so only this record's log lines are compared.
    LogTail log;
    dispatcher.kelvroServerMessage(record);
    QCOMPARE(handlers.calls, calls);
    QCOMPARE(problems(log), logged);
}

void TestMessageDispatcher::generatorRecords_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QStringList>("flags");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QStringList>("logged");

    const QStringList none;
    // The version slot after the last '_' is empty; the download tests fill it.
    const QString n = QStringLiteral("ostrel_set_x_250101_120000_.xml");
    // Every pushed user set is logged as a download before it is handed on.
    const QStringList pushed{"logDownload(USERSET,QUILO3," + n + ")"};
    // With no page waiting, a pushed set goes to the copy page.
    QTest::newRow("user set pushed by an old generator")
        << file(Protocol::USERSET, n) << none
        << pushed + QStringList{"quilo3UserSetReceived(" + n + ")"} << none;
    QTest::newRow("user set for the contact page")
        << file(Protocol::USERSET, n) << QStringList{"collects", "contactUserSet"}
        << pushed + QStringList{"contactUserSetReceived(" + n + ",tester)"} << none;
    // The contact page takes a set only while it also collects; otherwise the copy page gets it.
    QTest::newRow("contact awaits a set but does not collect")
        << file(Protocol::USERSET, n) << QStringList{"contactUserSet"}
        << pushed + QStringList{"quilo3UserSetReceived(" + n + ")"} << none;
    // A new generator delivers files by download, so a set inside its message goes to nobody.
    QTest::newRow("user set inside a message from a new generator")
        << file(Protocol::USERSET, n) << QStringList{"new"} << none << none;
    QTest::newRow("upload acknowledgement")
        << file(Protocol::USERSET, n, true) << none << none << none;
    // A chunk with selector 2 and progress 40 belongs to a transfer already running, so it is not
    // parsed again.
    QTest::newRow("chunk of a running transfer is not parsed again")
        << file(Protocol::USERSET, n, false, 2, "chunk", 40) << none << none << none;
    QTest::newRow("chronicle chunk is not saved as a pushed file")
        << file(Protocol::FILE_CHRONOFIX, "a.fix", false, 2, "chunk", 40)
        << QStringList{"chronoFix"} << none << none;

    // Traced: "a.xml" is queued as it is, "sub/b.fix" as b.fix, the blank line is skipped, the
    // drive path as c.flex.zip, and "d.flex" is queued without a trailing CRLF.
    const QByteArray list("a.xml\r\nsub/b.fix\r\n\r\nC:\\x\\c.flex.zip\r\nd.flex");
    const QStringList queued{"queueFileDownload(a.xml)", "queueFileDownload(b.fix)",
                             "queueFileDownload(c.flex.zip)", "queueFileDownload(d.flex)"};
    QTest::newRow("user-set list: last name parts queued")
        << file(Protocol::LIST_USERSETS, "l", false, 0, list) << QStringList{"new"} << queued
        << none;
    QTest::newRow("device-file list") << file(Protocol::LIST_DEVICEFILES, "l", false, 0, list)
                                      << QStringList{"new"} << queued << none;
    // A user-set list that names nothing to fetch ends the copy page's fetch; a contact
    // request waits on as before, and a device-file list ends nothing.
    const QStringList copyFetchEnds{"quilo3UserSetFailed()"};
    // An empty list queues nothing, so the copy page's fetch fails.
    QTest::newRow("empty user-set list") << file(Protocol::LIST_USERSETS, "l", false, 0, "")
                                         << QStringList{"new"} << copyFetchEnds << none;
    // Blank lines name nothing, as an empty list does.
    QTest::newRow("user-set list of blank lines")
        << file(Protocol::LIST_USERSETS, "l", false, 0, "\r\n\r\n") << QStringList{"new"}
        << copyFetchEnds << none;
    // A list whose only name is refused also fails the fetch, after logging the refusal.
    QTest::newRow("user-set list of unusable names")
        << file(Protocol::LIST_USERSETS, "l", false, 0, ".hidden") << QStringList{"new"}
        << copyFetchEnds
        << QStringList{"ERROR Manager::processQuilo3FileTransfer: Dropped a file with the "
                       "unusable name <.hidden>"};
    // The contact page is collecting and waiting for a set, so an empty list ends nothing.
    QTest::newRow("empty user-set list while the contact page waits for a set")
        << file(Protocol::LIST_USERSETS, "l", false, 0, "")
        << QStringList{"new", "collects", "contactUserSet"} << none << none;
    // A contact page that collects totals and not a set does not hold the fetch open.
    QTest::newRow("empty user-set list while the contact page collects other files")
        << file(Protocol::LIST_USERSETS, "l", false, 0, "")
        << QStringList{"new", "collects", "contactFix"} << copyFetchEnds << none;
    QTest::newRow("empty device-file list") << file(Protocol::LIST_DEVICEFILES, "l", false, 0, "")
                                            << QStringList{"new"} << none << none;
    // Traced: "x/.." is cut to "..", which is refused, ".hidden" is refused, "ok.xml" is queued,
    // and "end/" is cut to an empty name, which is refused. The errors follow the list's order.
    QTest::newRow("list with unusable names")
        << file(Protocol::LIST_DEVICEFILES, "l", false, 0, "x/..\r\n.hidden\r\nok.xml\r\nend/")
        << QStringList{"new"} << QStringList{"queueFileDownload(ok.xml)"}
        << QStringList{"ERROR Manager::processQuilo3FileTransfer: Dropped a file with the "
                       "unusable name <..>",
                       "ERROR Manager::processQuilo3FileTransfer: Dropped a file with the "
                       "unusable name <.hidden>",
                       "ERROR Manager::processQuilo3FileTransfer: Dropped a file with the "
                       "unusable name <>"};
    // The list is read with its byte count: a NUL does not end it but fails its line.
    const char nulList[] = "a\0b.xml\r\nC:drive.flex\r\nok.xml";
    // sizeof - 1 drops the literal's terminating NUL but keeps the embedded one. The log shows
    // that NUL as '?'. "C:drive.flex" has no separator to cut at, so it is refused as a whole.
    QTest::newRow("list with a NUL and a drive name")
        << file(Protocol::LIST_DEVICEFILES, "l", false, 0,
                QByteArray(nulList, int(sizeof nulList) - 1))
        << QStringList{"new"} << QStringList{"queueFileDownload(ok.xml)"}
        << QStringList{"ERROR Manager::processQuilo3FileTransfer: Dropped a file with the "
                       "unusable name <a?b.xml>",
                       "ERROR Manager::processQuilo3FileTransfer: Dropped a file with the "
                       "unusable name <C:drive.flex>"};

    // With collecting on, the contact page takes the totals even though the chronicle page awaits
    // them too.
    QTest::newRow("totals for the contact page")
        << file(Protocol::FILE_CHRONOFIX, "a.fix")
        << QStringList{"collects", "contactFix", "chronoFix"}
        << QStringList{"contactChronoFixReceived(a.fix,tester)"} << none;
    // The contact page awaits the totals but does not collect, so the chronicle page gets them,
    // saved to its temp folder and then imported.
    QTest::newRow("totals for the chronicle page are saved and imported")
        << file(Protocol::FILE_CHRONOFIX, "a.fix") << QStringList{"contactFix", "chronoFix"}
        << QStringList{"importChronoFile(" + chronoTemp("a.fix") + ")"} << none;
    QTest::newRow("totals nobody awaits")
        << file(Protocol::FILE_CHRONOFIX, "a.fix") << none << none << none;
    // A new generator sends its totals by download, so a pushed record is not used.
    QTest::newRow("totals from a new generator come by download")
        << file(Protocol::FILE_CHRONOFIX, "a.fix") << QStringList{"new", "chronoFix"} << none
        << none;
    QTest::newRow("zipped events for the contact page")
        << file(Protocol::FILE_CHRONOFLEXZIP, "e.flex.zip")
        << QStringList{"collects", "contactFlex"}
        << QStringList{"contactChronoFlexReceived(e.flex.zip,tester)"} << none;
    QTest::newRow("zipped events for the chronicle page")
        << file(Protocol::FILE_CHRONOFLEXZIP, "e.flex.zip") << QStringList{"chronoFlex"}
        << QStringList{"importChronoFile(" + chronoTemp("e.flex.zip") + ")"} << none;
    QTest::newRow("events for the contact page")
        << file(Protocol::FILE_CHRONOFLEX, "e.flex") << QStringList{"collects", "contactFlex"}
        << QStringList{"contactChronoFlexReceived(e.flex,tester)"} << none;
    // The chronicle page is given only zipped events.
    QTest::newRow("plain events are not for the chronicle page")
        << file(Protocol::FILE_CHRONOFLEX, "e.flex") << QStringList{"chronoFlex"} << none << none;
    for (const int type : {3, 10})
        QTest::addRow("file type %d ignored", type) << file(type, "f") << none << none << none;
    // A firmware description is a server file type, so the generator sending one gets its own
    // warning.
    QTest::newRow("file type 4") << file(Protocol::FILE_FIRMWAREINFO, "f") << none << none
                                 << QStringList{
                                        "WARN  Invalid file type being received from QUILO3"};

    const QStringList device{"n", "t", "s", "v", ""};
    // One device record makes three calls in this order. The fake records the fields in another
    // order than the constructor takes them, with an empty fifth field.
    QTest::newRow("device information")
        << Quilo3DeviceInformation(1, false, "t", "s", "n", "v").toByteArray() << none
        << QStringList{"setDeviceData(n,t,s,v,)", "setLastReceivedDeviceData(n,t,s,v,)",
                       "onQuilo3DeviceInformation(n,t,s,v,)"}
        << none;
    // With the last 6 bytes cut off the software version reads as empty, and all three calls still
    // happen.
    QTest::newRow("device information without its software version")
        << Quilo3DeviceInformation(1, false, "t", "s", "n", "v").toByteArray().chopped(6) << none
        << QStringList{"setDeviceData(n,t,s,,)", "setLastReceivedDeviceData(n,t,s,,)",
                       "onQuilo3DeviceInformation(n,t,s,,)"}
        << QStringList{"WARN  Manager::onQuilo3ServerBinaryMessageReceived: Incomplete record, "
                       "its missing fields read as defaults: ProtocolVersion=6, CommandType=9, "
                       "MessageId=1, IsAck=0"};
    QTest::newRow("device list without its progress")
        << file(Protocol::LIST_DEVICEFILES, "l", false, 0, "a.xml").chopped(4) << QStringList{"new"}
        << QStringList{"queueFileDownload(a.xml)"}
        << QStringList{"WARN  Manager::onQuilo3ServerBinaryMessageReceived: Incomplete record, "
                       "its missing fields read as defaults: ProtocolVersion=6, CommandType=2, "
                       "MessageId=7, IsAck=0"};
    QTest::newRow("cut chunk of a running download is left to it")
        << file(Protocol::USERSET, n, false, 2, "chunk", 40).chopped(7) << QStringList{"new"}
        << none << none;
    // Seven bytes give command type 0, which the generator path reports with its own warning
    // rather than as an unknown command.
    QTest::newRow("message under 8 bytes from the generator")
        << QByteArray("\0\0\0\6\0\0\0", 7) << none << none
        << QStringList{"WARN  Manager::onQuilo3ServerBinaryMessageReceived: Invalid CommandType "
                       "received from QUILO3! message.CommandType=0"};
    // Commands the generator may not send are reported with their command type.
    QTest::newRow("get request from the generator")
        << GetRequest(1, false, 7).toByteArray() << none << none
        << QStringList{"WARN  Manager::onQuilo3ServerBinaryMessageReceived: Invalid CommandType "
                       "received from QUILO3! message.CommandType=1"};
    QTest::newRow("authorization matrix from the generator")
        << matrix() << none << none
        << QStringList{"WARN  Manager::onQuilo3ServerBinaryMessageReceived: Invalid CommandType "
                       "received from QUILO3! message.CommandType=8"};
}

void TestMessageDispatcher::generatorRecords()
{
    QFETCH(QByteArray, record);
    QFETCH(QStringList, flags);
    QFETCH(QStringList, calls);
    QFETCH(QStringList, logged);
    FakeDispatchHandlers handlers;
    // Flags are set before the dispatcher is built and before the record is fed in.
    handlers.setFlags(flags);
    MessageDispatcher dispatcher(handlers);
    LogTail log;
    dispatcher.quilo3ServerMessage(record);
    QCOMPARE(handlers.calls, calls);
    QCOMPARE(problems(log), logged);
    // What the chronicle page imports is on disk with the record's bytes.
    for (const QString &call : calls) {
        // mid(17) strips "importChronoFile(" and chopped(1) strips the ')', leaving the path. That
        // file holds "data", the helper's default.
        if (call.startsWith(QLatin1String("importChronoFile(")))
            QCOMPARE(FileSystem::getFileContents(call.mid(17).chopped(1)), QByteArray("data"));
    }
}

void TestMessageDispatcher::downloadedFiles_data()
{
    QTest::addColumn<int>("fileType");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("flags");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QStringList>("calls"); // "<dir>" stands for the download folder
    QTest::addColumn<QString>("fileAfter");
    QTest::addColumn<QString>("refused"); // the name refused with an error line, if any

    // The delivered name has an empty version slot, so a connected generator's version is written
    // into it: with version 2.1 it becomes V2.1.
    const QString n = QStringLiteral("ostrel_set_x_250101_120000_.xml");
    const QString v = QStringLiteral("ostrel_set_x_250101_120000_V2.1.xml");
    // The name to expect when the generator is no longer connected: the slot reads V-.
    const QString gone = QStringLiteral("ostrel_set_x_250101_120000_V-.xml");
    QTest::newRow("user set gets the generator's version")
        << 1 << n << QStringList{"connected"} << "2.1"
        << QStringList{"logDownload(USERSET,QUILO3," + v + ")", "quilo3UserSetReceived(" + v + ")"}
        << v << QString();
    QTest::newRow("generator gone before the file arrived")
        << 1 << n << QStringList() << "2.1"
        << QStringList{"logDownload(USERSET,QUILO3," + gone + ")",
                       "quilo3UserSetReceived(" + gone + ")"}
        << gone << QString();
    // A set for the contact page is handed over with the folder the fake reports as the manager's.
    QTest::newRow("user set for the contact page gets the manager's folder")
        << 1 << n << QStringList{"connected", "collects", "contactUserSet"} << "2.1"
        << QStringList{"logDownload(USERSET,QUILO3," + v + ")",
                       "contactUserSetReceived(" + v + ",managerfolder)"}
        << v << QString();
    // When both pages await the totals, only the chronicle page gets them, imported straight from
    // the download folder.
    QTest::newRow("totals: the chronicle page first")
        << 6 << "a.fix" << QStringList{"chronoFix", "contactFix"} << ""
        << QStringList{"importChronoFile(<dir>/a.fix)"} << "a.fix" << QString();
    QTest::newRow("totals for the contact page, collecting or not")
        << 6 << "a.fix" << QStringList{"contactFix"} << ""
        << QStringList{"contactChronoFixReceived(a.fix,managerfolder)"} << "a.fix" << QString();
    QTest::newRow("zipped events for the chronicle page")
        << 7 << "e.flex.zip" << QStringList{"chronoFlex"} << ""
        << QStringList{"importChronoFile(<dir>/e.flex.zip)"} << "e.flex.zip" << QString();
    QTest::newRow("zipped events for the contact page")
        << 7 << "e.flex.zip" << QStringList{"contactFlex"} << ""
        << QStringList{"contactChronoFlexReceived(e.flex.zip,managerfolder)"} << "e.flex.zip"
        << QString();
    // Plain event files are left in place and passed to nobody.
    QTest::newRow("plain events are not passed on")
        << 8 << "e.flex" << QStringList{"chronoFlex", "contactFlex"} << "" << QStringList()
        << "e.flex" << QString();
    // A version that would put a path into the new name is refused. The file keeps its original
    // name and no handler is called.
    QTest::newRow("generator version with a path")
        << 1 << n << QStringList{"connected"} << "1/../../x" << QStringList() << n
        << "ostrel_set_x_250101_120000_V1/../../x.xml";
    QTest::newRow("nobody awaits the totals")
        << 6 << "a.fix" << QStringList() << "" << QStringList() << "a.fix" << QString();
}

void TestMessageDispatcher::downloadedFiles()
{
    QFETCH(int, fileType);
    QFETCH(QString, name);
    QFETCH(QStringList, flags);
    QFETCH(QString, version);
    QFETCH(QStringList, calls);
    QFETCH(QString, fileAfter);
    QFETCH(QString, refused);

    // The temporary folder and what is left in it are removed when it goes out of scope.
    QTemporaryDir folder;
    QVERIFY(FileSystem::saveByteArrayToFile(folder.filePath(name), "file bytes"));
    FakeDispatchHandlers handlers;
    handlers.setFlags(flags);
    // Downloads come from generators of protocol version 5 or more.
    handlers.newGenerator = true;
    // The version the rename reads is the fake's device software version.
    handlers.device.softwareVersion = version;
    MessageDispatcher dispatcher(handlers);
    LogTail log;
    // The delivered record carries the folder and name but no data, so any data a handler gets
    // must have been read from the file.
    const FileTransfer delivered(0, false, fileType, folder.path(), name, 0, QByteArray(""), 0);
    // Both slots see every downloaded file, the file dispatch first; it does nothing for
    // what a download delivers.
    dispatcher.quilo3FileTransfer(delivered);
    QVERIFY(handlers.calls.isEmpty());
    dispatcher.quilo3FileReceived(delivered);

    // The placeholder in the expected calls is replaced with this row's folder path.
    calls.replaceInStrings(QStringLiteral("<dir>"), folder.path());
    QCOMPARE(handlers.calls, calls);
    // Exactly one file remains, under the expected name: a renamed file is moved, not copied.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{fileAfter});
    // When a handler received the file, the record it got holds the bytes read from disk.
    if (calls.join(QString()).contains(QLatin1String("Received(")))
        QCOMPARE(handlers.lastRecord.Data, QByteArray("file bytes"));
    // A file received is ordinary; only a refused name is an error.
    QStringList logged;
    if (!refused.isEmpty())
        logged << "ERROR Manager::onFileReceived: Dropped a file with the unusable name <" + refused
                + ">";
    QCOMPARE(problems(log), logged);
}

void TestMessageDispatcher::hostileNamesWriteNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("slash") << "../../escape.fix";
    QTest::newRow("backslash") << "..\\escape.fix";
    QTest::newRow("dot dot") << "..";
    QTest::newRow("leading dot") << ".escape.fix";
    QTest::newRow("empty") << "";
    // A NUL inside the name, which would end it for any API that stops at the first NUL.
    QTest::newRow("NUL") << QStringLiteral("a.fix") + QChar(0) + QStringLiteral("b");
    QTest::newRow("absolute") << "/tmp/escape.fix";
}

void TestMessageDispatcher::hostileNamesWriteNothing()
{
    QFETCH(QString, name);
    LogTail log;
    // The snapshot is taken before any message, so any file written below home shows up in the
    // comparison at the end.
    const QStringList before = filesBelowHome();
    FakeDispatchHandlers handlers;
    // Every flag that leads to a write is set, so each path that saves a file is taken.
    handlers.setFlags({"chronoFix", "chronoFlex", "connected"});
    MessageDispatcher dispatcher(handlers);

    // Pushed by an old generator, listed by a new one, sent by the server.
    dispatcher.quilo3ServerMessage(file(Protocol::FILE_CHRONOFIX, name));
    dispatcher.quilo3ServerMessage(file(Protocol::FILE_CHRONOFLEXZIP, name));
    dispatcher.quilo3ServerMessage(file(Protocol::USERSET, name));
    dispatcher.quilo3ServerMessage(file(Protocol::LIST_USERSETS, "l", false, 0, name.toUtf8()));
    dispatcher.kelvroServerMessage(file(Protocol::USERSET, name));
    dispatcher.kelvroServerMessage(file(Protocol::FILE_INSTRUMENTCATALOG, name));
    // A downloaded file of that name is neither renamed nor passed on.
    QTemporaryDir folder;
    dispatcher.quilo3FileReceived(
        FileTransfer(0, false, Protocol::USERSET, folder.path(), name, 0, QByteArray(""), 0));

    // A list entry is reduced to its last part; only a bare one may be queued. A user-set
    // list that queues nothing ends the copy page's fetch.
    for (const QString &call : qAsConst(handlers.calls)) {
        if (call == QLatin1String("quilo3UserSetFailed()"))
            continue;
        QVERIFY2(call.startsWith(QLatin1String("queueFileDownload(")), qPrintable(call));
        // mid(18) strips "queueFileDownload(" and chopped(1) the ')', leaving the queued name to
        // check.
        QVERIFY(FileSystem::isBareFileName(call.mid(18).chopped(1)));
    }
    // No path wrote anything below home, and the download folder stays empty.
    QCOMPARE(filesBelowHome(), before);
    QVERIFY(QDir(folder.path()).entryList(QDir::Files).isEmpty());
    // Only a lower bound is checked for the record paths, while the download path must refuse
    // exactly once.
    QVERIFY(log.count(QStringLiteral("ERROR Manager::")) >= 6);
    QCOMPARE(log.count(QStringLiteral("ERROR Manager::onFileReceived: Dropped")), 1);
}

void TestMessageDispatcher::sslErrorsAreReported()
{
    FakeDispatchHandlers handlers;
    MessageDispatcher dispatcher(handlers);
    const QList<QSslError> errors{QSslError(QSslError::SelfSignedCertificate),
                                  QSslError(QSslError::HostNameMismatch)};
    LogTail log;
    dispatcher.quilo3ServerSslErrors(errors);
    // Only the host name mismatch is passed to the server's handler.
    dispatcher.kelvroServerSslErrors(errors.mid(1));

    const QString selfSigned = errors[0].errorString();
    const QString mismatch = errors[1].errorString();
    // Each error goes to the handler on its own, in order: both from the generator, then the one
    // from the server.
    QCOMPARE(handlers.calls,
             (QStringList{"logError(" + selfSigned + ")", "logError(" + mismatch + ")",
                          "logError(" + mismatch + ")"}));
    // The generator's path writes a bare ERROR header line and then one line per error. The
    // server's path writes per-error lines only, as its header is at TRACE level.
    QCOMPARE(problems(log),
             (QStringList{"ERROR Manager::onQuilo3ServerSslErrors",
                          "ERROR Manager::onQuilo3ServerSslErrors: =" + selfSigned,
                          "ERROR Manager::onQuilo3ServerSslErrors: =" + mismatch,
                          "ERROR Manager::onKelvroServerSslErrors: =" + mismatch}));
    // The newline in the pattern means only the bare header line matches, not the per-error lines
    // that start the same way.
    QCOMPARE(log.count(QStringLiteral("TRACE Manager::onKelvroServerSslErrors\n")), 1);
}

OSTREL_TEST_MAIN(TestMessageDispatcher)
#include "tst_messagedispatcher.moc"
