/*
 * Drives LoggingService through user sessions and checks the per-user XML activity log it writes.
 * The checks cover its bytes against a golden file, how values from devices and peers are escaped,
 * when the file is written, and what happens when the file is replaced, the disk fills or the
 * folder name is hostile. init wipes the users' folders before each case, and a fixed clock makes
 * file names and timestamps repeatable. Entries are held in memory from login. startLoggingToFile
 * makes new entries reach the file, and logout clears the session. errorTexts and bytesWritten
 * read back the file's Error texts and the process's write count.
 */
#include "SmallDisk.h"
#include "TestMain.h"
#include "core/FileSystem.h"
#include "core/LoggingService.h"

#include <QDir>
#include <QFile>
#include <QXmlStreamReader>

OSTREL_PRIVATE_MOUNTS;

namespace {

// The fixed clock's 2025-06-05 14:30:12 appears in the session file name as 250605_143012.
const QDateTime kLoginTime(QDate(2025, 6, 5), QTime(14, 30, 12));
const QString kFolder = QStringLiteral("jdoe");

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // Returns empty on failure, so a missing file compares equal only to another empty read.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The texts of the file's Error entries, in order; "unreadable" when it is not well formed.
QStringList errorTexts(const QString &path)
{
    QXmlStreamReader reader(readFile(path));
    QStringList texts;
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement
            && reader.name() == QLatin1String("Error"))
            texts << reader.readElementText().trimmed();
    }
    return reader.hasError() ? QStringList{QStringLiteral("unreadable")} : texts;
}

// The bytes this process has handed to write calls so far.
qint64 bytesWritten()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : io.readAll().split('\n')) {
        if (line.startsWith("wchar:"))
            return line.mid(6).trimmed().toLongLong();
    }
    // Returns -1 when /proc/self/io is unreadable or has no wchar line, and the caller checks for
    // that.
    return -1;
}

} // namespace

class TestLoggingService : public QObject
{
    Q_OBJECT

private:
    QString logFolder() const
    {
        return FileSystem::getUserFolderPath(kFolder, QStringLiteral("ostrel_logFiles"));
    }

    // Every timestamp, and the file name built at login, then come from kLoginTime.
    void useFixedClock(LoggingService &service)
    {
        service.setClock([] { return kLoginTime; });
    }

private slots:
    void init()
    {
        // Runs before each case. It removes every user's folder and recreates the one for kFolder,
        // so no file from an earlier case reaches the folder listing or the golden compare.
        QDir(FileSystem::getUsersFolderPath()).removeRecursively();
        FileSystem::createUserFolders(kFolder);
    }

    // Padding, CR LF, the code page and the escaping of values that come from peers.
    void sessionFileMatchesGolden()
    {
        LoggingService service;
        useFixedClock(service);
        service.connectKelvroServer(QStringLiteral("127.0.0.1"), QStringLiteral("8081"), false);
        service.login(QStringLiteral("jdoe"), kFolder, QStringLiteral("MEDIC_NURSE"),
                      QStringLiteral("Deutsch"), QStringLiteral("CopyPage"),
                      QStringLiteral("1.5.0"));
        // Quotes, <, > and & in device values, in a file name and in an Error text holding its own
        // closing tag must come out exactly as the golden file has them.
        service.quilo3DeviceInfo(QStringLiteral("SN\"42\""), QStringLiteral("OP-Saal <3> & Süd"),
                                 QStringLiteral("1.5.0"), QStringLiteral("QUILO3"));
        service.download(QStringLiteral("USERSET"), QStringLiteral("QUILO3"),
                         QStringLiteral("set\" evil=\"1'&.xml"));
        service.upload(QStringLiteral("USERSET"), QStringLiteral("KELVRO_SERVER"),
                       QStringLiteral("plain.xml"));
        service.error(QStringLiteral("first line\nsecond </Error> line"));
        service.disconnectQuilo3Server(QStringLiteral("10.0.0.2"), QStringLiteral("8080"), true);
        service.logout(QStringLiteral("jdoe"), QStringLiteral("MEDIC_NURSE"));

        // The name joins the user, the role and the clock time. startLoggingToFile is never called
        // here, so the file read is the one the session left after logout.
        const QString path
            = logFolder() + QStringLiteral("/ostrel_jdoe_MEDIC_NURSE_250605_143012.xml");
        QCOMPARE(readFile(path), readFile(QFINDTESTDATA("data/activitylog.golden")));
        // 0x0077 masks Qt's group and other permission bits, and none of them may be set.
        QCOMPARE(QFile::permissions(path) & 0x0077, QFileDevice::Permissions());
        // Logout clears both the session's entries and its path.
        QVERIFY(service.entries().isEmpty());
        QVERIFY(service.logFilePath().isEmpty());
    }

    // Device texts reach the log from the generator as they are; whatever they hold, the file
    // must stay XML a reader accepts, and what XML can carry must read back unchanged.
    void deviceTextsKeepTheFileWellFormed_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("inAttribute");
        QTest::addColumn<QString>("inText");

        // NUL and the other C0 controls apart from tab, line feed and carriage return cannot
        // appear in XML 1.0. Each must turn into '?'.
        QTest::newRow("NUL") << QString("SN") + QChar(0) + "42"
                             << "SN?42"
                             << "SN?42";
        QTest::newRow("escape") << QString("A") + QChar(0x1b) + "[0m"
                                << "A?[0m"
                                << "A?[0m";
        const QString controls = QString(QChar(0x01)) + QChar(0x08) + QChar(0x0b) + QChar(0x0c)
            + QChar(0x0e) + QChar(0x1f);
        QTest::newRow("other controls") << controls << "??????"
                                        << "??????";
        // In attributes all three characters survive, which needs them written as character
        // references. In element text, a raw CR reads back as LF under XML line-end normalisation.
        QTest::newRow("tab, line feed, carriage return") << "a\tb\nc\rd"
                                                         << "a\tb\nc\rd"
                                                         << "a\tb\nc\nd";
        QTest::newRow("lone surrogates and non-characters")
            << QString(QChar(0xd800)) + "x" + QChar(0xdc00) + QChar(0xfffe) + QChar(0xffff)
            << "?x???"
            << "?x???";
        QTest::newRow("markup") << "<a & \"b\" 'c'>"
                                << "<a & \"b\" 'c'>"
                                << "<a & \"b\" 'c'>";
    }

    void deviceTextsKeepTheFileWellFormed()
    {
        QFETCH(QString, text);
        QFETCH(QString, inAttribute);
        QFETCH(QString, inText);

        LoggingService service;
        useFixedClock(service);
        service.login(QStringLiteral("jdoe"), kFolder, QStringLiteral("ADMIN"), "English",
                      "CopyPage", "1.5.0");
        // The same text fills six attributes: four of DeviceInfo, Download's Filename and
        // Connect's Host.
        service.quilo3DeviceInfo(text, text, text, text);
        service.download(QStringLiteral("USERSET"), QStringLiteral("QUILO3"), text);
        service.connectQuilo3Server(text, QStringLiteral("8080"), false);
        service.error(text);
        // The path is taken before logout because logout clears it.
        const QString path = service.logFilePath();
        service.logout(QStringLiteral("jdoe"), QStringLiteral("ADMIN"));

        QXmlStreamReader reader(readFile(path));
        QStringList attributes;
        QString errorText;
        while (!reader.atEnd()) {
            reader.readNext();
            if (!reader.isStartElement())
                continue;
            if (reader.name() == QLatin1String("DeviceInfo")) {
                for (const char *name : {"SerialNumber", "Name", "SoftwareVersion", "Type"})
                    attributes << reader.attributes().value(QLatin1String(name)).toString();
            } else if (reader.name() == QLatin1String("Download")) {
                attributes << reader.attributes().value(QLatin1String("Filename")).toString();
            } else if (reader.name() == QLatin1String("Connect")) {
                attributes << reader.attributes().value(QLatin1String("Host")).toString();
            } else if (reader.name() == QLatin1String("Error")) {
                errorText = reader.readElementText();
            }
        }
        // A single character the reader rejects would stop the parse, so this check comes before
        // the value comparisons.
        QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
        QCOMPARE(attributes,
                 (QStringList{inAttribute, inAttribute, inAttribute, inAttribute, inAttribute,
                              inAttribute}));
        // The Error text is wrapped in a space and a line feed before it and a line feed after it.
        QCOMPARE(errorText, QStringLiteral(" \n") + inText + QStringLiteral("\n"));
    }

    void fileLoggingRewritesOnEveryEntry()
    {
        LoggingService service;
        useFixedClock(service);
        service.login(QStringLiteral("jdoe"), kFolder, QStringLiteral("ADMIN"), "English",
                      "CopyPage", "1.5.0");
        // Login alone writes nothing. startLoggingToFile writes the whole log so far, including
        // the Login entry, and each later entry reaches the file until stopLoggingToFile.
        QVERIFY(!QFile::exists(service.logFilePath()));
        service.startLoggingToFile();
        QVERIFY(readFile(service.logFilePath()).contains("<Login "));
        service.error(QStringLiteral("late"));
        QVERIFY(readFile(service.logFilePath()).contains("late"));
        service.stopLoggingToFile();
        service.error(QStringLiteral("unsaved"));
        QVERIFY(!readFile(service.logFilePath()).contains("unsaved"));
    }

    // An entry adds its own bytes to the file, not the whole log again: its cost does not
    // grow with the entries before it.
    void anEntryWritesOnlyItself()
    {
        LoggingService service;
        useFixedClock(service);
        service.login(QStringLiteral("jdoe"), kFolder, QStringLiteral("ADMIN"), "English",
                      "CopyPage", "1.5.0");
        // 2000 entries make the file larger than 100000 bytes, so rewriting it whole would far
        // exceed the 1024-byte limit below.
        for (int i = 0; i < 2000; ++i)
            service.error(QStringLiteral("entry %1").arg(i));
        service.startLoggingToFile();
        const qint64 whole = QFileInfo(service.logFilePath()).size();
        QVERIFY(whole > 100000);

        const qint64 before = bytesWritten();
        QVERIFY(before >= 0);
        service.error(QStringLiteral("one more"));
        const qint64 written = bytesWritten() - before;
        // The entry, the closing line and the application log's line.
        QVERIFY2(written < 1024, qPrintable(QString::number(written)));

        const QStringList texts = errorTexts(service.logFilePath());
        QCOMPARE(texts.size(), 2001);
        QCOMPARE(texts.first(), QStringLiteral("entry 0"));
        QCOMPARE(texts.last(), QStringLiteral("one more"));
        // The new entry lands before the closing tag, which is written again after it.
        QVERIFY(readFile(service.logFilePath()).endsWith("</Error>\r\n</OstrelUserLog>\r\n"));
    }

    // Whatever has taken the file's place since the last entry is replaced by the whole log,
    // never written through or into.
    void aReplacedFileIsWrittenWhole_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("removed, as after its upload") << "removed";
        QTest::newRow("a link to another file") << "link";
        // Replacing "first" with "FIRST" keeps the size, so the size alone cannot reveal the swap.
        QTest::newRow("another file of the same size") << "other";
        QTest::newRow("lines added by someone else") << "grown";
    }

    void aReplacedFileIsWrittenWhole()
    {
        QFETCH(QString, change);
        LoggingService service;
        useFixedClock(service);
        service.login(QStringLiteral("jdoe"), kFolder, QStringLiteral("ADMIN"), "English",
                      "CopyPage", "1.5.0");
        service.startLoggingToFile();
        service.error(QStringLiteral("first"));
        const QString path = service.logFilePath();
        const QByteArray old = readFile(path);
        const QString target = logFolder() + QStringLiteral("/target.xml");
        // A copy of the current log kept elsewhere. In the link case, the log path is made to
        // point at it.
        QVERIFY(FileSystem::saveByteArrayToFile(target, old));

        if (change == QLatin1String("grown")) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::Append));
            // 11 bytes: nine for the element and two for CR LF. Appended after the closing tag,
            // they leave the file unreadable to errorTexts unless the service rewrites it whole.
            QCOMPARE(file.write("<Stray />\r\n"), qint64(11));
        } else {
            QVERIFY(QFile::remove(path));
        }
        if (change == QLatin1String("link"))
            QVERIFY(QFile::link(target, path));
        else if (change == QLatin1String("other"))
            QVERIFY(
                FileSystem::saveByteArrayToFile(path, QByteArray(old).replace("first", "FIRST")));
        service.error(QStringLiteral("second"));

        // The log path must be a regular file again that holds both entries in order. The link's
        // target must stay untouched, and the new file must be owner-only.
        QVERIFY(!QFileInfo(path).isSymLink());
        QCOMPARE(errorTexts(path), (QStringList{"first", "second"}));
        QCOMPARE(readFile(target), old);
        QCOMPARE(QFile::permissions(path) & 0x0077, QFileDevice::Permissions());
    }

    // A disk that fills up half-way through an entry leaves the file as it was; the entries
    // stay in memory and all reach the file once there is room again.
    void aFullDiskKeepsTheFileReadableAndTheEntries()
    {
        SmallDisk disk(logFolder(), 256);
        // When no small disk can be mounted on the log folder, the case is skipped with the reason
        // given.
        if (!disk.isMounted())
            QSKIP(qPrintable(QStringLiteral("no small disk to fill: ") + disk.reason()));
        LoggingService service;
        useFixedClock(service);
        service.login(QStringLiteral("jdoe"), kFolder, QStringLiteral("ADMIN"), "English",
                      "CopyPage", "1.5.0");
        service.startLoggingToFile();
        service.error(QStringLiteral("before"));
        const QString path = service.logFilePath();
        const QByteArray before = readFile(path);

        QVERIFY(disk.fill());
        // Longer than the room left in the file's last block: part of it fits, the rest not.
        const QString longText(3 * 4096, QLatin1Char('x'));
        service.error(longText);
        // The failed write must leave the earlier bytes exactly as they were, and saveLogfile must
        // report the failure.
        QCOMPARE(readFile(path), before);
        QVERIFY(!service.saveLogfile());
        service.error(QStringLiteral("while full"));
        QCOMPARE(readFile(path), before);
        // Four entries are kept in memory (login, "before", the long text and "while full"),
        // though the last two never reached the file.
        QCOMPARE(service.entries().size(), 4);

        disk.release();
        // Once there is room again, the next entry brings every held entry into the file.
        service.error(QStringLiteral("after"));
        QCOMPARE(errorTexts(path), (QStringList{"before", longText, "while full", "after"}));
        // Hidden files are listed too, so nothing but the log itself, not even a dot-file, may be
        // left in the folder.
        QCOMPARE(QDir(logFolder()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QFileInfo(path).fileName()});
    }

    void fileNameNeverLeavesTheUsersLogFolder_data()
    {
        QTest::addColumn<QString>("folderName");
        // A folder name with a slash, a bare parent reference or an empty name must not produce a
        // file path. The login name "../../x" is hostile as well.
        QTest::newRow("slash") << QStringLiteral("../jdoe");
        QTest::newRow("parent") << QStringLiteral("..");
        QTest::newRow("empty") << QString();
    }

    void fileNameNeverLeavesTheUsersLogFolder()
    {
        QFETCH(QString, folderName);
        LoggingService service;
        service.login(QStringLiteral("../../x"), folderName, QStringLiteral("ADMIN"), "English",
                      "CopyPage", "1.5.0");
        QVERIFY(service.logFilePath().isEmpty());
        QVERIFY(!service.saveLogfile());
        // The login entry is still kept in memory; only saving is refused.
        QCOMPARE(service.entries().size(), 1);
    }
};

OSTREL_TEST_MAIN(TestLoggingService)
#include "tst_loggingservice.moc"
