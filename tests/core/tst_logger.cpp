/*
 * Exercises the process-wide Logger, which writes timestamped lines to the application's log file
 * and also receives Qt's own messages; TestLog reads that file back as lines. The cases share one
 * log and run in the declared order. The first runs before Logger::initialize, the second
 * initialises it, and the rest clear the file and inspect what a call leaves in it.
 */
#include "TestLog.h"
#include "TestMain.h"
#include "TestTime.h"

#include "core/FileSystem.h"
#include "core/Logger.h"

#include <QRegularExpression>
#include <QThread>

#include <memory>
#include <vector>

class TestLogger : public QObject
{
    Q_OBJECT

private slots:
    // Order matters: the first case runs before the log is initialised.
    void nothingBeforeInitialize();
    void initializeTruncatesAndWritesFirstLine();
    void lineFormat_data();
    void lineFormat();
    void peerTextCannotForgeLines();
    void qtMessagesAreRoutedUnformatted();
    void dnsConfigMessagesAreDropped();
    void concurrentLinesStayWhole();
    void fileIsOwnerOnly();
};

// A line from an earlier run must survive a logging call made before initialize, because the
// logger writes nothing until then.
void TestLogger::nothingBeforeInitialize()
{
    QVERIFY(FileSystem::createDirectory(FileSystem::getAppFolderPath()));
    QVERIFY(FileSystem::saveByteArrayToFile(FileSystem::getLogFilePath(), "earlier run\n"));
    Logger::error(QStringLiteral("too early"));
    QCOMPARE(TestLog::lines(), QStringList{QStringLiteral("earlier run")});
}

void TestLogger::initializeTruncatesAndWritesFirstLine()
{
    // initialize truncates the file, so the earlier line is gone, and writes one INFO line with
    // the version. The second call adds nothing.
    Logger::initialize(QStringLiteral("1.5.0.0, 20250605"));
    Logger::initialize(QStringLiteral("second call does nothing"));
    const QStringList lines = TestLog::lines();
    QCOMPARE(lines.size(), 1);
    QVERIFY(lines.first().endsWith(
        QStringLiteral(": INFO  Logger::initialize: Ostrel Version 1.5.0.0, 20250605")));
}

void TestLogger::lineFormat_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("tag");
    QTest::newRow("error") << 0 << "ERROR";
    // Tags are padded to five characters, so the text starts at the same column for every level.
    QTest::newRow("warn") << 1 << "WARN ";
    QTest::newRow("info") << 2 << "INFO ";
    QTest::newRow("trace") << 3 << "TRACE";
}

void TestLogger::lineFormat()
{
    QFETCH(int, level);
    QFETCH(QString, tag);
    TestLog::clear();
    const QString text = QStringLiteral("Manager::onX: Unknown command received! ü");
    switch (level) {
    case 0:
        Logger::error(text);
        break;
    case 1:
        Logger::warn(text);
        break;
    case 2:
        Logger::info(text);
        break;
    default:
        Logger::trace(text);
        break;
    }
    const QStringList lines = TestLog::lines();
    QCOMPARE(lines.size(), 1);
    const QRegularExpression pattern(
        QStringLiteral(R"(^\d{4}\.\d{2}\.\d{2} \d{2}:\d{2}:\d{2}\.\d{3}: )"));
    QVERIFY2(pattern.match(lines.first()).hasMatch(), qPrintable(lines.first()));
    // A timestamp prefix such as "2025.06.05 14:30:12.123: " is 25 characters, so mid(25) starts
    // at the level tag.
    QCOMPARE(lines.first().mid(25), tag + QLatin1Char(' ') + text);
}

void TestLogger::peerTextCannotForgeLines()
{
    TestLog::clear();
    Logger::info(
        QStringLiteral("Dispatch::x: name=a\r\n2026.01.01 00:00:00.000: ERROR forged\x01"));
    const QStringList lines = TestLog::lines();
    QCOMPARE(lines.size(), 1);
    // CR and LF become the two-character escapes \r and \n, and the control 0x01 becomes '?'. Peer
    // text therefore stays on one line and cannot start a new timestamped entry.
    QCOMPARE(
        lines.first().mid(25),
        QStringLiteral("INFO  Dispatch::x: name=a\\r\\n2026.01.01 00:00:00.000: ERROR forged?"));
}

void TestLogger::qtMessagesAreRoutedUnformatted()
{
    TestLog::clear();
    qWarning("QML binding loop detected for property \"width\"");
    // Qt messages reach the file as their bare text, with no timestamp or level tag.
    QCOMPARE(TestLog::lines(),
             QStringList{QStringLiteral("QML binding loop detected for property \"width\"")});
}

void TestLogger::dnsConfigMessagesAreDropped()
{
    TestLog::clear();
    qWarning("Qt: Failed to read DnsConfig from somewhere");
    // Qt's failures to read DnsConfig are filtered out entirely.
    QVERIFY(TestLog::lines().isEmpty());
}

void TestLogger::concurrentLinesStayWhole()
{
    TestLog::clear();
    // 8 threads × 400 calls give 3200 lines, half through Logger::info and half through qWarning,
    // so both paths write at the same time.
    constexpr int threads = 8;
    constexpr int perThread = 400;
    std::vector<std::unique_ptr<QThread>> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back(QThread::create([t] {
            for (int i = 0; i < perThread; ++i) {
                if (i % 2)
                    Logger::info(QStringLiteral("Worker::run: thread=%1 line=%2 %3")
                                     .arg(t)
                                     .arg(i)
                                     .arg(QString(60, QLatin1Char('x'))));
                else
                    qWarning("Qt message thread=%d line=%d", t, i);
            }
        }));
        workers.back()->start();
    }
    for (auto &worker : workers)
        QVERIFY(worker->wait(TestTime::guard(30000)));

    const QStringList lines = TestLog::lines();
    QCOMPARE(lines.size(), threads * perThread);
    const QRegularExpression info(QStringLiteral(
        R"(^\d{4}\.\d{2}\.\d{2} \d{2}:\d{2}:\d{2}\.\d{3}: INFO  Worker::run: thread=\d line=\d+ x{60}$)"));
    const QRegularExpression qt(QStringLiteral(R"(^Qt message thread=\d line=\d+$)"));
    QSet<QString> seen;
    for (const QString &line : lines) {
        // Each line must match a whole pattern, so no two writes were interleaved. INFO lines are
        // keyed past their timestamp.
        QVERIFY2(info.match(line).hasMatch() || qt.match(line).hasMatch(), qPrintable(line));
        seen.insert(line.contains(QLatin1String("INFO")) ? line.mid(25) : line);
    }
    // 3200 distinct lines mean none was lost or duplicated.
    QCOMPARE(seen.size(), threads * perThread);
}

void TestLogger::fileIsOwnerOnly()
{
    // Removing the file makes the next line recreate it, and the new file must be 0600.
    QFile::remove(FileSystem::getLogFilePath());
    Logger::info(QStringLiteral("recreated"));
    QCOMPARE(TestEnvironment::modeOf(FileSystem::getLogFilePath()), 0600);
}

OSTREL_TEST_MAIN(TestLogger)
#include "tst_logger.moc"
