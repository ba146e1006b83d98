/*
 * Qt Test cases for MailComposer that check address validation, that compose refuses to run until
 * a sender and a recipient are set, how subjects are split into base64 encoded words, base64 body
 * line counts, filename parameter quoting and deduplication of attachments. Most checks come in
 * pairs, where a *_data slot fills rows and the slot of the same name fetches one row per run. The
 * last check writes a composed message and a JSON file of expected fields to a temporary folder
 * and passes only if an external python3 script accepts both.
 */
#include "session/MailComposer.h"

#include "TestMain.h"
#include "TestTime.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

namespace {

const QString kFrom = QStringLiteral("centre@service.example.org");
const QString kTo = QStringLiteral("contact@demo.ostrel.test");

// Appends whole copies of unit while the UTF-8 size stays within bytes, so a multi-byte character
// is never split; "ü" (2 bytes) with 80 gives 40 copies, and "äöü" (6 bytes) with 60 gives 10
// copies.
QString repeated(const QString &unit, int bytes)
{
    QString text;
    while (text.toUtf8().size() + unit.toUtf8().size() <= bytes)
        text += unit;
    return text;
}

} // namespace

class TestMailComposer : public QObject
{
    Q_OBJECT

private slots:
    void addresses_data();
    void addresses();
    void composeNeedsFromAndRecipient();
    void subjectWords_data();
    void subjectWords();
    void bodyLines_data();
    void bodyLines();
    void attachmentNames_data();
    void attachmentNames();
    void duplicateAttachmentOnce();
    void readBackByMimeParser_data();
    void readBackByMimeParser();

private:
    // Lives as long as the test object and is used only by duplicateAttachmentOnce;
    // readBackByMimeParser makes its own folder for each row.
    QTemporaryDir m_dir;
};

void TestMailComposer::addresses_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("plain") << "a.b@example.org" << true;
    QTest::newRow("upper case") << "A.B@EXAMPLE.ORG" << true;
    QTest::newRow("plus and percent") << "a+b%c@x-y.example.de" << true;
    QTest::newRow("blank") << "a b@example.org" << false;
    QTest::newRow("no dot in domain") << "a@example" << false;
    QTest::newRow("trailing line feed") << "a@example.org\n" << false;
    QTest::newRow("inner carriage return") << "a@example.org\rBcc: x@y.org" << false;
    QTest::newRow("header after line feed") << "a@example.org\nBcc: x@y.org" << false;
    QTest::newRow("empty") << "" << false;
    // Letters that fold to ASCII letters without being ASCII: they would go into the headers
    // raw.
    QTest::newRow("kelvin sign in local part")
        << QStringLiteral("\u212Aelvin@example.org") << false;
    QTest::newRow("long s in domain") << QStringLiteral("a@example.or\u017F") << false;
    QTest::newRow("umlaut") << QStringLiteral("j\u00FCrgen@example.org") << false;
}

// A valid sender is set first so that a rejected address can be shown to leave from() unchanged,
// while an accepted one replaces it; addRecipient and the static isAddress must give the same
// verdict.
void TestMailComposer::addresses()
{
    QFETCH(QString, address);
    QFETCH(bool, accepted);
    MailComposer composer;
    QVERIFY(composer.setFrom(kFrom));
    QCOMPARE(composer.setFrom(address), accepted);
    QCOMPARE(composer.from(), accepted ? address : kFrom);
    QCOMPARE(composer.addRecipient(address), accepted);
    QCOMPARE(composer.recipients().size(), accepted ? 1 : 0);
    QCOMPARE(MailComposer::isAddress(address), accepted);
}

void TestMailComposer::composeNeedsFromAndRecipient()
{
    MailComposer composer;
    QByteArray out("old");
    QVERIFY(!composer.compose(out));
    // A failed compose empties the output buffer instead of leaving the earlier "old" bytes in it.
    QVERIFY(out.isEmpty());
    composer.addRecipient(kTo);
    out = "old";
    QVERIFY(!composer.compose(out));
    QVERIFY(out.isEmpty());
    composer.setFrom(kFrom);
    QVERIFY(composer.compose(out));
    QVERIFY(out.startsWith("MIME-Version: 1.0\r\nFrom: " + kFrom.toUtf8()
                           + "\r\nTo: " + kTo.toUtf8() + "\r\nDate: "));
    // clear() drops the sender and recipients, so composing fails again.
    composer.clear();
    QVERIFY(!composer.compose(out));
}

// wordBytes holds the decoded byte count of each encoded word; the rows expect at most 36 bytes in
// the first word and 42 in each later word, e.g. 80 ASCII bytes give 36 + 42 + 2.
void TestMailComposer::subjectWords_data()
{
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QList<int>>("wordBytes");
    QTest::newRow("empty") << QString() << QList<int>{0};
    QTest::newRow("36 ASCII") << QString(36, 'a') << QList<int>{36};
    QTest::newRow("37 ASCII") << QString(37, 'a') << QList<int>{36, 1};
    QTest::newRow("80 ASCII") << QString(80, 'a') << QList<int>{36, 42, 2};
    // "ä" is two bytes: 35 ASCII bytes and one umlaut would be cut inside the umlaut.
    QTest::newRow("umlaut across the first cut")
        << QString(35, 'a') + QStringLiteral("äb") << QList<int>{35, 3};
    // 40 copies of "ü" are 80 bytes: 18 characters (36 bytes), then 21 (42 bytes), then 1 (2
    // bytes).
    QTest::newRow("umlauts only") << repeated(QStringLiteral("ü"), 80) << QList<int>{36, 42, 2};
    // 36 + 41 ASCII bytes plus the 3-byte euro sign would make the second word 44 bytes, so the
    // cut falls before the euro sign and it starts a third word.
    QTest::newRow("three-byte across the second cut")
        << QString(36, 'a') + QString(41, 'b') + QStringLiteral("€") << QList<int>{36, 41, 3};
}

void TestMailComposer::subjectWords()
{
    QFETCH(QString, subject);
    QFETCH(QList<int>, wordBytes);
    const QByteArray encoded = MailComposer::encodeSubject(subject);
    QVERIFY(encoded.endsWith("\r\n"));
    // Removes the final CRLF, then splits at LF; the CR left at the end of each folded line is
    // dropped in the loop.
    const QList<QByteArray> lines = encoded.left(encoded.size() - 2).split('\n');
    QCOMPARE(lines.size(), wordBytes.size());
    QByteArray joined;
    for (int i = 0; i < lines.size(); ++i) {
        QByteArray line = lines.at(i);
        if (line.endsWith('\r'))
            line.chop(1);
        if (i > 0) {
            // Every line after the first is a folded continuation and must begin with one space.
            QVERIFY(line.startsWith(' '));
            line.remove(0, 1);
        }
        QVERIFY2(line.startsWith("=?utf-8?B?") && line.endsWith("?="), line.constData());
        // Removes the 10-byte "=?utf-8?B?" prefix and the 2-byte "?=" suffix (12 bytes in all)
        // before decoding.
        const QByteArray word = QByteArray::fromBase64(line.mid(10, line.size() - 12));
        QCOMPARE(word.size(), wordBytes.at(i));
        // Every word is valid UTF-8 on its own.
        QCOMPARE(QString::fromUtf8(word).toUtf8(), word);
        QVERIFY(!QString::fromUtf8(word).contains(QChar::ReplacementCharacter));
        joined += word;
    }
    // The joined words must give back the subject exactly, so no byte is lost or doubled at a cut.
    QCOMPARE(QString::fromUtf8(joined), subject);
}

// The rows expect 54 input bytes (72 base64 characters) to fit on one line and 55 to need a
// second, while an empty body gives no line at all.
void TestMailComposer::bodyLines_data()
{
    QTest::addColumn<int>("bodyBytes");
    QTest::addColumn<int>("lines");
    QTest::newRow("0") << 0 << 0;
    QTest::newRow("54") << 54 << 1;
    QTest::newRow("55") << 55 << 2;
}

void TestMailComposer::bodyLines()
{
    QFETCH(int, bodyBytes);
    QFETCH(int, lines);
    MailComposer composer;
    composer.setFrom(kFrom);
    composer.addRecipient(kTo);
    composer.setBody(QString(bodyBytes, 'x'));
    QByteArray out;
    QVERIFY(composer.compose(out));
    // 37 is the length of the marker, so start is the first byte after it; only the first base64
    // part is looked at.
    const int start = out.indexOf("Content-Transfer-Encoding: base64\r\n\r\n") + 37;
    // The search begins at start - 2 so that, for an empty block, the marker's own final CRLF is
    // found as the one before the boundary, which gives an empty block.
    const int end = out.indexOf("\r\n--boundary", start - 2);
    // Keeps the CRLF that precedes the boundary, so a one-line block counts one CRLF.
    const QByteArray block = out.mid(start, end + 2 - start);
    QCOMPARE(block.count("\r\n"), lines);
}

// Only the last path component appears; blanks, semicolons, quotes and backslashes force a quoted
// string with backslash and quote escaped, while non-ASCII or control characters use the filename*
// form with percent-encoded UTF-8; the backslash row expects the whole string kept as the name.
void TestMailComposer::attachmentNames_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("parameter");
    QTest::newRow("usual") << "/tmp/x/QUILO3_123_20250101_120000.xml"
                           << QByteArray("filename=QUILO3_123_20250101_120000.xml");
    QTest::newRow("backslashes only")
        << "C:\\data\\set.xml" << QByteArray("filename=\"C:\\\\data\\\\set.xml\"");
    QTest::newRow("blank") << "/a/my file.txt" << QByteArray("filename=\"my file.txt\"");
    QTest::newRow("semicolon") << "/a/x;y.txt" << QByteArray("filename=\"x;y.txt\"");
    QTest::newRow("quote") << "/a/x\"y.txt" << QByteArray("filename=\"x\\\"y.txt\"");
    QTest::newRow("non-ASCII") << QStringLiteral("/a/Prüf.txt")
                               << QByteArray("filename*=utf-8''Pr%C3%BCf.txt");
    QTest::newRow("line feed") << "/a/x\ny.txt" << QByteArray("filename*=utf-8''x%0Ay.txt");
}

void TestMailComposer::attachmentNames()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, parameter);
    QCOMPARE(MailComposer::filenameParameter(path), parameter);
}

void TestMailComposer::duplicateAttachmentOnce()
{
    const QString path = m_dir.filePath(QStringLiteral("one.bin"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("abc");
    file.close();
    MailComposer composer;
    composer.setFrom(kFrom);
    composer.addRecipient(kTo);
    composer.addAttachment(path);
    composer.addAttachment(path);
    // Adding the same path twice keeps one entry and gives one attachment part.
    QCOMPARE(composer.attachments().size(), 1);
    QByteArray out;
    QVERIFY(composer.compose(out));
    QCOMPARE(out.count("Content-Disposition: attachment"), 1);
}

void TestMailComposer::readBackByMimeParser_data()
{
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("body");
    // binarySize above zero replaces a file's content with that many random bytes.
    QTest::addColumn<QStringList>("names"); // files made in the test folder; "-" prefix: missing
    QTest::addColumn<int>("binarySize");

    QTest::newRow("subject 0") << QString() << "body" << QStringList() << 0;
    QTest::newRow("subject 36") << QString(36, 's') << "b" << QStringList() << 0;
    QTest::newRow("subject 37") << QString(37, 's') << "b" << QStringList() << 0;
    QTest::newRow("subject 80") << QString(80, 's') << "b" << QStringList() << 0;
    QTest::newRow("subject umlauts across cuts")
        << QString(35, 's') + repeated(QStringLiteral("äöü"), 60) << "b" << QStringList() << 0;
    QTest::newRow("body 0") << "[Contact DE] x" << QString() << QStringList() << 0;
    QTest::newRow("body 54") << "x" << QString(54, 'b') << QStringList() << 0;
    QTest::newRow("body 55 with umlauts")
        << "x" << QStringLiteral("Hospital: Ä\nName: ß\nPhone: 1\n\nDescription of the problem:\nü")
        << QStringList() << 0;
    QTest::newRow("attachments usual and missing")
        << "x"
        << "b" << QStringList{"QUILO3_1.xml", "-gone.bin", "QUILO3_2.txt"} << 0;
    QTest::newRow("names with blank, semicolon, quote, non-ASCII")
        << "x"
        << "b" << QStringList{"a b.txt", "a;b.txt", "a\"b.txt", QStringLiteral("Prüfung ä.txt")}
        << 0;
    QTest::newRow("1 MB binary") << "x"
                                 << "b" << QStringList{"big.bin"} << 1024 * 1024;
}

void TestMailComposer::readBackByMimeParser()
{
#ifndef OSTREL_PYTHON3
    // OSTREL_PYTHON3 is set at configure time; without it the row is skipped rather than failed.
    QSKIP("python3 was not found when the build was configured: MIME read-back not checked");
#else
    const QString python = QStringLiteral(OSTREL_PYTHON3);
    if (python.isEmpty() || !QFileInfo::exists(python))
        QSKIP("python3 is not installed: MIME read-back not checked");
    QFETCH(QString, subject);
    QFETCH(QString, body);
    QFETCH(QStringList, names);
    QFETCH(int, binarySize);

    QTemporaryDir dir;
    MailComposer composer;
    QVERIFY(composer.setFrom(kFrom));
    QVERIFY(composer.addRecipient(kTo));
    composer.setSubject(subject);
    composer.setBody(body);
    QJsonArray expectedAttachments;
    int index = 0;
    // Names with a leading "-" are added to the composer but never created, so the expected JSON
    // lists only the files that exist.
    for (QString name : names) {
        const bool missing = name.startsWith('-');
        if (missing)
            name.remove(0, 1);
        // Each name gets its own numbered folder, so its path ends in exactly that name; the
        // counter also moves on for missing names.
        const QString folder = dir.filePath(QString::number(index++));
        QDir().mkpath(folder);
        const QString path = folder + '/' + name;
        if (!missing) {
            QByteArray content = name.toUtf8() + "\x00\xff\r\n content";
            if (binarySize > 0) {
                content.resize(binarySize);
                for (int i = 0; i < binarySize; ++i)
                    content[i] = char(QRandomGenerator::global()->bounded(256));
            }
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
            file.close();
            expectedAttachments.append(QJsonObject{{"name", name}, {"path", path}});
        }
        // Called even for a missing file; compose must still succeed and the script checks that
        // only existing files are attached.
        composer.addAttachment(path);
    }
    QByteArray out;
    QVERIFY(composer.compose(out));
    const QString eml = dir.filePath(QStringLiteral("message.eml"));
    QFile emlFile(eml);
    QVERIFY(emlFile.open(QIODevice::WriteOnly));
    emlFile.write(out);
    emlFile.close();
    const QString expected = dir.filePath(QStringLiteral("expected.json"));
    QFile expectedFile(expected);
    QVERIFY(expectedFile.open(QIODevice::WriteOnly));
    expectedFile.write(QJsonDocument(QJsonObject{{"from", kFrom},
                                                 {"to", kTo},
                                                 {"subject", subject},
                                                 {"body", body},
                                                 {"attachments", expectedAttachments}})
                           .toJson());
    expectedFile.close();

    QProcess check;
    // The script gets the message file and the expected JSON; it passes only with a normal exit
    // and exit code 0, and anything it prints on either stream becomes the failure message.
    check.start(python, {QStringLiteral(MIME_CHECK_SCRIPT), eml, expected});
    QVERIFY(check.waitForFinished(TestTime::guard(60000)));
    const QString faults
        = QString::fromUtf8(check.readAllStandardOutput() + check.readAllStandardError());
    QVERIFY2(check.exitStatus() == QProcess::NormalExit && check.exitCode() == 0,
             qPrintable(faults));
#endif
}

OSTREL_TEST_MAIN(TestMailComposer)
#include "tst_mailcomposer.moc"
