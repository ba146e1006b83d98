#include "SettingsFiles.h"
#include "TestLog.h"
#include "TestMain.h"

#include "app/StaleFileCleaner.h"
#include "core/FileSystem.h"
#include "core/Settings.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>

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

private:
    static bool touch(const QString &path, const QByteArray &bytes = QByteArray("x"));
};

void TestStaleFileCleaner::initTestCase()
{
    TestLog::initialize();
}

void TestStaleFileCleaner::init()
{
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
    QVERIFY(touch(lockPath, QByteArray()));
    {
        QFile lock(lockPath);
        QVERIFY(lock.open(QIODevice::ReadWrite));
        QVERIFY(
            lock.setFileTime(QDateTime::currentDateTimeUtc(), QFileDevice::FileModificationTime));
    }
    {
        QLockFile writer(lockPath);
        QVERIFY2(!writer.tryLock(0), "the fixture's lock must hold a writer");
    }

    QCOMPARE(StaleFileCleaner::clean(base.path()), 1);

    QVERIFY(!QFileInfo::exists(lockPath));
    QVERIFY(TestLog::entries().contains(
        "INFO  StaleFileCleaner::removeStaleLock: Removed the stale lock file " + lockPath));
    {
        QLockFile writer(lockPath);
        QVERIFY(writer.tryLock(0));
    }
    // A settings write goes through without waiting for the lock to age.
    QElapsedTimer timer;
    timer.start();
    {
        Settings settings(QStringLiteral(":/Resources/Config"), app);
        settings.setValue(QStringLiteral("Preferences/Language"), QStringLiteral("German"));
    }
    QVERIFY2(timer.elapsed() < 15000, "the write waited for the lock to go stale");
    QCOMPARE(SettingsFiles::read(config, "Preferences/Language"), QStringLiteral("German"));
    QVERIFY(!QFileInfo::exists(lockPath));
}

void TestStaleFileCleaner::lockHeldByALiveProcessStays()
{
    QTemporaryDir base;
    const QString settingsFile = base.path() + "/users/anna/UserSettings.ini";
    QVERIFY(touch(settingsFile));
    QLockFile held(settingsFile + ".lock");
    QVERIFY(held.tryLock(0));

    QCOMPARE(StaleFileCleaner::clean(base.path()), 0);

    QVERIFY(QFileInfo::exists(settingsFile + ".lock"));
    QVERIFY(TestLog::entries().contains("WARN  StaleFileCleaner::removeStaleLock: The lock file "
                                        + settingsFile + ".lock is in use; left in place"));
    held.unlock();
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

    QTest::newRow("configuration") << app << "OstrelConfig.ini"
                                   << "OstrelConfig.ini.aBcDeF" << true;
    QTest::newRow("credentials") << app << "Credentials.ini"
                                 << "Credentials.ini.QxYzWv" << true;
    QTest::newRow("matrix") << app << "AuthorizationMatrix"
                            << "AuthorizationMatrix.KqLmNo" << true;
    QTest::newRow("unsent analytics") << app << "UnsentAnalytics.xml"
                                      << "UnsentAnalytics.xml.AbCdEf" << true;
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
    QTest::newRow("upper-case suffix") << app << "Credentials.ini"
                                       << "Credentials.ini.BACKUP" << false;
    QTest::newRow("five letters") << app << "OstrelConfig.ini"
                                  << "OstrelConfig.ini.AbCdE" << false;
    QTest::newRow("seven letters") << app << "OstrelConfig.ini"
                                   << "OstrelConfig.ini.AbCdEfG" << false;
    QTest::newRow("digit") << app << "OstrelConfig.ini"
                           << "OstrelConfig.ini.AbC1Ef" << false;
    QTest::newRow("appended log") << app << "OstrelLog.txt"
                                  << "OstrelLog.txt.AbCdEf" << false;
    QTest::newRow("user's file") << app << "notes.txt"
                                 << "notes.txt.AbCdEf" << false;
    QTest::newRow("user's xml in the logs") << logs << "mine.xml"
                                            << "mine.xml.XyZabc" << false;
    QTest::newRow("user's file among sets") << downloads << "Notes.xml"
                                            << "Notes.xml.AbCdEf" << false;
    QTest::newRow("settings name in another folder") << anna + "/ostrel_configFiles/basic"
                                                     << "UserSettings.ini"
                                                     << "UserSettings.ini.AbCdEf" << false;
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
    const QString dir = folder.isEmpty() ? base.path() : base.path() + '/' + folder;
    QVERIFY(QDir().mkpath(dir));
    if (!original.isEmpty())
        QVERIFY(touch(dir + '/' + original, "original"));
    QVERIFY(touch(dir + '/' + name, "copy"));
    // Bystanders in the same folders.
    QVERIFY(touch(base.path() + "/application/readme.txt"));
    QVERIFY(touch(base.path() + "/users/anna/ostrel_logFiles/readme.txt"));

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

OSTREL_TEST_MAIN(TestStaleFileCleaner)
#include "tst_stalefilecleaner.moc"
