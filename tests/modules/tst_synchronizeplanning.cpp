/*
 * Checks SynchronizePlanning::plan and readList without a server. Each row of
 * plansAgainstTheUserFolder writes files into the user's folders and hands plan() the server's
 * firmware, template and download lists. It then compares the planned uploads, logs, firmware
 * queue and load states, each as a comma-joined string of names. init wipes the users folder and
 * recreates this user's folders before every row, so a row sees only the files it writes itself.
 * readsListLines feeds raw list bytes to readList and counts the ERROR lines logged for dropped
 * lines.
 */
#include "TestLog.h"
#include "TestMain.h"

#include "core/FileSystem.h"
#include "modules/SynchronizePlanning.h"

#include <QDir>

namespace {

const QString kUser = QStringLiteral("nele");

// A generator download's name: first part, key, third part, date, time.
QString set(const QString &key, const QString &date, const QString &time = "120000",
            const QString &first = "QUILO3", const QString &third = "x")
{
    // For example, set("A", "250501") gives "QUILO3_A_x_250501_120000_V1.xml". Rows mostly change
    // only the key or the date, which decides which files share a key and which is newer.
    return QStringLiteral("%1_%2_%3_%4_%5_V1.xml").arg(first, key, third, date, time);
}

// Local files by the folder letter of the test table.
QString folderOf(QChar letter)
{
    // D holds the local downloads compared for upload, T and S the folders whose files mark
    // templates and downloads as loaded, and L the log folder. Any other letter, F in the rows,
    // maps to the firmware folder.
    switch (letter.toLatin1()) {
    case 'D':
        return FileSystem::getUserSetDirectory(kUser, 3);
    case 'T':
        return FileSystem::getUserSetDirectory(kUser, 4);
    case 'S':
        return FileSystem::getUserSetDirectory(kUser, 5);
    case 'L':
        return FileSystem::getUserFolderPath(kUser, "ostrel_logFiles");
    default:
        return FileSystem::getUserFolderPath(kUser,
                                             "device_dataFiles/QUILO3/update_deviceSoftware/"
                                             "temp_server");
    }
}

QVector<UserSetInfo> records(const QStringList &names)
{
    // Each name gets an empty path, the form in which plan() receives the server's lists.
    QVector<UserSetInfo> result;
    for (const QString &name : names)
        result.append(UserSetInfo(name, QString()));
    return result;
}

QString names(const QVector<UserSetInfo> &records, bool withState = false)
{
    QStringList result;
    // With withState each entry reads "name=loadState", e.g. "a.xml=1", so the states column can
    // hold both lists in one string.
    for (const UserSetInfo &record : records)
        result << (withState
                       ? record.fileName() + QLatin1Char('=') + QString::number(record.loadState())
                       : record.fileName());
    return result.join(QLatin1Char(','));
}

} // namespace

// What a run plans once the server's lists are in, against the files of the user's folder.
class TestSynchronizePlanning : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TestLog::initialize(); }

    void init()
    {
        QDir(FileSystem::getUsersFolderPath()).removeRecursively();
        FileSystem::createUserFolders(kUser);
    }

    void plansAgainstTheUserFolder_data()
    {
        QTest::addColumn<QStringList>("local"); // "<folder letter>:<name>"
        QTest::addColumn<QStringList>("downloads");
        QTest::addColumn<QStringList>("firmware");
        QTest::addColumn<QStringList>("templates");
        QTest::addColumn<bool>("logsOnFile");
        QTest::addColumn<QString>("uploads");
        QTest::addColumn<QString>("logs");
        QTest::addColumn<QString>("queue");
        QTest::addColumn<QString>("states"); // templates | downloads

        // a1, a2 and a3 share key A and are a month apart, so a2 is newer than a1 and older than
        // a3.
        const QString a1 = set("A", "250501"), a2 = set("A", "250601"), a3 = set("A", "250701");
        // Local a2 is newer than the server's a1, so a2 is planned for upload, and a1 is listed as
        // a download not yet loaded (0).
        QTest::newRow("newer local download") << QStringList{"D:" + a2} << QStringList{a1}
                                              << QStringList() << QStringList() << true << a2 << ""
                                              << ""
                                              << "|" + a1 + "=0";
        // The server's entry is newer, so nothing goes up.
        QTest::newRow("older local download") << QStringList{"D:" + a1} << QStringList{a2}
                                              << QStringList() << QStringList() << true << ""
                                              << ""
                                              << ""
                                              << "|" + a2 + "=0";
        // Only key and stamp are compared: a server name that differs in its first part but
        // carries the same stamp means no upload.
        QTest::newRow("equal stamps")
            << QStringList{"D:" + a1} << QStringList{set("A", "250501", "120000", "Other")}
            << QStringList() << QStringList() << true << ""
            << ""
            << ""
            << "|" + set("A", "250501", "120000", "Other") + "=0";
        // A local name whose stamp does not parse (month 13, or a date too short) is not uploaded,
        // even though its key is absent on the server.
        QTest::newRow("invalid local stamp, key not on server")
            << QStringList{"D:" + set("A", "251399"), "D:" + set("B", "2506")} << QStringList()
            << QStringList() << QStringList() << true << ""
            << ""
            << ""
            << "|";
        // An unreadable server stamp for key A also keeps local a2 from being uploaded.
        QTest::newRow("invalid server stamp")
            << QStringList{"D:" + a2} << QStringList{set("A", "zz0501")} << QStringList()
            << QStringList() << true << ""
            << ""
            << ""
            << "|" + set("A", "zz0501") + "=0";
        // Key A is missing on the server, so local a1 goes up whatever the server holds under B.
        QTest::newRow("not on the server")
            << QStringList{"D:" + a1} << QStringList{set("B", "250501")} << QStringList()
            << QStringList() << true << a1 << ""
            << ""
            << "|" + set("B", "250501") + "=0";
        // Of two local files under one key, only the newest, a3, is compared and uploaded.
        QTest::newRow("two local files of one key")
            << QStringList{"D:" + a2, "D:" + a3} << QStringList{a1} << QStringList()
            << QStringList() << true << a3 << ""
            << ""
            << "|" + a1 + "=0";
        const QString x = set("A", "250601", "120000", "QUILO3", "x");
        const QString y = set("A", "250601", "120000", "QUILO3", "y");
        // The names differ only in their third part; x is chosen although y was written first.
        QTest::newRow("equal stamps of one key keep the first")
            << QStringList{"D:" + y, "D:" + x} << QStringList() << QStringList() << QStringList()
            << true << x << ""
            << ""
            << "|";
        // The server's a1 comes after a3 and is the one that counts, so local a2 is newer and goes
        // up. Both lines still appear in the download states, in server order.
        QTest::newRow("last server line of a key wins, older")
            << QStringList{"D:" + a2} << QStringList{a3, a1} << QStringList() << QStringList()
            << true << a2 << ""
            << ""
            << "|" + a3 + "=0," + a1 + "=0";
        // Here a3 is the server's last line for key A, so a2 is older and stays local.
        QTest::newRow("last server line of a key wins, newer")
            << QStringList{"D:" + a2} << QStringList{a1, a3} << QStringList() << QStringList()
            << true << ""
            << ""
            << ""
            << "|" + a1 + "=0," + a3 + "=0";
        const QString keyC = set("C", "250601", "120000", "A");
        const QString keyB = set("B", "250601", "120000", "M");
        const QString keyA = set("A", "250601", "120000", "Z");
        // keyC's name starts with "A" and would sort first by name, yet the uploads come in key
        // order A, B, C.
        QTest::newRow("key order, not name order")
            << QStringList{"D:" + keyC, "D:" + keyB, "D:" + keyA} << QStringList() << QStringList()
            << QStringList() << true << keyA + "," + keyB + "," + keyC << ""
            << ""
            << "|";
        // The queue holds the server's descriptions that are not in the firmware folder. two.esb
        // is there, so one.esb and three.esb remain, and other.esb, which the server does not
        // list, plays no part.
        QTest::newRow("firmware queue without local descriptions")
            << QStringList{"F:two.esb", "F:other.esb"} << QStringList()
            << QStringList{"one.esb", "two.esb", "three.esb"} << QStringList() << true << ""
            << ""
            << "one.esb,three.esb"
            << "|";
        const QString t1 = set("T1", "250101"), t2 = set("T2", "250101");
        const QString s1 = set("S1", "250101"), s2 = set("S2", "250101");
        // A template counts as loaded (1) when its name lies in folder T, and a download when it
        // lies in folder S: t2 and s1 do, t1 and s2 do not. s1 also lying in T marks nothing among
        // the templates.
        QTest::newRow("template and download states")
            << QStringList{"T:" + t2, "S:" + s1, "T:" + s1} << QStringList{s1, s2} << QStringList()
            << QStringList{t1, t2} << true << ""
            << ""
            << "" << t1 + "=0," + t2 + "=1|" + s1 + "=1," + s2 + "=0";
        // With logsOnFile false every file of the log folder is planned, UpdateLog.xml before
        // session.xml.
        QTest::newRow("logs while the activity log is not on file")
            << QStringList{"L:session.xml", "L:UpdateLog.xml"} << QStringList() << QStringList()
            << QStringList() << false << ""
            << "UpdateLog.xml,session.xml"
            << ""
            << "|";
        // With logsOnFile true no log is planned, though the files are the same.
        QTest::newRow("no logs once it is")
            << QStringList{"L:session.xml", "L:UpdateLog.xml"} << QStringList() << QStringList()
            << QStringList() << true << ""
            << ""
            << ""
            << "|";
    }

    void plansAgainstTheUserFolder()
    {
        QFETCH(QStringList, local);
        QFETCH(QStringList, downloads);
        QFETCH(QStringList, firmware);
        QFETCH(QStringList, templates);
        QFETCH(bool, logsOnFile);
        QFETCH(QString, uploads);
        QFETCH(QString, logs);
        QFETCH(QString, queue);
        QFETCH(QString, states);
        for (const QString &file : qAsConst(local)) {
            // The entry's first character picks the folder, and mid(2) skips that letter and its
            // colon. The file's content is the entry text itself.
            const QString path = folderOf(file.at(0)) + QLatin1Char('/') + file.mid(2);
            QVERIFY(FileSystem::saveByteArrayToFile(path, file.toUtf8()));
        }
        const SynchronizePlanning::Plan plan = SynchronizePlanning::plan(
            kUser, records(firmware), records(templates), records(downloads), logsOnFile);
        QCOMPARE(names(plan.uploads), uploads);
        // Every planned upload points into folder D and is marked loaded.
        for (const UserSetInfo &record : plan.uploads) {
            QCOMPARE(record.path(), folderOf('D') + QLatin1Char('/') + record.fileName());
            QCOMPARE(record.loadState(), 1);
        }
        QCOMPARE(names(plan.logs), logs);
        for (const UserSetInfo &record : plan.logs)
            QCOMPARE(record.path(), folderOf('L') + QLatin1Char('/') + record.fileName());
        QCOMPARE(names(plan.firmware), queue);
        // Templates and downloads are joined around a "|", so an empty side still shows; "|" alone
        // means both are empty.
        QCOMPARE(names(plan.templates, true) + QLatin1Char('|') + names(plan.downloads, true),
                 states);
        // A record marked loaded must carry a timestamp that parsed.
        for (const UserSetInfo &record : plan.templates + plan.downloads) {
            if (record.loadState() == 1)
                QVERIFY(record.timestamp().isValid());
        }
    }

    // An unusable user lists nothing, least of all the working folder.
    void refusedUserPlansNothing()
    {
        // The file lies in the working folder, which an empty user name could resolve to. Had
        // plan() read that folder, the file would appear among the uploads or logs.
        QVERIFY(FileSystem::saveByteArrayToFile(QDir::currentPath() + "/stray.xml", "x"));
        const SynchronizePlanning::Plan plan
            = SynchronizePlanning::plan(QString(), {}, {}, {}, false);
        // Removed before the checks, so it does not stay behind when one of them fails.
        QFile::remove(QDir::currentPath() + "/stray.xml");
        QVERIFY(plan.uploads.isEmpty());
        QVERIFY(plan.logs.isEmpty());
    }

    void readsListLines_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("names");
        QTest::addColumn<int>("dropped");
        // Lines are "name:stamp"; only the names are compared here.
        QTest::newRow("lines") << QByteArray("a.esb:20250101120000\r\nb.esb:20250102120000\r\n")
                               << "a.esb,b.esb" << 0;
        // CRLF, a lone LF and a lone CR each end a line, and empty lines are skipped without an
        // ERROR.
        QTest::newRow("empty lines and lone line ends")
            << QByteArray("\r\n\r\na.xml:1\nb.xml:2\r\rc.xml:3") << "a.xml,b.xml,c.xml" << 0;
        // Split at the last colon: the name keeps its colon, which the name check refuses.
        QTest::newRow("colon in the name") << QByteArray("a:b.xml:20250101120000") << "" << 1;
        // A NUL reaches the name check instead of ending the list.
        const char nul[] = "evil\0x.xml:1\r\nok.xml:1\r\nlast.xml:2";
        // sizeof counts the literal's closing NUL, hence the - 1; the embedded NUL after "evil"
        // stays in the data.
        QTest::newRow("NUL") << QByteArray(nul, int(sizeof nul) - 1) << "ok.xml,last.xml" << 1;
        // A line without a colon is taken whole as the name, blank included.
        QTest::newRow("no colon") << QByteArray("whole name.xml") << "whole name.xml" << 0;
        QTest::newRow("empty") << QByteArray() << "" << 0;
        // Parent steps, slashes, backslashes, a leading dot and an empty name are each dropped
        // with one ERROR, six in all, which leaves ok.xml.
        QTest::newRow("hostile names")
            << QByteArray("../up.xml:1\r\nsub/x.xml:1\r\n..\\\\up.xml:1\r\n.hidden:1\r\n:1\r\n"
                          "/abs.xml:1\r\nok.xml:1")
            << "ok.xml" << 6;
        // Windows drops trailing blanks and dots, so these would land on other names; a
        // leading blank is a name of its own there.
        QTest::newRow("trailing blank or dot")
            << QByteArray("   :1\r\ntrail.esb :1\r\ntrail.esb.:1\r\n lead.esb:1") << " lead.esb"
            << 3;
    }

    void readsListLines()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, names);
        QFETCH(int, dropped);
        TestLog::clear();
        // The global qualifier reaches the helper function, which the fetched QString names hides
        // inside this method.
        QCOMPARE(::names(SynchronizePlanning::readList(data)), names);
        // Only drop messages are counted; they carry the SynchronizeService::listReceived tag even
        // though readList is called directly here.
        const QStringList errors
            = TestLog::entries().filter("SynchronizeService::listReceived: dropped the list line");
        QCOMPARE(errors.size(), dropped);
        for (const QString &line : errors)
            QVERIFY2(line.startsWith("ERROR"), qPrintable(line));
    }
};

OSTREL_TEST_MAIN(TestSynchronizePlanning)
#include "tst_synchronizeplanning.moc"
