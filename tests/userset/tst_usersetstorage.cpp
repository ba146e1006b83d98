/*
 * Runs UserSetStorage against the real per-type folders of one test user. It covers loading
 * folders, importing, saving as a template, storing server and generator downloads, accepting
 * server sets, deleting, exporting on the global thread pool, and writing where a link was
 * planted. init creates the user's folders and a fresh store and clears the log before each test;
 * cleanup frees the store first and then removes the user's folder tree. Each test checks its
 * result in three places: the files on disk, the store's lists, and the ERROR lines captured by
 * TestLog.
 */
#include "SmallDisk.h"
#include "TestFiles.h"
#include "TestLog.h"
#include "TestMain.h"
#include "ValidUserSetDocument.h"

#include "ShippedCatalog.h"
#include "TreeBuilder.h"
#include "communication/FileTransfer.h"
#include "core/FileSystem.h"
#include "core/UserSetTypeEnum.h"
#include "userset/UserSetStorage.h"
#include "userset/XmlUserSetSerializer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QSignalSpy>
#include <QThreadPool>

#include <sys/stat.h>

OSTREL_PRIVATE_MOUNTS;

namespace {

// Every test reads and writes in this user's folders, even the tests that give the store a
// different user.
const QString kUser = QStringLiteral("storage@demo.ostrel.test");
// Its parts follow the download pattern, with a stamp in parts 3 and 4; it serves as a server
// record name and as a download name.
const QString kDownload = QStringLiteral("QUILO3_Allgemeinchirurgie_100234_250520_100000_V1.xml");

QString folder(int type)
{
    // Always resolved for kUser, whatever user the store has, so the test's files land in the same
    // place in every row.
    return FileSystem::getUserSetDirectory(kUser, type);
}

QString pathIn(int type, const QString &name)
{
    return QDir(folder(type)).filePath(name);
}

QByteArray validBytes(const QString &group)
{
    // Renames the first G1 program group, so the group name shows which file a loaded or exported
    // set came from.
    return QByteArray(validDocument)
        .replace("<Programmgruppe Name=\"G1\"", "<Programmgruppe Name=\"" + group.toUtf8() + '"');
}

QByteArray fixture(const QString &kind)
{
    // Unknown kinds, such as "empty", fall through to empty bytes.
    if (kind == QLatin1String("valid"))
        return validBytes(QStringLiteral("G1"));
    if (kind == QLatin1String("broken"))
        return validBytes(QStringLiteral("G1")).left(120);
    // An old instrument type that the reader renames and would write back.
    if (kind == QLatin1String("repairable"))
        return validBytes(QStringLiteral("G1"))
            .replace("Typ=\"Monopolar_Handgriff\"", "Typ=\"Varnel\"");
    if (kind == QLatin1String("nonxml"))
        return QByteArrayLiteral("not xml at all\n");
    return QByteArray();
}

// A folder root cannot write into either: the folder's path is taken by a regular file.
void blockFolder(int type)
{
    // The folder is removed first, so that TestFiles::put can create a file under its path.
    QDir(folder(type)).removeRecursively();
    TestFiles::put(folder(type), "a file, not a folder");
    QVERIFY(QFileInfo(folder(type)).isFile());
}

FileTransfer transfer(const QString &name, int selector, const QByteArray &data)
{
    // Only the name, the selector and the data vary; every other transfer field is fixed.
    return FileTransfer(0, false, 0, QString(), name, selector, data, 100);
}

int countType(const UserSetStorage &storage, int type)
{
    return storage.userSetsOfType(type).size();
}

int countErrors(const QString &text)
{
    // Counts only lines that begin with ERROR, so other log lines that mention the text are not
    // counted.
    int count = 0;
    for (const QString &line : TestLog::entries()) {
        if (line.startsWith(QLatin1String("ERROR")) && line.contains(text))
            ++count;
    }
    return count;
}

bool hasError(const QString &text)
{
    for (const QString &line : TestLog::entries()) {
        if (line.startsWith(QLatin1String("ERROR")) && line.contains(text))
            return true;
    }
    return false;
}

} // namespace

class TestUserSetStorage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void loadFolder_data();
    void loadFolder();
    void importUserSet_data();
    void importUserSet();
    void saveAsUserTemplate_data();
    void saveAsUserTemplate();
    void serverUserSetReceived_data();
    void serverUserSetReceived();
    void generatorUserSet_data();
    void generatorUserSet();
    void failedWritesAddNoSet();
    void failedWriteIsLoggedOnce_data();
    void failedWriteIsLoggedOnce();
    void acceptServerUserSet_data();
    void acceptServerUserSet();
    void verifyServerFile_data();
    void verifyServerFile();
    void deleteSelectedAndMarkSynchronized();
    void loopsLookUpEachFolderOnce_data();
    void loopsLookUpEachFolderOnce();
    void exportSelected_data();
    void exportSelected();
    void secondExportDuringOne();
    void exportOfOneFileNameTwice();
    void loadFolderReadsOnlyRegularFiles();
    void writesReplaceALinkNotItsTarget_data();
    void writesReplaceALinkNotItsTarget();

private:
    void loadTemplates(int count);

    // Replaced in init, so no set or selection carries over from one test to the next.
    std::unique_ptr<UserSetStorage> m_storage;
};

void TestUserSetStorage::initTestCase()
{
    TestLog::initialize();
    // Registered so that QSignalSpy can store the ExportStatus argument of exportFinished.
    qRegisterMetaType<ExportStatusEnum::ExportStatus>();
    QVERIFY(loadShippedCatalog());
    // A fixed clock gives every restamped name the same stamp, so two generator stores in one test
    // produce the same file name.
    UserSetName::setClock([] { return QDateTime(QDate(2026, 5, 1), QTime(12, 0), Qt::UTC); });
    const auto set = XmlUserSetSerializer(nullptr, QStringLiteral("de"), QStringLiteral("Deutsch"))
                         .readFromBytes(fixture(QStringLiteral("valid")), 3);
    // Confirms that the valid fixture reads before any test relies on it.
    QCOMPARE(set->loadState(), int(UserSetInfo::LocalSetRead));
}

void TestUserSetStorage::init()
{
    // The folders must exist before setUser; the log is cleared afterwards, so setUser's own lines
    // are not counted by later checks.
    FileSystem::createUserFolders(kUser);
    m_storage = std::make_unique<UserSetStorage>();
    m_storage->setUser(kUser, nullptr);
    TestLog::clear();
}

void TestUserSetStorage::cleanup()
{
    // The store is freed before its folders are removed.
    m_storage.reset();
    QDir(FileSystem::getUserFolderPath(kUser, QString())).removeRecursively();
}

void TestUserSetStorage::loadTemplates(int count)
{
    // Writes T0.xml, T1.xml and so on into folder 1, each with its own group G0, G1 and so on,
    // then loads them and checks that every one was read.
    for (int i = 0; i < count; ++i)
        TestFiles::put(pathIn(1, QStringLiteral("T%1.xml").arg(i)),
                       validBytes(QStringLiteral("G%1").arg(i)));
    m_storage->loadLocalUserSets();
    QCOMPARE(countType(*m_storage, 1), count);
}

void TestUserSetStorage::loadFolder_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("loaded");
    QTest::newRow("valid") << "valid" << true;
    QTest::newRow("broken") << "broken" << false;
    QTest::newRow("empty") << "empty" << false;
    QTest::newRow("non-XML") << "nonxml" << false;
}

void TestUserSetStorage::loadFolder()
{
    QFETCH(QString, kind);
    QFETCH(bool, loaded);
    // A valid neighbour in the same folder shows that a bad file drops only itself; the valid row
    // shows that a .txt name is read as well.
    TestFiles::put(pathIn(2, QStringLiteral("Other.xml")), fixture(QStringLiteral("valid")));
    TestFiles::put(pathIn(2, QStringLiteral("Probe.txt")), fixture(kind));
    m_storage->loadLocalUserSets();
    QCOMPARE(m_storage->localUserSets().size(), loaded ? 2 : 1);
    QCOMPARE(bool(m_storage->findByFileName(QStringLiteral("Probe.txt"), 2)), loaded);
}

void TestUserSetStorage::importUserSet_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("obstacle");
    QTest::addColumn<int>("refusal");
    const QString mine = QStringLiteral("Mine.xml");
    QTest::newRow("new") << "valid" << mine << "" << int(ImportRefusalEnum::NoRefusal);
    // The "present" obstacle puts a file of the same name into folder 2, while "blocked" replaces
    // folder 2 with a file.
    QTest::newRow("collision") << "valid" << mine << "present"
                               << int(ImportRefusalEnum::NameExists);
    QTest::newRow("repaired by the reader")
        << "repairable" << mine << "" << int(ImportRefusalEnum::NoRefusal);
    QTest::newRow("broken") << "broken" << mine << "" << int(ImportRefusalEnum::Unreadable);
    QTest::newRow("empty") << "empty" << mine << "" << int(ImportRefusalEnum::Unreadable);
    // The angle brackets make the store refuse this name.
    QTest::newRow("refused name") << "valid" << QStringLiteral("Mine<1>.xml") << ""
                                  << int(ImportRefusalEnum::RefusedName);
    QTest::newRow("folder not writable")
        << "valid" << mine << "blocked" << int(ImportRefusalEnum::NotStored);
}

// Whatever the outcome, the given file stays as it was; a refusal files nothing and says why.
void TestUserSetStorage::importUserSet()
{
    QFETCH(QString, kind);
    QFETCH(QString, name);
    QFETCH(QString, obstacle);
    QFETCH(int, refusal);
    const bool imported = refusal == ImportRefusalEnum::NoRefusal;
    // The source lies in the temp folder, outside the user's folders, so the import has to copy it
    // in.
    const QString source = FileSystem::getTempFolderPath() + QStringLiteral("/in/") + name;
    TestFiles::put(source, fixture(kind));
    // The permissions and modification time are fixed before the import, so the checks below can
    // show that the import did not write to the source.
    QFile::setPermissions(source, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QByteArray before = TestFiles::contents(source);
    const QDateTime stamp = QFileInfo(source).lastModified();
    if (obstacle == "present")
        TestFiles::put(pathIn(2, name), "kept");
    else if (obstacle == "blocked")
        blockFolder(2);

    // Starts at NotStored, a value no success row expects, so a NoRefusal result has to come from
    // the call itself.
    ImportRefusalEnum::ImportRefusal why = ImportRefusalEnum::NotStored;
    UserSet *set = m_storage->importUserSet(source, why);
    QCOMPARE(bool(set), imported);
    QCOMPARE(int(why), refusal);
    QCOMPARE(countType(*m_storage, 2), imported ? 1 : 0);
    QCOMPARE(TestFiles::contents(source), before);
    QCOMPARE(QFileInfo(source).lastModified(), stamp);
    if (obstacle == "present") {
        QCOMPARE(TestFiles::contents(pathIn(2, name)), QByteArray("kept"));
        QVERIFY(TestLog::contains(
            QStringLiteral("UserSetStorage::importUserSet: The import of this UserSet was "
                           "aborted because a UserSet file with the same name already exists "
                           "in the USER_TEMPLATE directory")));
    }
    // A success writes the parsed set under the same name, still holding group G1.
    if (imported)
        QVERIFY(TestFiles::contents(pathIn(2, name)).contains("G1"));
    else if (obstacle.isEmpty())
        QVERIFY(!QFileInfo::exists(pathIn(2, name)));
}

void TestUserSetStorage::saveAsUserTemplate_data()
{
    QTest::addColumn<QString>("branch");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<int>("templates");
    QTest::addColumn<bool>("editsKept");
    // Rows set up folder 2 differently: "own" saves a set from folder 2 itself, "loaded" already
    // has an older Mine.xml loaded there, "unloaded" writes that file only after the load, and
    // "new" has none.
    QTest::newRow("own template") << "own"
                                  << "Mine.xml" << true << 1 << true;
    QTest::newRow("loaded template") << "loaded"
                                     << "Mine.xml" << true << 1 << false;
    QTest::newRow("file not loaded") << "unloaded"
                                     << "Mine.xml" << true << 1 << false;
    QTest::newRow("new") << "new"
                         << "Mine.xml" << true << 1 << false;
    QTest::newRow("write fails") << "blocked"
                                 << "Mine.xml" << false << 0 << true;
    // Names that hold path parts or start with a dot are refused before anything is written.
    QTest::newRow("parent folder") << "new"
                                   << "../Mine.xml" << false << 0 << true;
    QTest::newRow("sub folder") << "new"
                                << "a/Mine.xml" << false << 0 << true;
    QTest::newRow("hidden") << "new"
                            << ".xml" << false << 0 << true;
}

void TestUserSetStorage::saveAsUserTemplate()
{
    QFETCH(QString, branch);
    QFETCH(QString, name);
    QFETCH(bool, saved);
    QFETCH(int, templates);
    QFETCH(bool, editsKept);

    // Only the "own" row takes its source from folder 2; all the others copy from folder 1.
    const int sourceType = branch == QLatin1String("own") ? 2 : 1;
    TestFiles::put(pathIn(sourceType, QStringLiteral("Mine.xml")),
                   fixture(QStringLiteral("valid")));
    if (branch == QLatin1String("loaded"))
        TestFiles::put(pathIn(2, QStringLiteral("Mine.xml")), validBytes(QStringLiteral("Old")));
    m_storage->loadLocalUserSets();
    // Null unless a Mine.xml already sat in folder 2 at load; the "own" and "loaded" rows expect
    // the save to return this same set.
    UserSet *loaded = m_storage->findByFileName(QStringLiteral("Mine.xml"), 2);
    if (branch == QLatin1String("unloaded"))
        TestFiles::put(pathIn(2, QStringLiteral("Mine.xml")), validBytes(QStringLiteral("Old")));
    if (branch == QLatin1String("blocked"))
        blockFolder(2);

    UserSet *set = m_storage->findByFileName(QStringLiteral("Mine.xml"), sourceType);
    QVERIFY(set);
    // The added group marks the edit, which must show up in the written file.
    addGroup(*set, QStringLiteral("Edited"));
    const size_t editedGroups = set->programGroups().size();

    UserSet *result = m_storage->saveAsUserTemplate(set, name, true);
    QCOMPARE(bool(result), saved);
    QCOMPARE(countType(*m_storage, 2), templates);
    // As the rows show, a successful save from another folder leaves the source without the added
    // group; saving to its own place, or a failed save, keeps it.
    QCOMPARE(set->programGroups().size(), editsKept ? editedGroups : editedGroups - 1);
    QCOMPARE(set->fileName(), QStringLiteral("Mine.xml"));
    if (saved) {
        QCOMPARE(result->type(), 2);
        QCOMPARE(result->fileName(), name);
        QCOMPARE(m_storage->findByFileName(name, 2), result);
        if (branch == QLatin1String("loaded") || branch == QLatin1String("own"))
            QCOMPARE(result, loaded);
        QVERIFY(TestFiles::contents(pathIn(2, name)).contains("Edited"));
    } else {
        QVERIFY(hasError(QStringLiteral("UserSetStorage::")));
        QVERIFY(!QFileInfo::exists(pathIn(2, name)) || branch == QLatin1String("blocked"));
    }
}

void TestUserSetStorage::serverUserSetReceived_data()
{
    // Selector 1 files into folder 5 and selector 2 into folder 4; selectors 0 and 3, and names
    // with folder parts, absolute names or empty names, store nothing, which is shown as type 0.
    QTest::addColumn<int>("selector");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("type");
    QTest::newRow("selector 0") << 0 << kDownload << 0;
    QTest::newRow("selector 1") << 1 << kDownload << 5;
    QTest::newRow("selector 2") << 2 << kDownload << 4;
    QTest::newRow("selector 3") << 3 << kDownload << 0;
    QTest::newRow("parent folder") << 1 << "../" + kDownload << 0;
    QTest::newRow("absolute") << 2 << "/tmp/" + kDownload << 0;
    QTest::newRow("backslash") << 1 << "..\\" + kDownload << 0;
    QTest::newRow("empty") << 1 << QString() << 0;
}

void TestUserSetStorage::serverUserSetReceived()
{
    QFETCH(int, selector);
    QFETCH(QString, name);
    QFETCH(int, type);
    const QString shortName
        = m_storage->kelvroServerUserSetReceived(transfer(name, selector, "<x/>"));
    QCOMPARE(shortName.isEmpty(), type == 0);
    // Both server folders are checked, so a file that landed in the wrong one also fails.
    for (int t : {4, 5})
        QCOMPARE(QDir(folder(t)).entryList(QDir::Files).size(), t == type ? 1 : 0);
    // The "../" rows must not have written next to folder 5.
    QVERIFY(!QFileInfo::exists(QFileInfo(folder(5)).absolutePath() + "/" + kDownload));
    if (type != 0)
        QCOMPARE(TestFiles::contents(pathIn(type, name)), QByteArray("<x/>"));
    if (selector == 0 || selector == 3)
        QVERIFY(TestLog::contains(
            QStringLiteral("UserSetStorage::kelvroServerUserSetReceived: Invalid UserSetCategory "
                           "received! category=%1")
                .arg(selector)));
}

void TestUserSetStorage::generatorUserSet_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("stored");
    QTest::newRow("valid") << "valid"
                           << "QUILO3_Mine_100234" << true;
    QTest::newRow("broken") << "broken"
                            << "QUILO3_Mine_100234" << false;
    QTest::newRow("empty") << "empty"
                           << "QUILO3_Mine_100234" << false;
    QTest::newRow("non-XML") << "nonxml"
                             << "QUILO3_Mine_100234" << false;
    // A file name with a folder part is refused even when the content is valid.
    QTest::newRow("hostile name") << "valid"
                                  << "../QUILO3_Mine_100234" << false;
}

void TestUserSetStorage::generatorUserSet()
{
    QFETCH(QString, kind);
    QFETCH(QString, name);
    QFETCH(bool, stored);
    std::unique_ptr<UserSet> replaced;
    const QString first
        = m_storage->storeGeneratorUserSet(transfer(name, 0, fixture(kind)), replaced);
    QCOMPARE(!first.isEmpty(), stored);
    // The first store replaces nothing, so replaced stays empty.
    QVERIFY(!replaced);
    QCOMPARE(countType(*m_storage, 3), stored ? 1 : 0);
    QCOMPARE(QDir(folder(3)).entryList(QDir::Files).size(), stored ? 1 : 0);
    if (!stored) {
        QVERIFY(hasError(QStringLiteral("UserSetStorage::storeGeneratorUserSet")));
        return;
    }
    // The same set again within the same second replaces the first, which is handed back
    // instead of freed, so the caller's list can let go of it first.
    const QString second
        = m_storage->storeGeneratorUserSet(transfer(name, 0, fixture(kind)), replaced);
    QVERIFY(!second.isEmpty());
    // The same fixed clock gives both stores the same file name, but the new set gets a new id;
    // the old set comes back through replaced and can no longer be found in the store.
    QVERIFY(second != first);
    QVERIFY(replaced);
    QCOMPARE(replaced->id(), first);
    QVERIFY(!m_storage->findById(first));
    QCOMPARE(countType(*m_storage, 3), 1);
    QCOMPARE(m_storage->userSetsOfType(3).first()->id(), second);
}

void TestUserSetStorage::failedWritesAddNoSet()
{
    QVector<UserSetInfo> records{UserSetInfo(kDownload, QString())};
    // The server download is registered, written and reloaded, so it has content to accept; folder
    // 3 is then blocked so that the accepted copy cannot be written.
    m_storage->addServerPlaceholders(records, 5);
    TestFiles::put(pathIn(5, kDownload), fixture(QStringLiteral("valid")));
    UserSet *server = m_storage->userSetsOfType(5).first();
    QVERIFY(m_storage->reloadUserSet(server));
    blockFolder(3);

    int newType = -1;
    bool present = true;
    QVERIFY(!m_storage->acceptServerUserSet(server, newType, present));
    // A failed accept reports type 0, nothing present, and leaves the server set not downloaded.
    QCOMPARE(newType, 0);
    QVERIFY(!present);
    QVERIFY(!server->downloaded());
    QVERIFY(hasError(QStringLiteral("UserSetStorage::acceptServerUserSet")));
    // The generator's set: the writer's one line says why, and nothing else repeats it.
    TestLog::clear();
    std::unique_ptr<UserSet> replaced;
    QVERIFY(
        m_storage->storeGeneratorUserSet(transfer("QUILO3_Mine_1", 0, fixture("valid")), replaced)
            .isEmpty());
    QCOMPARE(countType(*m_storage, 3), 0);
    // This matches ERROR anywhere in the line, so any other error line would raise the count above
    // one.
    const QStringList errors = TestLog::entries().filter(QStringLiteral("ERROR"));
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.constFirst().startsWith(QLatin1String("ERROR UserSetStorage::writeToFile: ")),
             qPrintable(errors.constFirst()));
}

void TestUserSetStorage::failedWriteIsLoggedOnce_data()
{
    QTest::addColumn<bool>("diskFull");
    QTest::addColumn<QString>("line"); // %1: the path
    QTest::newRow("disk full")
        << true
        << "ERROR UserSetStorage::writeToFile: Could not write UserSet file! "
           "completePath=%1 (write failed: No space left on device)";
    // The "missing" subfolder does not exist, so the file cannot be opened at all, which is a
    // different message from a write that fails.
    QTest::newRow("no folder") << false
                               << "ERROR UserSetStorage::writeToFile: Could not open UserSet file "
                                  "for writing! completePath=%1";
}

// One line, in the store's words, that says what went wrong: a file that could not be
// opened apart from a write that did not reach the disk.
void TestUserSetStorage::failedWriteIsLoggedOnce()
{
    QFETCH(bool, diskFull);
    QFETCH(QString, line);
    const QString small = folder(2) + QStringLiteral("/small");
    SmallDisk disk(small, 256);
    // The disk-full row needs a mounted small disk and is skipped, with the reason, when there is
    // none.
    if (diskFull && !disk.isMounted())
        QSKIP(qPrintable(QStringLiteral("no small disk to fill: ") + disk.reason()));
    const QString path = diskFull ? small + QStringLiteral("/Mine.xml")
                                  : folder(2) + QStringLiteral("/missing/Mine.xml");
    XmlUserSetSerializer serializer(nullptr, QStringLiteral("de"), QStringLiteral("Deutsch"));
    // The set is read before the disk is filled, and the log is cleared after filling, so only
    // writeToFile's line is left.
    const auto set = serializer.readFromBytes(fixture(QStringLiteral("valid")), 2);
    if (diskFull)
        QVERIFY(disk.fill());
    TestLog::clear();

    QVERIFY(!UserSetStorage::writeToFile(*set, path, serializer));

    QCOMPARE(TestLog::entries().filter(QStringLiteral("ERROR")), QStringList{line.arg(path)});
    // Neither failure leaves a partial file behind.
    QVERIFY(!QFileInfo::exists(path));
}

void TestUserSetStorage::acceptServerUserSet_data()
{
    QTest::addColumn<int>("serverType");
    QTest::addColumn<bool>("localPresent");
    QTest::addColumn<int>("newType");
    // Accepting from folder 4 files into folder 1 and from folder 5 into folder 3; when a local
    // copy already exists nothing new is written, and a set from folder 2 is refused.
    QTest::newRow("template") << 4 << false << 1;
    QTest::newRow("download") << 5 << false << 3;
    QTest::newRow("download present") << 5 << true << 0;
    QTest::newRow("not a server set") << 2 << false << 0;
}

void TestUserSetStorage::acceptServerUserSet()
{
    QFETCH(int, serverType);
    QFETCH(bool, localPresent);
    QFETCH(int, newType);
    if (localPresent) {
        // The local copy holds other bytes and is registered in folder 3, so the test can show
        // that it is neither overwritten nor duplicated.
        TestFiles::put(pathIn(3, kDownload), "kept");
        m_storage->addServerPlaceholders({UserSetInfo(kDownload, QString())}, 3);
    }
    m_storage->addServerPlaceholders({UserSetInfo(kDownload, QString())}, serverType);
    TestFiles::put(pathIn(serverType, kDownload), validBytes(QStringLiteral("Server")));
    UserSet *server = m_storage->userSetsOfType(serverType).first();
    QVERIFY(m_storage->reloadUserSet(server));

    int type = -1;
    // Starts as the opposite of the expected value, so the check below proves the call set it.
    bool present = !localPresent;
    UserSet *result = m_storage->acceptServerUserSet(server, type, present);
    QCOMPARE(type, newType);
    QCOMPARE(present, localPresent);
    // A result comes back either when a new set was written or when an existing local copy is
    // returned.
    QCOMPARE(bool(result), newType != 0 || localPresent);
    if (localPresent) {
        QCOMPARE(TestFiles::contents(pathIn(3, kDownload)), QByteArray("kept"));
        QCOMPARE(result, m_storage->findByFileName(kDownload, 3));
    }
    if (newType != 0) {
        QCOMPARE(result->type(), newType);
        QVERIFY(result->synchronized());
        QVERIFY(result->downloaded() && server->downloaded());
        // The accepted copy is a new set with its own id, and both it and the server set count as
        // downloaded.
        QVERIFY(result->id() != server->id());
        QVERIFY(TestFiles::contents(pathIn(newType, kDownload)).contains("Server"));
    }
}

void TestUserSetStorage::verifyServerFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("verified");
    QTest::addColumn<int>("loadState");
    // With no file, verification passes and nothing loads; a valid file loads (state 1) and stays;
    // a broken file fails and is removed, which the exists check below shows.
    QTest::newRow("no file") << QString() << true << 0;
    QTest::newRow("valid") << "valid" << true << 1;
    QTest::newRow("broken") << "broken" << false << 0;
}

void TestUserSetStorage::verifyServerFile()
{
    QFETCH(QString, kind);
    QFETCH(bool, verified);
    QFETCH(int, loadState);
    m_storage->addServerPlaceholders({UserSetInfo(kDownload, QString())}, 5);
    // The placeholder counts as a server download before any file exists.
    QCOMPARE(m_storage->serverDownloadCount(), 1);
    if (!kind.isEmpty())
        TestFiles::put(pathIn(5, kDownload), fixture(kind));
    UserSet *server = m_storage->userSetsOfType(5).first();
    QCOMPARE(m_storage->verifyServerFile(server), verified);
    QCOMPARE(server->loadState(), loadState);
    QCOMPARE(QFileInfo::exists(pathIn(5, kDownload)), kind == QLatin1String("valid"));
}

void TestUserSetStorage::deleteSelectedAndMarkSynchronized()
{
    loadTemplates(3);
    const QList<UserSet *> sets = m_storage->userSetsOfType(1);
    // T1 is the set left unmarked, so its file name is the only one that should remain.
    const QString kept = sets[1]->fileName();
    sets[0]->setSelected(true);
    sets[2]->setSelected(true);
    // A delete removes the marked sets both from the store and from folder 1.
    m_storage->deleteSelectedUserSets();
    QCOMPARE(countType(*m_storage, 1), 1);
    QCOMPARE(QDir(folder(1)).entryList(QDir::Files), QStringList{kept});

    TestFiles::put(pathIn(3, kDownload), fixture(QStringLiteral("valid")));
    m_storage->loadFolder(folder(3), 3);
    UserSet *local = m_storage->findByFileName(kDownload, 3);
    QVERIFY(local);
    m_storage->markSynchronized({local});
    // With no server download of the same name, the local set stays unsynchronized.
    QVERIFY(!local->synchronized());
    m_storage->addServerPlaceholders({UserSetInfo(kDownload, QString())}, 5);
    // The placeholder has the same name and so the same stamp, which counts as held by the server,
    // so now it is marked.
    m_storage->markSynchronized({local});
    QVERIFY(local->synchronized());
}

// A delete and the server records look up each set type's folder once, not once per set: they
// act on the same files, make a folder that went missing again, and a user name the look-up
// refuses is logged once per type.
void TestUserSetStorage::loopsLookUpEachFolderOnce_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<bool>("folderGone");
    QTest::addColumn<int>("refusals");
    QTest::newRow("the user's folders") << kUser << false << 0;
    QTest::newRow("a folder gone meanwhile") << kUser << true << 0;
    // One for the server downloads' folder, one for each of the three local folders.
    QTest::newRow("refused user name") << QStringLiteral("a/b") << false << 1 + 3;
    QTest::newRow("empty user name") << QString() << false << 1 + 3;
}

void TestUserSetStorage::loopsLookUpEachFolderOnce()
{
    QFETCH(QString, user);
    QFETCH(bool, folderGone);
    QFETCH(int, refusals);
    const QStringList names{QStringLiteral("S0.xml"), QStringLiteral("S1.xml"),
                            QStringLiteral("S2.xml")};
    // A refused or empty user makes the store fail to find its own folders, while the files below
    // still go to kUser's folders.
    m_storage->setUser(user, nullptr);
    // Three sets in each local folder, read from the user's folders whatever the store's user.
    for (int type : {1, 2, 3}) {
        for (const QString &name : names)
            TestFiles::put(pathIn(type, name), validBytes(name.left(2)));
        m_storage->loadFolder(folder(type), type);
        QCOMPARE(countType(*m_storage, type), 3);
    }
    const QStringList downloads{kDownload, QStringLiteral("QUILO3_A_100234_250520_100000_V1.xml"),
                                QStringLiteral("QUILO3_B_100234_250520_100000_V1.xml")};
    QVector<UserSetInfo> records;
    for (const QString &name : downloads)
        records << UserSetInfo(name, QString());
    m_storage->addServerPlaceholders(records, 5);
    // Only kDownload gets a file, so its record reads as loaded (state 1) for the own user; the
    // other two stay at 0.
    TestFiles::put(pathIn(5, kDownload), fixture(QStringLiteral("valid")));
    for (UserSet *set : m_storage->localUserSets())
        set->setSelected(set->fileName() != names.last());
    if (folderGone)
        QVERIFY(QDir(folder(2)).removeRecursively());
    TestLog::clear();

    const bool own = user == kUser;
    QMap<QString, int> states;
    for (const UserSetInfo &record : m_storage->serverRecords(5))
        states.insert(record.fileName(), record.loadState());
    QStringList sorted = downloads;
    sorted.sort();
    QCOMPARE(states.keys(), sorted);
    // With a refused user the store cannot find the file, so even kDownload stays at 0.
    QCOMPARE(states.value(kDownload), own ? 1 : 0);
    QCOMPARE(states.value(downloads.at(1)), 0);

    m_storage->deleteSelectedUserSets();
    // The marked sets leave the store's list whatever the user, while files are deleted only when
    // the folders belong to the store's user.
    QCOMPARE(m_storage->localUserSets().size(), 3);
    for (int type : {1, 2, 3}) {
        const QStringList files = QDir(folder(type)).entryList(QDir::Files, QDir::Name);
        if (folderGone && type == 2)
            QCOMPARE(files, QStringList());
        else if (own)
            QCOMPARE(files, QStringList{names.last()});
        else
            QCOMPARE(files, names);
    }
    // The delete makes the folder of a marked set again, as it always has.
    QCOMPARE(QDir(folder(2)).exists(), own || !folderGone);
    // Counts the ERROR lines that carry the look-up's refusal message; the rows with the own user
    // expect none.
    QCOMPARE(countErrors(QStringLiteral("refused user folder name")), refusals);
}

void TestUserSetStorage::exportSelected_data()
{
    QTest::addColumn<int>("selected");
    QTest::addColumn<bool>("oneBlocked");
    QTest::addColumn<bool>("clearAfterStart");
    QTest::addColumn<int>("status");
    // With nothing marked the export is Canceled; a folder named like set 1's file in the target
    // makes that one write fail, so the status is Failed and two files are written.
    QTest::newRow("none") << 0 << false << false << int(ExportStatusEnum::Canceled);
    QTest::newRow("three") << 3 << false << false << int(ExportStatusEnum::Successful);
    QTest::newRow("three, one failing") << 3 << true << false << int(ExportStatusEnum::Failed);
    // The store is cleared just after the export starts; the rows expect all three files and a
    // Successful status all the same.
    QTest::newRow("sets freed meanwhile")
        << 3 << false << true << int(ExportStatusEnum::Successful);
}

void TestUserSetStorage::exportSelected()
{
    QFETCH(int, selected);
    QFETCH(bool, oneBlocked);
    QFETCH(bool, clearAfterStart);
    QFETCH(int, status);
    loadTemplates(3);
    const QList<UserSet *> sets = m_storage->userSetsOfType(1);
    for (int i = 0; i < selected; ++i)
        sets[i]->setSelected(true);
    const QString target = FileSystem::getTempFolderPath() + QStringLiteral("/export");
    QDir(target).removeRecursively();
    QVERIFY(QDir().mkpath(target));
    if (oneBlocked)
        QVERIFY(QDir(target).mkdir(sets[1]->fileName()));

    // Attached before the export starts, so a quick finish is not missed.
    QSignalSpy spy(m_storage.get(), &UserSetStorage::exportFinished);
    m_storage->exportSelectedUserSets(target);
    if (clearAfterStart)
        m_storage->clear();
    // QTRY_COMPARE runs the event loop until the signal arrives; waiting for the pool and handling
    // events afterwards lets a second emission show up in the count.
    QTRY_COMPARE(spy.count(), 1);
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    QCOMPARE(spy.count(), 1);
    QCOMPARE(int(qvariant_cast<ExportStatusEnum::ExportStatus>(spy.first().first())), status);

    const QStringList files = QDir(target).entryList(QDir::Files, QDir::Name);
    QCOMPARE(files.size(), oneBlocked ? 2 : selected);
    for (const QString &file : files) {
        QVERIFY(TestFiles::contents(QDir(target).filePath(file)).contains("AnwenderSet"));
        // Exports keep the target folder's default mode; our own files are owner-only.
        QVERIFY(QFile::permissions(QDir(target).filePath(file)) & QFileDevice::ReadGroup);
    }
}

void TestUserSetStorage::secondExportDuringOne()
{
    loadTemplates(3);
    for (UserSet *set : m_storage->userSetsOfType(1))
        set->setSelected(true);
    const QString base = FileSystem::getTempFolderPath();
    for (const char *sub : {"/first", "/second"}) {
        QDir(base + sub).removeRecursively();
        QVERIFY(QDir().mkpath(base + sub));
    }
    // Blocks the first set's file in the first target only, so the first export fails there.
    QVERIFY(QDir(base + "/first").mkdir(m_storage->userSetsOfType(1).first()->fileName()));

    QSignalSpy spy(m_storage.get(), &UserSetStorage::exportFinished);
    m_storage->exportSelectedUserSets(base + "/first");
    // Unmarked after the first export has started; the second export takes the selection as it is
    // at its own start and writes only the other two sets.
    m_storage->userSetsOfType(1).first()->setSelected(false);
    m_storage->exportSelectedUserSets(base + "/second");
    QTRY_COMPARE(spy.count(), 2);
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    QCOMPARE(spy.count(), 2);
    QList<int> statuses;
    for (const QList<QVariant> &arguments : spy)
        statuses.append(qvariant_cast<ExportStatusEnum::ExportStatus>(arguments.first()));
    // The two exports may finish in either order, so the statuses are sorted before they are
    // compared.
    std::sort(statuses.begin(), statuses.end());
    QCOMPARE(statuses, (QList<int>{ExportStatusEnum::Successful, ExportStatusEnum::Failed}));
    QCOMPARE(QDir(base + "/second").entryList(QDir::Files).size(), 2);
}

// Two marked sets of one file name: the first is exported, the second is not, and the export
// says it failed, naming the file.
void TestUserSetStorage::exportOfOneFileNameTwice()
{
    TestFiles::put(pathIn(1, QStringLiteral("Same.xml")), validBytes(QStringLiteral("Standard")));
    TestFiles::put(pathIn(2, QStringLiteral("Same.xml")), validBytes(QStringLiteral("Own")));
    m_storage->loadLocalUserSets();
    QCOMPARE(m_storage->localUserSets().size(), 2);
    for (UserSet *set : m_storage->localUserSets())
        set->setSelected(true);
    // The set listed first decides whose content the single exported file should hold.
    const QString first = m_storage->localUserSets().first()->type() == 1 ? "Standard" : "Own";
    const QString target = FileSystem::getTempFolderPath() + QStringLiteral("/export");
    QDir(target).removeRecursively();
    QVERIFY(QDir().mkpath(target));

    QSignalSpy spy(m_storage.get(), &UserSetStorage::exportFinished);
    m_storage->exportSelectedUserSets(target);
    QTRY_COMPARE(spy.count(), 1);
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    QCOMPARE(spy.count(), 1);
    QCOMPARE(qvariant_cast<ExportStatusEnum::ExportStatus>(spy.first().first()),
             ExportStatusEnum::Failed);
    QCOMPARE(QDir(target).entryList(QDir::Files), QStringList{"Same.xml"});
    QVERIFY(TestFiles::contents(QDir(target).filePath("Same.xml"))
                .contains("Name=\"" + first.toUtf8() + '"'));
    QVERIFY(hasError(QStringLiteral("UserSetStorage::exportSelectedUserSets")));
    // The error line names the full target path of the file that clashed.
    QVERIFY(hasError(QDir(target).filePath("Same.xml")));
}

// A FIFO, a link to one and a link to a device are skipped without blocking; a regular file
// beside them loads.
void TestUserSetStorage::loadFolderReadsOnlyRegularFiles()
{
    TestFiles::put(pathIn(2, QStringLiteral("Valid.xml")), fixture(QStringLiteral("valid")));
    const QString fifo = TestEnvironment::documents() + QStringLiteral("/fifo");
    QFile::remove(fifo);
    // One FIFO outside the user's folders as a link target, and one directly in folder 2.
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QCOMPARE(::mkfifo(QFile::encodeName(pathIn(2, QStringLiteral("Fifo.xml"))).constData(), 0600),
             0);
    QVERIFY(QFile::link(fifo, pathIn(2, QStringLiteral("FifoLink.xml"))));
    // A link to a zero device, which never ends if it is read to the end.
    QVERIFY(QFile::link(TestFiles::zeroDevice(TestEnvironment::documents()),
                        pathIn(2, QStringLiteral("Zero.xml"))));

    QElapsedTimer timer;
    timer.start();
    m_storage->loadLocalUserSets();
    QCOMPARE(m_storage->localUserSets().size(), 1);
    QVERIFY(m_storage->findByFileName(QStringLiteral("Valid.xml"), 2));
    // A blocking open of a FIFO or an unbounded read of the device would hang or break this 10 s
    // bound.
    QVERIFY(timer.elapsed() < 10000);
}

void TestUserSetStorage::writesReplaceALinkNotItsTarget_data()
{
    QTest::addColumn<QString>("writer");
    // One row for each store path that writes a set file into a user folder.
    QTest::newRow("server answer") << "server";
    QTest::newRow("own template") << "template";
    QTest::newRow("generator set") << "generator";
    QTest::newRow("repair rewrite") << "repair";
}

// A link planted under the name a write uses is replaced by a new owner-only file; the file
// it pointed to, outside the user's folder, keeps its content and mode.
void TestUserSetStorage::writesReplaceALinkNotItsTarget()
{
    QFETCH(QString, writer);
    const QString outside = TestEnvironment::documents() + QStringLiteral("/outside.xml");
    // In the repair row the link points to repairable bytes, so the load reads through the link
    // and then writes the renamed type back under the link's name.
    const QByteArray outsideBytes = writer == QLatin1String("repair")
        ? fixture(QStringLiteral("repairable"))
        : QByteArray("outside, not ours");
    TestFiles::put(outside, outsideBytes);
    // A known 0644 mode, so that the check below shows the target's mode did not change.
    QVERIFY(QFile::setPermissions(
        outside, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));

    QString link;
    if (writer == QLatin1String("server")) {
        link = pathIn(5, kDownload);
        QVERIFY(QFile::link(outside, link));
        // Selector 1 writes into folder 5, right where the link sits.
        QVERIFY(!m_storage->kelvroServerUserSetReceived(transfer(kDownload, 1, "<x/>")).isEmpty());
    } else if (writer == QLatin1String("template")) {
        TestFiles::put(pathIn(1, QStringLiteral("Mine.xml")), fixture(QStringLiteral("valid")));
        m_storage->loadLocalUserSets();
        link = pathIn(2, QStringLiteral("Mine.xml"));
        QVERIFY(QFile::link(outside, link));
        // Saves folder 1's Mine.xml as Mine.xml in folder 2, where the link sits.
        QVERIFY(m_storage->saveAsUserTemplate(m_storage->userSetsOfType(1).first(),
                                              QStringLiteral("Mine.xml"), true));
    } else if (writer == QLatin1String("generator")) {
        std::unique_ptr<UserSet> replaced;
        const QString id = m_storage->storeGeneratorUserSet(
            transfer(QStringLiteral("QUILO3_Mine_100234"), 0, fixture(QStringLiteral("valid"))),
            replaced);
        QVERIFY(!id.isEmpty());
        link = pathIn(3, m_storage->findById(id)->fileName());
        // The first store wrote a real file; it is swapped for the link, and the second store
        // reuses the same file name because the clock is fixed.
        QVERIFY(QFile::remove(link));
        QVERIFY(QFile::link(outside, link));
        QVERIFY(!m_storage
                     ->storeGeneratorUserSet(transfer(QStringLiteral("QUILO3_Mine_100234"), 0,
                                                      fixture(QStringLiteral("valid"))),
                                             replaced)
                     .isEmpty());
    } else {
        link = pathIn(2, QStringLiteral("Repaired.xml"));
        QVERIFY(QFile::link(outside, link));
        m_storage->loadLocalUserSets();
        QVERIFY(m_storage->findByFileName(QStringLiteral("Repaired.xml"), 2));
    }

    QCOMPARE(TestFiles::contents(outside), outsideBytes);
    // The target keeps its content and mode, while the path where the link was now holds a new
    // owner-only file.
    QCOMPARE(TestEnvironment::modeOf(outside), 0644);
    const QFileInfo written(link);
    QVERIFY(!written.isSymLink());
    QVERIFY(written.isFile());
    QCOMPARE(TestEnvironment::modeOf(link), 0600);
    QVERIFY(TestFiles::contents(link) != outsideBytes);
}

OSTREL_TEST_MAIN(TestUserSetStorage)
#include "tst_usersetstorage.moc"
