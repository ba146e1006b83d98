/*
 * Drives ChronoViewController through the way chronicle files get onto the disk and off it again.
 * It covers filing single totals (.fix) and event (.flex) files, and unpacking .zip archives under
 * size, entry and nesting caps. It also covers full disks, deletion, the folder model, zip export,
 * the awaited flags with their keep-awake hooks, logout, and restore values. Each test gets an
 * empty users folder and a freshly built generator, peer settings, communication controller and
 * view controller from init(), so no state carries over between tests except files left in
 * m_outside. A typical test writes a source file outside the chronicle root and calls
 * importChronoFile(). It then checks the disk through filed(), the file service's selections, and
 * the captured log through TestLog.
 */
#include "ChronoTestArchive.h"
#include "MuteGenerator.h"
#include "PeerSettings.h"
#include "RecordingNativeFunctions.h"
#include "SmallDisk.h"
#include "TestFiles.h"
#include "TestLog.h"
#include "TestMain.h"
#include "TestTime.h"

#include "chrono/ChronoEventListModel.h"
#include "chrono/ChronoFixData.h"
#include "chrono/ChronoFolderEntry.h"
#include "chrono/ChronoViewController.h"
#include "communication/CommunicationController.h"
#include "core/FileSystem.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <sys/stat.h>

OSTREL_PRIVATE_MOUNTS;

namespace {

// The one user every test files under; init() rebuilds this user's folders, and the later tests
// that switch users switch back to or away from this one.
const QString kUser = QStringLiteral("nele@demo.test");

// Builds the smallest event file the parser takes: a header line and one record made of the given
// key and a fixed second field. Its length is the key's length plus 25 bytes, so eventFile("P_ON")
// is 29 bytes, which the size tests below rely on.
QByteArray eventFile(const char *key)
{
    return QByteArray("header\n") + key + ";240307_101542123\n";
}

// True only when the file opens and every byte lands; a short write, as on a full disk, counts as
// failure, so callers can QVERIFY the result.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A marker instead of an empty array keeps a missing file from comparing equal to an expected
// empty archive, as in the "empty" row of unreadableArchiveIsKept.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Entries "<prefix>0000.fix" and on, each a line of its own.
QList<ChronoTestEntry> manyEntries(const char *prefix, int count)
{
    // For example manyEntries("e", 3) gives e0000.fix, e0001.fix and e0002.fix, each holding
    // "x\n"; the four-digit padding keeps names unique and in order up to 10000 entries.
    QList<ChronoTestEntry> entries;
    for (int i = 0; i < count; ++i)
        entries.append({prefix + QByteArray::number(i).rightJustified(4, '0') + ".fix", "x\n"});
    return entries;
}

} // namespace

// Filing, unpacking, deleting and exporting chronicle files, the awaited flags and the user.
class TestChronoViewController : public QObject
{
    Q_OBJECT

private:
    // A generator that takes the data request and answers nothing: the files come by import.
    std::unique_ptr<MuteGenerator> m_generator;
    // Points the communication controller at the generator's listening port and at a port nothing
    // listens on; built in init() only after the generator is known to listen.
    std::unique_ptr<PeerSettings> m_peers;
    std::unique_ptr<CommunicationController> m_communication;
    std::unique_ptr<ChronoViewController> m_controller;
    // Shared with RecordingNativeFunctions, which the controller owns once handed over, so the
    // test can still read the hook names the controller called.
    std::shared_ptr<QStringList> m_hooks;
    // Lives as long as the test object, not per test, so sources written by earlier tests stay;
    // outside() overwrites a file of the same name.
    QTemporaryDir m_outside;

    // The data request, sent to the generator; false when it did not go out.
    bool requestData()
    {
        // The && short-circuits: when the generator cannot be connected, no data request goes out
        // and the awaited flags stay unset.
        return MuteGenerator::connect(*m_communication)
            && m_controller->getQuilo3ChronoListOrFiles();
    }

    // The per-user chronicle root; filed files sit one level below it, in one folder per
    // generator.
    QString root() const
    {
        return FileSystem::getUserFolderPath(kUser, "device_dataFiles/QUILO3/chrono");
    }
    // The staging folder where archives are copied and unpacked; other imports may leave files
    // here, which tests check survive.
    QString importFolder() const
    {
        return FileSystem::getUserFolderPath(kUser, "ostrel_configFiles/chrono/temp_QUILO3");
    }

    // Every filed file as "folder/name", sorted.
    QStringList filed() const
    {
        QStringList result;
        // Only subfolders are walked, so a loose file directly in the root (loose.flex in
        // folderModel) never shows; System is included so FIFOs and links are listed too.
        const QStringList folders = QDir(root()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString &folder : folders) {
            const QStringList files
                = QDir(root() + '/' + folder)
                      .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
            for (const QString &file : files)
                result << folder + '/' + file;
        }
        // Sorted so expected lists can be written in any order the file system happens to return.
        result.sort();
        return result;
    }

    QString outside(const QString &name, const QByteArray &bytes)
    {
        // An empty path on a failed write lets callers QVERIFY it, and an empty path passed on to
        // importChronoFile is refused, as emptyPathIsRefused shows.
        const QString path = m_outside.filePath(name);
        return writeFile(path, bytes) ? path : QString();
    }

    // A huge file's parse takes its time on a loaded machine: it gets the file service's own
    // test's bound.
    bool settle(int guard = 10000)
    {
        ChronoFileService &service = *m_controller->fileService();
        // Polls until the service is idle with full progress; returns false when the bound passes
        // first, so callers wrap it in QVERIFY.
        return QTest::qWaitFor([&] { return !service.isParsing() && service.progress() == 100; },
                               TestTime::guard(guard));
    }

private slots:
    // Runs once for the whole object so TestLog captures the controller's messages in every test.
    void initTestCase() { TestLog::initialize(); }

    void init()
    {
        // Every user's folders go, so each test starts from an empty disk whatever the previous
        // one left.
        QDir(FileSystem::getUsersFolderPath()).removeRecursively();
        FileSystem::createUserFolders(kUser);
        m_hooks = std::make_shared<QStringList>();
        m_generator = std::make_unique<MuteGenerator>();
        // Failing here stops the test before PeerSettings reads a port from a generator that is
        // not listening.
        QVERIFY(m_generator->isListening());
        m_peers
            = std::make_unique<PeerSettings>(m_generator->port(), PeerSettings::closedPort(), 1000);
        m_communication = std::make_unique<CommunicationController>(m_peers->settings());
        // The controller gets a raw pointer to the communication controller, which is why
        // cleanup() resets them in the reverse order.
        m_controller = std::make_unique<ChronoViewController>(nullptr, m_communication.get());
        // Swapped in before any request, so keep-awake hooks are recorded as names in m_hooks
        // rather than reaching the platform.
        m_controller->setNativeFunctions(std::make_unique<RecordingNativeFunctions>(m_hooks));
        m_controller->setUserDirectory(kUser);
        // Drops setup messages so assertions on the log only see what the test itself caused.
        TestLog::clear();
    }

    void cleanup()
    {
        // Reverse of creation: the controller goes while the communication controller it points to
        // still exists, and that goes before the settings and generator it was built from.
        m_controller.reset();
        m_communication.reset();
        m_peers.reset();
        m_generator.reset();
    }

    void filing_data()
    {
        // Files placed in the root before the import, as "folder/name".
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("imported");
        QTest::addColumn<QStringList>("expected");
        // Selections are root-relative paths, or empty when the service should select nothing of
        // that kind.
        QTest::addColumn<QString>("selectedFix");
        QTest::addColumn<QString>("selectedFlex");

        QTest::newRow("totals file") << QStringList{} << "QUILO3_123456_240307.fix"
                                     << QStringList{"QUILO3 123456/QUILO3_123456_240307.fix"}
                                     << "QUILO3 123456/QUILO3_123456_240307.fix"
                                     << "";
        // The second name field here is not the usual digits and the file lands in the "undefined"
        // folder instead of one named after it.
        QTest::newRow("undefined totals") << QStringList{} << "QUILO3_A0000_240307.fix"
                                          << QStringList{"undefined/QUILO3_A0000_240307.fix"}
                                          << "undefined/QUILO3_A0000_240307.fix"
                                          << "";
        // A name without underscores is filed in a folder named after its base name.
        QTest::newRow("plain name") << QStringList{} << "CHRONO.fix"
                                    << QStringList{"CHRONO/CHRONO.fix"} << "CHRONO/CHRONO.fix"
                                    << "";
        // Importing over an already filed name leaves both files in place, and the selection goes
        // to the first file of the folder rather than to the imported one.
        QTest::newRow("existing totals kept, first selected")
            << QStringList{"QUILO3 123456/QUILO3_123456_1.fix", "QUILO3 123456/QUILO3_123456_2.fix"}
            << "QUILO3_123456_2.fix"
            << QStringList{"QUILO3 123456/QUILO3_123456_1.fix", "QUILO3 123456/QUILO3_123456_2.fix"}
            << "QUILO3 123456/QUILO3_123456_1.fix"
            << "";
        // A new event file takes the place of the generator's previous one, while its totals file
        // stays.
        QTest::newRow("event file replaces the old one")
            << QStringList{"QUILO3 123456/QUILO3_123456_0.flex", "QUILO3 123456/QUILO3_123456.fix"}
            << "QUILO3_123456_1.flex"
            << QStringList{"QUILO3 123456/QUILO3_123456.fix", "QUILO3 123456/QUILO3_123456_1.flex"}
            << ""
            << "QUILO3 123456/QUILO3_123456_1.flex";
        // Suffixes are matched case-sensitively: an upper-case .ZIP is neither unpacked nor filed,
        // yet importChronoFile still returns true.
        QTest::newRow("upper-case archive suffix files nothing")
            << QStringList{} << "DATA.ZIP" << QStringList{} << ""
            << "";
        QTest::newRow("other suffix") << QStringList{} << "notes.txt" << QStringList{} << ""
                                      << "";
    }

    void filing()
    {
        QFETCH(QStringList, existing);
        QFETCH(QString, imported);
        QFETCH(QStringList, expected);
        QFETCH(QString, selectedFix);
        QFETCH(QString, selectedFlex);
        for (const QString &file : existing) {
            QVERIFY(FileSystem::createDirectory(root() + '/' + file.section('/', 0, 0)));
            // Each existing file holds "old " plus its path, so it differs from the imported event
            // file.
            QVERIFY(writeFile(root() + '/' + file, "old " + file.toUtf8()));
        }
        const QString path = outside(imported, eventFile("P_ON"));
        // True here even for rows that file nothing; only an empty path is refused outright.
        QVERIFY(m_controller->importChronoFile(path));
        QCOMPARE(filed(), expected);
        ChronoFileService &service = *m_controller->fileService();
        QCOMPARE(service.selectedFixFile(),
                 selectedFix.isEmpty() ? QString() : root() + '/' + selectedFix);
        QCOMPARE(service.selectedFlexFile(),
                 selectedFlex.isEmpty() ? QString() : root() + '/' + selectedFlex);
        // One model row per filed file, so the row count follows the expected listing.
        QCOMPARE(m_controller->folderModel()->rowCount(), expected.size());
        // Importing the same source again must leave the listing exactly as it was.
        QVERIFY(m_controller->importChronoFile(path));
        QCOMPARE(filed(), expected);
    }

    void longNamesAreFiled_data()
    {
        QTest::addColumn<int>("bytes");
        QTest::addColumn<bool>("archived");
        // 255 bytes is the name limit of the usual Linux file systems; the smaller sizes sit just
        // under and over lengths where suffixed temporary names would overflow it.
        for (const int bytes : {233, 234, 240, 249, 255}) {
            QTest::addRow("%d bytes", bytes) << bytes << false;
            QTest::addRow("%d bytes, in an archive", bytes) << bytes << true;
        }
    }

    // Every name the file system takes is filed, on its own and unpacked from an archive.
    void longNamesAreFiled()
    {
        QFETCH(int, bytes);
        QFETCH(bool, archived);
        const QString prefix = QStringLiteral("QUILO3_100234_Chrono_260501_");
        // The prefix is 28 bytes and ".flex" 5, so for 255 bytes the name holds 222 'a's; the name
        // is ASCII, so its UTF-8 size equals its length, which the next line checks.
        const QString name = prefix + QString(bytes - prefix.size() - 5, 'a') + ".flex";
        QCOMPARE(name.toUtf8().size(), bytes);
        // The archive's own name is short: only the entry inside carries the long name, so the
        // archived rows test the unpacked name.
        const QString path = archived
            ? outside("QUILO3_100234.flex.zip",
                      testArchiveBytes({{name.toUtf8(), eventFile("P_ON")}}))
            : outside(name, eventFile("P_ON"));
        QVERIFY(!path.isEmpty());
        QVERIFY(m_controller->importChronoFile(path));
        // The generator folder comes from the name's second field, the same for every length.
        QCOMPARE(filed(), QStringList{"QUILO3 100234/" + name});
        QCOMPARE(FileSystem::getFileContents(root() + "/QUILO3 100234/" + name), eventFile("P_ON"));
    }

    // The one case where importChronoFile returns false.
    void emptyPathIsRefused() { QVERIFY(!m_controller->importChronoFile(QString())); }

    // Importing a file that already sits at its filed path must not delete it as the generator's
    // previous event file.
    void eventFileFromItsOwnFolderIsKept()
    {
        const QString folder = root() + "/QUILO3 100234";
        QVERIFY(FileSystem::createDirectory(folder));
        const QString path = folder + "/QUILO3_100234_1.flex";
        QVERIFY(writeFile(path, eventFile("P_ON")));
        QVERIFY(m_controller->importChronoFile(path));
        QCOMPARE(filed(), QStringList({"QUILO3 100234/QUILO3_100234_1.flex"}));
        QVERIFY(settle());
        // One row for the single record; the header line yields none.
        QCOMPARE(m_controller->fileService()->flexData()->rowCount(), 1);
        // Re-filed with new content: the same path parses again.
        QVERIFY(writeFile(path, eventFile("P_ON") + "P_OFF;240307_101542123\n"));
        QVERIFY(m_controller->importChronoFile(path));
        QVERIFY(settle());
        // Two rows now: the same path is parsed again rather than served from what was parsed
        // before.
        QCOMPARE(m_controller->fileService()->flexData()->rowCount(), 2);
    }

    void hugeEventFile_data()
    {
        QTest::addColumn<bool>("diskFull");
        QTest::newRow("room for it") << false;
        QTest::newRow("disk full") << true;
    }

    // An event file over 2 GiB is filed whole or not at all: never an empty file in its place,
    // and the generator's previous event file goes only once the new one is filed.
    void hugeEventFile()
    {
        QFETCH(bool, diskFull);
        const QString folder = root() + "/QUILO3 123456";
        std::unique_ptr<SmallDisk> disk;
        if (diskFull) {
            // The small disk is mounted over the generator folder, so only the filed copy runs out
            // of room; the source in m_outside is unaffected.
            disk = std::make_unique<SmallDisk>(folder, 256);
            if (!disk->isMounted())
                QSKIP(qPrintable(QStringLiteral("no small disk to fill: ") + disk->reason()));
        }
        QVERIFY(FileSystem::createDirectory(folder));
        // The generator's previous event file, which must survive a failed filing and stay
        // selected.
        QVERIFY(writeFile(folder + "/QUILO3_123456_0.flex", eventFile("P_ON")));
        // (5 << 29) + 11 is 2684354571 bytes, past 2 GiB (2147483648), so any 32-bit size or
        // offset in the copy would truncate or wrap.
        const qint64 size = (qint64(5) << 29) + 11;
        // Without room, the data at its start fills the disk at once.
        const QMap<qint64, QByteArray> marks = diskFull
            ? QMap<qint64, QByteArray>{{0, eventFile("P_ON") + QByteArray(1 << 20, 'x')}}
            : QMap<qint64, QByteArray>{{0, eventFile("P_ON")},
                                       {(qint64(1) << 31) - 3, "across 2 GiB"},
                                       {size - 5, "tail\n"}};
        const QString source = m_outside.filePath("QUILO3_123456_1.flex");
        // Sparse, so the source costs only the marked bytes on the real disk.
        QVERIFY(TestFiles::putSparse(source, size, marks));
        if (diskFull)
            QVERIFY(disk->fill());

        QVERIFY(m_controller->importChronoFile(source));
        // Two minutes, as the file service's own test allows, for a parse of this size.
        QVERIFY(settle(120000));

        const QString filedPath = folder + "/QUILO3_123456_1.flex";
        if (diskFull) {
            QCOMPARE(filed(), QStringList{"QUILO3 123456/QUILO3_123456_0.flex"});
            // The failure is logged with the filed path and the system's reason.
            QVERIFY(TestLog::contains("ERROR FileSystem::saveByteArrayToFile: write failed: "
                                      "fullPathname="
                                      + filedPath + " (write failed: No space left on device)"));
            QCOMPARE(m_controller->fileService()->selectedFlexFile(),
                     folder + "/QUILO3_123456_0.flex");
        } else {
            QCOMPARE(filed(), QStringList{"QUILO3 123456/QUILO3_123456_1.flex"});
            QCOMPARE(QFileInfo(filedPath).size(), size);
            // Reads back every mark at its offset; matching size alone would not catch bytes
            // written in the wrong place.
            for (auto mark = marks.cbegin(); mark != marks.cend(); ++mark)
                QCOMPARE(TestFiles::bytesAt(filedPath, mark.key(), mark.value().size()),
                         mark.value());
            QCOMPARE(m_controller->fileService()->selectedFlexFile(), filedPath);
        }
    }

    void archiveWithNestedArchive()
    {
        // An archive inside the archive, holding a totals file, so unpacking must recurse.
        const QByteArray inner = testArchiveBytes({{"b.fix", "SYS_VER;1\n"}});
        const QString path = m_outside.filePath("a.flex.zip");
        QVERIFY(writeTestArchive(path, {{"a.flex", eventFile("P_ON")}, {"inner.zip", inner}}));
        // A file of another import lying in the shared import folder is not filed.
        QVERIFY(writeFile(importFolder() + "/QUILO3_999_x.flex", eventFile("P_OFF")));
        QVERIFY(requestData());
        QSignalSpy flex(m_controller.get(), &ChronoViewController::chronoFlexAwaitedChanged);
        QVERIFY(m_controller->importChronoFile(path));
        // Both the outer event file and the inner totals file end up in a folder named "b".
        QCOMPARE(filed(), QStringList({"b/a.flex", "b/b.fix"}));
        QVERIFY(QFileInfo::exists(importFolder() + "/QUILO3_999_x.flex"));
        // No unpack folder is left behind in the staging folder.
        QCOMPARE(QDir(importFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
        // The event file arriving ends the awaited event flag with exactly one change signal.
        QCOMPARE(flex.count(), 1);
        QVERIFY(!m_controller->chronoFlexAwaited());
        QVERIFY(TestLog::contains("INFO  flex.zip file received: " + path));
        QVERIFY(TestLog::contains("INFO  Processing flex file: b"));
        const QFileInfo unpacked(root() + "/b/a.flex");
        QVERIFY(unpacked.isFile());
    }

    void hostileArchives_data()
    {
        QTest::addColumn<QList<ChronoTestEntry>>("entries");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("logged");

        const ChronoTestEntry good{"QUILO3_100234_1.flex", eventFile("P_ON")};
        // Names that climb out with "..", are absolute, carry a drive or a backslash, hold a
        // slash, start with a dot, are empty, or are drive-relative are each skipped with a WARN,
        // while the good entry beside them is still filed.
        for (const char *name : {"../x.flex", "/etc/x", "C:\\x", "a\\b", "a/b", ".x", "",
                                 "C:QUILO3_666666_drive.flex"}) {
            QTest::newRow(name)
                << QList<ChronoTestEntry>{{name, "bad"}, good}
                << QStringList{"QUILO3 100234/QUILO3_100234_1.flex"}
                << QStringLiteral("WARN  ChronoViewController::unzipInPlace: skipped entry <%1>")
                       .arg(name);
        }
        // An entry marked as a symbolic link, whose content is its target path, is skipped rather
        // than followed or written.
        QTest::newRow("link") << QList<ChronoTestEntry>{{"QUILO3_100234_2.flex", "/etc/passwd",
                                                         S_IFLNK | 0777},
                                                        good}
                              << QStringList{"QUILO3 100234/QUILO3_100234_1.flex"}
                              << "skipped a folder or link entry <QUILO3_100234_2.flex>";
        QTest::newRow("folder") << QList<ChronoTestEntry>{{"sub", "", S_IFDIR | 0755}, good}
                                << QStringList{"QUILO3 100234/QUILO3_100234_1.flex"}
                                << "skipped a folder or link entry <sub>";
        // 5000 inflated bytes go past the 4096 cap set in hostileArchives, so nothing is filed at
        // all.
        QTest::newRow("inflated") << QList<ChronoTestEntry>{good,
                                                            {"big.flex", QByteArray(5000, 'x')}}
                                  << QStringList{} << "archive refused, over 4096 bytes inflated";
        // Five entries against a cap of four: the whole archive is refused, the good entry
        // included.
        QTest::newRow("entries") << QList<ChronoTestEntry>{good,
                                                           {"b.fix", "x"},
                                                           {"c.fix", "x"},
                                                           {"d.fix", "x"},
                                                           {"e.fix", "x"}}
                                 << QStringList{} << "archive refused, over 4 entries";
        const QByteArray level4 = testArchiveBytes({good});
        const QByteArray level3 = testArchiveBytes({{"l4.zip", level4}});
        const QByteArray level2 = testArchiveBytes({{"l3.zip", level3}});
        // The outer archive, l2, l3 and l4 make four archive levels before the good entry, one
        // more than the cap allows.
        QTest::newRow("nesting") << QList<ChronoTestEntry>{{"l2.zip", level2}} << QStringList{}
                                 << "archive refused, nested deeper than 3 levels";
        // The outer archive, l3 and l4 are three levels, which is accepted, and the good entry is
        // filed.
        QTest::newRow("three levels") << QList<ChronoTestEntry>{{"l3.zip", level3}}
                                      << QStringList{"QUILO3 100234/QUILO3_100234_1.flex"} << "";
        // Two entries outside plus three inside make five, over four, so the cap counts entries
        // across levels, the nested archive's own entry included.
        QTest::newRow("entries across levels")
            << QList<ChronoTestEntry>{{"x.fix", "x"},
                                      {"l3.zip",
                                       testArchiveBytes(
                                           {{"a.fix", "x"}, {"b.fix", "x"}, {"c.fix", "x"}})}}
            << QStringList{} << "archive refused, over 4 entries";
        // Hash output does not compress: the archive is bigger than its cap.
        QByteArray noise;
        // Each block is the SHA-512 of the one before, 64 bytes; 55 blocks give 3520 bytes, over
        // the 3000-byte archive cap yet under the 4096-byte inflated cap, so only the archive-size
        // check can refuse it.
        for (QByteArray block("seed"); noise.size() < 3500;) {
            block = QCryptographicHash::hash(block, QCryptographicHash::Sha512);
            noise += block;
        }
        QTest::newRow("archive size")
            << QList<ChronoTestEntry>{good, {"noise.fix", noise}} << QStringList{}
            << "archive refused, archive file over 3000 bytes";
    }

    void hostileArchives()
    {
        QFETCH(QList<ChronoTestEntry>, entries);
        QFETCH(QStringList, expected);
        QFETCH(QString, logged);
        ChronoArchiveUnpacker::Limits limits;
        limits.maxInflatedBytes = 4096; // above the noise entry
        limits.maxEntries = 4;
        limits.maxArchiveBytes = 3000;
        // Set before the import; the small caps let each row trip exactly one limit.
        m_controller->setArchiveLimits(limits);
        const QString path = m_outside.filePath("QUILO3_100234.flex.zip");
        QVERIFY(writeTestArchive(path, entries));
        QVERIFY(m_controller->importChronoFile(path));
        QCOMPARE(filed(), expected);
        // The staging folder is left empty in every row, refused or not.
        QCOMPARE(QDir(importFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList());
        // Rows with nothing specific to log, like "three levels", skip this check.
        if (!logged.isEmpty())
            QVERIFY2(TestLog::contains(logged), qPrintable(TestLog::entries().join('\n')));
        // Whenever nothing is filed, the generic refusal line must appear besides the specific
        // one.
        if (expected.isEmpty())
            QVERIFY(TestLog::contains("ERROR ChronoViewController::unzipInPlace: archive refused"));
        // Whatever was filed is the owner's alone.
        for (const QString &file : expected)
            QCOMPARE(QFile::permissions(root() + '/' + file) & 0x0077, QFileDevice::Permissions());
    }

    // An entry is read up to its declared size; one that inflates past it or ends short of it
    // refuses the archive, whatever the caps allow.
    void entriesThatLieAboutTheirSize_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<quint32>("declared");
        QTest::addColumn<QString>("logged");
        // 200 KiB behind a declared 1024 bytes: reading stops at the declared size and finds more.
        QTest::newRow("inflates past") << QByteArray(200 * 1024, 'x') << quint32(1024)
                                       << "entry <QUILO3_100234_1.flex> longer than its declared "
                                          "1024 bytes";
        // A declared size of zero with 5000 bytes behind it is refused the same way, not read
        // unbounded.
        QTest::newRow("declares nothing") << QByteArray(5000, 'x') << quint32(0)
                                          << "entry <QUILO3_100234_1.flex> longer than its "
                                             "declared 0 bytes";
        // 900 bytes plus the 29-byte event header is 929, short of the declared 1024.
        QTest::newRow("ends short") << QByteArray(900, 'x') << quint32(1024)
                                    << "entry <QUILO3_100234_1.flex> shorter than its declared "
                                       "1024 bytes";
    }

    void entriesThatLieAboutTheirSize()
    {
        QFETCH(QByteArray, content);
        QFETCH(quint32, declared);
        QFETCH(QString, logged);
        const QByteArray archive = withDeclaredSize(
            testArchiveBytes({{"QUILO3_100234_1.flex", eventFile("P_ON") + content}}), declared);
        // withDeclaredSize gives an empty result when it cannot rewrite the size, which would
        // otherwise test nothing.
        QVERIFY(!archive.isEmpty());
        const QString path = outside("QUILO3_100234.flex.zip", archive);
        QVERIFY(m_controller->importChronoFile(path));
        QCOMPARE(filed(), QStringList());
        QCOMPARE(QDir(importFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList());
        QVERIFY2(TestLog::contains("ERROR ChronoViewController::unzipInPlace: archive refused, "
                                   + logged),
                 qPrintable(TestLog::entries().join('\n')));
    }

    // The entry cap counts a whole level before it writes any of it: an archive over the cap
    // costs no extraction, wherever the level lies.
    void entryCapRefusesBeforeExtraction_data()
    {
        QTest::addColumn<QList<ChronoTestEntry>>("entries");
        QTest::addColumn<QStringList>("written");

        // 1001 entries at the top level, one over the default cap of 1000: refused with nothing
        // extracted.
        QTest::newRow("1001 entries") << manyEntries("e", 1001) << QStringList{};
        // The two top-level entries are written before the nested level is opened; its 999 entries
        // bring the count to 1001, so none of them is written.
        QTest::newRow("2 and 999 nested")
            << QList<ChronoTestEntry>{{"a.fix", "x"},
                                      {"inner.zip", testArchiveBytes(manyEntries("i", 999))}}
            << QStringList{"a.fix", "inner.zip"};
        const QByteArray level3 = testArchiveBytes(manyEntries("t", 998));
        // l2.zip at the top, then x.fix and l3.zip, then 998 entries: 1 + 2 + 998 is 1001, and
        // only the three entries of the first two levels are written.
        QTest::newRow("1, 2 and 998 over three levels")
            << QList<ChronoTestEntry>{{"l2.zip",
                                       testArchiveBytes({{"x.fix", "x"}, {"l3.zip", level3}})}}
            << QStringList{"l2.zip", "x.fix", "l3.zip"};
    }

    void entryCapRefusesBeforeExtraction()
    {
        QFETCH(QList<ChronoTestEntry>, entries);
        QFETCH(QStringList, written);
        const QString path = m_outside.filePath("QUILO3_100234.flex.zip");
        QVERIFY(writeTestArchive(path, entries));
        QVERIFY(m_controller->importChronoFile(path));
        QCOMPARE(filed(), QStringList());
        QVERIFY2(TestLog::contains("ERROR ChronoViewController::unzipInPlace: archive refused, "
                                   "over 1000 entries"),
                 qPrintable(TestLog::entries().join('\n')));
        // Each extraction writes its target to the debug output, which the log takes.
        QStringList extracted;
        // Extraction targets sit in an "import-" folder under the staging folder, so lines
        // starting with that path are the written entries, in log order.
        const QString unpackFolder = importFolder() + "/import-";
        for (const QString &line : TestLog::lines()) {
            if (line.startsWith(unpackFolder))
                extracted << QFileInfo(line).fileName();
        }
        QCOMPARE(extracted, written);
        QCOMPARE(QDir(importFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList());
    }

    // An archive that cannot be read stays in the import folder for a look at what arrived,
    // named in an ERROR line, in place of an earlier file of its name, until the next archive
    // import; the folder's other files stay.
    void unreadableArchiveIsKept_data()
    {
        QTest::addColumn<QByteArray>("archive");
        QTest::addColumn<bool>("received");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QStringList>("expected");

        const QString name = "QUILO3_100234.flex.zip";
        const QByteArray good = testArchiveBytes({{"QUILO3_100234_1.flex", eventFile("P_ON")}});
        const QStringList none;
        // Half of a good archive: the central directory at its end is cut off.
        QTest::newRow("truncated") << good.left(good.size() / 2) << false << name << none;
        QTest::newRow("empty") << QByteArray() << false << name << none;
        // An end-of-central-directory record alone.
        const QByteArray noEntries = QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0');
        // The record is the 4-byte signature and 18 zero bytes, an archive that parses but lists
        // no entries.
        QTest::newRow("no entries") << noEntries << false << name << none;
        // The same truncated archive, but already lying in the staging folder as if delivered
        // there.
        QTest::newRow("received truncated") << good.left(good.size() / 2) << true << name << none;
        // The outer archive is fine and its event file is filed; only the inner entry, which is no
        // archive, is kept.
        QTest::newRow("nested") << testArchiveBytes(
            {{"QUILO3_100234_1.flex", eventFile("P_ON")}, {"inner.zip", "no archive"}})
                                << false << "inner.zip"
                                << QStringList{"QUILO3 100234/QUILO3_100234_1.flex"};
    }

    void unreadableArchiveIsKept()
    {
        QFETCH(QByteArray, archive);
        QFETCH(bool, received);
        QFETCH(QString, kept);
        QFETCH(QStringList, expected);
        const QString keptPath = importFolder() + '/' + kept;
        QVERIFY(FileSystem::createDirectory(importFolder()));
        // A file that belongs to another module and must survive both the failed and the next
        // import.
        QVERIFY(writeFile(importFolder() + "/other.zip", "another module's file"));
        const QString name = "QUILO3_100234.flex.zip";
        QString path;
        if (received) {
            path = importFolder() + '/' + name;
            QVERIFY(writeFile(path, archive));
        } else {
            // Placed under the name that will be kept, so the test sees the kept copy replace it.
            QVERIFY(writeFile(keptPath, "an earlier file of that name"));
            path = outside(name, archive);
        }
        QVERIFY(m_controller->importChronoFile(path));
        QCOMPARE(filed(), expected);
        QStringList lying{kept, "other.zip"};
        // QDir lists names ignoring case by default: "other.zip" sorts before
        // "QUILO3_100234.flex.zip" that way, whereas a case-sensitive sort would put the
        // upper-case Q first.
        lying.sort(Qt::CaseInsensitive);
        QCOMPARE(QDir(importFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), lying);
        // For whole-archive rows the kept file must be the archive byte for byte, not the earlier
        // file.
        if (kept == name)
            QCOMPARE(readFile(keptPath), archive);
        QVERIFY2(TestLog::contains(
                     "ERROR ChronoViewController::importChronoFile: archive cannot be read, kept: "
                     + keptPath),
                 qPrintable(TestLog::entries().join('\n')));

        // The next archive import removes the kept copy, nothing else.
        QVERIFY(m_controller->importChronoFile(
            outside("QUILO3_100235.flex.zip",
                    testArchiveBytes({{"QUILO3_100235_1.flex", eventFile("P_ON")}}))));
        QCOMPARE(QDir(importFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList({"other.zip"}));
        QVERIFY(filed().contains("QUILO3 100235/QUILO3_100235_1.flex"));
    }

    // An entry whose content does not match its CRC is skipped with a WARN naming it; the rest
    // of the archive is filed.
    void crcMismatchSkipsTheEntry()
    {
        // The expectation shows only the _2 entry fails its check, so the archive is not refused
        // as a whole.
        const QByteArray archive
            = withCrc(testArchiveBytes({{"QUILO3_100234_2.flex", eventFile("P_OFF")},
                                        {"QUILO3_100234_1.flex", eventFile("P_ON")}}),
                      0x12345678);
        QVERIFY(!archive.isEmpty());
        QVERIFY(m_controller->importChronoFile(outside("QUILO3_100234.flex.zip", archive)));
        QCOMPARE(filed(), QStringList{"QUILO3 100234/QUILO3_100234_1.flex"});
        QVERIFY2(TestLog::contains("WARN  ChronoViewController::unzipInPlace: skipped entry "
                                   "<QUILO3_100234_2.flex>: CRC error"),
                 qPrintable(TestLog::entries().join('\n')));
    }

    // A totals file is parsed on the GUI thread: one over the bound is refused before it is
    // read and shows as a file that cannot be opened, imported or picked in the folder list.
    void totalsFileBound_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("shown");
        // The bound is inclusive: a file of exactly MaxFixFileBytes bytes is still read.
        const qint64 bound = ChronoFileService::MaxFixFileBytes;
        QTest::newRow("a few bytes") << qint64(64) << true;
        QTest::newRow("at the bound") << bound << true;
        QTest::newRow("one byte over") << bound + 1 << false;
        QTest::newRow("16 times over") << 16 * bound << false;
    }

    void totalsFileBound()
    {
        QFETCH(qint64, size);
        QFETCH(bool, shown);
        ChronoFileService &service = *m_controller->fileService();
        ChronoFixData &data = *service.fixData();
        // A first totals file whose records set the serial number 12345, the type DT1 and the
        // version 1.0, so the test can tell what a refused second file leaves behind.
        QVERIFY(m_controller->importChronoFile(
            outside("QUILO3_1_1.fix", "SPI;240307_101542;12345;DT1\nSYS_VER;1.0\n")));
        const QString earlier = service.selectedFixFile();
        QCOMPARE(data.sysVersion(), QStringLiteral("1.0"));

        const QByteArray record("SYS_VER;2.0\n");
        const QString path
            = outside("QUILO3_2_1.fix", record + QByteArray(int(size) - record.size(), '\n'));
        const QString filedPath = root() + "/QUILO3 2/QUILO3_2_1.fix";
        const QString refusal = "ERROR ChronoFileService::parseFixFile: refused <" + filedPath
            + QStringLiteral(">: over %1 bytes").arg(ChronoFileService::MaxFixFileBytes);
        QSignalSpy changed(&service, &ChronoFileService::fixDataChanged);
        // The selection moves to the new file even when refused; each parse signals once; a
        // refused parse logs one refusal and keeps the earlier version. The serial and type come
        // from the first file either way, as the second holds no record for them.
        const auto check = [&](int parses) {
            QCOMPARE(service.selectedFixFile(), filedPath);
            QCOMPARE(changed.count(), parses);
            QCOMPARE(TestLog::entries().filter(refusal).size(), shown ? 0 : parses);
            QCOMPARE(data.fixDataStringList(),
                     shown ? QStringList({"Software-Version: 2.0", ""}) : QStringList());
            QCOMPARE(data.sysVersion(), QString(shown ? "2.0" : "1.0"));
            QCOMPARE(data.serialNumber(), 12345);
            QCOMPARE(data.devType(), QStringLiteral("DT1"));
        };
        QVERIFY(m_controller->importChronoFile(path));
        check(1);
        // A failed QCOMPARE inside the lambda only returns from the lambda, so the test must stop
        // here itself.
        if (QTest::currentTestFailed())
            return;
        // Picked again in the folder list: the same outcome.
        service.setSelectedFixFile(earlier);
        QCOMPARE(data.sysVersion(), QStringLiteral("1.0"));
        // Spy and log are cleared so the second check counts only the new pick.
        changed.clear();
        TestLog::clear();
        service.setSelectedFixFile(filedPath);
        check(1);
    }

    // Only a regular file is read: a FIFO would block the GUI thread until a writer came.
    void totalsFifoIsNotRead()
    {
        const QString folder = root() + "/QUILO3 3";
        QVERIFY(FileSystem::createDirectory(folder));
        const QString fifo = folder + "/QUILO3_3_1.fix";
        // A FIFO with no writer: opening it for reading would block, so this test would hang
        // rather than fail if the service read it.
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        ChronoFileService &service = *m_controller->fileService();
        QSignalSpy changed(&service, &ChronoFileService::fixDataChanged);
        service.setSelectedFixFile(fifo);
        // The selection still signals once, with an empty list in place of data.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(service.fixData()->fixDataStringList(), QStringList());
    }

    // An entry that does not fit the disk whole refuses the archive: no part of it is filed,
    // not even the bytes that reached the disk before its last ones failed.
    void fullDiskRefusesTheArchive()
    {
        // The small disk sits over the staging folder, where the archive is copied and unpacked.
        SmallDisk disk(importFolder(), 256);
        if (!disk.isMounted())
            QSKIP(qPrintable(QStringLiteral("no small disk to fill: ") + disk.reason()));
        // The copy of the archive and one whole read of the entry fit; the tail, which waits in
        // the write buffer, does not.
        QVERIFY(disk.fill(68 * 1024));
        // 65536 bytes of padding plus the 29-byte header, 65565 bytes in all.
        const QByteArray content = eventFile("P_ON") + QByteArray(64 * 1024, 'x');
        const QString path = outside("QUILO3_100234.flex.zip",
                                     testArchiveBytes({{"QUILO3_100234_1.flex", content}}));
        QVERIFY(!path.isEmpty());
        // True even though nothing is filed; the failure shows only in the listing and the log.
        QVERIFY(m_controller->importChronoFile(path));
        QCOMPARE(filed(), QStringList());
        QVERIFY2(TestLog::contains("ERROR ChronoViewController::unzipInPlace: archive refused, "
                                   "entry <QUILO3_100234_1.flex> could not be written"),
                 qPrintable(TestLog::entries().join('\n')));

        // With room again the same archive is filed whole.
        disk.release();
        QVERIFY(m_controller->importChronoFile(path));
        QCOMPARE(filed(), QStringList{"QUILO3 100234/QUILO3_100234_1.flex"});
        QCOMPARE(QFileInfo(root() + "/QUILO3 100234/QUILO3_100234_1.flex").size(),
                 qint64(content.size()));
    }

    void unusableGeneratorFolderName()
    {
        // A name beginning with dots yields an empty generator folder name, which is refused
        // rather than filed in the root.
        const QString path = outside("..x_y.flex", eventFile("P_ON"));
        QVERIFY(m_controller->importChronoFile(path));
        QCOMPARE(filed(), QStringList());
        QVERIFY(TestLog::contains(
            "ERROR ChronoViewController::processFlexFiles: refused generator folder name <>"));
    }

    // A file the user imports that is not filed tells the page, once, with an ERROR line that
    // says why; it ends no data request. One that answers the data request ends it instead. A
    // file that is filed tells nothing.
    void ownImportThatIsNotFiledIsReported_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("diskFull");
        // Set when a data request is pending as the file comes in.
        QTest::addColumn<bool>("requested"); // the data request awaits the file
        QTest::addColumn<QString>("why"); // empty: filed, nothing reported

        const QByteArray archive = testArchiveBytes({{"QUILO3_100234_1.flex", eventFile("P_ON")}});
        QTest::newRow("event file")
            << "QUILO3_100234_1.flex" << eventFile("P_ON") << false << false << "";
        QTest::newRow("archive") << "QUILO3_100234.flex.zip" << archive << false << false << "";
        // Half an archive, which cannot be read.
        QTest::newRow("unreadable archive")
            << "QUILO3_100234.flex.zip" << archive.left(archive.size() / 2) << false << false
            << "archive cannot be read";
        QTest::newRow("unreadable archive, requested")
            << "QUILO3_100234.flex.zip" << archive.left(archive.size() / 2) << false << true
            << "archive cannot be read";
        QTest::newRow("not a chronicle file")
            << "notes.txt" << QByteArray("notes\n") << false << false << "not a chronicle file";
        QTest::newRow("unusable folder name") << "..x_y.flex" << eventFile("P_ON") << false << false
                                              << "refused generator folder name";
        // The disk is full at the root, so filing the event file fails with the system's reason.
        QTest::newRow("event file, disk full") << "QUILO3_100234_1.flex" << eventFile("P_ON")
                                               << true << false << "No space left on device";
        QTest::newRow("totals file, disk full")
            << "QUILO3_100234.fix" << QByteArray("SYS_VER;1.5\n") << true << false
            << "No space left on device";
        QTest::newRow("totals file, disk full, requested")
            << "QUILO3_100234.fix" << QByteArray("SYS_VER;1.5\n") << true << true
            << "No space left on device";
    }

    void ownImportThatIsNotFiledIsReported()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, diskFull);
        QFETCH(bool, requested);
        QFETCH(QString, why);
        std::unique_ptr<SmallDisk> disk;
        if (diskFull) {
            // The root must exist before the small disk can be mounted over it.
            QVERIFY(FileSystem::createDirectory(root()));
            disk = std::make_unique<SmallDisk>(root(), 256);
            if (!disk->isMounted())
                QSKIP(qPrintable(QStringLiteral("no small disk to fill: ") + disk->reason()));
            QVERIFY(disk->fill());
        }
        const QString path = outside(name, bytes);
        QVERIFY(!path.isEmpty());
        QSignalSpy importFailed(m_controller.get(), &ChronoViewController::importFailed);
        QSignalSpy requestFailed(m_controller.get(), &ChronoViewController::dataRequestFailed);
        // Sent before the log is cleared, so its own messages do not count below.
        if (requested)
            QVERIFY(requestData());
        TestLog::clear();

        QVERIFY(m_controller->importChronoFile(path));
        // The data request fails only when the file was not filed and a request was waiting for
        // it.
        QCOMPARE(requestFailed.count(), why.isEmpty() || !requested ? 0 : 1);
        const QStringList errors = TestLog::entries().filter(QStringLiteral("ERROR"));
        if (why.isEmpty()) {
            QCOMPARE(importFailed.count(), 0);
            QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
            return;
        }
        // The two signals exclude each other: a failed file that answers a pending request ends
        // the request instead of reporting an import failure.
        QCOMPARE(importFailed.count(), requested ? 0 : 1);
        QVERIFY2(!errors.filter(why).isEmpty(), qPrintable(errors.join('\n')));
    }

    void deleting()
    {
        const QString folder = root() + "/QUILO3 100234";
        QVERIFY(m_controller->importChronoFile(outside("QUILO3_100234_1.flex", eventFile("P_ON"))));
        QVERIFY(m_controller->importChronoFile(outside("QUILO3_100234.fix", "SYS_VER;1\n")));
        QVERIFY(settle());
        QSignalSpy flex(m_controller->fileService(), &ChronoFileService::selectedFlexFileChanged);
        // Outside the chronicle root nothing is deleted.
        const QString stranger = outside("QUILO3_1_1.flex", "x");
        m_controller->deleteFile(stranger);
        QVERIFY(QFileInfo::exists(stranger));
        // The path resolves to device_dataFiles/QUILO3/copy: two ".." climb from the generator
        // folder past the chronicle root, back in through "chrono", then out again the same way,
        // so it lies outside the root although its text starts inside.
        m_controller->deleteFile(folder + "/../../chrono/QUILO3 100234/../../copy");
        QVERIFY(QFileInfo::exists(
            FileSystem::getUserFolderPath(kUser, "device_dataFiles/QUILO3/copy")));
        QVERIFY(TestLog::contains("ERROR ChronoViewController::deleteFile: refused"));
        // Refused deletions leave the event selection untouched.
        QCOMPARE(flex.count(), 0);

        // Deleting the selected event file signals the selection change once, and the totals
        // selection is empty afterwards as well.
        m_controller->deleteFile(folder + "/QUILO3_100234_1.flex");
        QCOMPARE(filed(), QStringList({"QUILO3 100234/QUILO3_100234.fix"}));
        QCOMPARE(flex.count(), 1);
        QVERIFY(m_controller->fileService()->selectedFixFile().isEmpty());
        m_controller->deleteFile(folder + "/QUILO3_100234.fix");
        // Deleting a folder's last file removes the folder itself and its model row.
        QVERIFY(!QFileInfo::exists(folder));
        QCOMPARE(m_controller->folderModel()->rowCount(), 0);
    }

    void folderModel()
    {
        QVERIFY(m_controller->importChronoFile(outside("QUILO3_2_x.flex", eventFile("P_ON"))));
        QVERIFY(m_controller->importChronoFile(outside("QUILO3_1_b.fix", "x")));
        QVERIFY(m_controller->importChronoFile(outside("QUILO3_1_A.flex", eventFile("P_ON"))));
        // Directly in the root, outside any generator folder, so it adds no row.
        QVERIFY(writeFile(root() + "/loose.flex", "x"));
        ChronoFolderModel &model = *m_controller->folderModel();
        // Three rows, one per filed file; the loose file is left out.
        QCOMPARE(model.rowCount(), 3);
        // Rows run by folder name, then by file name, so "QUILO3 1" with its A file comes first.
        QCOMPARE(model.data(model.index(0), ChronoFolderModel::NameRole).toString(),
                 QStringLiteral("QUILO3 1"));
        auto *entry
            = model.data(model.index(0), ChronoFolderModel::EntryRole).value<ChronoFolderEntry *>();
        QCOMPARE(entry->fileName(), QStringLiteral("QUILO3_1_A"));
        QCOMPARE(entry->fileSuffix(), QStringLiteral("flex"));
        QCOMPARE(model.entryAt(1)->fileName(), QStringLiteral("QUILO3_1_b"));
        QCOMPARE(model.entryAt(2)->parentFolderName(), QStringLiteral("QUILO3 2"));
        QVERIFY(!model.entryAt(3));
        QVERIFY(!model.data(model.index(3), ChronoFolderModel::NameRole).isValid());
        // A bare name without a folder reports its parent as "root".
        QCOMPARE(ChronoFolderEntry("x.tar.gz", nullptr).parentFolderName(), QStringLiteral("root"));
        // The suffix is everything after the first dot, so a double suffix stays whole.
        QCOMPARE(ChronoFolderEntry("x.tar.gz", nullptr).fileSuffix(), QStringLiteral("tar.gz"));
    }

    void exporting()
    {
        const QString folder = root() + "/QUILO3 100234";
        QVERIFY(FileSystem::createDirectory(folder));
        QByteArray random;
        // i * 7919 % 1000003 gives 20000 varied numbers; the largest product, about 158 million,
        // fits in an int.
        for (int i = 0; i < 20000; ++i)
            random += QByteArray::number(i * 7919 % 1000003) + ';';
        QVERIFY(writeFile(folder + "/QUILO3_100234_1.flex", random));
        QVERIFY(writeFile(folder + "/QUILO3_100234.fix", "SYS_VER;1\n"));
        QTemporaryDir destination;
        QSignalSpy finished(m_controller.get(), &ChronoViewController::exportFinished);
        m_controller->compressDirectory(folder, destination.path());
        // Export runs asynchronously and signals its status when done.
        QVERIFY(finished.wait(TestTime::guard(10000)));
        QCOMPARE(finished.first().first().value<ExportStatusEnum::ExportStatus>(),
                 ExportStatusEnum::Successful);
        const QStringList archives = QDir(destination.path()).entryList({"*.zip"});
        QCOMPARE(archives.size(), 1);
        // The archive name starts with the folder's name followed by " Chrono_Files_".
        QVERIFY(archives.first().startsWith("QUILO3 100234 Chrono_Files_"));

        QTemporaryDir unpacked;
        QProcess tar;
        tar.setWorkingDirectory(unpacked.path());
        // CMake's tar command unpacks zip archives, so the test needs no separate unzip tool;
        // OSTREL_CMAKE holds the cmake path.
        tar.start(QStringLiteral(OSTREL_CMAKE),
                  {"-E", "tar", "xf", destination.filePath(archives.first())});
        QVERIFY(tar.waitForFinished(TestTime::guard(20000)));
        QCOMPARE(tar.exitCode(), 0);
        // Only the two files, with no folder around them, so the archive holds flat names.
        QCOMPARE(QDir(unpacked.path()).entryList(QDir::Files, QDir::Name),
                 QStringList({"QUILO3_100234.fix", "QUILO3_100234_1.flex"}));
        for (const char *name : {"QUILO3_100234.fix", "QUILO3_100234_1.flex"}) {
            QFile a(folder + '/' + name);
            QFile b(unpacked.filePath(name));
            QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
            // Byte-for-byte equality for both files, the barely compressible event file included.
            QCOMPARE(b.readAll(), a.readAll());
        }
    }

    void exportFailures_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("status");
        // An empty destination means the user cancelled: Canceled, not Failed.
        QTest::newRow("no destination") << "cancel" << int(ExportStatusEnum::Canceled);
        QTest::newRow("missing folder") << "missing" << int(ExportStatusEnum::Failed);
        QTest::newRow("empty folder") << "empty" << int(ExportStatusEnum::Failed);
        // A subfolder inside the exported folder fails the export even though a file sits beside
        // it.
        QTest::newRow("sub-folder") << "subfolder" << int(ExportStatusEnum::Failed);
        QTest::newRow("unreadable destination") << "nodestination" << int(ExportStatusEnum::Failed);
        QTest::newRow("full destination") << "full" << int(ExportStatusEnum::Failed);
    }

    void exportFailures()
    {
        QFETCH(QString, kind);
        QFETCH(int, status);
        const QString folder = root() + "/QUILO3 1";
        // Left empty unless the row adds files, which is what the "empty" row tests.
        QVERIFY(FileSystem::createDirectory(folder));
        if (kind == "subfolder") {
            QVERIFY(writeFile(folder + "/a.flex", "a"));
            QVERIFY(FileSystem::createDirectory(folder + "/sub"));
        }
        QTemporaryDir destination;
        std::unique_ptr<SmallDisk> disk;
        if (kind == "full") {
            // Events that do not compress: the archive outgrows the space left.
            QByteArray events;
            // The top byte of a multiply-add sequence for each of 65536 bytes; such bytes do not
            // compress, so the archive outgrows the 8192 bytes left.
            for (quint32 i = 0, x = 1; i < 64 * 1024; ++i, x = x * 1103515245u + 12345u)
                events += char(x >> 24);
            QVERIFY(writeFile(folder + "/a.flex", events));
            disk = std::make_unique<SmallDisk>(destination.path(), 256);
            if (!disk->isMounted())
                QSKIP(qPrintable(QStringLiteral("no small disk to fill: ") + disk->reason()));
            QVERIFY(disk->fill(8192));
        }
        QSignalSpy finished(m_controller.get(), &ChronoViewController::exportFinished);
        // "cancel" passes no destination and "nodestination" a folder that does not exist; every
        // other row passes the temporary folder.
        const QString target = kind == "cancel" ? QString()
            : kind == "nodestination"           ? destination.filePath("missing")
                                                : destination.path();
        m_controller->compressDirectory(kind == "missing" ? folder + "/none" : folder, target);
        // Exactly one finished signal within the bound, whatever the outcome.
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, TestTime::guard(10000));
        QCOMPARE(int(finished.first().first().value<ExportStatusEnum::ExportStatus>()), status);
        // A failed export leaves no partial archive.
        QCOMPARE(QDir(destination.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList());
        // An archive that cannot be written says so once, naming it and the reason.
        if (kind == "full") {
            // One line, not one per failed write, for the whole failed export.
            const QStringList lines = TestLog::entries().filter("ChronoViewController::zipFiles");
            QCOMPARE(lines.size(), 1);
            QVERIFY2(lines.first().startsWith(
                         "ERROR ChronoViewController::zipFiles: Could not write the archive "
                         + destination.path() + "/QUILO3 1 Chrono_Files_"),
                     qPrintable(lines.first()));
            // The line ends with the system's reason in parentheses.
            QVERIFY2(lines.first().endsWith("No space left on device)"), qPrintable(lines.first()));
        }
    }

    void awaitedFlagsAndKeepAwake()
    {
        QSignalSpy flex(m_controller.get(), &ChronoViewController::chronoFlexAwaitedChanged);
        QSignalSpy fix(m_controller.get(), &ChronoViewController::chronoFixAwaitedChanged);
        // Cancelling with no request pending changes neither flag.
        m_controller->cancelDataRequest();
        QCOMPARE(flex.count() + fix.count(), 0);

        // Not sent, the generator not being reached: ended at once, and the page told once.
        QSignalSpy aborted(m_controller.get(), &ChronoViewController::dataRequestAborted);
        // No connection was made, so the request is not sent: both flags stay down and the abort
        // signal fires once. The keep-awake period is started and ended again.
        QVERIFY(!m_controller->getQuilo3ChronoListOrFiles());
        QVERIFY(!m_controller->chronoFlexAwaited() && !m_controller->chronoFixAwaited());
        QCOMPARE(aborted.count(), 1);
        QCOMPARE(*m_hooks, QStringList({"startPreventLock", "endPreventLock"}));
        m_hooks->clear();

        QVERIFY(requestData());
        // Sent this time: both flags rise and the keep-awake period starts but does not end.
        QVERIFY(m_controller->getQuilo3ChronoListOrFiles());
        QVERIFY(m_controller->chronoFlexAwaited() && m_controller->chronoFixAwaited());
        QCOMPARE(*m_hooks, QStringList({"startPreventLock"}));
        QCOMPARE(aborted.count(), 1);
        // The totals file clears only its own flag; the period goes on while an event file is
        // awaited.
        QVERIFY(m_controller->importChronoFile(outside("QUILO3_1.fix", "x")));
        QVERIFY(!m_controller->chronoFixAwaited());
        QVERIFY(m_controller->chronoFlexAwaited());
        QCOMPARE(m_hooks->size(), 1);
        // The event file, arriving inside an archive, clears the last flag and the period ends
        // with it.
        QVERIFY(m_controller->importChronoFile(outside(
            "QUILO3_1.flex.zip", testArchiveBytes({{"QUILO3_1_1.flex", eventFile("P_ON")}}))));
        QVERIFY(!m_controller->chronoFlexAwaited());
        QCOMPARE(*m_hooks, QStringList({"startPreventLock", "endPreventLock"}));

        // Logout forgets the flags and ends the period.
        QVERIFY(m_controller->getQuilo3ChronoListOrFiles());
        // Logging out while both flags are up clears them and closes the second period.
        m_controller->userHasLoggedOut();
        QVERIFY(!m_controller->chronoFlexAwaited() && !m_controller->chronoFixAwaited());
        QCOMPARE(*m_hooks,
                 QStringList(
                     {"startPreventLock", "endPreventLock", "startPreventLock", "endPreventLock"}));
    }

    void noUserFilesNothing()
    {
        // Imported while a user is still set; logout afterwards must empty the model, the
        // selection and the parsed data.
        m_controller->importChronoFile(outside("QUILO3_1_1.flex", eventFile("P_ON")));
        QVERIFY(settle());
        m_controller->userHasLoggedOut();
        QCOMPARE(m_controller->folderModel()->rowCount(), 0);
        QVERIFY(m_controller->fileService()->selectedFlexFile().isEmpty());
        QCOMPARE(m_controller->fileService()->flexData()->rowCount(), 0);
        TestLog::clear();
        // Three imports with no user: an event file, a totals file and an archive; each is refused
        // with its own log line and nothing new is filed.
        m_controller->importChronoFile(outside("QUILO3_2_1.flex", eventFile("P_ON")));
        m_controller->importChronoFile(outside("QUILO3_2.fix", "x"));
        m_controller->importChronoFile(outside("QUILO3_2.zip", testArchiveBytes({{"a.fix", "x"}})));
        QCOMPARE(filed(), QStringList({"QUILO3 1/QUILO3_1_1.flex"}));
        QCOMPARE(TestLog::entries().filter("no user logged in").size(), 3);

        // Another user sees none of the first user's files.
        m_controller->setUserDirectory("other@demo.test");
        QCOMPARE(m_controller->folderModel()->rowCount(), 0);
        // No user at all leaves the controller without a chronicle root.
        m_controller->setUserDirectory(QString());
        QVERIFY(m_controller->chronoRoot().isEmpty());
    }

    // A logout sets the view and every filter back to their first state; the restore values
    // and the files shown stay for a re-login of the same user and go when another user logs
    // in.
    void logoutStartsTheNextUserAfresh()
    {
        ChronoFileService *service = m_controller->fileService();
        QVERIFY(m_controller->importChronoFile(outside("QUILO3_1_1.flex", eventFile("P_ON"))));
        QVERIFY(m_controller->importChronoFile(outside("QUILO3_1.fix", "SYS_VER;1\n")));
        QVERIFY(settle());
        const QString flex = service->selectedFlexFile();
        const QString fix = service->selectedFixFile();
        QVERIFY(!flex.isEmpty() && !fix.isEmpty());
        // The view and the three filters are moved off their first state so the logout has
        // something to reset.
        m_controller->setFixSelected(false);
        service->setFlexEventFilter("UNDEFINED");
        service->setFlexDateFilter("03-07");
        service->setFlexDescriptionFilter("Module");
        m_controller->setRestoreValue("ERR_MSG", false);
        QSignalSpy view(m_controller.get(), &ChronoViewController::fixSelectedChanged);
        QSignalSpy restored(m_controller.get(), &ChronoViewController::restoreValues);

        m_controller->userHasLoggedOut();
        QVERIFY(m_controller->fixSelected());
        // The reset to the first view signals exactly once.
        QCOMPARE(view.count(), 1);
        QVERIFY(service->selectedFlexFile().isEmpty() && service->selectedFixFile().isEmpty());
        QCOMPARE(service->flexDataEventFilter(), QString());
        QCOMPARE(service->flexDataDateFilter(), QString());
        QCOMPARE(service->flexDataDescriptionFilter(), QString());
        // The same user logs in again: the restore values and both selections come back as they
        // were.
        m_controller->setUserDirectory(kUser);
        m_controller->applyRestoreValues();
        QCOMPARE(restored.last().first().toMap(), QVariantMap({{"ERR_MSG", false}}));
        QCOMPARE(service->selectedFlexFile(), flex);
        QCOMPARE(service->selectedFixFile(), fix);
        QVERIFY(settle());

        m_controller->setRestoreValue("ERR_MSG", false);
        m_controller->userHasLoggedOut();
        // The other user's folders must exist before the controller switches to them.
        FileSystem::createUserFolders("other@demo.test");
        m_controller->setUserDirectory("other@demo.test");
        m_controller->applyRestoreValues();
        // The other user gets an empty map and no selections.
        QVERIFY(restored.last().first().toMap().isEmpty());
        QVERIFY(service->selectedFlexFile().isEmpty() && service->selectedFixFile().isEmpty());
    }

    void restoreValues()
    {
        QSignalSpy restored(m_controller.get(), &ChronoViewController::restoreValues);
        m_controller->setRestoreValue("isFixSelected", true);
        // The second value for the same key replaces the first, so two keys remain.
        m_controller->setRestoreValue("DatumInput", "03-07");
        m_controller->setRestoreValue("DatumInput", "03-08");
        m_controller->applyRestoreValues();
        QCOMPARE(restored.count(), 1);
        const QVariantMap values = restored.first().first().toMap();
        QCOMPARE(values.value("DatumInput").toString(), QStringLiteral("03-08"));
        QCOMPARE(values.size(), 2);
        // Applying empties the stored values, so a second apply emits an empty map.
        m_controller->applyRestoreValues();
        QVERIFY(restored.last().first().toMap().isEmpty());
    }
};

OSTREL_TEST_MAIN(TestChronoViewController)
#include "tst_chronoviewcontroller.moc"
