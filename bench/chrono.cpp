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
// "chrono peak <kind>" instead parses, once and with the shipped limits, the largest file
// those limits accept, and prints the process's peak resident memory (run one kind per
// process). Kinds: "synthetic" (the stand-in's chronicle), "short" (records of two empty
// fields, the most events per byte), "fields" (records of one-character fields, the longest
// detail text per byte), "universal" (ISO-stamped records of one-character fields).
// Usage: chrono [runs] [megabytes] | chrono peak <kind>

#include "BenchFigures.h"
#include "GapMeter.h"

#include "chrono/ChronoEventListModel.h"
#include "chrono/ChronoFileService.h"
#include "tools/sim/SyntheticChronicle.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <cstdio>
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
    // Equal lines: as many as both limits allow, each as long as the byte limit allows.
    const qint64 lineBytes = std::max<qint64>(2, bytes / lines);
    QByteArray line;
    if (kind == QLatin1String("short")) {
        line = ";";
    } else if (kind == QLatin1String("fields")) {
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
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("chronicle peak, %s: %lld bytes (limits %lld bytes, %lld lines), %d events "
                "listed%s, peak resident %.0f MB\n",
                qPrintable(kind), bytes, ChronoFileService::DefaultMaxFlexFileBytes,
                ChronoFileService::DefaultMaxFlexFileLines, events,
                service.flexFileTooLarge() ? " (REFUSED)" : "", usage.ru_maxrss / 1024.0);
    return service.flexFileTooLarge() || service.flexParseFailed() ? 1 : 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.value(1) == QLatin1String("peak"))
        return peak(arguments.value(2));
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
