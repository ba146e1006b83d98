#include "ChronoEventWatch.h"
#include "TestLog.h"
#include "TestMain.h"

#include "chrono/ChronoEventListModel.h"
#include "chrono/ChronoEventTypes.h"
#include "chrono/ChronoFileService.h"
#include "chrono/ChronoFixData.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <atomic>
#include <cstdlib>
#include <new>
#include <thread>

// The sanitizers' runtimes own operator new; their builds leave it to them.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define OSTREL_OWN_OPERATOR_NEW 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define OSTREL_OWN_OPERATOR_NEW 0
#endif
#endif
#ifndef OSTREL_OWN_OPERATOR_NEW
#define OSTREL_OWN_OPERATOR_NEW 1
#endif

namespace {

// Armed, the n-th allocation by operator new off the main thread fails, once.
std::atomic<int> g_failingAllocation{-1};
std::thread::id g_mainThread;

} // namespace

#if OSTREL_OWN_OPERATOR_NEW
void *operator new(std::size_t size)
{
    if (g_failingAllocation.load() >= 0 && std::this_thread::get_id() != g_mainThread
        && g_failingAllocation.fetch_sub(1) == 0)
        throw std::bad_alloc();
    if (void *memory = std::malloc(size ? size : 1))
        return memory;
    throw std::bad_alloc();
}

void operator delete(void *memory) noexcept
{
    std::free(memory);
}

void operator delete(void *memory, std::size_t) noexcept
{
    std::free(memory);
}
#endif

namespace {

const QByteArray kStamp("240307_101542123");

QByteArray line(const char *key, const char *rest, const QByteArray &stamp = kStamp)
{
    return QByteArray(key) + ';' + stamp + (*rest ? ";" : "") + rest + '\n';
}

} // namespace

// The event-file parse with its filters, statistic, progress and life cycle, and the
// totals-file parse.
class TestChronoFileService : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    int m_files = 0;

    QString write(const QByteArray &content, const QString &suffix = QStringLiteral("flex"))
    {
        const QString path = m_dir.filePath(QStringLiteral("f%1.%2").arg(++m_files).arg(suffix));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(content);
        return path;
    }

    // A generous bound: the sanitizer builds parse the large files many times slower.
    static bool settle(ChronoFileService &service)
    {
        return QTest::qWaitFor([&] { return !service.isParsing() && service.progress() == 100; },
                               120000);
    }

    static QStringList keys(const ChronoFileService &service)
    {
        QStringList result;
        const ChronoEventListModel &model = *service.flexData();
        for (int row = 0; row < model.rowCount(); ++row)
            result << model.data(model.index(row), ChronoEventListModel::EventType).toString();
        return result;
    }

    static QStringList details(const ChronoFileService &service)
    {
        QStringList result;
        const ChronoEventListModel &model = *service.flexData();
        for (int row = 0; row < model.rowCount(); ++row)
            result << model.data(model.index(row), ChronoEventListModel::DetailString).toString();
        return result;
    }

    static QByteArray fileOverTheLimit()
    {
        return "header\n" + line("ERR_MSG", "1;2") + line("P_ON", "");
    }

    // A chronicle of many lines, so that a parse runs long enough to be overtaken.
    QString bigFile(int lines)
    {
        QByteArray content("header\n");
        for (int i = 0; i < lines; ++i) {
            content += line("HF_STA", "41;38;2;17;CUT_B;35;120");
            content += line("ERR_MSG", "12;34");
        }
        return write(content);
    }

private slots:
    void initTestCase()
    {
        g_mainThread = std::this_thread::get_id();
        TestLog::initialize();
    }

    void oneLineGivesAnEmptyListAndProgress()
    {
        ChronoFileService service;
        QSignalSpy progress(&service, &ChronoFileService::progressChanged);
        QSignalSpy errors(&service, &ChronoFileService::errorListChanged);
        QSignalSpy reset(service.flexData(), &QAbstractItemModel::modelReset);
        service.setSelectedFlexFile(write(line("ERR_MSG", "1;2").chopped(1)));
        QVERIFY(reset.wait(5000));
        QCOMPARE(service.flexData()->rowCount(), 0);
        QCOMPARE(errors.count(), 1);
        QVERIFY(errors.first().first().toStringList().isEmpty());
        QCOMPARE(progress.count(), 2);
        QCOMPARE(service.progress(), 100);
    }

    void lastLineFirstAndLineZeroNeverListed()
    {
        ChronoFileService service;
        service.setSelectedFlexFile(write(line("P_ON", "") + line("P_OFF", "") + line("L_RESET", "")
                                          + line("UI_NOTE", "x")));
        QVERIFY(settle(service));
        QCOMPARE(keys(service), QStringList({"UI_NOTE", "L_RESET", "P_OFF"}));
    }

    void errorStatistic()
    {
        ChronoFileService service;
        service.setFlexEventFilter(QStringLiteral("HF_STA"));
        QByteArray content("header\n");
        for (int i = 0; i < 3; ++i)
            content += line("ERR_MSG", "12;34");
        content += line("ERR_MSG", "7;8") + line("ERR_MSG", "5;6") + line("HF_STA", "1");
        QSignalSpy errors(&service, &ChronoFileService::errorListChanged);
        service.setSelectedFlexFile(write(content));
        QVERIFY(settle(service));
        // Equal counts: the greater text first. Counted whatever the event filter.
        const QStringList expected{"3\tFunction:12 Function:34", "1\tFunction:7 Function:8",
                                   "1\tFunction:5 Function:6"};
        QCOMPARE(service.errorList(), expected);
        QCOMPARE(errors.last().first().toStringList(), expected);
        // The rejected HF_STA is undefined and passes the event filter; no error is listed.
        QCOMPARE(keys(service), QStringList({"UNDEFINED"}));
    }

    void filters_data()
    {
        QTest::addColumn<QString>("eventFilter");
        QTest::addColumn<QString>("dateFilter");
        QTest::addColumn<QString>("descriptionFilter");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("none") << ""
                              << ""
                              << "" << QStringList{"UNDEFINED", "UI_NOTE", "NOTE_MSG", "ERR_MSG"};
        QTest::newRow("NOTE matches both") << "NOTE"
                                           << ""
                                           << "" << QStringList{"UNDEFINED", "UI_NOTE", "NOTE_MSG"};
        QTest::newRow("alternatives") << "ERR_MSG|UI_NOTE"
                                      << ""
                                      << "" << QStringList{"UNDEFINED", "UI_NOTE", "ERR_MSG"};
        QTest::newRow("no button on") << "UNDEFINED"
                                      << ""
                                      << "" << QStringList{"UNDEFINED"};
        QTest::newRow("invalid expression") << "ERR_MSG("
                                            << ""
                                            << "" << QStringList{"UNDEFINED"};
        QTest::newRow("date") << ""
                              << "03-07"
                              << "" << QStringList{"UNDEFINED", "NOTE_MSG"};
        QTest::newRow("description, any case") << ""
                                               << ""
                                               << "function:1" << QStringList{"ERR_MSG"};
        QTest::newRow("description drops undefined") << ""
                                                     << ""
                                                     << "zzz" << QStringList{};
    }

    void filters()
    {
        QFETCH(QString, eventFilter);
        QFETCH(QString, dateFilter);
        QFETCH(QString, descriptionFilter);
        QFETCH(QStringList, expected);
        ChronoFileService service;
        service.setFlexEventFilter(eventFilter);
        service.setFlexDateFilter(dateFilter);
        service.setFlexDescriptionFilter(descriptionFilter);
        const QByteArray other("250101_000000000");
        service.setSelectedFlexFile(
            write("header\n" + line("ERR_MSG", "12;34", other) + line("NOTE_MSG", "29;3;80;12;2")
                  + line("UI_NOTE", "hello", other) + line("P_ON", "extra")));
        QVERIFY(settle(service));
        QCOMPARE(keys(service), expected);
    }

    void sameFilterTwiceParsesOnce()
    {
        ChronoFileService service;
        service.setSelectedFlexFile(write("header\n" + line("P_ON", "")));
        QVERIFY(settle(service));
        QSignalSpy reset(service.flexData(), &QAbstractItemModel::modelReset);
        service.setFlexDateFilter(QStringLiteral("2024"));
        QVERIFY(settle(service));
        service.setFlexDateFilter(QStringLiteral("2024"));
        QVERIFY(settle(service));
        QCOMPARE(reset.count(), 1);
        QCOMPARE(service.flexDataDateFilter(), QStringLiteral("2024"));
    }

    void emptySelectionSignalsEveryTime()
    {
        ChronoFileService service;
        QSignalSpy selected(&service, &ChronoFileService::selectedFlexFileChanged);
        QSignalSpy progress(&service, &ChronoFileService::progressChanged);
        service.setSelectedFlexFile(QString());
        service.setSelectedFlexFile(QString());
        QCOMPARE(selected.count(), 2);
        QVERIFY(settle(service));
        QCOMPARE(progress.count(), 0);
    }

    void lineEnds()
    {
        ChronoFileService service;
        service.setFlexEventFilter(QString());
        service.setSelectedFlexFile(write(QByteArray("header\r\nUI_NOTE;") + kStamp
                                          + ";a;b\r\nX;2024-03-07T10:15:42;c\r\n"));
        QVERIFY(settle(service));
        QCOMPARE(details(service), QStringList({"c\r  ", "a b"}));
    }

    void unreadableFileKeepsTheStatistic()
    {
        ChronoFileService service;
        service.setSelectedFlexFile(write("header\n" + line("ERR_MSG", "1;2")));
        QVERIFY(settle(service));
        QCOMPARE(service.errorList().size(), 1);
        service.setSelectedFlexFile(m_dir.filePath(QStringLiteral("missing.flex")));
        QVERIFY(settle(service));
        QCOMPARE(service.flexData()->rowCount(), 0);
        QCOMPARE(service.errorList().size(), 1);
        QCOMPARE(service.progress(), 100);
    }

    // A filter set while the parse runs: the outdated list is never shown.
    void filterSetMidParse()
    {
        ChronoFileService service;
        const QString path = bigFile(100000);
        QList<int> shownRows;
        connect(service.flexData(), &QAbstractItemModel::modelReset, this,
                [&] { shownRows << service.flexData()->rowCount(); });
        service.setSelectedFlexFile(path);
        service.setFlexEventFilter(QStringLiteral("ERR_MSG"));
        QVERIFY(settle(service));
        QCOMPARE(shownRows, QList<int>({100000}));
        QCOMPARE(keys(service).constFirst(), QStringLiteral("ERR_MSG"));
    }

    // Deselected while the parse runs: the list stays empty.
    void deselectedMidParse()
    {
        ChronoFileService service;
        service.setSelectedFlexFile(write("header\n" + line("P_ON", "")));
        QVERIFY(settle(service));
        QCOMPARE(service.flexData()->rowCount(), 1);
        service.setSelectedFlexFile(bigFile(50000));
        service.clearSelection();
        QVERIFY(settle(service));
        QCOMPARE(service.flexData()->rowCount(), 0);
    }

    void reloadParsesTheSamePathAgain()
    {
        ChronoFileService service;
        const QString path = write("header\n" + line("P_ON", ""));
        service.setSelectedFlexFile(path);
        QVERIFY(settle(service));
        QFile file(path);
        QVERIFY(file.open(QIODevice::Append));
        file.write(line("P_OFF", ""));
        file.close();
        service.setSelectedFlexFile(path);
        QVERIFY(settle(service));
        QCOMPARE(service.flexData()->rowCount(), 1);
        service.reloadFlexFile(path);
        QVERIFY(settle(service));
        QCOMPARE(keys(service), QStringList({"P_OFF", "P_ON"}));
    }

    void destroyedMidParse()
    {
        auto *service = new ChronoFileService;
        service->setSelectedFlexFile(bigFile(100000));
        QVERIFY(service->isParsing());
        delete service;
        // Queued signals of the task must not reach the gone service.
        QCoreApplication::processEvents();
        QVERIFY(QThreadPool::globalInstance()->waitForDone(10000));
    }

    // The parse raises its thread's priority and gives it back, however it ends.
    // The caller owns the parsed events and frees them with the service header alone. Freeing
    // them where their type is only declared skips their destructors, and the linker may take
    // that copy of the freeing code for every other caller too.
    void parsedEventsAreFreedByTheCaller()
    {
        ChronoFileService service;
        const QList<ChronoEventBase *> events = service.parseFlexFile(
            write(QByteArray("header\n") + line("HF_STA", "1") + line("ERR_MSG", "1;2")));
        QCOMPARE(events.size(), 2);
        const ChronoEventWatch watch(events);
        QCOMPARE(watch.alive(), 2);
        qDeleteAll(events);
        QCOMPARE(watch.alive(), 0);
    }

    void priorityIsRestored_data()
    {
        QTest::addColumn<bool>("readable");
        QTest::newRow("parsed") << true;
        QTest::newRow("unreadable file") << false;
    }

    void priorityIsRestored()
    {
        QFETCH(bool, readable);
        const QString path = readable ? write("header\n" + line("P_ON", ""))
                                      : m_dir.filePath(QStringLiteral("missing.flex"));
        ChronoFileService service;
        QThread::Priority after = QThread::InheritPriority;
        std::unique_ptr<QThread> thread(QThread::create([&] {
            qDeleteAll(service.parseFlexFile(path));
            after = QThread::currentThread()->priority();
        }));
        thread->start(QThread::LowPriority);
        QVERIFY(thread->wait(10000));
        QCOMPARE(after, QThread::LowPriority);
    }

    // A file over either bound is refused whole; at the bound it is parsed. The line count is
    // that of the pieces between line feeds, as the parse counts them (here 4).
    void fileOverTheLimitIsRefused_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<qint64>("lines");
        QTest::addColumn<QString>("refusal");
        const qint64 size = fileOverTheLimit().size();
        QTest::newRow("bytes") << size - 1 << qint64(4)
                               << QStringLiteral("over %1 bytes").arg(size - 1);
        QTest::newRow("lines") << size << qint64(3) << QStringLiteral("over 3 lines");
    }

    void fileOverTheLimitIsRefused()
    {
        QFETCH(qint64, bytes);
        QFETCH(qint64, lines);
        QFETCH(QString, refusal);
        ChronoFileService service;
        service.setMaxFlexFileBytes(bytes);
        service.setMaxFlexFileLines(lines);
        QSignalSpy status(&service, &ChronoFileService::flexParseStatusChanged);
        TestLog::clear();
        const QString path = write(fileOverTheLimit());
        service.setSelectedFlexFile(path);
        QVERIFY(settle(service));
        QCOMPARE(keys(service), QStringList());
        QCOMPARE(service.errorList(), QStringList());
        QVERIFY(service.flexFileTooLarge());
        QVERIFY(!service.flexParseFailed());
        QCOMPARE(status.count(), 1);
        QVERIFY2(TestLog::contains(
                     QStringLiteral("ERROR ChronoFileService::parseFlexFile: refused <%1>: %2")
                         .arg(path, refusal)),
                 qPrintable(TestLog::entries().join('\n')));

        service.setMaxFlexFileBytes(fileOverTheLimit().size());
        service.setMaxFlexFileLines(4);
        service.reloadFlexFile(path);
        QVERIFY(settle(service));
        QCOMPARE(keys(service), QStringList({"P_ON", "ERR_MSG"}));
        QVERIFY(!service.flexFileTooLarge());
        QCOMPARE(status.count(), 2);
    }

    // A line too long to be a record is skipped like a malformed one; the parse goes on.
    void overlongLineIsSkipped()
    {
        ChronoFileService service;
        QByteArray longLine("UI_NOTE;");
        longLine += kStamp;
        while (longLine.size() <= ChronoFileService::MaxFlexLineBytes)
            longLine += ";a";
        const QByteArray atBound = longLine.left(ChronoFileService::MaxFlexLineBytes);
        TestLog::clear();
        const QString path = write("header\n" + line("P_ON", "") + longLine + '\n' + atBound + '\n'
                                   + line("P_OFF", ""));
        service.setSelectedFlexFile(path);
        QVERIFY(settle(service));
        QCOMPARE(keys(service), QStringList({"P_OFF", "UI_NOTE", "P_ON"}));
        QVERIFY(!service.flexFileTooLarge());
        QVERIFY(TestLog::contains(
            QStringLiteral("WARN  ChronoFileService::parseFlexFile: skipped 1 lines over %1 "
                           "bytes in <%2>")
                .arg(ChronoFileService::MaxFlexLineBytes)
                .arg(path)));
    }

    void defaultLimits()
    {
        ChronoFileService service;
        QCOMPARE(service.maxFlexFileBytes(), ChronoFileService::DefaultMaxFlexFileBytes);
        QCOMPARE(service.maxFlexFileLines(), ChronoFileService::DefaultMaxFlexFileLines);
    }

    // A failed allocation in the pool task ends the parse with an empty list and an ERROR
    // line; nothing reaches the GUI thread, and the next parse works.
    void failedAllocationStaysInThePoolTask()
    {
#if !OSTREL_OWN_OPERATOR_NEW
        QSKIP("the sanitizer's runtime owns operator new");
#endif
        ChronoFileService service;
        const QString path = bigFile(2000);
        TestLog::clear();
        g_failingAllocation.store(500);
        service.setSelectedFlexFile(path);
        const bool settled = settle(service);
        g_failingAllocation.store(-1);
        QVERIFY(settled);
        QCOMPARE(service.flexData()->rowCount(), 0);
        QVERIFY(service.flexParseFailed());
        QCOMPARE(service.progress(), 100);
        QVERIFY(TestLog::contains(QStringLiteral(
            "ERROR ChronoFileService::parseFlexFile: parse failed (out of memory)")));

        service.reloadFlexFile(path);
        QVERIFY(settle(service));
        QCOMPARE(service.flexData()->rowCount(), 4000);
        QVERIFY(!service.flexParseFailed());
    }

    // Keys are whole texts: no cut at a NUL, no "Class::" scope in front.
    void keysAreLookedUpExactly()
    {
        ChronoFileService service;
        QByteArray content("header\n");
        content += QByteArray("ERR_MSG\0X;", 10) + kStamp + ";12;34\n";
        content += "ChronoEventTypes::ERR_MSG;2024-03-07T10:15:42;a\n";
        content += line("ERR_MSG", "1;2");
        service.setSelectedFlexFile(write(content));
        QVERIFY(settle(service));
        QCOMPARE(service.errorList(), QStringList({"1\tFunction:1 Function:2"}));
        // The universal record names no type; the cut key is undefined.
        QCOMPARE(keys(service), QStringList({"ERR_MSG", "", "UNDEFINED"}));
        QCOMPARE(BasicEnum::valueOf<ChronoEventTypes::ChronoEventType>(
                     QStringLiteral("ChronoEventTypes::ERR_MSG")),
                 -1);
        QCOMPARE(BasicEnum::valueOf<ChronoEventTypes::ChronoEventType>(QStringLiteral("ERR_MSG")),
                 6);
        QCOMPARE(ChronoFileService::quiloModeFromKey(QStringLiteral("QuiloModes::argonE")), -1);
    }

    void modelRoles()
    {
        ChronoFileService service;
        service.setSelectedFlexFile(
            write("header\n" + line("NEW_SOC", "1;2") + "X;2024-03-07T10:15:42\n"));
        QVERIFY(settle(service));
        const ChronoEventListModel &model = *service.flexData();
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.data(model.index(0), ChronoEventListModel::EventType).toString(), QString());
        QCOMPARE(model.data(model.index(1), ChronoEventListModel::Date).toString(),
                 QStringLiteral("2024-03-07"));
        QCOMPARE(model.data(model.index(1), ChronoEventListModel::Time).toString(),
                 QStringLiteral("10:15:42.123"));
        QVERIFY(!model.data(model.index(2), ChronoEventListModel::Date).isValid());
        QVERIFY(!model.data(model.index(1), Qt::DisplayRole).isValid());
        QVERIFY(const_cast<ChronoEventListModel &>(model).setData(model.index(0), 1, 258));
        QCOMPARE(model.roleNames().value(260), QByteArray("detailString"));
        QCOMPARE(int(ChronoEventListModel::CHRONOEVENTROLES_COUNT), 261);
    }

    void totals_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("SPI") << QByteArray("SPI;240307_101542XYZ;12345;DT1\n")
                             << QStringList{"Datum: 2024.03.07  10:15:42", "System-Typ: DT1",
                                            "S/N: 12345"};
        QTest::newRow("SPI short")
            << QByteArray("SPI;x\n") << QStringList{"Datum: ", "System-Typ: ", "S/N: 0"};
        QTest::newRow("lower case ignored")
            << QByteArray("spi;240307_101542;1;D\n\n") << QStringList{};
        QTest::newRow("key cut at a NUL")
            << QByteArray("SYS_VER\0;1.5\nSPI\0X;x\n", 21) << QStringList{};
        QTest::newRow("scoped key") << QByteArray("ChronoFixTypes::SYS_VER;1.5\n") << QStringList{};
        QTest::newRow("every kind")
            << QByteArray("SYS_VER;1.5.0\r\nHFMC_TOT;cutC bipolar;17\nHFMT_TOT;coagB;1234\n"
                          "HFME_TOT;nomode;5\nSON_TOT;7\nHFT_TOT;8\nHFE_TOT;9\nAPCT_TOT;10\n"
                          "KADDOT_TOT;11\nSOC_CNT;2;10;20\nOTHER;1\n")
            << QStringList{"Software-Version: 1.5.0",
                           "",
                           "HFMC_TOT: cutC_bipolar   17",
                           "HFMT_TOT: coagB   1234",
                           "HFME_TOT: nomode   5",
                           "",
                           "SON_TOT: 7",
                           "HFT_TOT: 8",
                           "HFE_TOT: 9",
                           "APCT_TOT: 10",
                           "KADDOT_TOT: 11",
                           "",
                           "SOC_CNT:  Buchse: 2   Monopolar: 10   Bipolar: 20"};
    }

    void totals()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, lines);
        ChronoFileService service;
        QSignalSpy changed(&service, &ChronoFileService::fixDataChanged);
        service.setSelectedFixFile(write(content, QStringLiteral("fix")));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(service.fixData()->fixDataStringList(), lines);
    }

    void totalsValues()
    {
        ChronoFileService service;
        service.setSelectedFixFile(write("SPI;240307_101542;12345;DT1\nSYS_VER;1.5\n"
                                         "HFMC_TOT;cutC bipolar;17\nHFMC_TOT;foo;3\n"
                                         "SOC_CNT;2;10;20\nAPCT_TOT;x\n",
                                         QStringLiteral("fix")));
        const ChronoFixData &data = *service.fixData();
        QCOMPARE(data.devTime(), QDateTime(QDate(2024, 3, 7), QTime(10, 15, 42)));
        QCOMPARE(data.serialNumber(), 12345);
        QCOMPARE(data.hfmcTot().value(QuiloModes::cutC_bipolar), 17);
        QCOMPARE(data.hfmcTot().value(QuiloModes::QuiloMode(-1)), 3);
        QCOMPARE(data.socCnt().values(2).size(), 2);
        QCOMPARE(data.apctTot(), 0);
        QCOMPARE(ChronoFileService::quiloModeFromKey(QStringLiteral("argonE")), 23);
        QCOMPARE(ChronoFileService::quiloModeFromKey(QStringLiteral("ARGONE")), -1);

        // A second file without SYS_VER keeps the version but does not show it.
        QSignalSpy changed(&service, &ChronoFileService::fixDataChanged);
        service.setSelectedFixFile(write("HFT_TOT;4\n", QStringLiteral("fix")));
        QCOMPARE(data.sysVersion(), QStringLiteral("1.5"));
        QCOMPARE(data.fixDataStringList(), QStringList({"HFT_TOT: 4"}));
        // The same path again parses nothing; an empty path empties the lines.
        service.setSelectedFixFile(service.selectedFixFile());
        QCOMPARE(changed.count(), 1);
        service.clearSelection();
        QCOMPARE(changed.count(), 2);
        QVERIFY(data.fixDataStringList().isEmpty());
    }
};

OSTREL_TEST_MAIN(TestChronoFileService)
#include "tst_chronofileservice.moc"
