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
// turns at going first, and the figures are medians over the runs.
//
// Reloading: 1 000 sets written by the serializer (3 groups of 3 programs of 2 levels with 3
// catalogue instruments each, distinct names, a third in each local folder, nothing the reader
// repairs) and the user's catalogue file; the copy controller's reloadUserSets with empty
// server lists, against loading the same catalogue file and reading each file into a new set
// with a new serializer. The two take turns at going first.
//
// Rows: reloadUserSets at 500 server x 200 local, 2 000 x 500 and 8 000 x 1 000 generator
// downloads (half the local ones also on the server, 20 server sets fetched, so read at every
// reload; every local download and every fetched one is a whole set with its program tree, as
// real downloads are), each with its time per row against the first size's and against reading
// the files alone; then 9 000 local sets in three folders (the templates with their setup only)
// and 1 000 server downloads with every ninth local set marked: deleteSelectedUserSets against
// removing the same files alone, and reloadUserSets keeping the marks against the same reload
// without marks.
//
// View: the copy page's list (its own QML document, on the filter proxy, in an offscreen
// window) over 8 000 server and 1 000 local generator downloads in the local view, with every
// ninth local set marked or the whole downloads section marked: deleteSelectedUserSets until
// the list is drawn again, and the GUI thread's largest timer gap in that stretch, against
// removing the same files alone.
//
// Each delete's CPU time on the GUI thread is split against two baselines: the unlinks of the
// same files alone, and the freeing of as many sets read from those files alone (with the
// allocator's merging of their freed blocks, which it defers); what is left is the delete's
// own work (the rows, the look-ups, the notices).
// Usage: userlist [--only filter|reload|rows|view] [runs]

#include "BenchFigures.h"
#include "GapMeter.h"

#include "app/Manager.h"
#include "core/FileSystem.h"
#include "core/SettingsFormat.h"
#include "core/UserSetTypeEnum.h"
#include "userset/AllUserSetsFilterModel.h"
#include "userset/AllUserSetsListModel.h"
#include "userset/CopyViewController.h"
#include "userset/ICopyRights.h"
#include "userset/Instrument.h"
#include "userset/InstrumentActivation.h"
#include "userset/InstrumentConfiguration.h"
#include "userset/InstrumentDefinition.h"
#include "userset/ModeCatalog.h"
#include "userset/ProgramGroup.h"
#include "userset/ProgramLevel.h"
#include "userset/UserProgram.h"
#include "userset/UserSetStorage.h"
#include "userset/XmlUserSetSerializer.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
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

// The CPU time the GUI thread has used so far, in ms: a share of the delete's work is a share
// of its CPU, not of the wall clock, which also waits on the disk.
double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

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

    GapMeter meter(GapMeter::Start::AtLastFiring);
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

// Reloading the user sets

constexpr int kReloadSets = 1000;
constexpr double kReloadTarget = 1.3;
const char *const kCatalogue = "ostrel_copy_instruments_250605_000000_V150.ini";

UserSet::Setup benchSetup()
{
    const char *const values[UserSet::SetupCount] = {
        "1", "1", "EIN", "10", "AUS", "1",   "2", "AUS", "de",  "5", "5",
        "5", "3", "3",   "2",  "4",   "AUS", "3", "B",   "200", "1", "5",
    };
    UserSet::Setup setup;
    for (int i = 0; i < UserSet::SetupCount; ++i)
        setup[size_t(i)] = QLatin1String(values[i]);
    return setup;
}

// A set shaped like a real download, as the demo sets are built: 3 groups (each with its
// pictogram) of 3 programs of 2 levels; each level holds a hand electrode with COAG_E
// selected, a forceps, an argon probe and a multi-function parent with an argon tip.
std::unique_ptr<UserSet> benchSet()
{
    const QString german = QStringLiteral("Deutsch");
    const auto catalogName = [&german](const char *type) {
        return InstrumentConfiguration::findDefinition(QLatin1String(type))->getName(german);
    };
    auto set = std::make_unique<UserSet>(UserSetTypeEnum::USER_TEMPLATE);
    set->setDocumentTypeVersion(QStringLiteral("1"));
    set->setDevice(QStringLiteral("OP 1"), QStringLiteral("QUILO3"), QStringLiteral("100234"),
                   QStringLiteral("1.5.0"), QStringLiteral("2026-01-01"));
    set->setSetup(benchSetup());
    const char *const pictograms[] = {"ALLGEMEIN", "GYN", "URO"};
    for (int g = 1; g <= 3; ++g) {
        auto group = std::make_unique<ProgramGroup>(set.get());
        group->setName(QStringLiteral("Gruppe %1").arg(g));
        group->setPictogram(QLatin1String(pictograms[g - 1]));
        ProgramGroup *addedGroup = group.get();
        set->appendProgramGroup(std::move(group));
        set->setLastUsedProgramGroup(addedGroup->name());
        for (int p = 1; p <= 3; ++p) {
            auto program = std::make_unique<UserProgram>(addedGroup);
            program->setName(QStringLiteral("Programm %1").arg(p));
            UserProgram *added = program.get();
            addedGroup->appendProgram(std::move(program));
            addedGroup->setLastUsedProgram(added->name());
            added->addLevel(QStringLiteral("Ebene 1"));
            added->addLevel(QStringLiteral("Ebene 2"));
            for (const char *type : {"Monopolar_Handgriff", "Bipolar_Pinzette", "APC_Sonde"})
                added->addInstrument(
                    QLatin1String(type),
                    added->uniqueInstrumentName(QString(), catalogName(type), false, 0));
            const QString coag = QStringLiteral("COAG_E");
            for (const auto &level : added->levels()) {
                Instrument *hand = level->instrumentAt(0);
                hand->coag().addMode(coag, hand->type());
                hand->setCoagMode(coag, 0);
            }
            added->addParentInstrument(QStringLiteral("ID_Multi_Spatel"),
                                       catalogName("ID_Multi_Spatel"), german, 0);
            added->addAdditionalSubInstrument(
                QStringLiteral("ID_Multi_Argon"), catalogName("ID_Multi_Argon"),
                added->levels().front()->instruments().back()->id(), 1);
        }
    }
    return set;
}

QString benchFileName(int i)
{
    return QStringLiteral("QUILO3_Satz%1_100234_250101_120000_V1.xml")
        .arg(i, 5, 10, QLatin1Char('0'));
}

// Writes the sets and the catalogue into the user's folders; false when the reader would
// repair what was written.
// The shipped catalogue in the user's folders, loaded; empty when that failed.
QString writeCatalogue(const QString &user)
{
    FileSystem::createUserFolders(user);
    const QString catalogue
        = FileSystem::getUserFolderPath(user, QStringLiteral("release_region/copy_configFiles"))
        + QLatin1Char('/') + QLatin1String(kCatalogue);
    if (!FileSystem::copyFile(QStringLiteral(":/Resources/Config/") + QLatin1String(kCatalogue),
                              catalogue)
        || !InstrumentConfiguration::initializeInstrumentCatalog(catalogue))
        return QString();
    return catalogue;
}

bool writeReloadFixture(const QString &user, QStringList *paths)
{
    const QString catalogue = writeCatalogue(user);
    if (catalogue.isEmpty())
        return false;
    paths->append(catalogue);
    const XmlUserSetSerializer serializer(nullptr, QStringLiteral("de"), QStringLiteral("Deutsch"));
    const std::unique_ptr<UserSet> set = benchSet();
    const QByteArray bytes = serializer.toBytes(*set);
    const int types[] = {UserSetTypeEnum::GENERAL_TEMPLATE, UserSetTypeEnum::USER_TEMPLATE,
                         UserSetTypeEnum::QUILO3_DOWNLOAD};
    for (int i = 0; i < kReloadSets; ++i) {
        const QString path = FileSystem::getUserSetDirectory(user, types[i % 3]) + QLatin1Char('/')
            + benchFileName(i);
        if (!FileSystem::saveByteArrayToFile(path, bytes))
            return false;
        paths->append(path);
    }
    XmlUserSetSerializer reader(nullptr, QStringLiteral("de"), QStringLiteral("Deutsch"));
    UserSet probe(UserSetTypeEnum::USER_TEMPLATE);
    return reader.readFromFile(paths->at(1), &probe, XmlUserSetSerializer::NeverRewrite)
        && !reader.rewriteRequested() && !probe.setInvalidFlowValuesToDefault();
}

// The baseline: the catalogue file loaded and every file read into a new set.
double timeBareReload(const QStringList &paths, int *readCount)
{
    std::vector<std::unique_ptr<UserSet>> sets;
    sets.reserve(size_t(paths.size()));
    QElapsedTimer clock;
    clock.start();
    InstrumentConfiguration::initializeInstrumentCatalog(paths.first());
    for (int i = 1; i < paths.size(); ++i) {
        auto set = std::make_unique<UserSet>(UserSetTypeEnum::USER_TEMPLATE);
        if (XmlUserSetSerializer(nullptr, QStringLiteral("de"), QStringLiteral("Deutsch"))
                .readFromFile(paths.at(i), set.get()))
            sets.push_back(std::move(set));
    }
    const double ms = clock.nsecsElapsed() / 1e6;
    *readCount = int(sets.size());
    return ms;
}

double timeReload(CopyViewController &copy, UserSetStorage &storage, const QString &user,
                  int *loadedCount)
{
    // The sets of the previous round are freed outside the timed stretch.
    copy.userHasLoggedOut();
    copy.setUser(user);
    QElapsedTimer clock;
    clock.start();
    copy.reloadUserSets(user, {}, {});
    const double ms = clock.nsecsElapsed() / 1e6;
    *loadedCount = storage.localUserSets().size();
    return ms;
}

bool measureReload(int runs, bool *targetMet)
{
    const QString user = QStringLiteral("bench@demo.ostrel.test");
    QStringList paths;
    if (!writeReloadFixture(user, &paths)) {
        std::fprintf(stderr, "the reload fixture could not be written or would be repaired\n");
        return false;
    }
    UserSetStorage storage;
    CopyViewController copy(nullptr, &storage, nullptr, nullptr, nullptr);
    int loaded = 0;
    int read = 0;
    // One untimed round of each warms the caches.
    timeReload(copy, storage, user, &loaded);
    timeBareReload(paths, &read);
    QVector<double> reload;
    QVector<double> bare;
    QVector<double> ratios;
    for (int run = 0; run < runs; ++run) {
        double r = 0;
        double b = 0;
        if (run % 2) {
            b = timeBareReload(paths, &read);
            r = timeReload(copy, storage, user, &loaded);
        } else {
            r = timeReload(copy, storage, user, &loaded);
            b = timeBareReload(paths, &read);
        }
        if (loaded != kReloadSets || read != kReloadSets) {
            std::fprintf(stderr, "reload read %d sets, baseline %d, expected %d\n", loaded, read,
                         kReloadSets);
            return false;
        }
        reload << r;
        bare << b;
        ratios << r / std::max(b, 1e-6);
    }
    const double ratio = median(reload) / median(bare);
    *targetMet = ratio <= kReloadTarget;
    std::printf("reloadUserSets of %d sets (3 groups x 3 programs x 2 levels x 3 instruments), "
                "load average %s\n  reloadUserSets %8.1f ms, catalogue and reads %8.1f ms, ratio "
                "%.2f (per-run ratios median %.2f): target <= %.1f %s\n",
                kReloadSets, qPrintable(loadAverage()), median(reload), median(bare), ratio,
                median(ratios), kReloadTarget, *targetMet ? "met" : "NOT met");
    return true;
}

// Rows: the reload at growing server and local lists, a delete of marked rows and a reload
// that keeps marks

const char *const kRowsSetFile = "QUILO3_Satz%1_100234_250101_120000_V1.xml";
constexpr int kFetched = 20;
constexpr int kTemplates = 4;

class AllRights : public ICopyRights
{
public:
    bool isAllowedCopyEdit() const override { return true; }
    bool isAllowedCopyDeviceFiletransfer() const override { return true; }
    bool isAllowedCopyImportExport() const override { return true; }
};

// A template with its setup only.
QByteArray smallSetBytes()
{
    UserSet set(UserSetTypeEnum::USER_TEMPLATE);
    set.setDocumentTypeVersion(QStringLiteral("1"));
    set.setDevice(QStringLiteral("OP 1"), QStringLiteral("QUILO3"), QStringLiteral("100234"),
                  QStringLiteral("1.5.0"), QStringLiteral("2026-01-01"));
    set.setSetup(benchSetup());
    return XmlUserSetSerializer(nullptr, QStringLiteral("de"), QStringLiteral("Deutsch"))
        .toBytes(set);
}

QString rowsFileName(const char *kind, int i)
{
    return QStringLiteral("QUILO3_%1%2_100234_250101_120000_V1.xml")
        .arg(QLatin1String(kind))
        .arg(i, 5, 10, QLatin1Char('0'));
}

// A user's folders with local sets in the given local types (their files listed in reads) and
// the two server lists: half the local downloads are on the server too, and the first kFetched
// of the server's other downloads were fetched (their files in the server folder). Downloads,
// local and fetched, hold a set with its program tree; templates hold their setup only, so
// that the 9 000 sets in three folders read in seconds.
struct RowsFixture
{
    QString user;
    // The bytes of each local file, to write it back.
    QHash<QString, QByteArray> contents;
    QVector<UserSetInfo> downloads;
    QVector<UserSetInfo> templates;
    QStringList reads;
    QStringList localFiles;
};

bool writeRowsFixture(RowsFixture *fixture, int server, const QVector<int> &localTypes, int local)
{
    if (writeCatalogue(fixture->user).isEmpty())
        return false;
    const QByteArray small = smallSetBytes();
    const QByteArray full
        = XmlUserSetSerializer(nullptr, QStringLiteral("de"), QStringLiteral("Deutsch"))
              .toBytes(*benchSet());
    int sharedDownloads = 0;
    for (int i = 0; i < local; ++i) {
        const int type = localTypes.at(i % localTypes.size());
        const QString name = rowsFileName("Satz", i);
        const QString path
            = FileSystem::getUserSetDirectory(fixture->user, type) + QLatin1Char('/') + name;
        const QByteArray &bytes = type == UserSetTypeEnum::QUILO3_DOWNLOAD ? full : small;
        if (!FileSystem::saveByteArrayToFile(path, bytes))
            return false;
        fixture->reads << path;
        fixture->localFiles << path;
        fixture->contents.insert(path, bytes);
        if (type == UserSetTypeEnum::QUILO3_DOWNLOAD && sharedDownloads < server / 2
            && i % 2 == 0) {
            fixture->downloads << UserSetInfo(name, QString());
            ++sharedDownloads;
        }
    }
    for (int i = 0; fixture->downloads.size() < server; ++i) {
        UserSetInfo record(rowsFileName("Server", i), QString());
        if (i < kFetched) {
            const QString path = FileSystem::getUserSetDirectory(
                                     fixture->user, UserSetTypeEnum::KELVRO_SERVER_QUILO3_DOWNLOAD)
                + QLatin1Char('/') + record.fileName();
            if (!FileSystem::saveByteArrayToFile(path, full))
                return false;
            fixture->reads << path;
            record.setLoadState(UserSetInfo::ServerSetLocal);
        }
        fixture->downloads << record;
    }
    for (int i = 0; i < kTemplates; ++i)
        fixture->templates << UserSetInfo(
            QStringLiteral("ostrel_Vorlage%1_100234_250101_120000_V150.xml").arg(i), QString());
    return true;
}

double timeReads(const QStringList &paths)
{
    QElapsedTimer clock;
    clock.start();
    for (const QString &path : paths) {
        UserSet set(UserSetTypeEnum::USER_TEMPLATE);
        XmlUserSetSerializer(nullptr, QStringLiteral("de"), QStringLiteral("Deutsch"))
            .readFromFile(path, &set);
    }
    return clock.nsecsElapsed() / 1e6;
}

// A fresh reload of the fixture: the sets of the previous one are freed outside the stretch.
double timeRowsReload(CopyViewController &copy, const RowsFixture &fixture)
{
    copy.userHasLoggedOut();
    copy.setUser(fixture.user);
    QElapsedTimer clock;
    clock.start();
    copy.reloadUserSets(fixture.user, fixture.downloads, fixture.templates);
    return clock.nsecsElapsed() / 1e6;
}

bool measureRowsReload(int runs)
{
    struct Size
    {
        int server;
        int local;
    };
    const Size sizes[] = {{500, 200}, {2000, 500}, {8000, 1000}};
    double firstPerRow = 0;
    std::printf("reloadUserSets at growing lists (server downloads x local downloads, %d of the "
                "server's fetched, %d server templates), load average %s\n",
                kFetched, kTemplates, qPrintable(loadAverage()));
    for (const Size &size : sizes) {
        RowsFixture fixture;
        fixture.user
            = QStringLiteral("rows%1x%2@demo.ostrel.test").arg(size.server).arg(size.local);
        if (!writeRowsFixture(&fixture, size.server, {UserSetTypeEnum::QUILO3_DOWNLOAD},
                              size.local))
            return false;
        UserSetStorage storage;
        CopyViewController copy(nullptr, &storage, nullptr, nullptr, nullptr);
        timeRowsReload(copy, fixture);
        timeReads(fixture.reads);
        QVector<double> reload;
        QVector<double> reads;
        for (int run = 0; run < runs; ++run) {
            if (run % 2) {
                reads << timeReads(fixture.reads);
                reload << timeRowsReload(copy, fixture);
            } else {
                reload << timeRowsReload(copy, fixture);
                reads << timeReads(fixture.reads);
            }
        }
        const int rows = copy.listModel()->rowCount();
        if (rows != size.server + size.local + kTemplates + 5) {
            std::fprintf(stderr, "%d x %d: %d rows\n", size.server, size.local, rows);
            return false;
        }
        const double perRow = median(reload) * 1000 / rows;
        if (firstPerRow == 0)
            firstPerRow = perRow;
        std::printf("  %5d x %4d (%5d rows): reloadUserSets %8.1f ms, %6.2f us per row (x%.2f "
                    "of the first size's); the %d file reads alone %7.1f ms, ratio %.2f\n",
                    size.server, size.local, rows, median(reload), perRow, perRow / firstPerRow,
                    int(fixture.reads.size()), median(reads), median(reload) / median(reads));
    }
    return true;
}

// Marks every ninth local set through the controller, as the page's clicks do.
int markEveryNinth(CopyViewController &copy, UserSetStorage &storage)
{
    QList<UserSet *> sets = storage.localUserSets();
    std::sort(sets.begin(), sets.end(), UserSet::fileNameGreater);
    copy.activateMultiSelection(true);
    int marked = 0;
    for (int i = 0; i < sets.size(); i += 9, ++marked)
        copy.toggleUserSetMarked(sets.at(i)->id());
    return marked;
}

int countSelected(const UserSetStorage &storage)
{
    const QList<UserSet *> sets = storage.localUserSets();
    return int(std::count_if(sets.cbegin(), sets.cend(),
                             [](const UserSet *set) { return set->selected(); }));
}

QStringList markedFiles(const UserSetStorage &storage)
{
    QStringList paths;
    for (const UserSet *set : storage.localUserSets())
        if (set->selected())
            paths << storage.filePath(*set);
    return paths;
}

// A stretch on the GUI thread: its wall-clock time and its CPU time, in ms.
struct Stretch
{
    double ms = 0;
    double cpu = 0;
};

// The baseline of a delete: the same files written back and removed alone.
Stretch timeRemovingAgain(const QStringList &paths, const QHash<QString, QByteArray> &contents)
{
    for (const QString &path : paths)
        FileSystem::saveByteArrayToFile(path, contents.value(path));
    const double cpu = threadCpuMs();
    QElapsedTimer clock;
    clock.start();
    for (const QString &path : paths)
        QFile::remove(path);
    return {clock.nsecsElapsed() / 1e6, threadCpuMs() - cpu};
}

// The other baseline of a delete: as many sets read from the marked files (before the delete
// removes them) and then freed alone; the CPU time of the freeing, in ms.
struct FreeingBaseline
{
    std::vector<std::unique_ptr<UserSet>> sets;

    explicit FreeingBaseline(const QStringList &paths)
    {
        for (const QString &path : paths) {
            sets.push_back(std::make_unique<UserSet>(UserSetTypeEnum::QUILO3_DOWNLOAD));
            XmlUserSetSerializer(nullptr, QStringLiteral("de"), QStringLiteral("Deutsch"))
                .readFromFile(path, sets.back().get());
        }
    }
    double freeAlone()
    {
        const double cpu = threadCpuMs();
        sets.clear();
        // glibc merges the freed small blocks only when a large block is next asked for or
        // freed; the delete pays that at its own end, so the baseline asks for one too.
        const auto large = std::make_unique<volatile char[]>(96 * 1024);
        large[0] = 1;
        return threadCpuMs() - cpu;
    }
};

// One delete's CPU against its two baselines, with the share of its own work.
struct DeleteCpu
{
    QVector<double> deletes;
    QVector<double> unlinks;
    QVector<double> freeing;

    void add(double d, double u, double f)
    {
        deletes << d;
        unlinks << u;
        freeing << f;
    }
    void print() const
    {
        const double rest = median(deletes) - median(unlinks) - median(freeing);
        std::printf("      CPU %8.1f ms: the unlinks alone %7.1f ms, freeing as many sets alone "
                    "%7.1f ms, the rest %7.1f ms (%.0f %% of the delete's CPU)\n",
                    median(deletes), median(unlinks), median(freeing), rest,
                    100 * rest / std::max(median(deletes), 1e-6));
    }
};

bool measureMarkedRows(int runs)
{
    constexpr int kLocal = 9000;
    constexpr int kServer = 1000;
    RowsFixture fixture;
    fixture.user = QStringLiteral("marks@demo.ostrel.test");
    if (!writeRowsFixture(&fixture, kServer,
                          {UserSetTypeEnum::GENERAL_TEMPLATE, UserSetTypeEnum::USER_TEMPLATE,
                           UserSetTypeEnum::QUILO3_DOWNLOAD},
                          kLocal))
        return false;
    UserSetStorage storage;
    AllRights rights;
    CopyViewController copy(nullptr, &storage, nullptr, nullptr, nullptr);
    copy.setRights(&rights);

    QVector<double> plain;
    QVector<double> withMarks;
    QVector<double> deletes;
    QVector<double> removes;
    DeleteCpu cpu;
    int rows = 0;
    for (int run = 0; run <= runs; ++run) {
        // Every file is back before the round; the first round warms the caches.
        for (const QString &path : qAsConst(fixture.localFiles))
            if (!QFileInfo::exists(path)
                && !FileSystem::saveByteArrayToFile(path, fixture.contents.value(path)))
                return false;
        copy.activateMultiSelection(false);
        timeRowsReload(copy, fixture);
        QElapsedTimer clock;
        clock.start();
        copy.reloadUserSets(fixture.user, fixture.downloads, fixture.templates);
        const double p = clock.nsecsElapsed() / 1e6;
        rows = copy.listModel()->rowCount();
        const int marked = markEveryNinth(copy, storage);
        clock.restart();
        copy.reloadUserSets(fixture.user, fixture.downloads, fixture.templates);
        const double m = clock.nsecsElapsed() / 1e6;
        if (countSelected(storage) != marked) {
            std::fprintf(stderr, "the reload kept %d of %d marks\n", countSelected(storage),
                         marked);
            return false;
        }
        const QStringList gone = markedFiles(storage);
        FreeingBaseline freeing(gone);
        const double cpuBefore = threadCpuMs();
        clock.restart();
        copy.deleteSelectedUserSets();
        const double d = clock.nsecsElapsed() / 1e6;
        const double dCpu = threadCpuMs() - cpuBefore;
        if (storage.localUserSets().size() != kLocal - marked
            || copy.listModel()->rowCount() != rows - marked) {
            std::fprintf(stderr, "the delete left %d sets and %d rows\n",
                         int(storage.localUserSets().size()), copy.listModel()->rowCount());
            return false;
        }
        const Stretch r = timeRemovingAgain(gone, fixture.contents);
        const double f = freeing.freeAlone();
        if (run == 0)
            continue;
        plain << p;
        withMarks << m;
        deletes << d;
        removes << r.ms;
        cpu.add(dCpu, r.cpu, f);
    }
    std::printf("%d local sets in three folders, %d server downloads (%d rows), every ninth "
                "local set marked (%d), load average %s\n",
                kLocal, kServer, rows, (kLocal + 8) / 9, qPrintable(loadAverage()));
    std::printf("  deleteSelectedUserSets %8.1f ms, %6.2f us per row; removing the files alone "
                "%7.1f ms, ratio %.2f\n",
                median(deletes), median(deletes) * 1000 / rows, median(removes),
                median(deletes) / median(removes));
    cpu.print();
    std::printf("  reloadUserSets with the marks %8.1f ms, %6.2f us per row; without marks "
                "%8.1f ms, ratio %.2f\n",
                median(withMarks), median(withMarks) * 1000 / rows, median(plain),
                median(withMarks) / median(plain));
    return true;
}

// View: the delete with the page's list drawn

// Runs the event loop until the window has drawn a frame, or for at most the time given.
bool waitForFrame(QQuickWindow &window, int timeoutMs)
{
    QEventLoop loop;
    bool drawn = false;
    const QMetaObject::Connection swapped
        = QObject::connect(&window, &QQuickWindow::frameSwapped, &loop, [&] {
              drawn = true;
              loop.quit();
          });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    window.update();
    loop.exec();
    QObject::disconnect(swapped);
    return drawn;
}

bool measureViewDelete(int runs)
{
    constexpr int kServer = 8000;
    constexpr int kLocal = 1000;
    RowsFixture fixture;
    fixture.user = QStringLiteral("view@demo.ostrel.test");
    if (!writeRowsFixture(&fixture, kServer, {UserSetTypeEnum::QUILO3_DOWNLOAD}, kLocal))
        return false;

    QQmlEngine engine;
    Manager::registerQmlTypes();
    UserSetStorage storage;
    AllRights rights;
    CopyViewController copy(engine.rootContext(), &storage, nullptr, nullptr, nullptr);
    copy.setRights(&rights);
    timeRowsReload(copy, fixture);
    QQmlComponent component(&engine,
                            QUrl(QStringLiteral("qrc:/Gui/Pages/CopyPage/UserSetList.qml")));
    std::unique_ptr<QQuickItem> list(qobject_cast<QQuickItem *>(component.create()));
    if (!list) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return false;
    }
    QQuickWindow window;
    window.resize(420, 760);
    list->setParentItem(window.contentItem());
    list->setSize(QSizeF(420, 760));
    window.show();
    if (!waitForFrame(window, 10000)) {
        std::fprintf(stderr, "the list is not drawn\n");
        return false;
    }
    GapMeter meter(GapMeter::Start::AtLastFiring);

    struct Case
    {
        const char *name;
        bool wholeSection;
        QVector<double> deletes;
        QVector<double> gaps;
        QVector<double> removes;
        DeleteCpu cpu;
        int marked = 0;
    };
    Case cases[] = {{"every ninth local download", false, {}, {}, {}, {}},
                    {"the whole downloads section", true, {}, {}, {}, {}}};
    int rows = 0;
    for (int run = 0; run <= runs; ++run) {
        for (Case &c : cases) {
            // Every file is back and the list rebuilt before the round; the first round warms
            // the caches.
            for (const QString &path : qAsConst(fixture.localFiles))
                if (!QFileInfo::exists(path)
                    && !FileSystem::saveByteArrayToFile(path, fixture.contents.value(path)))
                    return false;
            copy.activateMultiSelection(false);
            timeRowsReload(copy, fixture);
            rows = copy.listModel()->rowCount();
            if (c.wholeSection) {
                copy.activateMultiSelection(true);
                for (UserSet *set : storage.localUserSets())
                    copy.toggleUserSetMarked(set->id());
                c.marked = int(storage.localUserSets().size());
            } else {
                c.marked = markEveryNinth(copy, storage);
            }
            const QStringList gone = markedFiles(storage);
            FreeingBaseline freeing(gone);
            if (!waitForFrame(window, 10000))
                return false;

            meter.begin();
            // The CPU of the delete's call itself; the frame that draws its result comes after.
            const double cpuBefore = threadCpuMs();
            QElapsedTimer clock;
            clock.start();
            copy.deleteSelectedUserSets();
            const double dCpu = threadCpuMs() - cpuBefore;
            const bool drawn = waitForFrame(window, 60000);
            const double d = clock.nsecsElapsed() / 1e6;
            const double gap = meter.end();
            if (!drawn || storage.localUserSets().size() != kLocal - c.marked
                || copy.listModel()->rowCount() != rows - c.marked) {
                std::fprintf(stderr, "%s: the delete left %d sets and %d rows\n", c.name,
                             int(storage.localUserSets().size()), copy.listModel()->rowCount());
                return false;
            }
            const Stretch r = timeRemovingAgain(gone, fixture.contents);
            const double f = freeing.freeAlone();
            if (run == 0)
                continue;
            c.deletes << d;
            c.gaps << gap;
            c.removes << r.ms;
            c.cpu.add(dCpu, r.cpu, f);
        }
    }
    std::printf("the copy page's list drawn on the proxy, %d server and %d local downloads (%d "
                "rows), local view, load average %s\n",
                kServer, kLocal, rows, qPrintable(loadAverage()));
    for (const Case &c : cases) {
        std::printf("  %-28s (%4d marked): delete until drawn %8.1f ms, largest gap %8.1f ms; "
                    "removing the files alone %7.1f ms, ratio %.2f\n",
                    c.name, c.marked, median(c.deletes), median(c.gaps), median(c.removes),
                    median(c.deletes) / median(c.removes));
        c.cpu.print();
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    // The reload writes a user's folders: into a home of its own.
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    qputenv("HOME", QFile::encodeName(home.path()));
    // The page's list is drawn in a window of its own, with no display needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");
    QGuiApplication app(argc, argv);
    SettingsFormat::registerFormat();
    InstrumentActivation::initialize();
    ModeCatalog::instance();
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "The user-set list's filter pass (setFilter to threadFinished, proxy attached) against "
        "the bare substring loop, and the GUI thread's largest timer gap during a pass against "
        "an idle stretch, for 1 000, 5 000 and 20 000 sets; then the copy controller's reload of "
        "1 000 written sets against loading the catalogue and reading the files."));
    parser.addHelpOption();
    const QCommandLineOption only(
        QStringLiteral("only"),
        QStringLiteral("Measure only this part: filter, reload, rows (the reload at growing "
                       "server and local lists, a delete of 1 000 marked rows of 9 000 and a "
                       "reload keeping the marks) or view (a delete of marked rows with the "
                       "page's list drawn)."),
        QStringLiteral("part"));
    parser.addOption(only);
    parser.addPositionalArgument(QStringLiteral("runs"),
                                 QStringLiteral("Runs per list size, at least 5 (default 9)."));
    parser.process(app);
    const QStringList args = parser.positionalArguments();
    const int runs = !args.isEmpty() ? args.at(0).toInt() : 9;
    if (runs < 5) {
        std::fprintf(stderr, "%s\n", qPrintable(parser.helpText()));
        return 2;
    }

    const QString part = parser.value(only);
    const auto wanted
        = [&part](const char *name) { return part.isEmpty() || part == QLatin1String(name); };
    bool targetMet = true;
    if (wanted("filter")) {
        std::printf("userlist benchmark: filter passes, %d runs per size, each run one pass to "
                    "the hiding text and one back to \"\"; pass and baselines alternate in "
                    "order\n",
                    runs);
        for (const int size : {1000, 5000, kTargetSize}) {
            if (!measure(size, runs, &targetMet)) {
                std::fprintf(stderr, "the filter pass failed at %d sets\n", size);
                return 1;
            }
        }
    }
    bool reloadTargetMet = true;
    if (wanted("reload") && !measureReload(runs, &reloadTargetMet))
        return 1;
    if (wanted("rows") && (!measureRowsReload(runs) || !measureMarkedRows(runs))) {
        std::fprintf(stderr, "the rows fixture could not be written or a step went wrong\n");
        return 1;
    }
    if (wanted("view") && !measureViewDelete(runs)) {
        std::fprintf(stderr, "the view fixture could not be written or a step went wrong\n");
        return 1;
    }
    return targetMet && reloadTargetMet ? 0 : 1;
}
