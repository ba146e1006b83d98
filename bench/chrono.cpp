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
// parse shows what the machine's load alone costs. The timing runs raise the parse's limits
// for their file.
//
// "chrono peak <kind>" instead parses, with the shipped limits, the largest file those limits
// accept, then again beside the list shown (as a filter change does), and prints the
// process's peak resident memory (run one kind per process). Kinds: "synthetic" (the stand-in's
// chronicle), "short" (records of two empty fields, the most events per byte), "fields" (records of
// one-character fields, the longest detail text per byte), "universal" (ISO-stamped records of
// one-character fields), "oneline" (a single line of one-character fields over the byte limit of a
// record, skipped), "longlines" (records of one-character fields as long as a record may be).
//
// "chrono import [megabytes]" imports a sparse event file of that size (1900 unless given)
// through ChronoViewController::importChronoFile, as the page does, and prints how far the
// resident memory rose above where it stood before the import, against the same figure for
// reading that file whole (what a copy held before it streamed) and for importing a 1 MB file.
// Usage: chrono [runs] [megabytes] | chrono peak <kind> | chrono import [megabytes]

#include "BenchFigures.h"
#include "GapMeter.h"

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
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <sys/resource.h>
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

// The largest file the shipped limits accept, of the given kind; empty for an unknown kind.
QByteArray largestAccepted(const QString &kind)
{
    const qint64 bytes = ChronoFileService::DefaultMaxFlexFileBytes;
    const qint64 lines = ChronoFileService::DefaultMaxFlexFileLines;
    if (kind == QLatin1String("synthetic")) {
        QByteArray content = SyntheticChronicle::generate(bytes);
        // Cut to whole lines within both limits.
        content.truncate(int(std::min<qint64>(content.size(), bytes)));
        content.truncate(content.lastIndexOf('\n') + 1);
        int newlines = content.count('\n');
        while (newlines + 1 > lines) {
            content.chop(1);
            content.truncate(content.lastIndexOf('\n') + 1);
            --newlines;
        }
        return content;
    }
    if (kind == QLatin1String("oneline")) {
        // One record of one-character fields as long as the byte limit allows.
        QByteArray content("header\nA");
        content.reserve(int(bytes));
        while (content.size() + 2 <= bytes)
            content += ";a";
        return content;
    }
    // Equal lines: as many as both limits allow, each as long as the byte limit allows
    // ("longlines": each as long as a record may be).
    const bool longLines = kind == QLatin1String("longlines");
    const qint64 lineBytes
        = longLines ? ChronoFileService::MaxFlexLineBytes : std::max<qint64>(2, bytes / lines);
    QByteArray line;
    if (kind == QLatin1String("short")) {
        line = ";";
    } else if (kind == QLatin1String("fields") || longLines) {
        line = "A;";
        while (line.size() + 2 < lineBytes)
            line += "a;";
        line += "a";
    } else if (kind == QLatin1String("universal")) {
        line = "ERR_MSG;2024-03-07T10:15:42";
        while (line.size() + 2 < lineBytes)
            line += ";a";
    } else {
        return {};
    }
    line += '\n';
    const qint64 count = std::min<qint64>(lines - 1, bytes / line.size());
    QByteArray content;
    content.reserve(int(count * line.size()));
    for (qint64 i = 0; i < count; ++i)
        content += line;
    return content;
}

// Parses the largest accepted file of a kind with the shipped limits; prints the peak.
int peak(const QString &kind)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("peak.flex"));
    {
        const QByteArray content = largestAccepted(kind);
        QFile file(path);
        if (content.isEmpty() || !file.open(QIODevice::WriteOnly)
            || file.write(content) != content.size()) {
            std::fprintf(stderr, "cannot write the %s file\n", qPrintable(kind));
            return 1;
        }
    }
    const qint64 bytes = QFileInfo(path).size();
    ChronoFileService service;
    QEventLoop loop;
    int events = -1;
    QObject::connect(service.flexData(), &QAbstractItemModel::modelReset, [&] {
        events = service.flexData()->rowCount();
        loop.quit();
    });
    service.setSelectedFlexFile(path);
    loop.exec();
    // Again, as a filter change does: the new list is made while the model holds the old.
    service.reloadFlexFile(path);
    loop.exec();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("chronicle peak, %s: %lld bytes (limits %lld bytes, %lld lines), %d events "
                "listed%s, peak resident %.0f MB\n",
                qPrintable(kind), bytes, ChronoFileService::DefaultMaxFlexFileBytes,
                ChronoFileService::DefaultMaxFlexFileLines, events,
                service.flexFileTooLarge() ? " (REFUSED)" : "", usage.ru_maxrss / 1024.0);
    return service.flexFileTooLarge() || service.flexParseFailed() ? 1 : 0;
}

// A field of /proc/self/status in bytes ("VmRSS", "VmHWM").
qint64 statusBytes(const char *field)
{
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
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
    // Nothing of an import may reach the real home folder.
    QTemporaryDir home;
    if (argc > 1 && qstrcmp(argv[1], "import") == 0) {
        qputenv("HOME", QFile::encodeName(home.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral(".config"))));
        qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral(".local/share"))));
        qunsetenv("XDG_DOCUMENTS_DIR");
    }
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.value(1) == QLatin1String("peak"))
        return peak(arguments.value(2));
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
    service.setMaxFlexFileBytes(std::max(bytes, ChronoFileService::DefaultMaxFlexFileBytes));
    service.setMaxFlexFileLines(std::max(lines + 1, ChronoFileService::DefaultMaxFlexFileLines));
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
