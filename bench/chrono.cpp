// The chronicle event-file parse against a bare read of the same file.
//
// Writes about 100 MB of synthetic chronicle (the stand-in generator's, from its fixed seed)
// twice, so that every parse selects another file. The baseline, on one pool thread, reads the
// file whole, splits it at "\n" and each line at ";" and makes every field a QString from
// UTF-8, keeping nothing past the line. A parse is timed from setSelectedFlexFile to the end
// of ChronoEventListModel::setEvents, with an empty event filter. Baseline and parse runs take
// turns; figures are medians. A 1 ms timer on the GUI thread records its longest gap from the
// start of each parse until the previous list has been freed. Once, before any timed run, the
// resident memory with the model holding the list, less the memory before the parse, is
// divided by the listed events. The timer's longest gap over an idle event loop as long as the
// parse shows what the machine's load alone costs. The timing runs raise the listed-event
// limit above their file's lines, so that the parse reads and lists the whole file.
//
// "chrono peak <kind>" measures the memory through the application's own path instead: under a
// throw-away home, ChronoViewController imports an event file of the kind with the page's first
// event filter (ERR_MSG), then takes five filter changes in a row, each as soon as the list of
// the one before is shown (the list they replace may still be being freed), and at last deletes
// the file, which drops the list. It prints, in MiB, the resident memory before the import (the
// baseline), with the first list, the peak (VmHWM) and after the drop, with the drop against
// the first list (target below 1.5) and the peak against 1 GB. The kinds are the worst line
// shapes for the list: "semicolons" (X;1 and 63 empty fields, 499 999 lines), "fields"
// (one-character fields, 600 000 lines of 67 bytes), "universal" (ISO-stamped records of
// one-character fields, 600 000 lines), "longlines" (X;1 and empty fields as long as a record
// may be), "upgrade" (lines as long as a record may be under the key "Upgrade", of empty
// fields, which its detail joins with " - ": the longest detail text a record can give; its
// event filters name "Upgrade" where the others' name ERR_MSG), "synthetic" (40 MB of the
// stand-in's chronicle), "short" (records of two empty fields). "chrono peak" runs every kind,
// each in a process of its own.
//
// "chrono import [megabytes]" imports a sparse event file of that size (1900 unless given)
// through ChronoViewController::importChronoFile, as the page does, and prints how far the
// resident memory rose above where it stood before the import, against the same figure for
// reading that file whole (what a copy held before it streamed) and for importing a 1 MB file.
// Usage: chrono [runs] [megabytes] | chrono peak [<kind>] | chrono import [megabytes]

#include "BenchFigures.h"
#include "GapMeter.h"

#include "TestEnvironment.h"

#include "chrono/ChronoEventListModel.h"
#include "chrono/ChronoFileService.h"
#include "chrono/ChronoViewController.h"
#include "core/FileSystem.h"
#include "tools/sim/SyntheticChronicle.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <functional>
#include <memory>
#include <unistd.h>

namespace {

using BenchFigures::loadAverage;
using BenchFigures::median;

constexpr double kRatioTarget = 0.5;
constexpr double kGapTarget = 16.0;

// Resident memory in bytes.
qint64 residentBytes()
{
    QFile file(QStringLiteral("/proc/self/statm"));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = file.readAll().split(' ');
    return fields.value(1).toLongLong() * sysconf(_SC_PAGESIZE);
}

double timeBaseline(const QString &path)
{
    QElapsedTimer clock;
    clock.start();
    // Started on the pool and waited for without taking the task onto this thread, as a
    // future's wait would.
    QThreadPool::globalInstance()->start([path] {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return;
        const QByteArray content = file.readAll();
        const QList<QByteArray> lines = content.split('\n');
        for (const QByteArray &line : lines) {
            const QList<QByteArray> parts = line.split(';');
            QStringList fields;
            for (const QByteArray &part : parts)
                fields.append(QString::fromUtf8(part));
        }
    });
    QThreadPool::globalInstance()->waitForDone();
    return clock.nsecsElapsed() / 1e6;
}

struct Parse
{
    double ms = -1;
    double gap = 0;
    int events = 0;
};

// Selects the file and runs the event loop until the list is shown and the previous one freed.
Parse timeParse(ChronoFileService &service, GapMeter &meter, const QString &path)
{
    Parse parse;
    QEventLoop loop;
    QElapsedTimer clock;
    const auto connection
        = QObject::connect(service.flexData(), &QAbstractItemModel::modelReset, [&] {
              parse.ms = clock.nsecsElapsed() / 1e6;
              parse.events = service.flexData()->rowCount();
          });
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (parse.ms >= 0 && ChronoEventListModel::listsBeingFreed() == 0)
            loop.quit();
    });
    poll.start(1);
    QTimer::singleShot(600000, &loop, &QEventLoop::quit);
    meter.begin();
    clock.start();
    service.setSelectedFlexFile(path);
    loop.exec();
    parse.gap = meter.end();
    QObject::disconnect(connection);
    return parse;
}

// The timer's longest gap over an idle event loop of the given length: what the machine's
// load alone costs.
double idleGap(GapMeter &meter, double ms)
{
    QEventLoop loop;
    QTimer::singleShot(std::max(1, int(ms + 0.5)), Qt::PreciseTimer, &loop, &QEventLoop::quit);
    meter.begin();
    loop.exec();
    return meter.end();
}

constexpr double kPeakTarget = 1e9; // bytes
constexpr double kDropTarget = 1.5;
const char *const kKinds[]
    = {"semicolons", "fields", "universal", "longlines", "upgrade", "synthetic", "short"};

// A field of /proc/self/status in bytes (the kernel writes kB, that is KiB).
qint64 statusBytes(const char *name)
{
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray prefix = QByteArray(name) + ':';
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return 0;
}

double mebibytes(qint64 bytes)
{
    return bytes / (1024.0 * 1024.0);
}

// A file of equal lines.
QByteArray repeated(const QByteArray &line, qint64 count)
{
    QByteArray content("header\n");
    content.reserve(int(content.size() + count * line.size()));
    for (qint64 i = 0; i < count; ++i)
        content += line;
    return content;
}

// One-character fields after the key (and time stamp), the line `bytes` long with its line feed.
QByteArray oneCharacterFields(QByteArray line, int bytes)
{
    while (line.size() + 3 <= bytes)
        line += ";a";
    return line + '\n';
}

// The event file of a kind; empty for an unknown kind. Each holds more listed events than the
// scan lists, so that every list is as long as it may be.
QByteArray peakFile(const QString &kind)
{
    const qint64 lines = std::max(600000, ChronoFileService::DefaultMaxListedEvents + 1000);
    if (kind == QLatin1String("semicolons"))
        return repeated("X;1" + QByteArray(63, ';') + '\n', 499999);
    if (kind == QLatin1String("fields"))
        return repeated(oneCharacterFields("A", 67), lines);
    if (kind == QLatin1String("universal"))
        return repeated(oneCharacterFields("ERR_MSG;2024-03-07T10:15:42", 67), lines);
    if (kind == QLatin1String("longlines")) {
        // Every byte after the key a field separator: each gives "; " (four bytes) in the text.
        const QByteArray line = "X;1" + QByteArray(ChronoFileService::MaxFlexLineBytes - 3, ';');
        return repeated(line + '\n', ChronoFileService::DefaultMaxListedEvents + 100);
    }
    if (kind == QLatin1String("upgrade")) {
        // Every byte after the time stamp a field separator: each gives " - " (six bytes).
        const QByteArray head = "Upgrade;240307_101542123";
        const QByteArray line
            = head + QByteArray(ChronoFileService::MaxFlexLineBytes - head.size(), ';');
        return repeated(line + '\n', ChronoFileService::DefaultMaxListedEvents + 100);
    }
    if (kind == QLatin1String("synthetic"))
        return SyntheticChronicle::generate(40 * 1000 * 1000);
    if (kind == QLatin1String("short"))
        return repeated(";\n", lines);
    return {};
}

// Runs the event loop until the service shows a new list.
int waitForList(ChronoFileService &service)
{
    QEventLoop loop;
    const auto connection
        = QObject::connect(service.flexData(), &QAbstractItemModel::modelReset, &loop, [&] {
              if (!service.isParsing())
                  loop.quit();
          });
    loop.exec();
    QObject::disconnect(connection);
    return service.flexData()->rowCount();
}

// One kind through the controller; prints its figures.
int peak(const QString &kind)
{
    const QString user = QStringLiteral("bench@demo.test");
    FileSystem::createUserFolders(user);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("QUILO3_100234_Peak.flex"));
    {
        const QByteArray content = peakFile(kind);
        QFile file(path);
        if (content.isEmpty() || !file.open(QIODevice::WriteOnly)
            || file.write(content) != content.size()) {
            std::fprintf(stderr, "cannot write the %s file\n", qPrintable(kind));
            return 1;
        }
    }
    const qint64 bytes = QFileInfo(path).size();
    ChronoViewController controller(nullptr, nullptr);
    controller.setUserDirectory(user);
    ChronoFileService &service = *controller.fileService();
    // The page's first filter; the events of "Upgrade" records pass only a filter naming them.
    const QString firstFilter
        = kind == QLatin1String("upgrade") ? QStringLiteral("Upgrade") : QStringLiteral("ERR_MSG");
    service.setFlexEventFilter(firstFilter);

    const qint64 baseline = statusBytes("VmRSS");
    controller.importChronoFile(path);
    const int first = waitForList(service);
    const bool bounded = service.flexListCapped() || first >= service.maxListedEvents();
    ChronoEventListModel::waitForFreedLists();
    const qint64 oneList = statusBytes("VmRSS");
    // Texts that keep every event (undefined events pass any event filter, "Upgrade" events
    // every one here), each different from the one before.
    const QString filters[]
        = {QString(), QStringLiteral("."), QStringLiteral("^"), QStringLiteral(".*"), firstFilter};
    int last = first;
    for (const QString &filter : filters) {
        service.setFlexEventFilter(filter);
        last = waitForList(service);
    }
    const qint64 peakBytes = statusBytes("VmHWM");
    controller.deleteFile(service.selectedFlexFile());
    ChronoEventListModel::waitForFreedLists();
    const qint64 dropped = statusBytes("VmRSS");

    const double drop = double(dropped) / oneList;
    std::printf("chronicle memory, %s: %lld bytes, %d events listed (limits %d events, %lld "
                "bytes of text, %s), %d after five filter changes\n",
                qPrintable(kind), bytes, first, ChronoFileService::DefaultMaxListedEvents,
                ChronoFileService::DefaultMaxListedTextBytes, bounded ? "reached" : "not reached",
                last);
    std::printf("  resident: baseline %.0f MiB, one list %.0f MiB, peak %.0f MiB, after the drop "
                "%.0f MiB\n",
                mebibytes(baseline), mebibytes(oneList), mebibytes(peakBytes), mebibytes(dropped));
    std::printf("  list: %.0f bytes per listed event over the baseline\n",
                first > 0 ? double(oneList - baseline) / first : 0.0);
    std::printf("  peak %.0f MiB (target <= 1 GB: %s); after the drop / one list %.2f (target < "
                "%.1f: %s)\n",
                mebibytes(peakBytes), peakBytes <= kPeakTarget ? "met" : "missed", drop,
                kDropTarget, drop < kDropTarget ? "met" : "missed");
    return peakBytes <= kPeakTarget && drop < kDropTarget ? 0 : 1;
}

// Every kind, each in a process of its own: the peak is the process's.
int peakOfEveryKind()
{
    int failures = 0;
    for (const char *kind : kKinds) {
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("peak"), QLatin1String(kind)});
        if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit
            || process.exitCode() != 0)
            ++failures;
    }
    return failures == 0 ? 0 : 1;
}

// How far the resident memory rose, at its peak, above where it stood before work.
qint64 peakRise(const std::function<void()> &work)
{
    // "5" starts the peak (VmHWM) afresh at the present resident memory.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1)
        return -1;
    clear.close();
    const qint64 before = statusBytes("VmRSS");
    work();
    return statusBytes("VmHWM") - before;
}

bool makeSparse(const QString &path, qint64 bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("header\nP_ON;240307_101542123\n") > 0
        && file.resize(bytes);
}

// Files the event file as the chronicle page does, and waits until its parse has ended.
qint64 importRise(ChronoViewController &controller, const QString &path)
{
    return peakRise([&] {
        controller.importChronoFile(path);
        while (controller.fileService()->isParsing()) {
            QCoreApplication::processEvents();
            QThread::msleep(1);
        }
        QCoreApplication::processEvents();
    });
}

int importMemory(double megabytes)
{
    const QString user = QStringLiteral("bench@demo.ostrel.test");
    FileSystem::createUserFolders(user);
    QTemporaryDir dir;
    const QString small = dir.filePath(QStringLiteral("QUILO3_100001_1.flex"));
    const QString large = dir.filePath(QStringLiteral("QUILO3_100002_1.flex"));
    const qint64 bytes = qint64(megabytes * 1e6);
    if (!makeSparse(small, 1000000) || !makeSparse(large, bytes)) {
        std::fprintf(stderr, "cannot write the event files\n");
        return 1;
    }
    ChronoViewController controller(nullptr, nullptr);
    controller.setUserDirectory(user);

    QElapsedTimer clock;
    const qint64 smallRise = importRise(controller, small);
    clock.start();
    const qint64 largeRise = importRise(controller, large);
    const double importMs = clock.nsecsElapsed() / 1e6;
    const qint64 filedBytes = QFileInfo(FileSystem::getUserFolderPath(
                                            user,
                                            QStringLiteral("device_dataFiles/QUILO3/chrono/"
                                                           "QUILO3 100002/QUILO3_100002_1.flex")))
                                  .size();
    const qint64 wholeRise = peakRise([&] {
        QFile file(large);
        if (file.open(QIODevice::ReadOnly))
            file.read(bytes);
    });

    std::printf("chronicle import memory: %.1f MB sparse event file, load %s\n", bytes / 1e6,
                qPrintable(loadAverage()));
    std::printf("  import of it: resident memory rose %.1f MB at its peak, %.0f ms; filed %lld "
                "of %lld bytes\n",
                largeRise / 1e6, importMs, filedBytes, bytes);
    std::printf("  import of a 1 MB file: rose %.1f MB\n", smallRise / 1e6);
    std::printf("  baseline, the file read whole: rose %.1f MB\n", wholeRise / 1e6);
    std::printf("  ratio import / whole read: %.6f\n",
                wholeRise > 0 ? double(largeRise) / wholeRise : -1.0);
    return filedBytes == bytes ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    // A throw-away home for the user's folders of the memory runs, set before Qt starts:
    // nothing of an import may reach the real home folder.
    std::unique_ptr<TestEnvironment> environment;
    if (argc > 1 && (QByteArray(argv[1]) == "peak" || QByteArray(argv[1]) == "import"))
        environment = std::make_unique<TestEnvironment>();
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.value(1) == QLatin1String("peak"))
        return arguments.size() > 2 ? peak(arguments.value(2)) : peakOfEveryKind();
    if (arguments.value(1) == QLatin1String("import"))
        return importMemory(arguments.value(2, QStringLiteral("1900")).toDouble());
    const int runs = std::max(1, arguments.value(1, QStringLiteral("5")).toInt());
    const double megabytes = std::max(1.0, arguments.value(2, QStringLiteral("100")).toDouble());

    QTemporaryDir dir;
    const QByteArray content = SyntheticChronicle::generate(qint64(megabytes * 1e6));
    const QString paths[]
        = {dir.filePath(QStringLiteral("a.flex")), dir.filePath(QStringLiteral("b.flex"))};
    for (const QString &path : paths) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    const qint64 bytes = content.size();
    const qint64 lines = content.count('\n');

    std::printf("chronicle parse: %.1f MB, %lld lines, %d runs each, load %s\n", bytes / 1e6, lines,
                runs, qPrintable(loadAverage()));

    ChronoFileService service;
    // Every line listed: the parse reads the whole file, as the baseline does.
    service.setMaxListedEvents(int(std::min<qint64>(lines + 1, INT_MAX)));
    GapMeter meter(GapMeter::Start::AtBegin);

    // Memory, once, before any timed run.
    const qint64 before = residentBytes();
    const Parse first = timeParse(service, meter, paths[0]);
    const qint64 holding = residentBytes();
    if (first.ms < 0 || first.events == 0) {
        std::fprintf(stderr, "the parse did not finish\n");
        return 1;
    }
    std::printf("  memory: %.0f bytes per listed event (%d events), file %.1f bytes per line\n",
                double(holding - before) / first.events, first.events, double(bytes) / lines);

    QVector<double> baseline;
    QVector<double> parse;
    QVector<double> gaps;
    QVector<double> idleGaps;
    for (int run = 0; run < runs; ++run) {
        const QString path = paths[(run + 1) % 2];
        const auto runBaseline = [&] { baseline << timeBaseline(path); };
        const auto runParse = [&] {
            const Parse result = timeParse(service, meter, path);
            parse << result.ms;
            gaps << result.gap;
            std::fprintf(stderr, "  run %d: parse %.0f ms, gap %.1f ms\n", run, result.ms,
                         result.gap);
            idleGaps << idleGap(meter, result.ms);
        };
        if (run % 2) {
            runParse();
            runBaseline();
        } else {
            runBaseline();
            runParse();
        }
    }
    const double baselineRate = bytes / 1e6 / (median(baseline) / 1e3);
    const double parseRate = bytes / 1e6 / (median(parse) / 1e3);
    const double ratio = parseRate / baselineRate;
    const double gap = median(gaps);
    std::printf("  baseline %8.1f ms  %7.1f MB/s\n", median(baseline), baselineRate);
    std::printf("  parse    %8.1f ms  %7.1f MB/s\n", median(parse), parseRate);
    std::printf("  parse / baseline %.2f (target >= %.1f: %s)\n", ratio, kRatioTarget,
                ratio >= kRatioTarget ? "met" : "missed");
    std::printf("  longest GUI-thread gap, median %.1f ms, largest %.1f ms (target <= %.0f ms: "
                "%s)\n",
                gap, *std::max_element(gaps.begin(), gaps.end()), kGapTarget,
                gap <= kGapTarget ? "met" : "missed");
    std::printf("  the same over an idle event loop as long as a parse, median %.1f ms, largest "
                "%.1f ms\n",
                median(idleGaps), *std::max_element(idleGaps.begin(), idleGaps.end()));
    return 0;
}
