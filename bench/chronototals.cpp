// The totals-file parse at its size bound, through the chronicle controller, against a bare
// read of the same file.
//
// Each shape is a file of exactly ChronoFileService::MaxFixFileBytes bytes. It is imported as
// the page's import button does (ChronoViewController::importChronoFile: filed into a generator
// folder of its own, then parsed on this thread), and then selected as the folder list does
// (ChronoFileService::setSelectedFixFile, taking turns with a second copy so that every
// selection parses). The baseline reads the same file whole and splits it at "\n". Runs take
// turns; figures are medians. The parse runs on the GUI thread: its time is how long the window
// stands still. Last, a file one byte over the bound shows what its refusal costs.
// Usage: chronototals [runs]

#include "BenchFigures.h"
#include "TestEnvironment.h"

#include "chrono/ChronoFileService.h"
#include "chrono/ChronoFixData.h"
#include "chrono/ChronoViewController.h"
#include "core/FileSystem.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>

namespace {

using BenchFigures::loadAverage;
using BenchFigures::median;

constexpr double kTargetMs = 100.0;
const QString kUser = QStringLiteral("bench@demo.test");

struct Shape
{
    const char *name;
    QByteArray line; // repeated up to the bound, the rest filled with line feeds
};

QByteArray fileOf(const QByteArray &line, qint64 bytes)
{
    QByteArray content;
    content.reserve(int(bytes));
    if (line.isEmpty())
        return content.fill('\n', int(bytes));
    while (content.size() + line.size() <= bytes)
        content += line;
    return content + QByteArray(int(bytes - content.size()), '\n');
}

// SPI lines whose stamps all differ, each a date to read: valid ones, or ones whose month and
// day are out of range, which the date reader tries hardest before it gives up.
QByteArray variedStamps(qint64 bytes, bool bad)
{
    QByteArray content;
    for (int i = 0;; ++i) {
        const QByteArray line = QByteArray("SPI;")
            + QString::asprintf("%02d%02d%02d_%02d%02d%02d", i % 100,
                                bad ? 13 + i % 87 : 1 + i % 12, bad ? 32 + i % 68 : 1 + i % 28,
                                i % 24, i % 60, (i / 60) % 60)
                  .toLatin1()
            + '\n';
        if (content.size() + line.size() > bytes)
            break;
        content += line;
    }
    return content + QByteArray(int(bytes - content.size()), '\n');
}

bool write(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

double msSince(const QElapsedTimer &clock)
{
    return clock.nsecsElapsed() / 1e6;
}

double timeBaseline(const QString &path)
{
    QElapsedTimer clock;
    clock.start();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> lines = file.readAll().split('\n');
    const double ms = msSince(clock);
    return lines.isEmpty() ? -1 : ms;
}

} // namespace

int main(int argc, char *argv[])
{
    TestEnvironment environment;
    QCoreApplication app(argc, argv);
    const int runs = std::max(1, QCoreApplication::arguments().value(1, "5").toInt());
    const qint64 bound = ChronoFileService::MaxFixFileBytes;

    FileSystem::createUserFolders(kUser);
    ChronoViewController controller(nullptr, nullptr);
    controller.setUserDirectory(kUser);
    ChronoFileService &service = *controller.fileService();
    const QString outside = environment.home() + QStringLiteral("/import");
    if (!FileSystem::createDirectory(outside))
        return 1;

    std::printf("totals parse at its bound of %lld bytes, %d runs each, load %s\n", bound, runs,
                qPrintable(loadAverage()));
    const Shape shapes[] = {
        {"line feeds", {}},
        {"bare SPI lines", "SPI\n"},
        {"stamped SPI lines", "SPI;240307_101542;12345;DT1\n"},
        {"varied stamps", {}},
        {"varied bad stamps", {}},
        {"socket counts", "SOC_CNT;2;10;20\n"},
        {"mode totals", "HFMC_TOT;cutC bipolar;17\n"},
        {"one SYS_VER line", "SYS_VER;" + QByteArray(int(bound) - 8, 'v')},
    };
    double worst = 0;
    int generator = 0;
    for (const Shape &shape : shapes) {
        const QByteArray content = qstrcmp(shape.name, "varied stamps") == 0
            ? variedStamps(bound, false)
            : qstrcmp(shape.name, "varied bad stamps") == 0 ? variedStamps(bound, true)
                                                            : fileOf(shape.line, bound);
        QVector<double> imports;
        QVector<double> selections;
        QVector<double> baselines;
        int lines = 0;
        QString selected[2];
        for (int run = 0; run < runs; ++run) {
            // A generator folder of its own: every import files and parses.
            const QString path = outside + QStringLiteral("/QUILO3_%1_totals.fix").arg(++generator);
            if (!write(path, content))
                return 1;
            baselines << timeBaseline(path);
            QElapsedTimer clock;
            clock.start();
            controller.importChronoFile(path);
            imports << msSince(clock);
            lines = service.fixData()->fixDataStringList().size();
            selected[run % 2] = service.selectedFixFile();
            if (run == 0)
                continue;
            clock.start();
            service.setSelectedFixFile(selected[(run + 1) % 2]);
            selections << msSince(clock);
        }
        const double parse = std::max(median(imports), median(selections));
        worst = std::max(worst, parse);
        std::printf("  %-18s %7d lines shown; import %6.1f ms, selection %6.1f ms, bare read "
                    "%5.2f ms, parse / read %5.1f\n",
                    shape.name, lines, median(imports), median(selections), median(baselines),
                    parse / median(baselines));
    }
    std::printf("  slowest parse at the bound %.1f ms (target < %.0f ms: %s)\n", worst, kTargetMs,
                worst < kTargetMs ? "met" : "missed");

    // One byte over: refused before it is read.
    const QString over = outside + QStringLiteral("/QUILO3_0_over.fix");
    if (!write(over, fileOf({}, bound + 1)))
        return 1;
    QElapsedTimer clock;
    clock.start();
    controller.importChronoFile(over);
    std::printf("  one byte over the bound: refused in %.2f ms, %d lines shown\n", msSince(clock),
                int(service.fixData()->fixDataStringList().size()));
    return worst < kTargetMs ? 0 : 1;
}
