// The user-set list's filter, against a bare loop and against an idle event loop.
//
// Fills the list model with 1 000, 5 000 and 20 000 local sets of distinct six-part names and
// no content, with the filter proxy attached, and switches the filter text between "" and a
// text that hides every second set. Each pass is timed from setFilter to threadFinished, so
// that it covers the copy of the names, the pool thread, the verdicts applied on the GUI thread
// and the proxy's refiltering; the bare loop runs the same substring test over a QStringList of
// the display names. A 1 ms timer on the GUI thread records its largest gap during each pass
// and during an idle stretch of the same length (of the last pass when the idle stretch goes
// first): the gap is how long the window stops responding. The pass and its baselines take
// turns at going first, and the figures are medians over the runs. Reloading the user sets is
// left out until the copy controller that does it exists.
// Usage: userlist [runs]

#include "BenchFigures.h"

#include "userset/AllUserSetsFilterModel.h"
#include "userset/AllUserSetsListModel.h"
#include "userset/UserSet.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using BenchFigures::loadAverage;
using BenchFigures::median;

constexpr double kGapTarget = 16.0;
constexpr int kTargetSize = 20000;

double maximum(const QVector<double> &values)
{
    return *std::max_element(values.begin(), values.end());
}

// A 1 ms timer on the GUI thread that keeps the largest gap between its firings in a window;
// the window's ends count as firings' ends, so a stretch blocked at either end is seen too.
class GapMeter
{
public:
    GapMeter()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { fired(); });
        m_clock.start();
        m_last = m_clock.nsecsElapsed();
        m_timer.start();
    }
    void begin()
    {
        m_largest = 0;
        m_open = true;
    }
    // The largest gap in ms since begin, counting the one still open.
    double end()
    {
        fired();
        m_open = false;
        return m_largest / 1e6;
    }

private:
    void fired()
    {
        const qint64 now = m_clock.nsecsElapsed();
        if (m_open)
            m_largest = std::max(m_largest, now - m_last);
        m_last = now;
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_largest = 0;
    bool m_open = false;
};

struct Pass
{
    double ms = -1;
    double gap = 0;
};

// Sets the text and runs the event loop until the pass has been applied.
Pass timePass(AllUserSetsListModel &model, GapMeter &meter, const QString &text)
{
    QEventLoop loop;
    Pass pass;
    QElapsedTimer clock;
    const QMetaObject::Connection done
        = QObject::connect(&model, &AllUserSetsListModel::threadFinished, [&] {
              pass.ms = clock.nsecsElapsed() / 1e6;
              pass.gap = meter.end();
              loop.quit();
          });
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    meter.begin();
    clock.start();
    model.setFilter(text);
    if (pass.ms < 0)
        loop.exec();
    QObject::disconnect(done);
    return pass;
}

// The bare baseline: the same substring test over the display names, in one loop.
double timeBare(const QStringList &names, const QString &text, int *passedCount)
{
    QElapsedTimer clock;
    clock.start();
    QVector<bool> passed;
    passed.reserve(names.size());
    for (const QString &name : names)
        passed.append(text.isEmpty() || name.contains(text, Qt::CaseSensitive));
    const double ms = clock.nsecsElapsed() / 1e6;
    *passedCount = int(std::count(passed.begin(), passed.end(), true));
    return ms;
}

// The timer's largest gap over an idle event loop of the given length.
double idleGap(GapMeter &meter, double ms)
{
    QEventLoop loop;
    QTimer stop;
    stop.setTimerType(Qt::PreciseTimer);
    stop.setSingleShot(true);
    QObject::connect(&stop, &QTimer::timeout, &loop, &QEventLoop::quit);
    meter.begin();
    stop.start(std::max(1, int(ms + 0.5)));
    loop.exec();
    return meter.end();
}

struct Direction
{
    QVector<double> pass;
    QVector<double> bare;

    QVector<double> ratios() const
    {
        QVector<double> result;
        for (int run = 0; run < pass.size(); ++run)
            result << pass.at(run) / std::max(bare.at(run), 1e-6);
        return result;
    }
    void print(const char *name) const
    {
        std::printf("  (a) %-4s setFilter to threadFinished %8.3f ms, bare loop %7.3f ms, ratio "
                    "%6.1f (per-run ratios median %.1f)\n",
                    name, median(pass), median(bare), median(pass) / median(bare),
                    median(ratios()));
    }
};

// Measures one list size; false when a pass did not finish or filtered wrongly.
bool measure(int size, int runs, bool *targetMet)
{
    std::vector<std::unique_ptr<UserSet>> sets;
    sets.reserve(size_t(size));
    AllUserSetsListModel model;
    QStringList names;
    for (int i = 0; i < size; ++i) {
        // Every second set carries "NameB", which the filter text leaves out.
        sets.push_back(std::make_unique<UserSet>(UserSetTypeEnum::USER_TEMPLATE));
        sets.back()->setFileName(QStringLiteral("ostrel_Name%1%2_100234_250101_120000_V150.xml")
                                     .arg(i % 2 ? QLatin1Char('B') : QLatin1Char('A'))
                                     .arg(i, 5, 10, QLatin1Char('0')),
                                 false);
        model.addUserSet(sets.back().get(), 1);
        names << sets.back()->displayName();
    }
    AllUserSetsFilterModel proxy;
    proxy.setSourceModel(&model);
    const int headerRows = proxy.rowCount() - size;
    const QString hiding = QStringLiteral("NameA");

    GapMeter meter;
    int passedCount = 0;
    // One untimed round warms the pool thread and the caches, and gives the idle stretch's
    // length for a run that starts with the baselines.
    Pass last = timePass(model, meter, hiding);
    if (last.ms < 0 || timePass(model, meter, QString()).ms < 0)
        return false;

    Direction hide;
    Direction show;
    QVector<double> passGaps;
    QVector<double> idleGaps;
    for (int run = 0; run < runs; ++run) {
        const bool baselineFirst = run % 2 == 1;
        double runGap = 0;
        double runIdle = 0;
        for (const QString &text : {hiding, QString()}) {
            Direction &direction = text.isEmpty() ? show : hide;
            double bare = 0;
            if (baselineFirst) {
                bare = timeBare(names, text, &passedCount);
                runIdle = std::max(runIdle, idleGap(meter, last.ms));
            }
            last = timePass(model, meter, text);
            if (last.ms < 0)
                return false;
            if (!baselineFirst) {
                bare = timeBare(names, text, &passedCount);
                runIdle = std::max(runIdle, idleGap(meter, last.ms));
            }
            if (proxy.rowCount() != headerRows + passedCount) {
                std::fprintf(stderr, "%d sets, text \"%s\": proxy shows %d rows, expected %d\n",
                             size, qPrintable(text), proxy.rowCount(), headerRows + passedCount);
                return false;
            }
            direction.pass << last.ms;
            direction.bare << bare;
            runGap = std::max(runGap, last.gap);
        }
        passGaps << runGap;
        idleGaps << runIdle;
    }

    std::printf("%d sets (%d shown by \"%s\"), load average %s\n", size, size / 2,
                qPrintable(hiding), qPrintable(loadAverage()));
    hide.print("hide");
    show.print("show");
    const double gap = median(passGaps);
    std::printf("  (b) largest 1 ms timer gap during the passes %6.2f ms (worst run %.2f ms), "
                "idle stretch of equal length %.2f ms (worst run %.2f ms), ratio %.1f",
                gap, maximum(passGaps), median(idleGaps), maximum(idleGaps),
                gap / std::max(median(idleGaps), 1e-6));
    if (size == kTargetSize) {
        *targetMet = gap <= kGapTarget;
        std::printf(": target <= %.0f ms %s", kGapTarget, *targetMet ? "met" : "NOT met");
    }
    std::printf("\n");
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "The user-set list's filter pass (setFilter to threadFinished, proxy attached) against "
        "the bare substring loop, and the GUI thread's largest timer gap during a pass against "
        "an idle stretch, for 1 000, 5 000 and 20 000 sets. Reloading the user sets is not "
        "measured: it needs the copy controller, which is not built yet."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("runs"),
                                 QStringLiteral("Runs per list size, at least 5 (default 9)."));
    parser.process(app);
    const QStringList args = parser.positionalArguments();
    const int runs = !args.isEmpty() ? args.at(0).toInt() : 9;
    if (runs < 5) {
        std::fprintf(stderr, "%s\n", qPrintable(parser.helpText()));
        return 2;
    }

    std::printf("userlist benchmark: filter passes, %d runs per size, each run one pass to the "
                "hiding text and one back to \"\"; pass and baselines alternate in order\n",
                runs);
    bool targetMet = false;
    for (const int size : {1000, 5000, kTargetSize}) {
        if (!measure(size, runs, &targetMet)) {
            std::fprintf(stderr, "the filter pass failed at %d sets\n", size);
            return 1;
        }
    }
    return targetMet ? 0 : 1;
}
