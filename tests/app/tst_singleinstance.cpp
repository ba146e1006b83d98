/*
 * Checks the single-instance guard: a lock file named after an instance name in a folder, which
 * only one guard of that name can hold at a time, plus a listener through which a later start asks
 * the holder to raise itself. The tests cover exclusivity and release, lock files that cannot be
 * used, and a raise request between two guards. They also run two real processes and expect the
 * second start to exit with 0 and the first to receive the raise. A guard takes the lock and then
 * listens, while requestRaise is called on a guard that holds no lock.
 */
#include "TestMain.h"
#include "TestTime.h"

#include "app/SingleInstance.h"
#include "core/FileSystem.h"

#include <QProcess>

class TestSingleInstance : public QObject
{
    Q_OBJECT

private slots:
    void lockIsExclusiveUntilReleased();
    void unusableLockFileIsNotAnotherInstance();
    void raiseRequestReachesTheFirstInstance();
    void secondProcessExitsAtOnceAndRaisesTheFirst();
};

void TestSingleInstance::lockIsExclusiveUntilReleased()
{
    const QString folder = TestEnvironment::documents();
    {
        SingleInstance first(QStringLiteral("Probe"), folder);
        QVERIFY(first.tryLock());
        // The lock file is created with read and write for its owner only.
        QCOMPARE(TestEnvironment::modeOf(first.lockFilePath()), 0600);
        SingleInstance second(QStringLiteral("Probe"), folder);
        // A second guard of the same name in the same folder reports the lock as held, while a
        // different name gets its own lock file.
        QCOMPARE(second.lock(), SingleInstance::LockResult::HeldByOther);
        SingleInstance otherName(QStringLiteral("Other"), folder);
        QVERIFY(otherName.tryLock());
    }
    // Leaving the scope destroys all three guards, which releases the lock so that a new guard can
    // take it.
    SingleInstance afterRelease(QStringLiteral("Probe"), folder);
    QVERIFY(afterRelease.tryLock());
}

void TestSingleInstance::unusableLockFileIsNotAnotherInstance()
{
    const QString folder = TestEnvironment::documents() + QStringLiteral("/planted");
    QVERIFY(QDir().mkpath(folder));
    SingleInstance guard(QStringLiteral("Probe"), folder);
    // A link planted under the lock file's name is refused, and reported as unusable rather
    // than as a running instance (which would make the start exit quietly).
    QVERIFY(QFile::link(folder + QStringLiteral("/elsewhere"), guard.lockFilePath()));
    QCOMPARE(guard.lock(), SingleInstance::LockResult::Unavailable);
    // The link's target still does not exist, so the guard did not create a file through the link.
    QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/elsewhere")));

    SingleInstance missingFolder(QStringLiteral("Probe"), folder + QStringLiteral("/missing"));
    // A folder that does not exist also reports Unavailable, not HeldByOther.
    QCOMPARE(missingFolder.lock(), SingleInstance::LockResult::Unavailable);
}

void TestSingleInstance::raiseRequestReachesTheFirstInstance()
{
    const QString folder = TestEnvironment::documents();
    SingleInstance first(QStringLiteral("Probe"), folder);
    QVERIFY(first.tryLock());
    QVERIFY(first.listen());
    QSignalSpy raised(&first, &SingleInstance::raiseRequested);
    const SingleInstance second(QStringLiteral("Probe"), folder);
    QVERIFY(second.requestRaise());
    // The signal arrives through the event loop, so the count is polled until it reaches one.
    QTRY_COMPARE_WITH_TIMEOUT(raised.count(), 1, TestTime::guard(5000));

    // Nobody listening: the request fails instead of hanging.
    const SingleInstance lonely(QStringLiteral("Nobody"), folder);
    QVERIFY(!lonely.requestRaise(200));
}

void TestSingleInstance::secondProcessExitsAtOnceAndRaisesTheFirst()
{
    QProcess first;
    first.start(QStringLiteral(PROBE_BINARY), QStringList());
    QVERIFY(first.waitForStarted(5000));
    // Waiting for the probe's first line keeps the second start from beginning before the first
    // instance is up.
    QTRY_VERIFY_WITH_TIMEOUT(first.canReadLine(), TestTime::guard(10000));
    QCOMPARE(first.readLine().trimmed(), QByteArray("ready"));

    // The real application as the second start: it must return 0 without touching the log.
    QProcess second;
    second.start(QStringLiteral(OSTREL_BINARY), QStringList());
    QVERIFY(second.waitForStarted(5000));
    QVERIFY(second.waitForFinished(TestTime::guard(10000)));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    // No log file exists afterwards, so the second start left before anything wrote the log.
    QVERIFY(!QFileInfo::exists(FileSystem::getLogFilePath()));

    QVERIFY(first.waitForFinished(TestTime::guard(10000)));
    // The probe prints "raised" and exits with 0 once the second process's request has reached it.
    QCOMPARE(first.readAll().trimmed(), QByteArray("raised"));
    QCOMPARE(first.exitCode(), 0);
}

OSTREL_TEST_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
