#include "ChronoEventWatch.h"
#include "TestLog.h"
#include "TestMain.h"
#include "TestTime.h"

#include "chrono/ChronoEventListModel.h"
#include "chrono/ChronoEventTypes.h"
#include "chrono/ChronoFileService.h"
#include "chrono/ChronoFixData.h"
#include "chrono/ChronoReverseLineReader.h"

#include <QBuffer>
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
                               TestTime::guard(120000));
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

    // The time stamp of file line n: its time shows the line number, 12:34:56.789 for line
    // 123456789.
    static QByteArray numberedStamp(qint64 n)
    {
        return "240307_" + QByteArray::number(n).rightJustified(9, '0');
    }

    static QString timeOfLine(qint64 n)
    {
        const QByteArray digits = QByteArray::number(n).rightJustified(9, '0');
        return QString::fromLatin1(digits.left(2) + ':' + digits.mid(2, 2) + ':' + digits.mid(4, 2)
                                   + '.' + digits.mid(6));
    }

    static QStringList times(const ChronoFileService &service)
    {
        QStringList result;
        const ChronoEventListModel &model = *service.flexData();
        for (int row = 0; row < model.rowCount(); ++row)
            result << model.data(model.index(row), ChronoEventListModel::Time).toString();
        return result;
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
        service.setMaxListedEvents(1000000);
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
        QVERIFY(QThreadPool::globalInstance()->waitForDone(TestTime::guard(10000)));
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
        QVERIFY(thread->wait(TestTime::guard(10000)));
        QCOMPARE(after, QThread::LowPriority);
    }

    // No file is refused for its size: the scan reads from the end and stops once the limit's
    // worth of events passed every filter (here the page's first filter, ERR_MSG), the newest
    // first. The statistic counts the error events of every line read, filtered or not. The
    // sparse file is 4 GiB of which only the tail is written: read whole, it could not be
    // listed at all.
    void newestEventsOfALargeFile_data()
    {
        QTest::addColumn<qint64>("lines");
        QTest::addColumn<int>("padding");
        QTest::addColumn<qint64>("sparseBytes");
        QTest::newRow("600 000 lines") << qint64(600000) << 0 << qint64(0);
        QTest::newRow("40 MB") << qint64(100000) << 1200 << qint64(0);
        QTest::newRow("4 GiB, sparse") << qint64(20000) << 0 << (qint64(4) << 30);
    }

    void newestEventsOfALargeFile()
    {
        QFETCH(qint64, lines);
        QFETCH(int, padding);
        QFETCH(qint64, sparseBytes);
        // Line n: an error of one of three kinds every third line, else an activation that the
        // filter drops, or a note of the same error text, which is no error.
        const auto lineAt = [padding](qint64 n) {
            const QByteArray stamp = numberedStamp(n);
            switch (n % 3) {
            case 0:
                return line("ERR_MSG", "12;" + QByteArray::number(n % 4), stamp);
            case 1:
                return line("HF_STA", "41;38;2;17;CUT_B;35;" + QByteArray(padding + 1, '7'), stamp);
            default:
                return line("UI_NOTE", "Function:12 Function:0", stamp);
            }
        };
        const QString path = m_dir.filePath(QStringLiteral("large%1.flex").arg(++m_files));
        // Where each line starts; line n at n - 1.
        QVector<qint64> starts;
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("header\n");
            if (sparseBytes > 0) {
                QVERIFY(file.resize(sparseBytes));
                QVERIFY(file.seek(sparseBytes));
                file.write("\n");
            }
            QByteArray block;
            for (qint64 n = 1; n < lines; ++n) {
                starts << file.pos() + block.size();
                block += lineAt(n);
                if (block.size() > (1 << 20)) {
                    QCOMPARE(file.write(block), qint64(block.size()));
                    block.clear();
                }
            }
            QCOMPARE(file.write(block), qint64(block.size()));
        }
        const qint64 size = QFileInfo(path).size();
        if (padding > 0)
            QVERIFY(size >= 40 * 1000 * 1000);

        const int limit = ChronoFileService::DefaultMaxListedEvents;
        // The newest `limit` errors, and the errors of every line read down to the last of them.
        QStringList expectedTimes;
        QMap<QString, int> counts;
        qint64 n = lines - 1;
        for (; expectedTimes.size() < limit; --n) {
            if (n % 3 == 0) {
                expectedTimes << timeOfLine(n);
                ++counts[QStringLiteral("Function:12 Function:%1").arg(n % 4)];
            }
        }
        QStringList expectedErrors;
        for (auto it = counts.constBegin(); it != counts.constEnd(); ++it)
            expectedErrors << QStringLiteral("%1\t%2").arg(it.value()).arg(it.key());
        std::sort(
            expectedErrors.begin(), expectedErrors.end(), [](const QString &a, const QString &b) {
                const int countA = a.section('\t', 0, 0).toInt();
                const int countB = b.section('\t', 0, 0).toInt();
                return countA != countB ? countA > countB : a.section('\t', 1) > b.section('\t', 1);
            });

        ChronoFileService service;
        service.setFlexEventFilter(QStringLiteral("ERR_MSG"));
        QSignalSpy status(&service, &ChronoFileService::flexParseStatusChanged);
        QList<int> progress;
        connect(
            &service, &ChronoFileService::progressChanged, this,
            [&] { progress << service.progress(); }, Qt::DirectConnection);
        service.setSelectedFlexFile(path);
        QVERIFY(settle(service));
        QCOMPARE(service.flexData()->rowCount(), limit);
        QCOMPARE(times(service), expectedTimes);
        QStringList kinds = keys(service);
        kinds.removeDuplicates();
        QCOMPARE(kinds, QStringList({"ERR_MSG"}));
        QCOMPARE(service.errorList(), expectedErrors);
        QVERIFY(service.flexListCapped());
        QCOMPARE(service.flexListLimit(), limit);
        QCOMPARE(status.count(), 1);
        // The share of the bytes read, up to the start of the error line above the last one
        // listed (the scan stops at the first event left that the list would take), then 100.
        const qint64 read = size - starts.at(int(n) - 3);
        QVERIFY(progress.size() >= 2 && progress.size() <= 101);
        QCOMPARE(progress.first(), 0);
        QCOMPARE(progress.at(progress.size() - 2), int((read * 100 + size - 1) / size));
        QCOMPARE(progress.last(), 100);

        // Read to the first line, the list is whole and no longer said to be cut.
        service.setMaxListedEvents(int(lines));
        if (sparseBytes == 0) {
            progress.clear();
            service.reloadFlexFile(path);
            QVERIFY(settle(service));
            QCOMPARE(service.flexData()->rowCount(), int((lines - 1) / 3));
            QVERIFY(!service.flexListCapped());
            QCOMPARE(service.flexListLimit(), 0);
            QVERIFY(progress.size() >= 50 && progress.size() <= 101);
            QVERIFY(std::is_sorted(progress.cbegin(), progress.cend()));
        }
    }

    // The list stops at its count bound or once its events hold the text bound, whichever
    // comes first; it is said to be cut (with the number listed) only when an event that
    // passes the filters is left above it. A line of fewer than two fields is no event.
    void listBound_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("maxEvents");
        QTest::addColumn<qint64>("maxTextBytes");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<int>("listed");
        QTest::addColumn<bool>("cut");
        const QByteArray three
            = line("ERR_MSG", "1;2") + line("ERR_MSG", "3;4") + line("ERR_MSG", "5;6");
        const qint64 unbounded = ChronoFileService::DefaultMaxListedTextBytes;
        QTest::newRow("exactly the bound")
            << "header\n" + three << 3 << unbounded << "" << 3 << false;
        QTest::newRow("an empty line above exactly the bound")
            << "header\n\n" + three << 3 << unbounded << "" << 3 << false;
        QTest::newRow("a one-field line above exactly the bound")
            << "header\nERR_MSG\n" + three << 3 << unbounded << "" << 3 << false;
        QTest::newRow("one more event")
            << "header\n" + line("P_ON", "") + three << 3 << unbounded << "" << 3 << true;
        QTest::newRow("only filtered-out events left")
            << "header\n" + line("P_ON", "") + line("P_ON", "") + three << 3 << unbounded
            << "ERR_MSG" << 3 << false;
        QTest::newRow("a passing event above filtered-out ones")
            << "header\n" + line("ERR_MSG", "7;8") + line("P_ON", "") + line("P_ON", "") + three
            << 3 << unbounded << "ERR_MSG" << 3 << true;
        // Each of these events holds 62 bytes of text: "a - b - c", the date and the time.
        const QByteArray heavy = line("Upgrade", "a;b;c");
        QTest::newRow("text bound lowers the count")
            << "header\n" + heavy + heavy + heavy + heavy << 1000 << qint64(124) << "" << 2 << true;
        QTest::newRow("text bound reached by the last event")
            << "header\n" + heavy + heavy << 1000 << qint64(124) << "" << 2 << false;
        QTest::newRow("text bound not reached")
            << "header\n" + heavy + heavy + heavy << 1000 << qint64(187) << "" << 3 << false;
    }
    void listBound()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, maxEvents);
        QFETCH(qint64, maxTextBytes);
        QFETCH(QString, filter);
        QFETCH(int, listed);
        QFETCH(bool, cut);
        ChronoFileService service;
        service.setMaxListedEvents(maxEvents);
        service.setMaxListedTextBytes(maxTextBytes);
        service.setFlexEventFilter(filter);
        service.setSelectedFlexFile(write(content));
        QVERIFY(settle(service));
        QCOMPARE(service.flexData()->rowCount(), listed);
        QCOMPARE(service.flexListCapped(), cut);
        QCOMPARE(service.flexListLimit(), cut ? listed : 0);
    }

    // The scan in blocks hands out the lines after the first, last first, as a split at the
    // line feeds does, whatever the block size: lines across blocks, empty lines, a file that
    // ends with or without a line feed. A line over the kept length keeps its first bytes, cut
    // before a UTF-8 character that would not fit whole.
    void reverseLines_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("kept");
        QTest::addColumn<QList<QByteArray>>("expected");
        QTest::addColumn<QList<bool>>("cut");
        QTest::newRow("empty") << QByteArray() << 8 << QList<QByteArray>() << QList<bool>();
        QTest::newRow("line 0 only")
            << QByteArray("header") << 8 << QList<QByteArray>() << QList<bool>();
        QTest::newRow("line feed at the end")
            << QByteArray("h\nab\n\ncd\n") << 8 << QList<QByteArray>{"", "cd", "", "ab"}
            << QList<bool>{false, false, false, false};
        QTest::newRow("no line feed at the end")
            << QByteArray("h\nab\r\ncdef") << 8 << QList<QByteArray>{"cdef", "ab\r"}
            << QList<bool>{false, false};
        QTest::newRow("over the kept length")
            << QByteArray("head\n0123456789\n01234567\n012345678\n") << 8
            << QList<QByteArray>{"", "01234567", "01234567", "01234567"}
            << QList<bool>{false, true, false, true};
        // "\xe2\x82\xac" is one character of three bytes.
        QTest::newRow("cut before a character")
            << QByteArray("h\n012345\xe2\x82\xac\n0123456\xe2\x82\xac\n01234567\xe2\x82\xac\n") << 8
            << QList<QByteArray>{"", "01234567", "0123456", "012345"}
            << QList<bool>{false, true, true, true};
        QTest::newRow("no UTF-8") << QByteArray("h\n0123\x80\x80\x80\x80\x80\x80\n") << 8
                                  << QList<QByteArray>{"", "0123\x80\x80\x80\x80"}
                                  << QList<bool>{false, true};
    }

    void reverseLines()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, kept);
        QFETCH(QList<QByteArray>, expected);
        QFETCH(QList<bool>, cut);
        for (const int block : {1, 2, 3, 5, 7, 64, 4096}) {
            QBuffer buffer(&content);
            QVERIFY(buffer.open(QIODevice::ReadOnly));
            ChronoReverseLineReader reader(buffer, content.size(), kept, block);
            QList<QByteArray> lines;
            QList<bool> cuts;
            qint64 end = content.size();
            while (reader.previousLine()) {
                lines << QByteArray(reader.data(), reader.size());
                cuts << reader.wasCut();
                QVERIFY(reader.lineStart() <= end);
                QCOMPARE(reader.lineStart() == 0 ? '\n' : content.at(int(reader.lineStart() - 1)),
                         '\n');
                end = reader.lineStart();
            }
            QCOMPARE(lines, expected);
            QCOMPARE(cuts, cut);
            QVERIFY(!reader.previousLine());
        }
    }

    // A line too long for a record is read by its first 64 KiB, cut where a character begins;
    // the field-count rule then applies as to any line. One warning names the file.
    void overlongLineIsReadByItsStart()
    {
        const int kept = ChronoFileService::MaxFlexLineBytes;
        QByteArray note("UI_NOTE;");
        note += kStamp;
        while (note.size() <= kept + 100)
            note += ";a";
        // Three-byte characters over the cut, the last byte kept is the second of one.
        QByteArray euros("UI_NOTE;" + kStamp + ";x");
        QCOMPARE((kept - euros.size()) % 3, 2);
        while (euros.size() <= kept + 3)
            euros += "\xe2\x82\xac";
        // An on-event with a long third field: cut or not, three fields are no on-event.
        const QByteArray hostile = "P_ON;" + kStamp + ";" + QByteArray(10 * 1000 * 1000, 'x');
        TestLog::clear();
        const QString path = write("header\n" + line("P_ON", "") + hostile + '\n' + note + '\n'
                                   + euros + '\n' + line("P_OFF", ""));
        ChronoFileService service;
        service.setSelectedFlexFile(path);
        QVERIFY(settle(service));
        QCOMPARE(keys(service), QStringList({"P_OFF", "UI_NOTE", "UI_NOTE", "UNDEFINED", "P_ON"}));
        const QStringList detail = details(service);
        // The character begun at the cut is left out whole.
        QCOMPARE(detail.at(1), QString::fromUtf8(euros.mid(25, kept - 2 - 25)));
        QVERIFY(!detail.at(1).contains(QChar::ReplacementCharacter));
        QCOMPARE(detail.at(1).size(), 1 + (kept - 2 - 26) / 3);
        QCOMPARE(detail.at(2), QString::fromLatin1(note.left(kept).mid(25).replace(';', ' ')));
        QCOMPARE(detail.at(3),
                 QStringLiteral("P_ON; ") + QString::fromLatin1(kStamp) + "; "
                     + QString(kept - 5 - 17, 'x') + "; ");
        QCOMPARE(TestLog::entries().filter("WARN").size(), 1);
        QVERIFY2(TestLog::contains(
                     QStringLiteral("WARN  ChronoFileService::parseFlexFile: read 3 lines over %1 "
                                    "bytes by their first %1 bytes in <%2>")
                         .arg(kept)
                         .arg(path)),
                 qPrintable(TestLog::entries().join('\n')));
    }

    // The hostile file with one line of 10 MB lists both of its events.
    void tenMegabyteLineIsListed()
    {
        const QString path = write("header\n" + line("P_ON", "") + "X;" + kStamp + ";"
                                   + QByteArray(10 * 1000 * 1000, 'y') + '\n');
        ChronoFileService service;
        service.setSelectedFlexFile(path);
        QVERIFY(settle(service));
        QCOMPARE(keys(service), QStringList({"UNDEFINED", "P_ON"}));
    }

    // A failed allocation in the pool task ends the parse with an empty list and an ERROR
    // line; nothing reaches the GUI thread, and the next parse works.
    void failedAllocationStaysInThePoolTask()
    {
#if !OSTREL_OWN_OPERATOR_NEW
        QSKIP("the sanitizer's runtime owns operator new");
#endif
        ChronoFileService service;
        service.setMaxListedEvents(1000000);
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
