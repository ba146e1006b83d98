/*
 * Tests the file helpers through Qt Test. Each private slot is one test case, and each slot ending
 * in _data fills a table whose rows the matching slot reads back with QFETCH. init runs before
 * every case, so each case starts with an empty, freshly created work folder and a cleared test
 * log, and can assert on exactly the log lines its own calls produced. Two small QIODevice sources
 * feed the streamed writer: one yields a set number of letters and then ends or fails, and the
 * other lists the folder's hidden files at its first read, so a case can see the writer's
 * temporary file. Most cases write with saveByteArrayToFile, read back with getFileContents, and
 * then check contents, permission bits and the folder listing.
 */
#include "SmallDisk.h"
#include "TestFiles.h"
#include "TestLog.h"
#include "TestMain.h"

#include "core/FileSystem.h"
#include "core/ResourceHelper.h"
#include "core/SafeFile.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QTextCodec>

#include <cstring>

#include <sys/stat.h>

OSTREL_PRIVATE_MOUNTS;

namespace {

// Over what one byte array holds in Qt 5, where QIODevice::readAll gives an empty array.
constexpr qint64 kHugeSize = (qint64(5) << 29) + 3;

// A source that yields its bytes and then fails, or ends.
class FailingSource : public QIODevice
{
public:
    // Opens itself read-only at once, because QIODevice::read refuses a device that is not open.
    // length is how many bytes it yields, and failAtEnd chooses what it returns once those bytes
    // are spent.
    FailingSource(qint64 length, bool failAtEnd)
        : m_length(length)
        , m_failAtEnd(failAtEnd)
    {
        open(QIODevice::ReadOnly);
    }
    // Being sequential, it cannot seek and its size() is no total length, so the writer must rely
    // on the length the caller passes.
    bool isSequential() const override { return true; }

protected:
    // Hands out at most maxSize of the remaining bytes. Byte n of the stream is 'a' + n % 26, so
    // positions 27, 28 and 29 give "bcd", which streamedWriteKeepsTheOldFile reads back from the
    // written file.
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 count = qMin(maxSize, m_length - m_position);
        // With nothing left, it returns -1 for a read error or 0 for a clean end. The writer must
        // treat both as short when the announced size was not reached.
        if (count <= 0)
            return m_failAtEnd ? -1 : 0;
        for (qint64 i = 0; i < count; ++i)
            data[i] = char('a' + (m_position + i) % 26);
        m_position += count;
        return count;
    }
    // Read-only: every write is refused with -1.
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    // Total number of bytes the source yields before it ends or fails.
    qint64 m_length;
    bool m_failAtEnd;
    // Number of bytes handed out so far; it is also the stream offset that selects the next
    // letter.
    qint64 m_position = 0;
};

// A source that, when first read, notes the hidden files of a folder: the writer's new file
// exists then, under its temporary name.
class PeekingSource : public QIODevice
{
public:
    // bytes is the whole content to yield, and folder is the directory that is listed at the first
    // read.
    PeekingSource(const QString &folder, const QByteArray &bytes)
        : m_folder(folder)
        , m_bytes(bytes)
    {
        open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return true; }
    // Holds the hidden names from the first listing, or an empty list if that listing found none.
    QStringList seen() const { return m_seen; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        // Lists only at the start of the stream, when the writer has already created its temporary
        // file but has not yet put it in place of the target. The ".*" pattern with QDir::Hidden
        // matches only dot-names, so the visible target never appears in the list.
        if (m_position == 0 && m_seen.isEmpty())
            m_seen = QDir(m_folder).entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden);
        // Once the content is spent, count is 0, memcpy copies nothing, and the 0 returned signals
        // the end.
        const qint64 count = qMin(maxSize, qint64(m_bytes.size()) - m_position);
        std::memcpy(data, m_bytes.constData() + m_position, size_t(count));
        m_position += count;
        return count;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    // Folder that is listed at the first read.
    QString m_folder;
    QByteArray m_bytes;
    // Offset of the next byte of m_bytes to hand out.
    qint64 m_position = 0;
    QStringList m_seen;
};

} // namespace

// Qt Test runs these slots in the order they are declared, calling init before each one and
// running a case once per row of its _data table.
class TestFileSystem : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void fileName_data();
    void fileName();
    void bareFileName_data();
    void bareFileName();
    void bareUserFolderName_data();
    void bareUserFolderName();
    void filePathIn_data();
    void filePathIn();
    void refusedUserFolderNames_data();
    void refusedUserFolderNames();
    void userFolderFollowsLetterCase();
    void createUserFoldersIsIdempotentAndOwnerOnly();
    void layoutPaths();
    void userSetDirectory_data();
    void userSetDirectory();
    void latestFile();
    void copyFile();
    void copyFileKeepsTargetWhenSourceIsMissingOrUnreadable();
    void copyFileOverTwoGibibytes();
    void streamedWriteKeepsTheOldFile_data();
    void streamedWriteKeepsTheOldFile();
    void fileContents_data();
    void fileContents();
    void moveFileReplacesTarget();
    void saveReplacesWholeContent();
    void fullDiskKeepsTheOldFile_data();
    void fullDiskKeepsTheOldFile();
    void writeReplacesALinkNotItsTarget();
    void longNamesAreWritten_data();
    void longNamesAreWritten();
    void readsOnlyRegularFiles_data();
    void readsOnlyRegularFiles();
    void removeAllFilesKeepsFolders();
    void resourcePath_data();
    void resourcePath();
    void resourceCopyNeverOverwrites();
    void copyDirectoryPartial();

private:
    // Work folder of the current case; init rebuilds it from scratch before each case.
    QString m_work;
};

void TestFileSystem::initTestCase()
{
    // Runs once, before init and before the first case.
    TestLog::initialize();
}

// Removing and recreating the folder means no file from an earlier case or data row remains.
// Clearing the log means TestLog::contains sees only this case's lines.
void TestFileSystem::init()
{
    m_work = TestEnvironment::documents() + QStringLiteral("/work");
    QDir(m_work).removeRecursively();
    // If the folder cannot be created, the case stops here instead of failing later for an unclear
    // reason.
    QVERIFY(FileSystem::createDirectory(m_work));
    TestLog::clear();
}

// The rows cover the separators getFileName splits on, and a path with nothing after its last
// separator.
void TestFileSystem::fileName_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    QTest::newRow("slashes") << "/a/b/c.xml"
                             << "c.xml";
    // The cut falls after the backslash, not after the last slash, so the result still holds
    // slashes.
    QTest::newRow("backslash before last slash") << "C:\\x/y/z.ini"
                                                 << "x/y/z.ini";
    QTest::newRow("backslashes") << "C:\\dir\\file.esb"
                                 << "file.esb";
    QTest::newRow("bare") << "file.txt"
                          << "file.txt";
    // When nothing follows the last slash, the result is an empty name, not "b".
    QTest::newRow("trailing slash") << "/a/b/"
                                    << "";
}

void TestFileSystem::fileName()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QCOMPARE(FileSystem::getFileName(path), expected);
}

// isBareFileName accepts only a single name that can be placed in a folder. The rows cover path
// parts, dot names, NUL, and characters or endings that a Windows file system refuses or alters.
void TestFileSystem::bareFileName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("bare");
    QTest::newRow("plain") << "ostrel_copy_set_250605_120000_V150.xml" << true;
    QTest::newRow("spaces and umlaut") << "Mein Set ü.xml" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("dot") << "." << false;
    QTest::newRow("dotdot") << ".." << false;
    QTest::newRow("leading dot") << ".hidden" << false;
    QTest::newRow("slash") << "a/b.xml" << false;
    QTest::newRow("absolute") << "/etc/passwd" << false;
    QTest::newRow("traversal") << "../../x.xml" << false;
    QTest::newRow("backslash") << "..\\x.xml" << false;
    // QChar(0) is appended separately, because a C string literal would end at the NUL.
    QTest::newRow("nul") << QString("a") + QChar(0) + QString("b") << false;
    // Two dots inside a name form no path step, so such a name is allowed.
    QTest::newRow("inner dots fine") << "a..b.xml" << true;
    // Names a Windows file system refuses or reads as something else.
    QTest::newRow("drive") << "C:QUILO3_666666_drive.flex" << false;
    // On NTFS, a colon after a name selects an alternate data stream of that file.
    QTest::newRow("stream") << "a.flex:hidden" << false;
    // Each character gets its own row, named by its code; for example '<' gives "character 60".
    // The name places the character between "a" and "b".
    for (const char *c : {"<", ">", "\"", "|", "?", "*", "\t", "\x1f", "\n"})
        QTest::newRow(qPrintable(QStringLiteral("character %1").arg(int(*c))))
            << QStringLiteral("a%1b.xml").arg(QLatin1String(c)) << false;
    // Windows drops trailing blanks and dots: "trail.esb " would be written as "trail.esb".
    QTest::newRow("trailing blank") << "trail.esb " << false;
    QTest::newRow("trailing dot") << "trail.esb." << false;
    QTest::newRow("trailing dot and blank") << "trail. ." << false;
    // A name of blanks only would be empty once trailing blanks are dropped.
    QTest::newRow("blanks only") << "   " << false;
    QTest::newRow("one blank") << " " << false;
    // Only the end of a name is altered on Windows, so a leading blank and a blank before the
    // suffix are both accepted.
    QTest::newRow("leading blank fine") << " Mein Set.xml" << true;
    QTest::newRow("inner blank before suffix fine") << "Mein Set .xml" << true;
}

// isBareUserFolderName is looser than isBareFileName. "|", ":", trailing blanks and trailing dots
// pass here, while the empty name, "..", either separator and NUL are still refused.
void TestFileSystem::bareUserFolderName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("bare");
    QTest::newRow("encoded") << "max#2fmuster" << true;
    // Older folders keep "|" and ":"; their users must still get in.
    QTest::newRow("bar") << "a|b" << true;
    QTest::newRow("colon") << "c:x" << true;
    // A trailing blank and a trailing dot are refused by isBareFileName but pass for a user
    // folder.
    QTest::newRow("trailing blank") << "max " << true;
    QTest::newRow("trailing dot") << "max." << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("leading dot") << ".." << false;
    QTest::newRow("slash") << "a/b" << false;
    QTest::newRow("backslash") << "a\\b" << false;
    QTest::newRow("nul") << QString("a") + QChar(0) + QString("b") << false;
}

void TestFileSystem::bareUserFolderName()
{
    QFETCH(QString, name);
    QFETCH(bool, bare);
    QCOMPARE(FileSystem::isBareUserFolderName(name), bare);
}

void TestFileSystem::bareFileName()
{
    QFETCH(QString, name);
    QFETCH(bool, bare);
    QCOMPARE(FileSystem::isBareFileName(name), bare);
}

// filePathIn joins folder and name with exactly one slash, whether or not the folder already ends
// in one.
void TestFileSystem::filePathIn_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("path");
    QTest::newRow("trailing slash") << "/home/u/a/"
                                    << "/home/u/a/x.xml";
    QTest::newRow("no trailing slash") << "/home/u/a"
                                       << "/home/u/a/x.xml";
    // A refused user folder is "": the name alone would mean the working folder.
    QTest::newRow("no folder") << ""
                               << "";
}

void TestFileSystem::filePathIn()
{
    QFETCH(QString, folder);
    QFETCH(QString, path);
    QCOMPARE(FileSystem::filePathIn(folder, QStringLiteral("x.xml")), path);
}

// Each name would point at the users folder itself, its parent, or a path outside it.
void TestFileSystem::refusedUserFolderNames_data()
{
    QTest::addColumn<QString>("user");
    QTest::newRow("empty") << "";
    QTest::newRow("dot") << ".";
    QTest::newRow("dotdot") << "..";
    QTest::newRow("separator") << "../other";
}

// For every refused name, both path getters return a null QString and createUserFolders creates
// nothing.
void TestFileSystem::refusedUserFolderNames()
{
    QFETCH(QString, user);
    QCOMPARE(FileSystem::getUserFolderPath(user, QStringLiteral("x")), QString());
    QCOMPARE(FileSystem::getUserSettingsPath(user), QString());
    // The top folder is listed before and after the call, so any entry created by the call shows
    // up as a difference.
    const QStringList before = QDir(TestEnvironment::documents() + "/Ostrel").entryList();
    FileSystem::createUserFolders(user);
    QCOMPARE(QDir(TestEnvironment::documents() + "/Ostrel").entryList(), before);
    // A refused name must not lead to the user subtree being built directly inside the users
    // folder.
    QVERIFY(!QFileInfo::exists(FileSystem::getUsersFolderPath() + "device_dataFiles"));
    // Each refusal is logged as an error rather than skipped silently.
    QVERIFY(TestLog::contains(QStringLiteral("ERROR FileSystem::")));
}

// Until a folder exists, the user name is used as given. Once a folder that differs only in letter
// case exists, its spelling wins, so "MaxMuster" reaches the files in "maxmuster".
void TestFileSystem::userFolderFollowsLetterCase()
{
    const QString base = TestEnvironment::documents() + QStringLiteral("/Ostrel/users/");
    QCOMPARE(FileSystem::getUserFolderPath("MaxMuster", "sub"), base + "MaxMuster/sub");
    QVERIFY(FileSystem::createDirectory(base + "maxmuster"));
    QCOMPARE(FileSystem::getUserFolderPath("MaxMuster", "sub"), base + "maxmuster/sub");
    // A null sub path gives the user folder itself, ending in a slash.
    QCOMPARE(FileSystem::getUserFolderPath("MaxMuster", QString()), base + "maxmuster/");
    // base lies outside m_work, which init does not clear, so the folder is removed here.
    QDir(base + "maxmuster").removeRecursively();
}

// Checks the whole subtree once, and then checks that a second call leaves files already in it
// untouched.
void TestFileSystem::createUserFoldersIsIdempotentAndOwnerOnly()
{
    FileSystem::createUserFolders(QStringLiteral("anna"));
    const QString root = FileSystem::getUserFolderPath("anna", QString());
    const QStringList expected = {
        "device_dataFiles/QUILO3/chrono",
        "device_dataFiles/QUILO3/contact",
        "device_dataFiles/QUILO3/copy/local_copy_recommendedSetting",
        "device_dataFiles/QUILO3/copy/local_downloads",
        "device_dataFiles/QUILO3/copy/local_user_templates",
        "device_dataFiles/QUILO3/copy/temp_server_copy_recommendedSetting",
        "device_dataFiles/QUILO3/copy/temp_server_downloads",
        "device_dataFiles/QUILO3/update_deviceSoftware/temp_server",
        "release_region/copy_configFiles",
        "ostrel_configFiles/basic",
        "ostrel_configFiles/chrono/temp_QUILO3",
        "ostrel_configFiles/contact/temp_QUILO3",
        "ostrel_configFiles/copy",
        "ostrel_configFiles/update",
        "ostrel_logFiles",
    };
    for (const QString &sub : expected) {
        // QVERIFY2 puts the sub path that is not a folder into the failure message.
        QVERIFY2(QFileInfo(root + sub).isDir(), qPrintable(sub));
        // Every folder in the list, not only the root, must be owner-only (0700), with no group or
        // other access.
        QCOMPARE(TestEnvironment::modeOf(root + sub), 0700);
    }
    // The users folder that holds all user folders is owner-only as well.
    QCOMPARE(TestEnvironment::modeOf(FileSystem::getUsersFolderPath()), 0700);
    // No outbox folder is part of the created layout.
    QVERIFY(!QFileInfo::exists(root + "outbox"));

    QVERIFY(FileSystem::saveByteArrayToFile(root + "ostrel_logFiles/keep.xml", "x"));
    // Calling again on existing folders must not clear them: the file written in between keeps its
    // content.
    FileSystem::createUserFolders(QStringLiteral("anna"));
    QCOMPARE(FileSystem::getFileContents(root + "ostrel_logFiles/keep.xml"), QByteArray("x"));
}

// Pins each fixed path to the test documents folder, so a layout change shows up as a compare
// failure.
void TestFileSystem::layoutPaths()
{
    const QString docs = TestEnvironment::documents();
    QCOMPARE(ResourceHelper::getWritableLocation(), docs);
    QCOMPARE(FileSystem::getLogFilePath(), docs + "/Ostrel/application/OstrelLog.txt");
    QCOMPARE(FileSystem::getAuthorizationMatrixPath(),
             docs + "/Ostrel/application/AuthorizationMatrix");
    QCOMPARE(FileSystem::getUserSettingsPath("bob"), docs + "/Ostrel/users/bob/UserSettings.ini");
    QCOMPARE(FileSystem::getUpdateLogPath("bob"),
             docs + "/Ostrel/users/bob/ostrel_logFiles/UpdateLog.xml");
    // The two six-digit fields of the log name are matched only as digits, not as fixed values.
    const QString logName = FileSystem::getUserLogFileName("bob", "MEDIC_NURSE");
    QVERIFY2(QRegularExpression(
                 QRegularExpression::escape(docs)
                 + R"(/Ostrel/users/bob/ostrel_logFiles/ostrel_bob_MEDIC_NURSE_\d{6}_\d{6}\.xml$)")
                 .match(logName)
                 .hasMatch(),
             qPrintable(logName));
    // With no catalog file present for bob, the result is an empty string.
    QCOMPARE(FileSystem::getLatestInstrumentCatalogFile("bob"), QString());
}

// Types 1 to 5 map to fixed copy folders. Type 0 and type 6, outside that range, give a null path.
void TestFileSystem::userSetDirectory_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("folder");
    QTest::newRow("0") << 0 << "";
    QTest::newRow("1") << 1 << "device_dataFiles/QUILO3/copy/local_copy_recommendedSetting";
    QTest::newRow("2") << 2 << "device_dataFiles/QUILO3/copy/local_user_templates";
    QTest::newRow("3") << 3 << "device_dataFiles/QUILO3/copy/local_downloads";
    QTest::newRow("4") << 4 << "device_dataFiles/QUILO3/copy/temp_server_copy_recommendedSetting";
    QTest::newRow("5") << 5 << "device_dataFiles/QUILO3/copy/temp_server_downloads";
    QTest::newRow("6") << 6 << "";
}

void TestFileSystem::userSetDirectory()
{
    QFETCH(int, type);
    QFETCH(QString, folder);
    // An empty folder column means a null QString is expected, not the user folder itself.
    const QString expected
        = folder.isEmpty() ? QString() : FileSystem::getUserFolderPath("carl", folder);
    QCOMPARE(FileSystem::getUserSetDirectory("carl", type), expected);
    // ResourceHelper must give the same folder as FileSystem for every type.
    QCOMPARE(ResourceHelper::getUserSetDirectory("carl", type), expected);
}

// Only names matching the filter count: zzz.xml is never picked for "*.ini".
void TestFileSystem::latestFile()
{
    QVERIFY(FileSystem::saveByteArrayToFile(
        m_work + "/Ostrel_copy_instruments_240101_000000_V140.ini", "a"));
    QVERIFY(FileSystem::saveByteArrayToFile(
        m_work + "/ostrel_copy_instruments_250605_000000_V150.ini", "b"));
    QVERIFY(FileSystem::saveByteArrayToFile(m_work + "/zzz.xml", "c"));
    QCOMPARE(FileSystem::getLatestFile(m_work, {"*.ini"}),
             m_work + "/ostrel_copy_instruments_250605_000000_V150.ini");
    // No match, or a folder that does not exist, gives an empty string.
    QCOMPARE(FileSystem::getLatestFile(m_work, {"*.esb"}), QString());
    QCOMPARE(FileSystem::getLatestFile(m_work + "/missing", {"*.ini"}), QString());
}

// Copying a short source over a longer target must leave no tail of the old content, and the copy
// is owner read/write only (0600).
void TestFileSystem::copyFile()
{
    const QString source = m_work + "/source.bin";
    const QString target = m_work + "/target.bin";
    QVERIFY(FileSystem::saveByteArrayToFile(source, "new content"));
    QVERIFY(FileSystem::saveByteArrayToFile(target, "a much longer old content"));
    QVERIFY(FileSystem::copyFile(source, target));
    QCOMPARE(FileSystem::getFileContents(target), QByteArray("new content"));
    QCOMPARE(TestEnvironment::modeOf(target), 0600);

    // Copying a file onto itself is refused with a warning.
    QVERIFY(!FileSystem::copyFile(source, source));
    QVERIFY(
        TestLog::contains("WARN  FileSystem::copyFile: Failed: cannot copy a file onto itself."));
}

// A failed copy, whether from a source that does not exist or from a folder, leaves the target's
// content as it was.
void TestFileSystem::copyFileKeepsTargetWhenSourceIsMissingOrUnreadable()
{
    const QString target = m_work + "/target.bin";
    QVERIFY(FileSystem::saveByteArrayToFile(target, "precious"));
    QVERIFY(!FileSystem::copyFile(m_work + "/missing.bin", target));
    QVERIFY(TestLog::contains("WARN  FileSystem::copyFile: Failed: sourceFile does not exist."));
    QCOMPARE(FileSystem::getFileContents(target), QByteArray("precious"));

    // A folder is no regular file either.
    QVERIFY(!FileSystem::copyFile(m_work, target));
    QCOMPARE(FileSystem::getFileContents(target), QByteArray("precious"));
}

// Read whole in Qt 5, such a file is an empty array without an error: the copy must still
// hold every byte, streamed, never an empty file reported as a success.
void TestFileSystem::copyFileOverTwoGibibytes()
{
    const QString source = m_work + "/huge.flex";
    // The marks sit at the first bytes, across the 2 GiB boundary, and in the last four bytes.
    // "across 2 GiB" is 12 bytes starting two bytes below 2^31, so it spans the boundary. A copy
    // that stops early or wraps at 2 GiB loses at least one mark.
    const QMap<qint64, QByteArray> marks
        = {{0, "head"}, {(qint64(1) << 31) - 2, "across 2 GiB"}, {kHugeSize - 4, "tail"}};
    QVERIFY(TestFiles::putSparse(source, kHugeSize, marks));
    const QString target = m_work + "/copy.flex";
    // The target already exists, so a copy that failed would leave "old" behind and the size check
    // would catch it.
    QVERIFY(FileSystem::saveByteArrayToFile(target, "old"));

    QVERIFY(FileSystem::copyFile(source, target));

    QCOMPARE(QFileInfo(target).size(), kHugeSize);
    for (auto mark = marks.cbegin(); mark != marks.cend(); ++mark)
        QCOMPARE(TestFiles::bytesAt(target, mark.key(), mark.value().size()), mark.value());
    // Between the marks the copy must read as zeros, checked here at 1 GiB.
    QCOMPARE(TestFiles::bytesAt(target, qint64(1) << 30, 16), QByteArray(16, '\0'));
    // The runs of zeros stay holes: the copy takes no more disk than its source.
    QVERIFY2(TestFiles::allocatedBytes(target) < (qint64(1) << 20),
             qPrintable(QString::number(TestFiles::allocatedBytes(target))));
    // Only the two files remain, so no hidden temporary file is left after the copy.
    QCOMPARE(QDir(m_work).entryList(QDir::Files | QDir::Hidden, QDir::Name),
             (QStringList{"copy.flex", "huge.flex"}));
}

void TestFileSystem::streamedWriteKeepsTheOldFile_data()
{
    // yields is what the source gives, size is the length passed to writeFrom, and written says
    // whether the write must succeed.
    QTest::addColumn<qint64>("yields");
    QTest::addColumn<bool>("failAtEnd");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("written");
    const qint64 kib = 1024;
    QTest::newRow("whole, several blocks") << 300 * kib << false << 300 * kib << true;
    QTest::newRow("empty") << qint64(0) << false << qint64(0) << true;
    // The source fails after giving 100 of the 300 KiB announced.
    QTest::newRow("read error after 100 KiB") << 100 * kib << true << 300 * kib << false;
    QTest::newRow("read error at once") << qint64(0) << true << 300 * kib << false;
    // The source ends cleanly but short of the announced size, and that still counts as a failed
    // read.
    QTest::newRow("ends short") << 100 * kib << false << 300 * kib << false;
    // The source gives more than announced. The write is refused rather than cut to the announced
    // size.
    QTest::newRow("goes on past its size") << 300 * kib << false << 100 * kib << false;
}

// The source is read whole or nothing changes: no file of part of it, none empty, and no
// hidden new file left beside the old one.
void TestFileSystem::streamedWriteKeepsTheOldFile()
{
    QFETCH(qint64, yields);
    QFETCH(bool, failAtEnd);
    QFETCH(qint64, size);
    QFETCH(bool, written);
    const QString path = m_work + "/data.flex";
    QVERIFY(FileSystem::saveByteArrayToFile(path, "old"));
    FailingSource source(yields, failAtEnd);
    QString reason;

    // The announced size, owner-only access and the reason out-parameter are passed together.
    // reason is read only when the write fails.
    const SafeFile::Outcome outcome
        = SafeFile::writeFrom(path, source, size, SafeFile::Access::OwnerOnly, &reason);

    // Every failing row must report NotRead, never Written.
    QCOMPARE(outcome, written ? SafeFile::Outcome::Written : SafeFile::Outcome::NotRead);
    if (written) {
        QCOMPARE(QFileInfo(path).size(), size);
        // Bytes 27 to 29 are "bcd" because 27 % 26 is 1, which shows the source's bytes landed in
        // order. An empty file reads back as an empty array.
        QCOMPARE(TestFiles::bytesAt(path, 27, 3), size ? QByteArray("bcd") : QByteArray());
    } else {
        QCOMPARE(TestFiles::contents(path), QByteArray("old"));
        // A failure always fills in a reason.
        QVERIFY(!reason.isEmpty());
    }
    // In every row, including failures, the folder holds only the target: the temporary file of a
    // failed write is removed as well.
    QCOMPARE(QDir(m_work).entryList(QDir::Files | QDir::Hidden), QStringList{"data.flex"});
}

void TestFileSystem::fileContents_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("read");
    // The test appends the file's path to this text and checks that the one error line starts with
    // the result.
    QTest::addColumn<QString>("line"); // logged, after "ERROR FileSystem::getFileContents: "
    QTest::newRow("regular") << "regular" << true << "";
    QTest::newRow("empty") << "empty" << true << "";
    QTest::newRow("missing") << "missing" << false << "file.open() failed: fullPathname=";
    QTest::newRow("over 2 GiB") << "huge" << false << "file too large to read whole: fullPathname=";
}

// A file that cannot be read whole is a failure with its line, never a silent empty array.
void TestFileSystem::fileContents()
{
    QFETCH(QString, kind);
    QFETCH(bool, read);
    QFETCH(QString, line);
    const QString path = m_work + "/file.bin";
    if (kind == "regular")
        TestFiles::put(path, "content");
    else if (kind == "empty")
        TestFiles::put(path, QByteArray());
    else if (kind == "huge")
        QVERIFY(TestFiles::putSparse(path, kHugeSize, {{0, "head"}}));

    // ok starts at the opposite of the expected value, so a getFileContents that never sets ok
    // fails the compare.
    bool ok = !read;
    const QByteArray bytes = FileSystem::getFileContents(path, &ok);

    QCOMPARE(ok, read);
    // Only the regular file gives bytes. The empty file and both failures give an empty array, and
    // only ok tells them apart.
    QCOMPARE(bytes, kind == "regular" ? QByteArray("content") : QByteArray());
    // A failure logs exactly one ERROR line and a success logs none.
    const QStringList errors = TestLog::entries().filter("ERROR");
    if (line.isEmpty()) {
        QCOMPARE(errors, QStringList());
    } else {
        QCOMPARE(errors.size(), 1);
        QVERIFY2(
            errors.constFirst().startsWith("ERROR FileSystem::getFileContents: " + line + path),
            qPrintable(errors.constFirst()));
    }
}

// A move replaces an existing target and removes the source. A second move, from a source that is
// now gone, fails with a warning and leaves the target alone.
void TestFileSystem::moveFileReplacesTarget()
{
    const QString source = m_work + "/a.xml";
    const QString target = m_work + "/b.xml";
    QVERIFY(FileSystem::saveByteArrayToFile(source, "moved"));
    QVERIFY(FileSystem::saveByteArrayToFile(target, "old"));
    QVERIFY(FileSystem::moveFile(source, target));
    QVERIFY(!QFileInfo::exists(source));
    QCOMPARE(FileSystem::getFileContents(target), QByteArray("moved"));

    QVERIFY(!FileSystem::moveFile(source, target));
    QVERIFY(TestLog::contains("WARN  FileSystem::moveFile: Failed: sourceFile does not exist."));
    QCOMPARE(FileSystem::getFileContents(target), QByteArray("moved"));
}

void TestFileSystem::saveReplacesWholeContent()
{
    const QString path = m_work + "/data.bin";
    // Saving 5 bytes over 1000 must shrink the file to 5 bytes, and the mode is 0600.
    QVERIFY(FileSystem::saveByteArrayToFile(path, QByteArray(1000, 'x')));
    QVERIFY(FileSystem::saveByteArrayToFile(path, "short"));
    QCOMPARE(QFileInfo(path).size(), 5);
    QCOMPARE(TestEnvironment::modeOf(path), 0600);

    // A parent folder that does not exist is not created: the save fails and logs an open error.
    QVERIFY(!FileSystem::saveByteArrayToFile(m_work + "/no/such/folder/file", "x"));
    QVERIFY(TestLog::contains(
        "ERROR FileSystem::saveByteArrayToFile: file.open() failed: fullPathname="));
    // Reading a file that does not exist returns an empty array and logs an error.
    QVERIFY(FileSystem::getFileContents(m_work + "/missing").isEmpty());
    QVERIFY(
        TestLog::contains("ERROR FileSystem::getFileContents: file.open() failed: fullPathname="));
}

void TestFileSystem::fullDiskKeepsTheOldFile_data()
{
    QTest::addColumn<QString>("writer");
    // size is the length of the new content, and free is how many bytes the disk keeps free before
    // the write.
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("free");
    QTest::newRow("save, disk full") << "save" << 2000 << 0;
    // Writing in place would fit, since the old file is larger than the new content. These rows
    // fail only because the new file is written beside the old one.
    QTest::newRow("save, 8 KiB free") << "save" << 40000 << 8192;
    QTest::newRow("copy, disk full") << "copy" << 2000 << 0;
    QTest::newRow("copy, 8 KiB free") << "copy" << 40000 << 8192;
    QTest::newRow("copy, several blocks, 64 KiB free") << "copy" << 200000 << 65536;
}

// A write that does not fit reports failure and leaves the old file as it was, with no
// half-written file beside it.
void TestFileSystem::fullDiskKeepsTheOldFile()
{
    QFETCH(QString, writer);
    QFETCH(int, size);
    QFETCH(int, free);
    const QString folder = m_work + "/small";
    // Mounts a small disk at folder. Where none can be mounted, the case is skipped with the
    // reason.
    SmallDisk disk(folder, 256);
    if (!disk.isMounted())
        QSKIP(qPrintable(QStringLiteral("no small disk to fill: ") + disk.reason()));
    const QString path = folder + "/data.xml";
    const QByteArray old(40527, 'o');
    QVERIFY(FileSystem::saveByteArrayToFile(path, old));
    const QString source = m_work + "/source.xml";
    QVERIFY(FileSystem::saveByteArrayToFile(source, QByteArray(size, 'n')));
    // The old file and the copy source are written before the disk is filled, so only the write
    // under test runs short of space.
    QVERIFY(disk.fill(free));

    // The copy rows must log the same saveByteArrayToFile write error, as checked below.
    const bool written = writer == QLatin1String("save")
        ? FileSystem::saveByteArrayToFile(path, QByteArray(size, 'n'))
        : FileSystem::copyFile(source, path);
    QVERIFY(!written);
    QCOMPARE(FileSystem::getFileContents(path), old);
    // Apart from the disk's .filler, only data.xml may be listed, so no half-written hidden file
    // remains.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name),
             (QStringList{".filler", "data.xml"}));
    QVERIFY(TestLog::contains("ERROR FileSystem::saveByteArrayToFile: write failed: fullPathname="
                              + path));

    disk.release();
    // Once the disk is released, the same write succeeds, so the failure came from lack of space
    // alone.
    QVERIFY(FileSystem::saveByteArrayToFile(path, QByteArray(size, 'n')));
    QCOMPARE(QFileInfo(path).size(), qint64(size));
}

// The last path component is replaced, never followed: the file a link points to keeps its
// content and mode. Folders above may be links.
void TestFileSystem::writeReplacesALinkNotItsTarget()
{
    const QString outside = m_work + "/outside";
    QVERIFY(QDir().mkpath(outside));
    TestFiles::put(outside + "/target.txt", "not ours");
    // The target is made 0604, so the later mode check shows whether anything was changed through
    // the link.
    QVERIFY(QFile::setPermissions(outside + "/target.txt",
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
    const QString link = m_work + "/data.xml";
    QVERIFY(QFile::link(outside + "/target.txt", link));

    // The save puts a regular 0600 file in place of the link, while the target keeps "not ours"
    // and its 0604 mode.
    QVERIFY(FileSystem::saveByteArrayToFile(link, "ours"));
    QVERIFY(!QFileInfo(link).isSymLink());
    QCOMPARE(FileSystem::getFileContents(link), QByteArray("ours"));
    QCOMPARE(TestEnvironment::modeOf(link), 0600);
    QCOMPARE(TestFiles::contents(outside + "/target.txt"), QByteArray("not ours"));
    QCOMPARE(TestEnvironment::modeOf(outside + "/target.txt"), 0604);

    // copyFile onto a link also replaces the link instead of writing into the file it points to.
    QVERIFY(QFile::link(outside + "/target.txt", m_work + "/copy.xml"));
    QVERIFY(FileSystem::copyFile(link, m_work + "/copy.xml"));
    QVERIFY(!QFileInfo(m_work + "/copy.xml").isSymLink());
    QCOMPARE(TestFiles::contents(outside + "/target.txt"), QByteArray("not ours"));

    QVERIFY(QFile::link(outside, m_work + "/linkedFolder"));
    // A link higher up the path is followed, so the new file lands in outside.
    QVERIFY(FileSystem::saveByteArrayToFile(m_work + "/linkedFolder/new.xml", "through"));
    QCOMPARE(TestFiles::contents(outside + "/new.xml"), QByteArray("through"));
}

void TestFileSystem::longNamesAreWritten_data()
{
    QTest::addColumn<QString>("name");
    // bytes is the UTF-8 length of the name, with 255 as the upper end checked.
    QTest::addColumn<int>("bytes");
    const QString flex = QStringLiteral(".flex");
    QTest::newRow("233 bytes") << QString(228, 'a') + flex << 233;
    QTest::newRow("234 bytes") << QString(229, 'a') + flex << 234;
    // The prefix is 28 bytes, so 28 + 207 + 5 gives 240.
    QTest::newRow("240 bytes, an event file")
        << QStringLiteral("QUILO3_100234_Chrono_260501_") + QString(207, 'a') + flex << 240;
    QTest::newRow("255 bytes") << QString(250, 'a') + flex << 255;
    // The cut falls inside a character: it is left out whole.
    QTest::newRow("two-byte characters, 255 bytes") << QString(125, QChar(0xe4)) + flex << 255;
    QTest::newRow("four-byte characters, 253 bytes")
        << QString::fromUtf8(QByteArray(62, 'x').replace("x", "\xf0\x9f\x98\x80")) + flex << 253;
}

// Every name the file system takes is written: the writer's hidden new file keeps within the
// name limit, is one the start-up clean-up knows, and is new for every write.
void TestFileSystem::longNamesAreWritten()
{
    QFETCH(QString, name);
    QFETCH(int, bytes);
    // encodeName follows the locale codec, so the locale is set to UTF-8 for the byte counts. The
    // scope guard restores it even when a failed check returns early.
    QTextCodec *const locale = QTextCodec::codecForLocale();
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    const auto restore = qScopeGuard([locale] { QTextCodec::setCodecForLocale(locale); });
    QCOMPARE(QFile::encodeName(name).size(), bytes);
    const QString folder = m_work + "/long";
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + '/' + name;

    QStringList temporaries;
    // Two writes to the same path, so the test can check that each one gets its own temporary
    // name.
    for (const QByteArray &content : {QByteArray("first"), QByteArray("second")}) {
        PeekingSource source(folder, content);
        QString reason;
        QCOMPARE(
            SafeFile::writeFrom(path, source, content.size(), SafeFile::Access::OwnerOnly, &reason),
            SafeFile::Outcome::Written);
        QCOMPARE(TestFiles::contents(path), content);
        // The listing at the first read holds exactly one hidden file, which is the temporary.
        QCOMPARE(source.seen().size(), 1);
        const QString temporary = source.seen().constFirst();
        QVERIFY2(QFile::encodeName(temporary).size() <= 255, qPrintable(temporary));
        QVERIFY(SafeFile::isTemporaryName(temporary));
        // The hex field just before the last dot-part is the number temporaryName takes.
        // Rebuilding the name from that number must give the same string.
        QCOMPARE(
            temporary,
            SafeFile::temporaryName(name, temporary.section('.', -2, -2).toULongLong(nullptr, 16)));
        // The target's name as far as it fits, whole characters only.
        QVERIFY(name.startsWith(temporary.mid(1, temporary.size() - 22)));
        // Either the whole name fits, making the temporary exactly 22 characters longer, or the
        // name was cut. A cut lands within 4 bytes of the limit, because a dropped whole character
        // is at most 4 bytes.
        QVERIFY(QFile::encodeName(temporary).size() > 255 - 4
                || temporary.size() == name.size() + 22);
        temporaries << temporary;
    }
    QVERIFY(temporaries.at(0) != temporaries.at(1));

    // The ordinary save, and a copy into another folder, both handle the same long name.
    QVERIFY(FileSystem::saveByteArrayToFile(path, "saved"));
    QCOMPARE(TestFiles::contents(path), QByteArray("saved"));
    const QString copy = m_work + "/" + name;
    QVERIFY(FileSystem::copyFile(path, copy));
    QCOMPARE(TestFiles::contents(copy), QByteArray("saved"));
    // Only the target remains in the folder, with none of the temporaries beside it.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{name});
}

void TestFileSystem::readsOnlyRegularFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("FIFO") << "fifo";
    QTest::newRow("link to a FIFO") << "fifoLink";
    QTest::newRow("link to a device") << "device";
    QTest::newRow("folder") << "folder";
}

// None of these is read, and none blocks the reader.
void TestFileSystem::readsOnlyRegularFiles()
{
    QFETCH(QString, kind);
    const QString fifo = m_work + "/fifo";
    // The new FIFO has no writer, so opening it for reading in the usual blocking mode would wait
    // for one.
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QString path = m_work + "/probe.xml";
    if (kind == QLatin1String("fifo"))
        path = fifo;
    else if (kind == QLatin1String("fifoLink"))
        QVERIFY(QFile::link(fifo, path));
    else if (kind == QLatin1String("device"))
        QVERIFY(QFile::link(TestFiles::zeroDevice(m_work), path));
    else
        QVERIFY(QDir().mkpath(path));
    const QString target = m_work + "/target.xml";
    // This existing file shows whether a refused copy left its target alone.
    QVERIFY(FileSystem::saveByteArrayToFile(target, "kept"));

    QElapsedTimer timer;
    // The reads must return promptly; ten seconds leaves room for a slow machine.
    timer.start();
    // Each kind is refused with the open error line, which names the path as given.
    QVERIFY(FileSystem::getFileContents(path).isEmpty());
    QVERIFY(TestLog::contains("ERROR FileSystem::getFileContents: file.open() failed: fullPathname="
                              + path));
    // Copying from any of these kinds is refused, and the target keeps "kept".
    QVERIFY(!FileSystem::copyFile(path, target));
    QCOMPARE(FileSystem::getFileContents(target), QByteArray("kept"));
    QVERIFY(timer.elapsed() < 10000);
}

// Plain and hidden files in the folder are removed, while sub folders and the files inside them
// stay.
void TestFileSystem::removeAllFilesKeepsFolders()
{
    QVERIFY(FileSystem::saveByteArrayToFile(m_work + "/a", "1"));
    QVERIFY(FileSystem::saveByteArrayToFile(m_work + "/.b", "2"));
    QVERIFY(FileSystem::createDirectory(m_work + "/sub"));
    QVERIFY(FileSystem::saveByteArrayToFile(m_work + "/sub/c", "3"));
    FileSystem::removeAllFiles(m_work);
    QCOMPARE(QDir(m_work).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"sub"});
    QVERIFY(QFileInfo::exists(m_work + "/sub/c"));
    // A folder that does not exist must simply be accepted, with nothing to check.
    FileSystem::removeAllFiles(m_work + "/missing");
}

// A trailing slash is dropped. A path to nothing is still returned, but it logs an error.
void TestFileSystem::resourcePath_data()
{
    QTest::addColumn<QString>("relative");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("error");
    QTest::newRow("folder with slash") << "Resources/Config/"
                                       << ":/Resources/Config" << false;
    QTest::newRow("file") << "Resources/Config/OstrelConfig.ini"
                          << ":/Resources/Config/OstrelConfig.ini" << false;
    QTest::newRow("missing") << "Resources/Nothing"
                             << ":/Resources/Nothing" << true;
}

void TestFileSystem::resourcePath()
{
    QFETCH(QString, relative);
    QFETCH(QString, expected);
    QFETCH(bool, error);
    QCOMPARE(ResourceHelper::getResourcePath(relative), expected);
    QCOMPARE(TestLog::contains("ERROR ResourceHelper::getResourcePath"), error);
}

// Copies from the Qt resource system, the ":" prefix: the new file gets 0600 and the folder
// created for it gets 0700. An existing file is never overwritten: the copy fails, logs a warning,
// and the user's content stays.
void TestFileSystem::resourceCopyNeverOverwrites()
{
    const QString target = m_work + "/config";
    QVERIFY(ResourceHelper::copyFile(":/Resources/Config", target, "OstrelConfig.ini"));
    QCOMPARE(TestEnvironment::modeOf(target + "/OstrelConfig.ini"), 0600);
    QCOMPARE(TestEnvironment::modeOf(target), 0700);
    QVERIFY(FileSystem::saveByteArrayToFile(target + "/Credentials.ini", "mine"));
    QVERIFY(!ResourceHelper::copyFile(":/Resources/Config", target, "Credentials.ini"));
    QCOMPARE(FileSystem::getFileContents(target + "/Credentials.ini"), QByteArray("mine"));
    QVERIFY(TestLog::contains(
        QStringLiteral(
            "WARN  ResourceHelper::copyFile: Did not copy <:/Resources/Config/Credentials.ini> to "
            "<%1/Credentials.ini>: file already exists")
            .arg(target)));
}

// A clash on one file makes the whole call fail but does not stop it. The other files, nested ones
// included, are still copied, and only one "Did not copy" line is logged.
void TestFileSystem::copyDirectoryPartial()
{
    const QString source = m_work + "/source";
    const QString target = m_work + "/target";
    QVERIFY(FileSystem::createDirectory(source + "/nested"));
    QVERIFY(FileSystem::saveByteArrayToFile(source + "/a.txt", "a"));
    QVERIFY(FileSystem::saveByteArrayToFile(source + "/b.txt", "b"));
    QVERIFY(FileSystem::saveByteArrayToFile(source + "/nested/c.txt", "c"));
    QVERIFY(FileSystem::createDirectory(target));
    QVERIFY(FileSystem::saveByteArrayToFile(target + "/b.txt", "kept"));

    QVERIFY(!ResourceHelper::copyDirectory(source, target));
    QCOMPARE(FileSystem::getFileContents(target + "/a.txt"), QByteArray("a"));
    QCOMPARE(FileSystem::getFileContents(target + "/b.txt"), QByteArray("kept"));
    QCOMPARE(FileSystem::getFileContents(target + "/nested/c.txt"), QByteArray("c"));
    QCOMPARE(TestLog::lines().filter("Did not copy").size(), 1);

    // A source folder that does not exist fails with its own error line.
    QVERIFY(!ResourceHelper::copyDirectory(m_work + "/missing", target));
    QVERIFY(
        TestLog::contains("ERROR ResourceHelper::copyDirectory: source directory does not exist"));
}

OSTREL_TEST_MAIN(TestFileSystem)
#include "tst_filesystem.moc"
