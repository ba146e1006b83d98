/*
 * Checks how the protocol records turn into bytes and back. Records are written and compared with
 * fixed hex bytes, read back to the same bytes, and given cut, oversized or malformed input. The
 * file-transfer chunk readers and in-place writers must agree with a plain data-stream read.
 * Update links are normalised when read, and records have text forms. The authorization matrix is
 * loaded from its resource, refused on a bad role count and saved to disk. Several tests rely on
 * the app folder and logger set up in initTestCase, notably the log-file check and the matrix
 * save.
 */
#include "TestMain.h"

#include "communication/AuthorizationMatrix.h"
#include "communication/FileTransfer.h"
#include "communication/GetRequest.h"
#include "communication/MessageBase.h"
#include "communication/ProtocolTypes.h"
#include "communication/Quilo3DeviceInformation.h"
#include "communication/UpdateInfoReply.h"
#include "communication/UserLoginLogInfo.h"
#include "communication/UserLoginReply.h"
#include "communication/UserLoginRequest.h"
#include "communication/UserLogoutRequest.h"
#include "core/FileSystem.h"
#include "core/Logger.h"

#include <QDataStream>
#include <QFile>

#include <algorithm>
#include <memory>

namespace {

QByteArray hex(const char *text)
{
    // Spaces are removed before decoding, so literals can be grouped by field for reading without
    // changing the bytes.
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// Gives an empty record of the concrete type for a command, with zero, false or null constructor
// values, so a test can check that fromByteArray alone fills every field. Any unlisted command,
// including the 0 used by the MessageBase row, gets a plain MessageBase.
std::unique_ptr<MessageBase> recordFor(int commandType)
{
    switch (commandType) {
    case Protocol::GET_REQUEST:
        return std::make_unique<GetRequest>(0, false, 0);
    case Protocol::FILE_TRANSFER:
        return std::make_unique<FileTransfer>();
    case Protocol::USER_LOGIN_REQUEST:
        return std::make_unique<UserLoginRequest>(0, false, QString());
    case Protocol::USER_LOGIN_REPLY:
        return std::make_unique<UserLoginReply>();
    case Protocol::USER_LOGIN_LOG_INFO:
        return std::make_unique<UserLoginLogInfo>(0, false, QString(), 0);
    case Protocol::AUTHORIZATION_MATRIX:
        return std::make_unique<AuthorizationMatrix>();
    case Protocol::DEVICE_INFORMATION:
        return std::make_unique<Quilo3DeviceInformation>(0, false, QString(), QString(), QString(),
                                                         QString());
    case Protocol::USER_LOGOUT_REQUEST:
        return std::make_unique<UserLogoutRequest>(0, false);
    case Protocol::UPDATE_INFO_REPLY:
        return std::make_unique<UpdateInfoReply>();
    default:
        return std::make_unique<MessageBase>();
    }
}

// Byte image of the default authorization matrix. defaultMatrixResource checks that the bundled
// resource is exactly these bytes, and other tests use it as known-good matrix input.
QByteArray defaultMatrixBytes()
{
    return hex("00000004 00000008 00000000 00000000 0000000c"
               "0000000000000000 01010707071F0100 01010707071F0100 01010707071F0100"
               "01000700071F0100 00010003001D0100 00010003071D0100 00010703001F0100"
               "00010703071F0100 00010003001D0100 00010003071D0100 0000000300000100");
}

UpdateInfoReply sampleUpdateInfo()
{
    UpdateInfoReply reply;
    reply.MessageId = 4;
    reply.LeadingText = QStringLiteral("lead");
    reply.HeadlineDE = QStringLiteral("Neue Version");
    reply.TextDE = QStringLiteral("Bitte aktualisieren: äöü");
    reply.LinkiOSDE = QStringLiteral("http://ios.example/de");
    reply.LinkTextiOSDE = QStringLiteral("App");
    reply.LinkWindowsDE = QStringLiteral("https://win.example/de");
    reply.LinkTextWindowsDE = QString();
    reply.HeadlineEN = QStringLiteral("New version");
    reply.TextEN = QStringLiteral("Please update");
    reply.LinkiOSEN = QStringLiteral("http://ios.example/en");
    reply.LinkTextiOSEN = QStringLiteral("App");
    reply.LinkWindowsEN = QStringLiteral("https://win.example/en");
    reply.LinkTextWindowsEN = QStringLiteral("");
    reply.UpdateTyp = 1;
    return reply;
}

} // namespace

class TestProtocolRecords : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void goldenBytes_data();
    void goldenBytes();
    void roundTrip_data();
    void roundTrip();
    void truncatedRecordsAreReportedAndFilledWithZeros();
    void hostileLengthsAreRefusedWithoutAllocating_data();
    void hostileLengthsAreRefusedWithoutAllocating();
    void headerRules();
    void chunkReadsAndWritesWithoutCopies_data();
    void chunkFilledInPlace_data();
    void chunkFilledInPlace();
    void chunkReadsAndWritesWithoutCopies();
    void updateInfoLinks_data();
    void updateInfoLinks();
    void textForms_data();
    void textForms();
    void accessTokenNeverShown();
    void defaultMatrixResource();
    void matrixWithWrongCountIsRefused_data();
    void matrixWithWrongCountIsRefused();
    void matrixFileRoundTrip();
};

// Later tests need both: the app folder for the matrix save, and the logger for the log-file check
// in matrixWithWrongCountIsRefused.
void TestProtocolRecords::initTestCase()
{
    QVERIFY(FileSystem::createDirectory(FileSystem::getAppFolderPath()));
    Logger::initialize(QStringLiteral("test"));
}

void TestProtocolRecords::goldenBytes_data()
{
    QTest::addColumn<QByteArray>("actual");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("GetRequest (5, false, 9)")
        << GetRequest(5, false, 9).toByteArray()
        << hex("00000006 00000001 00000005 00000000 00000009 00000000 00000000");
    QTest::newRow("heartbeat") << MessageBase(Protocol::HEARTBEAT, 0, false).toByteArray()
                               << hex("00000006 0000000b 00000000 00000000");
    QTest::newRow("default matrix")
        << AuthorizationMatrix(defaultMatrixBytes()).toByteArray() << defaultMatrixBytes();
    // Null and empty texts and bytes stay apart on the wire.
    QTest::newRow("FileTransfer null/empty")
        << FileTransfer(1, true, 3, QString(), QStringLiteral("a"), 2, QByteArray(), -2)
               .toByteArray()
        << hex("00000006 00000002 00000001 00000001 00000003 ffffffff 00000002 0061 "
               "00000002 ffffffff fffffffe");
    QTest::newRow("FileTransfer data")
        << FileTransfer(7, false, 1, QStringLiteral(""), QStringLiteral("é"), 0,
                        QByteArray("\x01\x02", 2), 100)
               .toByteArray()
        << hex("00000006 00000002 00000007 00000000 00000001 00000000 00000002 00e9 "
               "00000000 00000002 0102 00000064");
    QTest::newRow("UserLoginLogInfo")
        << UserLoginLogInfo(2, false, QStringLiteral("A"), 9).toByteArray()
        << hex("00000006 00000007 00000002 00000000 "
               "00000002 0041 00000009");
    QTest::newRow("UserLogoutRequest")
        << UserLogoutRequest(3, false).toByteArray() << hex("00000006 0000000a 00000003 00000000");
}

// Comparing hex forms with spaces makes a failure show which byte group differs, not just that the
// arrays differ.
void TestProtocolRecords::goldenBytes()
{
    QFETCH(QByteArray, actual);
    QFETCH(QByteArray, expected);
    QCOMPARE(actual.toHex(' '), expected.toHex(' '));
}

void TestProtocolRecords::roundTrip_data()
{
    QTest::addColumn<int>("commandType");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("MessageBase") << 0 << MessageBase(Protocol::HEARTBEAT, 0, true).toByteArray();
    QTest::newRow("GetRequest")
        << int(Protocol::GET_REQUEST)
        << GetRequest(-1, false, 10, 2, QStringLiteral("x.esc")).toByteArray();
    QTest::newRow("GetRequest null info")
        << int(Protocol::GET_REQUEST) << GetRequest(1, false, 1, 0, QString()).toByteArray();
    QTest::newRow("FileTransfer") << int(Protocol::FILE_TRANSFER)
                                  << FileTransfer(9, true, 8, QStringLiteral("dir/sub"),
                                                  QStringLiteral("f.flex"), 2,
                                                  QByteArray(3000, 'x'), 42)
                                         .toByteArray();
    QTest::newRow("FileTransfer null")
        << int(Protocol::FILE_TRANSFER)
        << FileTransfer(0, false, 0, QString(), QString(), 0, QByteArray(), 0).toByteArray();
    QTest::newRow("UserLoginRequest")
        << int(Protocol::USER_LOGIN_REQUEST)
        << UserLoginRequest(3, false, QStringLiteral("token")).toByteArray();
    QTest::newRow("UserLoginReply")
        << int(Protocol::USER_LOGIN_REPLY)
        << UserLoginReply(4, false, QStringLiteral("user"), 10, QStringLiteral("Ä"), QString(),
                          QStringLiteral("C"), true, QStringLiteral("I1"), QStringLiteral(""))
               .toByteArray();
    QTest::newRow("UserLoginLogInfo")
        << int(Protocol::USER_LOGIN_LOG_INFO)
        << UserLoginLogInfo(5, false, QStringLiteral("u"), 11).toByteArray();
    AuthorizationMatrix matrix;
    matrix.allowAll();
    matrix.Masks[0] = 0;
    QTest::newRow("AuthorizationMatrix")
        << int(Protocol::AUTHORIZATION_MATRIX) << matrix.toByteArray();
    QTest::newRow("Quilo3DeviceInformation")
        << int(Protocol::DEVICE_INFORMATION)
        << Quilo3DeviceInformation(6, false, QStringLiteral("Q3"), QStringLiteral("SN1"),
                                   QStringLiteral("Gen"), QStringLiteral("1.5.0"))
               .toByteArray();
    QTest::newRow("UserLogoutRequest")
        << int(Protocol::USER_LOGOUT_REQUEST) << UserLogoutRequest(7, false).toByteArray();
    QTest::newRow("UpdateInfoReply")
        << int(Protocol::UPDATE_INFO_REPLY) << sampleUpdateInfo().toByteArray();
}

// The record is read into a fresh object of the right type and written again, so any field that is
// dropped, reordered or turned from null to empty changes the bytes. The command type is skipped
// for row 0: those bytes carry HEARTBEAT, which would not equal 0.
void TestProtocolRecords::roundTrip()
{
    QFETCH(int, commandType);
    QFETCH(QByteArray, bytes);
    const std::unique_ptr<MessageBase> record = recordFor(commandType);
    QVERIFY(record->fromByteArray(bytes));
    QCOMPARE(record->toByteArray().toHex(' '), bytes.toHex(' '));
    if (commandType != 0)
        QCOMPARE(record->CommandType, commandType);
}

// Every proper prefix of each record, from 0 bytes up to one byte short, must make fromByteArray
// return false. The second half shows that a refused read still leaves a usable record.
void TestProtocolRecords::truncatedRecordsAreReportedAndFilledWithZeros()
{
    const QList<QPair<int, QByteArray>> records{
        {int(Protocol::GET_REQUEST), GetRequest(5, false, 9, 2, QStringLiteral("n")).toByteArray()},
        {int(Protocol::FILE_TRANSFER),
         FileTransfer(1, false, 1, QStringLiteral("d"), QStringLiteral("f"), 2, "abc", 7)
             .toByteArray()},
        {int(Protocol::USER_LOGIN_REPLY),
         UserLoginReply(1, false, QStringLiteral("u"), 2, QStringLiteral("f"), QStringLiteral("l"),
                        QStringLiteral("c"), true, QStringLiteral("1"), QStringLiteral("2"))
             .toByteArray()},
        {int(Protocol::UPDATE_INFO_REPLY), sampleUpdateInfo().toByteArray()},
    };
    for (const auto &entry : records) {
        for (int length = 0; length < entry.second.size(); ++length) {
            const std::unique_ptr<MessageBase> record = recordFor(entry.first);
            QVERIFY2(!record->fromByteArray(entry.second.left(length)),
                     qPrintable(QStringLiteral("type %1, %2 bytes").arg(entry.first).arg(length)));
        }
    }
    // Missing fields read as zero, false or empty, and the record is still usable.
    const QByteArray full = sampleUpdateInfo().toByteArray();
    // Cutting the last 4 bytes removes only the trailing UpdateTyp. It reads as 0 instead of the 1
    // set in sampleUpdateInfo, while earlier fields such as HeadlineEN keep their values.
    const UpdateInfoReply cut(full.left(full.size() - 4));
    QCOMPARE(cut.UpdateTyp, 0);
    QCOMPARE(cut.HeadlineEN, QStringLiteral("New version"));
    // A bare header of the file-transfer type is accepted by the constructor: the header's
    // MessageId is kept and every body field comes out zero or empty.
    const FileTransfer headerOnly(MessageBase(Protocol::FILE_TRANSFER, 3, false).toByteArray());
    QCOMPARE(headerOnly.MessageId, 3);
    QCOMPARE(headerOnly.FileType, 0);
    QVERIFY(headerOnly.Filename.isEmpty());
    QVERIFY(headerOnly.Data.isEmpty());
}

// Each row is a file-transfer header followed by a length field that cannot be met by the bytes
// left. The last row gets its length only after three earlier fields.
void TestProtocolRecords::hostileLengthsAreRefusedWithoutAllocating_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray header = hex("00000006 00000002 00000001 00000000 00000001");
    QTest::newRow("text of 4 GiB - 16") << header + hex("fffffff0 0041");
    QTest::newRow("odd text length") << header + hex("00000003 004100");
    QTest::newRow("bytes of 2 GiB") << header + hex("00000000 00000000 00000002 7ffffff0 01");
}

void TestProtocolRecords::hostileLengthsAreRefusedWithoutAllocating()
{
    QFETCH(QByteArray, bytes);
    FileTransfer record;
    QVERIFY(!record.fromByteArray(bytes));
    // Bounding the sizes shows the reader did not reserve or fill buffers of the claimed length
    // before finding the input short.
    QVERIFY(record.Data.size() < 1024);
    QVERIFY(record.Directory.size() < 1024);
}

void TestProtocolRecords::headerRules()
{
    // An IsAck of 2 reads as true and is written back as 1.
    const MessageBase ack(hex("00000005 0000000b 00000009 00000002"));
    QVERIFY(ack.IsAck);
    QCOMPARE(ack.ProtocolVersion, 5);
    // The header is rewritten in canonical form. The protocol version read from the input (5, not
    // the current one) is kept, and only the flag changes.
    QCOMPARE(ack.toByteArray(), hex("00000005 0000000b 00000009 00000001"));
    // Fewer than 8 bytes: no command type.
    QCOMPARE(MessageBase(hex("00000006 0000")).CommandType, 0);
    // Null and empty data both read as empty.
    QVERIFY(FileTransfer(FileTransfer(0, false, 1, "", "", 0, QByteArray(), 0).toByteArray())
                .Data.isEmpty());
    QVERIFY(FileTransfer(FileTransfer(0, false, 1, "", "", 0, QByteArray(""), 0).toByteArray())
                .Data.isEmpty());
}

// Rows feed chunkReadsAndWritesWithoutCopies: every prefix of a 300-byte chunk, null and empty
// data, a data length beyond the message end, and an odd text length.
void TestProtocolRecords::chunkReadsAndWritesWithoutCopies_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const FileTransfer chunk(4, false, 3, QStringLiteral("d"), QStringLiteral("f.esc"), 2,
                             QByteArray(300, 'z'), 60);
    const QByteArray whole = chunk.toByteArray();
    // Every cut of a chunk record, the header's own cuts included.
    for (int length = 0; length <= whole.size(); ++length)
        QTest::addRow("chunk cut to %d bytes", length) << whole.left(length);
    QTest::newRow("null data")
        << FileTransfer(1, true, 3, QString(), QString(), 2, QByteArray(), 7).toByteArray();
    QTest::newRow("empty data")
        << FileTransfer(1, true, 3, "", "", 2, QByteArray(""), 7).toByteArray();
    const QByteArray head = hex("00000006 00000002 00000001 00000000 00000001");
    QTest::newRow("data longer than the message") << head
            + hex("00000000 00000000 00000002 "
                  "00000010 0102030405");
    QTest::newRow("odd text length") << head + hex("00000003 004100 00000002 00000001 41");
}

void TestProtocolRecords::chunkReadsAndWritesWithoutCopies()
{
    // Both readers agree with a plain data-stream read of the fields (values, null or empty
    // data, completeness); the sharing one refers into the message instead of copying, and
    // writing from a separate buffer gives the same bytes.
    QFETCH(QByteArray, bytes);
    // Reference decode: the fields in wire order, read with the same Qt_5_2 stream version. A
    // status of Ok after the last field is what counts as a complete record.
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_5_2);
    qint32 version = 0, command = 0, id = 0, ack = 0, type = 0, selector = 0, progress = 0;
    QString directory, name;
    QByteArray data;
    in >> version >> command >> id >> ack >> type >> directory >> name >> selector >> data
        >> progress;
    const bool complete = in.status() == QDataStream::Ok;

    FileTransfer copied;
    FileTransfer shared;
    // Both readers must report completeness exactly as the reference does, including on cut and
    // malformed rows.
    QCOMPARE(copied.fromByteArray(bytes), complete);
    QCOMPARE(shared.readSharingData(bytes), complete);
    for (const FileTransfer *record : {&copied, &shared}) {
        QCOMPARE(record->ProtocolVersion, version);
        QCOMPARE(record->CommandType, command);
        QCOMPARE(record->MessageId, id);
        QCOMPARE(record->IsAck, ack != 0);
        QCOMPARE(record->FileType, type);
        QCOMPARE(record->Directory, directory);
        QCOMPARE(record->Directory.isNull(), directory.isNull());
        QCOMPARE(record->Filename, name);
        QCOMPARE(record->Selector, selector);
        QCOMPARE(record->Data, data);
        QCOMPARE(record->Data.isNull(), data.isNull());
        QCOMPARE(record->Progress, progress);
    }
    // For non-empty data, the sharing reader's Data must point inside the message buffer, strictly
    // after its start because a header comes first. The copying reader's Data must lie wholly
    // outside it.
    if (!data.isEmpty()) {
        QVERIFY(shared.Data.constData() > bytes.constData());
        QVERIFY(shared.Data.constData() < bytes.constData() + bytes.size());
        QVERIFY(copied.Data.constData() < bytes.constData()
                || copied.Data.constData() >= bytes.constData() + bytes.size());
    }
    // The write from a raw pointer and length must match the normal write. nullptr with -1 stands
    // for null data, so null and empty data stay apart.
    QCOMPARE(shared.toByteArray(), copied.toByteArray());
    QCOMPARE(copied.toByteArray(data.isNull() ? nullptr : data.constData(),
                                data.isNull() ? -1 : data.size()),
             copied.toByteArray());
}

// Rows give the room reserved for data and the bytes actually used. "room cut short" reserves 3072
// but uses 1476, so 1596 reserved bytes must go. A null directory is also covered.
void TestProtocolRecords::chunkFilledInPlace_data()
{
    QTest::addColumn<int>("room");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("directory");
    QTest::newRow("room filled") << 1024 << 1024 << QStringLiteral("");
    QTest::newRow("room cut short") << 3072 << 1476 << QStringLiteral("dir");
    QTest::newRow("room cut to nothing") << 100 << 0 << QString();
    QTest::newRow("no room") << 0 << 0 << QStringLiteral("");
}

void TestProtocolRecords::chunkFilledInPlace()
{
    // A record filled in place is byte for byte the record written with the same data.
    QFETCH(int, room);
    QFETCH(int, size);
    QFETCH(QString, directory);
    const FileTransfer head(1, true, 3, directory, QStringLiteral("fw.esc"), 2, QByteArray(), 0);
    int offset = 0;
    // The room is reserved after the header and file fields, with 4 more bytes after it, so the
    // size is offset + room + 4.
    QByteArray bytes = head.toByteArrayWithRoom(room, &offset);
    QCOMPARE(bytes.size(), offset + room + 4);
    QByteArray data(room, Qt::Uninitialized);
    for (int index = 0; index < room; ++index)
        data[index] = char(index * 7);
    std::copy(data.cbegin(), data.cend(), bytes.begin() + offset);
    // The header fields are changed after the buffer was written, so fillRoom must rewrite them as
    // well as the data length and the trailing fields, and cut the buffer to size. Only then can
    // it equal toByteArray with the first size bytes of data.
    FileTransfer record(head);
    record.ProtocolVersion = 5;
    record.MessageId = 77;
    record.IsAck = false;
    record.Progress = 40;
    record.fillRoom(bytes, offset, size);
    record.Data = data.left(size);
    QCOMPARE(bytes.toHex(' '), record.toByteArray().toHex(' '));
}

void TestProtocolRecords::updateInfoLinks_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("read");
    QTest::newRow("empty") << ""
                           << "http://";
    QTest::newRow("no scheme") << "www.example.de/x"
                               << "http://www.example.de/x";
    QTest::newRow("http") << "http://example.de"
                          << "http://example.de";
    QTest::newRow("https") << "https://example.de"
                           << "https://example.de";
    QTest::newRow("upper-case https") << "HTTPS://example.de"
                                      << "HTTPS://example.de";
    QTest::newRow("other scheme") << "javascript:alert(1)"
                                  << "http://javascript:alert(1)";
}

void TestProtocolRecords::updateInfoLinks()
{
    QFETCH(QString, link);
    QFETCH(QString, read);
    UpdateInfoReply reply;
    reply.LinkiOSDE = link;
    reply.LinkWindowsDE = link;
    reply.LinkiOSEN = link;
    reply.LinkWindowsEN = link;
    reply.LinkTextiOSDE = link;
    // All four links go through the wire and come back rewritten, while the label set to the same
    // text is left as sent.
    const UpdateInfoReply received(reply.toByteArray());
    QCOMPARE(received.LinkiOSDE, read);
    QCOMPARE(received.LinkWindowsDE, read);
    QCOMPARE(received.LinkiOSEN, read);
    QCOMPARE(received.LinkWindowsEN, read);
    QCOMPARE(received.LinkTextiOSDE, link); // labels are not links
}

void TestProtocolRecords::textForms_data()
{
    QTest::addColumn<QString>("actual");
    QTest::addColumn<QString>("expected");
    // Header fields print as numbers, with IsAck as 1 or 0.
    QTest::newRow("header") << MessageBase(Protocol::HEARTBEAT, 0, true).toString()
                            << "ProtocolVersion=6, CommandType=11, MessageId=0, IsAck=1";
    QTest::newRow("GetRequest")
        << GetRequest(1, false, 2, 2, QStringLiteral("%2.xml")).toString()
        << "GetRequest: GetRequestType=2, Selector=2, AdditionalInfo=%2.xml";
    QTest::newRow("FileTransfer")
        << FileTransfer(1, false, 1, QStringLiteral("d"), QStringLiteral("f"), 2, "abcd", 40)
               .toString()
        << "FileTransfer: FileType=1, Directory=d, Filename=f, Selector=2, Size=4, Progress=40";
    // Only the first 73 characters are compared. They show masks printed in hexadecimal without
    // leading zeros, e.g. A[1]=1010707071F0100 for 01010707071F0100.
    AuthorizationMatrix matrix(defaultMatrixBytes());
    QTest::newRow("AuthorizationMatrix")
        << matrix.toString().left(73)
        << "AuthorizationMatrix: NumberOfRoles=12, A[0]=0, A[1]=1010707071F0100, A[2]";
}

void TestProtocolRecords::textForms()
{
    QFETCH(QString, actual);
    QFETCH(QString, expected);
    QCOMPARE(actual, expected);
}

// The text form names the field but must contain neither the word "secret" nor the token's first 8
// characters, so no recognisable part of the token reaches logs.
void TestProtocolRecords::accessTokenNeverShown()
{
    const QString token = QStringLiteral("eyJhbGciOiJSUzI1NiJ9.secret.part");
    const QString text = UserLoginRequest(1, false, token).toString();
    QVERIFY(text.startsWith(QLatin1String("UserLoginRequest: AccessToken=")));
    QVERIFY(!text.contains(QLatin1String("secret")));
    QVERIFY(!text.contains(token.left(8)));
}

void TestProtocolRecords::defaultMatrixResource()
{
    QFile resource(QStringLiteral(":/Resources/Config/AuthorizationMatrix"));
    QVERIFY(resource.open(QIODevice::ReadOnly));
    const QByteArray bytes = resource.readAll();
    // The bundled resource must be exactly the 116 bytes of defaultMatrixBytes.
    QCOMPARE(bytes.size(), 116);
    QCOMPARE(bytes.toHex(' '), defaultMatrixBytes().toHex(' '));

    AuthorizationMatrix matrix;
    QVERIFY(matrix.load(resource.fileName()));
    // The version stored in the file is kept (4), not replaced by the current protocol version,
    // and writing it back gives the resource bytes unchanged.
    QCOMPARE(matrix.ProtocolVersion, 4);
    QCOMPARE(matrix.toByteArray(), bytes);
    QVERIFY(!matrix.isAllowed(0, 8));
    QVERIFY(matrix.isAllowed(4, 40));
    QVERIFY(!matrix.isAllowed(4, 32));
    QVERIFY(matrix.isAllowed(11, 33));
    QVERIFY(!matrix.isAllowed(11, 16));
    QVERIFY(matrix.isAllowed(1, 56));
    // Role 12 is refused: this matrix has 12 roles (NumberOfRoles=12 in textForms), numbered 0 to
    // 11.
    QVERIFY(!matrix.isAllowed(12, 8));
    QVERIFY(!matrix.isAllowed(1, 64));
}

// Only a count of 12 roles followed by 12 masks is accepted. Rows give 11 or 13 roles, a negative
// or huge count, 12 roles with one mask missing, and a header with no count at all.
void TestProtocolRecords::matrixWithWrongCountIsRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray header = hex("00000006 00000008 00000001 00000000");
    const QByteArray eleven = header + hex("0000000b") + QByteArray(11 * 8, '\xff');
    QTest::newRow("11 roles") << eleven;
    QTest::newRow("13 roles") << header + hex("0000000d") + QByteArray(13 * 8, '\xff');
    QTest::newRow("negative count") << header + hex("ffffffff") + QByteArray(12 * 8, '\xff');
    QTest::newRow("absurd count") << header + hex("7fffffff") + QByteArray(12 * 8, '\xff');
    QTest::newRow("12 roles, 11 masks") << header + hex("0000000c") + QByteArray(11 * 8, '\xff');
    QTest::newRow("no count") << header;
}

void TestProtocolRecords::matrixWithWrongCountIsRefused()
{
    QFETCH(QByteArray, bytes);
    QFile log(FileSystem::getLogFilePath());
    // The log size is taken first, so only lines written by this read are searched afterwards.
    const qint64 logSize = log.size();

    AuthorizationMatrix matrix;
    // Allowing everything first shows that a refused read resets the matrix: RoleCount roles, with
    // the tested permission denied for each of them.
    matrix.allowAll();
    QVERIFY(!matrix.fromByteArray(bytes));
    QCOMPARE(matrix.NumberOfRoles, AuthorizationMatrix::RoleCount);
    for (int role = 0; role < AuthorizationMatrix::RoleCount; ++role)
        QVERIFY(!matrix.isAllowed(role, 8));

    QVERIFY(log.open(QIODevice::ReadOnly));
    QVERIFY(log.seek(logSize));
    const QByteArray added = log.readAll();
    QVERIFY(added.contains("ERROR AuthorizationMatrix::fromByteArray: refused"));
}

void TestProtocolRecords::matrixFileRoundTrip()
{
    const QString path = FileSystem::getAppFolderPath() + QStringLiteral("/AuthorizationMatrix");
    AuthorizationMatrix written;
    written.Masks[3] = 0x0102030405060708;
    QVERIFY(written.save(path));
    // After save, the file must carry no group or other permission bits, only the owner's.
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
        | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    QCOMPARE(QFile::permissions(path) & others, QFile::Permissions());
    AuthorizationMatrix read;
    QVERIFY(read.load(path));
    QCOMPARE(read.toByteArray(), written.toByteArray());
    // Loading a path that does not exist returns false.
    QVERIFY(!AuthorizationMatrix().load(path + QStringLiteral(".missing")));
}

OSTREL_TEST_MAIN(TestProtocolRecords)
#include "tst_protocolrecords.moc"
