/*
 * Checks StaleFileCleaner::clean, which is run over the product's base folder and removes what a
 * killed process left behind. It returns how many items it removed and logs each removal. The
 * tests cover four kinds: an empty, fresh settings lock that no live process holds, a known file
 * name with a six-letter suffix, the shared writer's hidden ".name.<16 hex digits>.tmp" files, and
 * "import-XXXXXX" unpack folders. Data rows pair each name with whether it must go. Look-alikes,
 * folders or links of the same form, and places outside the known folders must stay, and the files
 * beside them keep their contents. The tests assert exact log lines, so the captured log is
 * cleared before each one.
 */
#include "SettingsFiles.h"
#include "TestLog.h"
#include "TestMain.h"

#include "app/StaleFileCleaner.h"
#include "core/FileSystem.h"
#include "core/SafeFile.h"
#include "core/Settings.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>
#include <QTextCodec>

class TestStaleFileCleaner : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void emptyLockNoLongerHoldsTheNextWrite();
    void lockHeldByALiveProcessStays();
    void leftovers_data();
    void leftovers();
    void writerLeftovers_data();
    void writerLeftovers();
    void importLeftovers();

private:
    // Creates the parent folders and writes bytes to path, giving false if either step fails; the
    // one-byte default makes a file that is not empty.
    static bool touch(const QString &path, const QByteArray &bytes = QByteArray("x"));
};

void TestStaleFileCleaner::initTestCase()
{
    // Names are UTF-8 on disk, as on the desktops the product runs on, whatever the locale
    // the test runs in.
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    // Captures log output so that the tests can look for the cleaner's lines in
    // TestLog::entries().
    TestLog::initialize();
}

void TestStaleFileCleaner::init()
{
    // Each test starts with an empty capture, so a line logged by an earlier test cannot satisfy a
    // contains() check.
    TestLog::clear();
}

bool TestStaleFileCleaner::touch(const QString &path, const QByteArray &bytes)
{
    return QDir().mkpath(QFileInfo(path).path()) && FileSystem::saveByteArrayToFile(path, bytes);
}

void TestStaleFileCleaner::emptyLockNoLongerHoldsTheNextWrite()
{
    QTemporaryDir base;
    const QString app = base.path() + "/application";
    const QString config = app + "/OstrelConfig.ini";
    QVERIFY(QDir().mkpath(app));
    QVERIFY(SettingsFiles::write(config, {{"Preferences/Language", "English"}}));
    // What a kill between creating the lock and writing its owner leaves: an empty lock,
    // fresh, so that a writer takes it for a live one until it is half a minute old.
    const QString lockPath = config + ".lock";
    // Passing an empty byte array to touch gives a zero-length lock, with no owner written in it.
    QVERIFY(touch(lockPath, QByteArray()));
    {
        QFile lock(lockPath);
        QVERIFY(lock.open(QIODevice::ReadWrite));
        // Setting the modification time to now makes the lock fresh, so its age cannot be what
        // lets the cleaner remove it.
        QVERIFY(
            lock.setFileTime(QDateTime::currentDateTimeUtc(), QFileDevice::FileModificationTime));
    }
    {
        QLockFile writer(lockPath);
        // The fixture is shown to block a QLockFile writer before the cleaner runs, so the later
        // success comes from the cleaner and not from the fixture.
        QVERIFY2(!writer.tryLock(0), "the fixture's lock must hold a writer");
    }

    // The lock is the only item removed, so the count is exactly one.
    QCOMPARE(StaleFileCleaner::clean(base.path()), 1);

    QVERIFY(!QFileInfo::exists(lockPath));
    QVERIFY(TestLog::entries().contains(
        "INFO  StaleFileCleaner::removeStaleLock: Removed the stale lock file " + lockPath));
    {
        QLockFile writer(lockPath);
        // A writer can now take the lock at once, with no wait of zero milliseconds failing.
        QVERIFY(writer.tryLock(0));
    }
    // A settings write goes through without waiting for the lock to age.
    QElapsedTimer timer;
    timer.start();
    {
        // The inner scope ends the Settings object before the elapsed time is read, so the whole
        // write is inside the measurement.
        Settings settings(QStringLiteral(":/Resources/Config"), app);
        settings.setValue(QStringLiteral("Preferences/Language"), QStringLiteral("German"));
    }
    // Fifteen seconds is under the half minute after which the empty lock would count as stale, so
    // passing shows the write did not wait for it to age.
    QVERIFY2(timer.elapsed() < 15000, "the write waited for the lock to go stale");
    QCOMPARE(SettingsFiles::read(config, "Preferences/Language"), QStringLiteral("German"));
    // No lock is left behind after the settings write.
    QVERIFY(!QFileInfo::exists(lockPath));
}

void TestStaleFileCleaner::lockHeldByALiveProcessStays()
{
    QTemporaryDir base;
    const QString settingsFile = base.path() + "/users/anna/UserSettings.ini";
    QVERIFY(touch(settingsFile));
    QLockFile held(settingsFile + ".lock");
    // A QLockFile taken by this process records a live owner, which the cleaner must respect.
    QVERIFY(held.tryLock(0));

    // Nothing is removed; a warning is logged instead of a removal.
    QCOMPARE(StaleFileCleaner::clean(base.path()), 0);

    QVERIFY(QFileInfo::exists(settingsFile + ".lock"));
    QVERIFY(TestLog::entries().contains("WARN  StaleFileCleaner::removeStaleLock: The lock file "
                                        + settingsFile + ".lock is in use; left in place"));
    held.unlock();
    // Unlocking removes the file, which shows the cleaner left the held lock in place until then.
    QVERIFY(!QFileInfo::exists(settingsFile + ".lock"));
}

void TestStaleFileCleaner::leftovers_data()
{
    QTest::addColumn<QString>("folder"); // below the base folder
    QTest::addColumn<QString>("original"); // a file of ours there; empty: none
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("removed");

    const QString app = "application";
    const QString anna = "users/anna";
    const QString logs = anna + "/ostrel_logFiles";
    const QString downloads = anna + "/device_dataFiles/QUILO3/copy/local_downloads";
    const QString templates = anna + "/device_dataFiles/QUILO3/copy/local_user_templates";
    const QString chrono = anna + "/ostrel_configFiles/chrono/temp_QUILO3";
    const QString set = "QUILO3_Allgemeinchirurgie_100234_250601_120000_V1.xml";

    // The removed rows each pair a name written in that folder with a dot and six ASCII letters of
    // mixed case, for example "OstrelConfig.ini" with "aBcDeF".
    QTest::newRow("configuration") << app << "OstrelConfig.ini"
                                   << "OstrelConfig.ini.aBcDeF" << true;
    QTest::newRow("credentials") << app << "Credentials.ini"
                                 << "Credentials.ini.QxYzWv" << true;
    QTest::newRow("matrix") << app << "AuthorizationMatrix"
                            << "AuthorizationMatrix.KqLmNo" << true;
    QTest::newRow("unsent analytics") << app << "UnsentAnalytics.xml"
                                      << "UnsentAnalytics.xml.AbCdEf" << true;
    // The suffixed copy is removed even when the file it was copied from is absent.
    QTest::newRow("without its original") << app << ""
                                          << "Credentials.ini.XyzAbc" << true;
    QTest::newRow("user settings") << anna << "UserSettings.ini"
                                   << "UserSettings.ini.pQrStU" << true;
    QTest::newRow("activity log") << logs << "ostrel_anna_Admin_250101_120000.xml"
                                  << "ostrel_anna_Admin_250101_120000.xml.XyZabc" << true;
    QTest::newRow("update log") << logs << "UpdateLog.xml"
                                << "UpdateLog.xml.XyZabc" << true;
    QTest::newRow("user set") << downloads << set << set + ".AbCdEf" << true;
    QTest::newRow("user template") << templates << set << set + ".zzzZZZ" << true;
    QTest::newRow("chronicle file") << chrono << "QUILO3_100234_Chrono_250601_080000.flex"
                                    << "QUILO3_100234_Chrono_250601_080000.flex.AbCdEf" << true;

    // Names someone chose, names of files we do not write there, other forms.
    QTest::newRow("lower-case suffix") << app << "OstrelConfig.ini"
                                       << "OstrelConfig.ini.backup" << false;
    // The suffixes "backup" and "BACKUP" are six letters of one case and stay, while every removed
    // row mixes cases.
    QTest::newRow("upper-case suffix") << app << "Credentials.ini"
                                       << "Credentials.ini.BACKUP" << false;
    QTest::newRow("five letters") << app << "OstrelConfig.ini"
                                  << "OstrelConfig.ini.AbCdE" << false;
    QTest::newRow("seven letters") << app << "OstrelConfig.ini"
                                   << "OstrelConfig.ini.AbCdEfG" << false;
    QTest::newRow("digit") << app << "OstrelConfig.ini"
                           << "OstrelConfig.ini.AbC1Ef" << false;
    // OstrelLog.txt in the application folder is not among the names that qualify, so its suffixed
    // look-alike stays.
    QTest::newRow("appended log") << app << "OstrelLog.txt"
                                  << "OstrelLog.txt.AbCdEf" << false;
    QTest::newRow("user's file") << app << "notes.txt"
                                 << "notes.txt.AbCdEf" << false;
    QTest::newRow("user's xml in the logs") << logs << "mine.xml"
                                            << "mine.xml.XyZabc" << false;
    QTest::newRow("user's file among sets") << downloads << "Notes.xml"
                                            << "Notes.xml.AbCdEf" << false;
    // UserSettings.ini qualifies directly in the user folder, as the "user settings" row shows,
    // but not under ostrel_configFiles/basic.
    QTest::newRow("settings name in another folder") << anna + "/ostrel_configFiles/basic"
                                                     << "UserSettings.ini"
                                                     << "UserSettings.ini.AbCdEf" << false;
    // An empty folder column means the base folder itself, above application, where
    // OstrelConfig.ini does not qualify.
    QTest::newRow("configuration name above the application folder")
        << ""
        << "OstrelConfig.ini"
        << "OstrelConfig.ini.AbCdEf" << false;
}

void TestStaleFileCleaner::leftovers()
{
    QFETCH(QString, folder);
    QFETCH(QString, original);
    QFETCH(QString, name);
    QFETCH(bool, removed);

    QTemporaryDir base;
    // An empty folder column puts the files directly in the base folder.
    const QString dir = folder.isEmpty() ? base.path() : base.path() + '/' + folder;
    QVERIFY(QDir().mkpath(dir));
    if (!original.isEmpty())
        QVERIFY(touch(dir + '/' + original, "original"));
    QVERIFY(touch(dir + '/' + name, "copy"));
    // Bystanders in the same folders.
    QVERIFY(touch(base.path() + "/application/readme.txt"));
    QVERIFY(touch(base.path() + "/users/anna/ostrel_logFiles/readme.txt"));

    // clean counts what it removed, so each row expects one or zero.
    QCOMPARE(StaleFileCleaner::clean(base.path()), removed ? 1 : 0);

    QCOMPARE(QFileInfo::exists(dir + '/' + name), !removed);
    if (!original.isEmpty())
        QCOMPARE(FileSystem::getFileContents(dir + '/' + original), QByteArray("original"));
    QVERIFY(QFileInfo::exists(base.path() + "/application/readme.txt"));
    QVERIFY(QFileInfo::exists(base.path() + "/users/anna/ostrel_logFiles/readme.txt"));
    const QString line = "INFO  StaleFileCleaner::removeTemporaryLeftovers: Removed the leftover "
                         "temporary file "
        + dir + '/' + name;
    QCOMPARE(TestLog::entries().contains(line), removed);
}

void TestStaleFileCleaner::writerLeftovers_data()
{
    QTest::addColumn<QString>("folder"); // below Documents
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind"); // "file", "folder", or "link" to a file outside
    QTest::addColumn<bool>("removed");

    const QString app = "Ostrel/application";
    const QString anna = "Ostrel/users/anna";
    const QString copy = anna + "/device_dataFiles/QUILO3/copy/";
    const QString set = "QUILO3_Allgemeinchirurgie_100234_250601_120000_V1.xml";
    const QString hex = "0123456789abcdef";
    // Builds the writer's hidden name: "UpdateLog.xml" gives
    // ".UpdateLog.xml.0123456789abcdef.tmp", which is a leading dot, the name, a dot, 16
    // lower-case hex digits and ".tmp".
    const auto leftover = [&hex](const QString &name) { return '.' + name + '.' + hex + ".tmp"; };

    // Every folder the shared writer writes to.
    QTest::newRow("matrix") << app << leftover("AuthorizationMatrix") << "file" << true;
    // The rows that follow cover each folder the shared writer writes to, under both the
    // application folder and the user folder.
    QTest::newRow("analytics store") << app << leftover("UnsentAnalytics.xml") << "file" << true;
    QTest::newRow("generator download") << app + "/temp" << leftover(set) << "file" << true;
    QTest::newRow("update log") << anna + "/ostrel_logFiles" << leftover("UpdateLog.xml") << "file"
                                << true;
    QTest::newRow("activity log") << anna + "/ostrel_logFiles"
                                  << leftover("ostrel_anna_Admin_250101_120000.xml") << "file"
                                  << true;
    QTest::newRow("outbox") << anna + "/outbox" << leftover("msg_1.est") << "file" << true;
    QTest::newRow("general templates")
        << copy + "local_copy_recommendedSetting" << leftover(set) << "file" << true;
    QTest::newRow("own templates")
        << copy + "local_user_templates" << leftover("Mine.xml") << "file" << true;
    QTest::newRow("generator downloads")
        << copy + "local_downloads" << leftover(set) << "file" << true;
    QTest::newRow("server templates")
        << copy + "temp_server_copy_recommendedSetting" << leftover(set) << "file" << true;
    QTest::newRow("server downloads")
        << copy + "temp_server_downloads" << leftover(set) << "file" << true;
    QTest::newRow("service-centre lists")
        << anna + "/ostrel_configFiles/contact"
        << leftover("ostrel_contact_ServiceCenterList_260101_000000_V150.xml") << "file" << true;
    QTest::newRow("contact collection")
        << anna + "/ostrel_configFiles/contact/temp_QUILO3" << leftover(set) << "file" << true;
    QTest::newRow("chronicle filing")
        << anna + "/device_dataFiles/QUILO3/chrono/QUILO3 123456"
        << leftover("QUILO3_123456_Chrono_250601_080000.flex") << "file" << true;
    QTest::newRow("chronicle import") << anna + "/ostrel_configFiles/chrono/temp_QUILO3"
                                      << leftover("QUILO3_123456_1.fix") << "file" << true;
    QTest::newRow("update descriptions")
        << anna + "/device_dataFiles/QUILO3/update_deviceSoftware/temp_server"
        << leftover("QUILO3_Firmware_Pack_9_9_0__260101_120000.esb") << "file" << true;
    QTest::newRow("update files") << anna + "/device_dataFiles/QUILO3/update_deviceSoftware"
                                  << leftover("QUILO3_Firmware_Pack_9_9_0__260101_120000.esc")
                                  << "file" << true;
    QTest::newRow("instrument catalogue")
        << anna + "/release_region/copy_configFiles"
        << leftover("ostrel_copy_instruments_250605_000000_V150.ini") << "file" << true;
    // Names up to the file system's limit: the hidden name is cut to fit and still known.
    const QString chrono = anna + "/device_dataFiles/QUILO3/chrono/QUILO3 100234";
    // cut has SafeFile::temporaryName build the hidden name from a fixed 64-bit value, so long
    // names get the same shortening the writer applies, and the cleaner must recognise the
    // shortened result.
    const auto cut
        = [](const QString &name) { return SafeFile::temporaryName(name, 0x0123456789abcdefULL); };
    const QString flex = ".flex";
    // With 228 'a' plus ".flex", the name is 233 bytes; the hidden form is 1 + 233 + 1 + 16 + 4 =
    // 255 bytes, which just fits, and the 234-byte row reaches 256 and must be cut.
    QTest::newRow("233-byte name") << chrono << cut(QString(228, 'a') + flex) << "file" << true;
    QTest::newRow("234-byte name") << chrono << cut(QString(229, 'a') + flex) << "file" << true;
    QTest::newRow("240-byte event file")
        << chrono << cut("QUILO3_100234_Chrono_260501_" + QString(207, 'a') + flex) << "file"
        << true;
    QTest::newRow("255-byte name") << chrono << cut(QString(250, 'a') + flex) << "file" << true;
    // Code point 0xe4 takes two bytes in UTF-8, so 125 of them plus ".flex" make 255 bytes from
    // 130 characters; the cut must count bytes, not characters.
    QTest::newRow("255-byte name of two-byte characters")
        << chrono << cut(QString(125, QChar(0xe4)) + flex) << "file" << true;
    // A name the writer does not use, in a user folder whose name contains a space, is still
    // removed when its form matches.
    QTest::newRow("any name, any user folder") << "Ostrel/users/Bert Meier/ostrel_configFiles/basic"
                                               << leftover("whatever it was") << "file" << true;

    // Look-alikes and places outside our folders.
    QTest::newRow("upper-case hex") << app << ".AuthorizationMatrix.0123456789ABCDEF.tmp"
                                    << "file" << false;
    // Each look-alike changes one feature of the form: upper-case hex, 15 or 17 digits, a non-hex
    // character, no leading dot, an empty name, or ".temp" in place of ".tmp".
    QTest::newRow("15 digits") << app << ".AuthorizationMatrix.0123456789abcde.tmp"
                               << "file" << false;
    QTest::newRow("17 digits") << app << ".AuthorizationMatrix.0123456789abcdef0.tmp"
                               << "file" << false;
    QTest::newRow("not hex") << app << ".AuthorizationMatrix.0123456789abcdeg.tmp"
                             << "file" << false;
    QTest::newRow("no leading dot") << anna + "/ostrel_logFiles"
                                    << "UpdateLog.xml." + hex + ".tmp"
                                    << "file" << false;
    QTest::newRow("no name") << app << "." + QString() + "." + hex + ".tmp"
                             << "file" << false;
    QTest::newRow("other suffix") << app << ".AuthorizationMatrix." + hex + ".temp"
                                  << "file" << false;
    // Only a regular file of that form is removed; a folder or a link with the same name stays.
    QTest::newRow("folder of that form")
        << anna + "/ostrel_logFiles" << leftover("UpdateLog.xml") << "folder" << false;
    QTest::newRow("link of that form")
        << anna + "/ostrel_logFiles" << leftover("UpdateLog.xml") << "link" << false;
    // Export and the Documents folder lie outside the base folder passed to clean, and Ostrel
    // itself is above the user folders, so nothing there is touched.
    QTest::newRow("export folder beside ours") << "Export" << leftover(set) << "file" << false;
    QTest::newRow("documents") << "" << leftover(set) << "file" << false;
    QTest::newRow("above the user folders")
        << "Ostrel" << leftover("UserSettings.ini") << "file" << false;
    // users/anna/linked is a link to a folder outside, so a file reached through it stays; the
    // scan does not descend through that link.
    QTest::newRow("folder linked into a user folder")
        << anna + "/linked" << leftover(set) << "file" << false;
}

// A kill between the shared writer's creating its hidden new file and the rename leaves that
// file; the next start removes it wherever we write, and nothing that only looks like it.
void TestStaleFileCleaner::writerLeftovers()
{
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(bool, removed);

    QTemporaryDir documents;
    // clean gets Documents/Ostrel as its base, so the rows placed higher up test that the scan
    // stays inside it.
    const QString base = documents.path() + "/Ostrel";
    QVERIFY(QDir().mkpath(base + "/application"));
    QVERIFY(QDir().mkpath(base + "/users/anna"));
    // A folder of the user's elsewhere, reached through a link in the user folder.
    const QString outside = documents.path() + "/elsewhere";
    QVERIFY(QDir().mkpath(outside));
    // The link inside the user folder points at a folder outside, which holds a target file whose
    // content must survive every row.
    QVERIFY(QFile::link(outside, base + "/users/anna/linked"));
    QVERIFY(touch(outside + "/target.xml", "kept"));

    const QString dir = folder.isEmpty() ? documents.path() : documents.path() + '/' + folder;
    QVERIFY(QDir().mkpath(dir));
    const QString path = dir + '/' + name;
    // The kind column decides what is planted under the name: a folder, a link to the outside
    // file, or a half-written file.
    if (kind == "folder")
        QVERIFY(QDir().mkpath(path));
    else if (kind == "link")
        QVERIFY(QFile::link(outside + "/target.xml", path));
    else
        QVERIFY(touch(path, "half written"));
    // The file it was to replace, and a bystander.
    const QString original = dir + "/UpdateLog.xml";
    // UpdateLog.xml beside the planted item stands for the file being replaced and must keep its
    // content in every row.
    QVERIFY(touch(original, "whole"));

    QCOMPARE(StaleFileCleaner::clean(base), removed ? 1 : 0);

    // exists() follows links, so isSymLink() is added to count a link that is still there even if
    // its target were gone.
    QCOMPARE(QFileInfo::exists(path) || QFileInfo(path).isSymLink(), !removed);
    QCOMPARE(FileSystem::getFileContents(original), QByteArray("whole"));
    QCOMPARE(FileSystem::getFileContents(outside + "/target.xml"), QByteArray("kept"));
    QCOMPARE(TestLog::entries().contains(
                 "INFO  StaleFileCleaner::removeWriterLeftovers: Removed the leftover temporary "
                 "file "
                 + path),
             removed);
}

// A kill during an archive import leaves its unpack folder, with the archive's copy and what
// was unpacked; the next start removes each such folder, and only those.
void TestStaleFileCleaner::importLeftovers()
{
    QTemporaryDir documents;
    const QString base = documents.path() + "/Ostrel";
    const QString anna = base + "/users/anna";
    const QString imports = anna + "/ostrel_configFiles/chrono/temp_QUILO3";
    QVERIFY(QDir().mkpath(imports));
    QVERIFY(QDir().mkpath(base + "/application"));
    const QString outside = documents.path() + "/elsewhere";
    QVERIFY(touch(outside + "/kept.flex", "kept"));

    // Made the way the chronicle import makes it.
    QTemporaryDir left(imports + "/import-XXXXXX");
    QVERIFY(left.isValid());
    left.setAutoRemove(false);
    // The folder holds the archive's copy, unpacked files, a nested folder, and links to a file
    // and a folder outside, so removal must go through all of it.
    QVERIFY(touch(left.filePath("QUILO3 123456.zip"), "archive"));
    QVERIFY(touch(left.filePath("QUILO3_123456_1.flex"), "events"));
    QVERIFY(QDir().mkpath(left.filePath("inner")));
    QVERIFY(touch(left.filePath("inner/QUILO3_123456_1.fix"), "totals"));
    QVERIFY(QFile::link(outside + "/kept.flex", left.filePath("linked.flex")));
    QVERIFY(QFile::link(outside, left.filePath("linkedFolder")));
    QVERIFY(QDir().mkpath(base + "/users/bert/ostrel_configFiles/chrono/temp_QUILO3"));
    // A second user's import folder shows that the scan covers every user folder, not only one.
    QTemporaryDir bert(base + "/users/bert/ostrel_configFiles/chrono/temp_QUILO3/import-XXXXXX");
    QVERIFY(bert.isValid());
    bert.setAutoRemove(false);

    // Look-alikes.
    const QStringList stay = {imports + "/import-AbC", imports + "/import-AbCdEfG",
                              imports + "/Import-AbCdEf", imports + "/export-AbCdEf",
                              anna + "/ostrel_configFiles/contact/temp_QUILO3/import-AbCdEf"};
    // Each folder in the stay list differs from the removed form: three or seven characters, a
    // capital I, another prefix, or temp_QUILO3 under contact in place of chrono.
    for (const QString &folder : stay)
        QVERIFY(QDir().mkpath(folder));
    // A file and a link named in the import- form stay, since only real folders of that form are
    // removed.
    QVERIFY(touch(imports + "/import-QwErTy", "a file"));
    QVERIFY(QFile::link(outside, imports + "/import-LiNkEd"));
    // A received file that is not yet imported, lying beside the unpack folders, must not be
    // removed.
    QVERIFY(touch(imports + "/QUILO3_123456_2.flex", "received, not yet imported"));

    // Two folders go, the first user's and the second user's, and no look-alike is counted.
    QCOMPARE(StaleFileCleaner::clean(base), 2);

    QVERIFY(!QFileInfo::exists(left.path()));
    QVERIFY(!QFileInfo::exists(bert.path()));
    QVERIFY(TestLog::entries().contains(
        "INFO  StaleFileCleaner::removeImportLeftovers: Removed the leftover import folder "
        + left.path()));
    // The linked file outside still holds its content, so removing the folder deleted the links
    // and not their targets.
    QCOMPARE(FileSystem::getFileContents(outside + "/kept.flex"), QByteArray("kept"));
    for (const QString &folder : stay)
        QVERIFY2(QFileInfo(folder).isDir(), qPrintable(folder));
    QVERIFY(QFileInfo(imports + "/import-QwErTy").isFile());
    QVERIFY(QFileInfo(imports + "/import-LiNkEd").isSymLink());
    QVERIFY(QFileInfo(imports + "/QUILO3_123456_2.flex").isFile());
}

OSTREL_TEST_MAIN(TestStaleFileCleaner)
#include "tst_stalefilecleaner.moc"
