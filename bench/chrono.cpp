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
// parse shows what the machine's load alone costs.
// Usage: chrono [runs] [megabytes]

#include "BenchFigures.h"
#include "GapMeter.h"

#include "chrono/ChronoEventListModel.h"
#include "chrono/ChronoFileService.h"
#include "tools/sim/SyntheticChronicle.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <cstdio>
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

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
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
