/*
 * Tests AllUserSetsListModel, a flat list of user sets in five sections, each led by a header row,
 * shown in three views: view 0 shows the sections of types 4 and 5, views 1 and 2 those of types 1
 * to 3. The tests cover row visibility, selection, marks and icons, text filtering run through a
 * pluggable filter runner, the busy state and deferred calls around long view switches, removal
 * notices, downloaded flags, rows replaced by sets of the same name, snapshot restore, and
 * agreement with AllUserSetsFilterModel. HeldRunner replaces the pool so each test decides when a
 * filter pass finishes. m_sets keeps every set alive through a test and is cleared afterwards.
 */
#include "TestLog.h"
#include "TestMain.h"

#include "core/Processing.h"
#include "userset/AllUserSetsFilterModel.h"
#include "userset/AllUserSetsListModel.h"
#include "userset/UserSet.h"

#include <QAbstractItemModelTester>
#include <QFutureInterface>

#include <memory>
#include <vector>

using Verdicts = AllUserSetsListModel::FilterVerdicts;

namespace {

// Holds every filter pass until the test releases it, so no test waits on a pool thread.
struct HeldRunner
{
    // One captured filter job and the promise whose future the model received for it.
    struct Pass
    {
        AllUserSetsListModel::FilterJob job;
        QFutureInterface<Verdicts> promise;
    };
    // Shared so that the runner's copy and the test's copy of HeldRunner append to and read the
    // same list of passes.
    std::shared_ptr<std::vector<Pass>> passes = std::make_shared<std::vector<Pass>>();

    // Each call stores the job and hands back a future that stays running until release finishes
    // it; the job itself is not run here.
    AllUserSetsListModel::FilterRunner runner() const
    {
        auto held = passes;
        return [held](AllUserSetsListModel::FilterJob job) {
            held->push_back({std::move(job), {}});
            // Without being started, the future would not read as a pass in progress.
            held->back().promise.reportStarted();
            return held->back().promise.future();
        };
    }
    // Runs the held job on the test thread and finishes its future with the verdicts. Callers then
    // wait for threadFinished with QTRY, because the model reacts to the finished future
    // asynchronously.
    void release(int i) const
    {
        Pass &pass = (*passes)[size_t(i)];
        const Verdicts verdicts = pass.job();
        pass.promise.reportResult(verdicts);
        pass.promise.reportFinished();
    }
    int count() const { return int(passes->size()); }
};

// Base of every icon path compared against iconSourceRole.
const QString icons = QStringLiteral("qrc:/Resources/Images/128x128_content-elemente/");

} // namespace

class TestAllUserSetsListModel : public QObject
{
    Q_OBJECT

    std::vector<std::unique_ptr<UserSet>> m_sets;

    UserSet *makeSet(int type, const QString &fileName)
    {
        m_sets.push_back(std::make_unique<UserSet>(type));
        m_sets.back()->setFileName(fileName, false);
        return m_sets.back().get();
    }
    static QString fileOf(int type, const QString &id)
    {
        // Downloads show their short name, templates their base name.
        return (type == 3 || type == 5)
            ? QStringLiteral("QUILO3_%1_100234_250520_100000_V1.xml").arg(id)
            : QStringLiteral("T_%1_100234_250520_100000_V1.xml").arg(id);
    }
    // One set per section, named "alpha1" to "alpha5" in its identifying part.
    QVector<UserSet *> fillOnePerSection(AllUserSetsListModel &model)
    {
        // Types 1 to 5 each get one set, so each section holds exactly one row. The type 4 set is
        // marked downloaded and the type 3 set synchronized, which gives the herunterladen.png and
        // database.png icons expected in visibility_data.
        QVector<UserSet *> sets;
        for (int type = 1; type <= 5; ++type) {
            UserSet *set = makeSet(type, fileOf(type, QStringLiteral("alpha%1").arg(type)));
            if (type == 4)
                set->setDownloaded(true);
            if (type == 3) {
                UserSetInfo info = set->userSetInfo();
                info.setSynchronized(true);
                set->setUserSetInfo(info);
            }
            model.addUserSet(set, 4);
            sets.append(set);
        }
        return sets;
    }
    // Finds a set's row by id by scanning every row; -1 means the set is no longer in the model,
    // which the removal and replacement tests rely on.
    static int rowOfSet(const AllUserSetsListModel &model, const UserSet *set)
    {
        for (int i = 0; i < model.rowCount(); ++i)
            if (model.index(i).data(AllUserSetsListModel::userSetIdRole).toString() == set->id())
                return i;
        return -1;
    }
    static QVariant role(const AllUserSetsListModel &model, int row, int role)
    {
        return model.index(row).data(role);
    }

private slots:
    void initTestCase() { TestLog::initialize(); }

    // Switches multiple selection off through a fresh model before the sets are freed, so the next
    // test starts with it off.
    void cleanup()
    {
        AllUserSetsListModel model;
        model.setMultipleSelectionActive(false);
        m_sets.clear();
    }

    // selectedIndex counts only the visible rows of the current view. For example, type 2 in view
    // 1 comes after h1, s1 and h2, so it is at 3. With the filter pha2, s1 is hidden, so the same
    // set is at 2. A collapsed or filtered-out row stays selected but has index -1. A marked row
    // shows the checkbox icon and is not reported as selected.
    void visibility_data()
    {
        QTest::addColumn<int>("view");
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("collapse");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<bool>("mark");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<int>("selectedIndex");

        // Visible rows: view 1 h1 s1 h2 s2 h3 s3, view 0 h4 s4 h5 s5.
        QTest::newRow("local own") << 1 << 2 << false << "" << false << true << true << "" << 3;
        QTest::newRow("local download synchronized")
            << 1 << 3 << false << "" << false << true << true << "database.png" << 5;
        QTest::newRow("local hides server")
            << 1 << 4 << false << "" << false << false << false << "" << -1;
        QTest::newRow("server downloaded template")
            << 0 << 4 << false << "" << false << true << true << "herunterladen.png" << 1;
        QTest::newRow("server hides local")
            << 0 << 1 << false << "" << false << false << false << "" << -1;
        QTest::newRow("edit local") << 2 << 3 << false << "" << false << true << true << "" << 5;
        QTest::newRow("edit hides server")
            << 2 << 5 << false << "" << false << false << false << "" << -1;
        QTest::newRow("local collapsed")
            << 1 << 1 << true << "" << false << false << true << "" << -1;
        QTest::newRow("edit collapsed")
            << 2 << 2 << true << "" << false << false << true << "" << -1;
        QTest::newRow("filter passes")
            << 1 << 2 << false << "pha2" << false << true << true << "" << 2;
        QTest::newRow("filter is case-sensitive")
            << 1 << 2 << false << "ALPHA" << false << false << true << "" << -1;
        QTest::newRow("server filter")
            << 0 << 5 << false << "zz" << false << false << true << "" << -1;
        QTest::newRow("edit ignores local filter")
            << 2 << 2 << false << "zz" << false << true << true << "" << 3;
        QTest::newRow("marked") << 1 << 2 << false << "" << true << true << false
                                << "checkbox_complete.png" << 3;
        QTest::newRow("marked server")
            << 0 << 5 << false << "" << true << true << false << "checkbox_complete.png" << 3;
    }

    void visibility()
    {
        QFETCH(int, view);
        QFETCH(int, type);
        QFETCH(bool, collapse);
        QFETCH(QString, filter);
        QFETCH(bool, mark);

        AllUserSetsListModel model;
        HeldRunner held;
        model.setFilterRunner(held.runner());
        const QVector<UserSet *> sets = fillOnePerSection(model);
        UserSet *target = sets[type - 1];

        // For the edit view, the text is typed in the local view before switching, which is how
        // the edit row shows that it ignores the local filter.
        if (!filter.isEmpty()) {
            model.setSelectedView(view == 2 ? 1 : view, false);
            model.setFilter(filter);
            // The text starts exactly one pass; releasing it and waiting for threadFinished
            // applies its verdicts before the view is set.
            QCOMPARE(held.count(), 1);
            QSignalSpy finished(&model, &AllUserSetsListModel::threadFinished);
            held.release(0);
            QTRY_COMPARE(finished.count(), 1);
        }
        model.setSelectedView(view, false);
        model.selectById(target->id());
        // Selecting a header by its # id collapses that section, as the header's akkordeon_close
        // icon checked below confirms.
        if (collapse)
            QVERIFY(model.selectById(QStringLiteral("#%1").arg(type)));
        if (mark) {
            model.setMultipleSelectionActive(true);
            model.toggleMark(target->id());
        }

        const int row = rowOfSet(model, target);
        QVERIFY(row >= 0);
        // The target is the only set in its section, so its header is the row directly above it.
        const int header = row - 1;
        QTEST(role(model, row, AllUserSetsListModel::isVisibleRole).toBool(), "visible");
        QTEST(role(model, row, AllUserSetsListModel::isSelectedRole).toBool(), "selected");
        QCOMPARE(role(model, row, AllUserSetsListModel::userSetMarkedRole).toBool(), mark);
        QFETCH(QString, icon);
        QCOMPARE(role(model, row, AllUserSetsListModel::iconSourceRole).toString(),
                 icon.isEmpty() ? QString() : icons + icon);
        QTEST(model.selectedIndex(), "selectedIndex");

        // The header of the target's section: shown in its own view even when collapsed or
        // all its rows are filtered out; its icon follows the collapse state.
        QCOMPARE(role(model, header, AllUserSetsListModel::isHeaderRole).toBool(), true);
        // For example, view 2 with type 5 gives false: that header belongs to view 0.
        const bool ownView = view == 0 ? type >= 4 : type <= 3;
        QCOMPARE(role(model, header, AllUserSetsListModel::isVisibleRole).toBool(), ownView);
        if (ownView)
            QCOMPARE(role(model, header, AllUserSetsListModel::iconSourceRole).toString(),
                     icons + (collapse ? "akkordeon_close.png" : "akkordeon_open.png"));

        // The proxy must show exactly the rows the model reports as visible.
        AllUserSetsFilterModel proxy;
        proxy.setSourceModel(&model);
        QCOMPARE(proxy.rowCount(), model.getVisibleCount());
    }

    // Marks the boundary: a list of 1000 rows switches views without the busy state, and 1001 rows
    // starts it once.
    void busyStateFromOneThousandAndOneRows_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("busyStarts");
        QTest::newRow("1000") << 1000 << 0;
        QTest::newRow("1001") << 1001 << 1;
    }

    // For 1001 rows this adds 996 sets; the five headers make up the rest. After the switch to
    // view 0, only the two empty server headers are visible, and the busy state has ended by the
    // time setSelectedView returns.
    void busyStateFromOneThousandAndOneRows()
    {
        QFETCH(int, rows);
        AllUserSetsListModel model;
        // The five headers count as rows.
        for (int i = 0; i < rows - 5; ++i)
            model.addUserSet(makeSet(2, fileOf(2, QStringLiteral("s%1").arg(i))), 4);
        QCOMPARE(model.rowCount(), rows);
        QSignalSpy busy(&Processing::instance(), &Processing::deviceBusyChanged);
        model.setSelectedView(0);
        QTEST(int(std::count_if(busy.cbegin(), busy.cend(),
                                [](const QList<QVariant> &args) { return args[0].toBool(); })),
              "busyStarts");
        QVERIFY(!Processing::instance().isBusy());
        QCOMPARE(model.getVisibleCount(), 2);
    }

    // 1200 rows is enough for the long view switch that lets the event loop run. The queued lambda
    // runs during that switch: addUserSet returns null because the insertion is deferred. The
    // insertion then happens only after the switch ends, and the selection asked for meanwhile
    // still takes effect.
    void operationDuringViewLoopWaitsForItsEnd()
    {
        AllUserSetsListModel model;
        for (int i = 0; i < 1200; ++i)
            model.addUserSet(makeSet(2, fileOf(2, QStringLiteral("s%1").arg(i))), 4);
        UserSet *late = makeSet(1, fileOf(1, QStringLiteral("late")));
        QStringList order;
        connect(&model, &AllUserSetsListModel::rowCountChanged, this,
                [&order] { order << QStringLiteral("loop ended"); });
        connect(&model, &QAbstractItemModel::rowsInserted, this,
                [&order] { order << QStringLiteral("inserted"); });
        bool deferred = false;
        // Arrives while the loop lets the event loop run.
        QMetaObject::invokeMethod(
            this,
            [&] {
                deferred = model.addUserSet(late, 4) == nullptr;
                model.selectUserSet(late);
            },
            Qt::QueuedConnection);
        model.setSelectedView(1);
        QVERIFY(deferred);
        QCOMPARE(order, QStringList({"loop ended", "inserted"}));
        QCOMPARE(model.getSelectedUserSet(1), late);
    }

    // Removes b, c and e while b is selected.
    void removalsAnnouncedAtTheirPositions()
    {
        AllUserSetsListModel model;
        QVector<UserSet *> sets;
        for (const char *name : {"a", "b", "c", "d", "e"}) {
            sets << makeSet(2, fileOf(2, QLatin1String(name)));
            model.addUserSet(sets.last(), 4);
        }
        model.selectUserSet(sets[1]);
        model.setMultipleSelectionActive(true);
        for (int i : {1, 2, 4})
            model.toggleMark(sets[i]->id());
        QSignalSpy removed(&model, &QAbstractItemModel::rowsAboutToBeRemoved);
        QVector<UserSet *> handed;
        model.removeMarkedRows([&handed](const QVector<UserSet *> &gone) { handed = gone; });
        // Rows: h1 h2 a b c d e h3 h4 h5; b and c leave in one notice, e after them.
        QCOMPARE(removed.count(), 2);
        // b and c start at row 3 and leave together as rows 3 to 4. e was at row 6, but two rows
        // are already gone, so its notice says row 4.
        QCOMPARE(removed[0][1].toInt(), 3);
        QCOMPARE(removed[0][2].toInt(), 4);
        QCOMPARE(removed[1][1].toInt(), 4);
        QCOMPARE(removed[1][2].toInt(), 4);
        QCOMPARE(handed, QVector<UserSet *>({sets[1], sets[2], sets[4]}));
        // The removed b was selected, so nothing stays selected; ten rows minus three leaves
        // seven.
        QCOMPARE(model.getSelectedUserSet(1), nullptr);
        QCOMPARE(model.rowCount(), 7);
    }

    // selected is the index of the set to select first, or -1 for none; notices is the expected
    // number of removal signals. For marked 4 and 5, the download header sits between the two
    // sets, so they leave in two notices. For every row, the five own templates and the three
    // downloads make two runs.
    void removingMarkedRows_data()
    {
        QTest::addColumn<QVector<int>>("marked");
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("notices");
        // Sets 0 to 4 own templates a to e, 5 to 7 downloads f to h.
        QTest::newRow("first row of the list") << QVector<int>{0} << 1 << 1;
        QTest::newRow("last row of a section") << QVector<int>{4} << 4 << 1;
        QTest::newRow("last row of the list") << QVector<int>{7} << -1 << 1;
        QTest::newRow("adjacent rows, the selected one among them")
            << QVector<int>{1, 2, 3} << 2 << 1;
        QTest::newRow("adjacent across sections") << QVector<int>{4, 5} << 0 << 2;
        QTest::newRow("first and last") << QVector<int>{0, 7} << 7 << 2;
        QTest::newRow("every other row") << QVector<int>{0, 2, 4, 6} << 3 << 4;
        QTest::newRow("a whole section") << QVector<int>{0, 1, 2, 3, 4} << 6 << 1;
        QTest::newRow("every row") << QVector<int>{0, 1, 2, 3, 4, 5, 6, 7} << 5 << 2;
    }

    // Each run of adjacent marked rows leaves in one notice at its position after the earlier
    // removals (a header ends a run), the sets are handed over in list order, and the models
    // behind a filter proxy stay sound throughout.
    void removingMarkedRows()
    {
        QFETCH(QVector<int>, marked);
        QFETCH(int, selected);
        QFETCH(int, notices);
        AllUserSetsListModel model;
        AllUserSetsFilterModel proxy;
        proxy.setSourceModel(&model);
        QAbstractItemModelTester sourceTester(
            &model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester proxyTester(
            &proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QVector<UserSet *> sets;
        for (const char *name : {"a", "b", "c", "d", "e", "f", "g", "h"}) {
            const int type = sets.size() < 5 ? 2 : 3;
            sets << makeSet(type, fileOf(type, QLatin1String(name)));
            model.addUserSet(sets.last(), 4);
        }
        if (selected >= 0)
            model.selectUserSet(sets[selected]);
        model.setMultipleSelectionActive(true);
        // The runs as (first, last) at the time of their notice.
        QVector<QPair<int, int>> runs;
        QVector<UserSet *> expected;
        QStringList kept;
        // Starting at -2 means the first marked row can never extend a run.
        int previous = -2;
        for (int i = 0; i < sets.size(); ++i) {
            if (!marked.contains(i)) {
                kept << sets[i]->id();
                continue;
            }
            model.toggleMark(sets[i]->id());
            const int row = rowOfSet(model, sets[i]);
            // Each earlier removal moves a later row up by one. With sets 0 and 2 marked, set 0 at
            // row 2 gives the run (2,2). Set 2 sits at row 4 with one set removed before it, so
            // its run is (3,3).
            const int at = row - expected.size();
            // Runs are found with the rows from before removal, so a header row between two marked
            // sets breaks the run.
            if (row == previous + 1)
                ++runs.last().second;
            else
                runs << qMakePair(at, at);
            previous = row;
            expected << sets[i];
        }
        QSignalSpy removed(&model, &QAbstractItemModel::rowsAboutToBeRemoved);
        QVector<UserSet *> handed;
        model.removeMarkedRows([&handed](const QVector<UserSet *> &gone) { handed = gone; });

        QVector<QPair<int, int>> announced;
        for (const QList<QVariant> &signal : qAsConst(removed))
            announced << qMakePair(signal[1].toInt(), signal[2].toInt());
        QCOMPARE(announced, runs);
        QCOMPARE(announced.size(), notices);
        QCOMPARE(handed, expected);
        QStringList rows;
        for (int i = 0; i < model.rowCount(); ++i)
            if (!role(model, i, AllUserSetsListModel::isHeaderRole).toBool())
                rows << role(model, i, AllUserSetsListModel::userSetIdRole).toString();
        QCOMPARE(rows, kept);
        QCOMPARE(proxy.rowCount(), model.getVisibleCount());
        // The selection survives only when a set was selected and that set was not removed.
        const bool selectionGone = selected < 0 || marked.contains(selected);
        QCOMPARE(model.getSelectedUserSet(1), selectionGone ? nullptr : sets[selected]);
        // Leaving multiple selection here, while the sets still exist, keeps the next test's start
        // clean.
        model.setMultipleSelectionActive(false);
    }

    // The local type 3 set and the server type 5 set share the name one, so they pair; two has no
    // partner.
    void downloadedFlagsFollowTheCurrentNames_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("localFlag");
        QTest::addColumn<bool>("serverFlag");
        QTest::newRow("nothing") << "" << true << true;
        QTest::newRow("local set renamed") << "rename local" << false << false;
        QTest::newRow("server set renamed") << "rename server" << false << false;
        QTest::newRow("local set replaced by one of the same name") << "replace" << true << true;
        // The deleted set is no row any more: its flag is left as it was.
        QTest::newRow("local set deleted") << "delete" << true << false;
    }

    // The flags follow the names as they are at each computation, however they changed since.
    void downloadedFlagsFollowTheCurrentNames()
    {
        QFETCH(QString, change);
        QFETCH(bool, localFlag);
        QFETCH(bool, serverFlag);
        AllUserSetsListModel model;
        UserSet *local = makeSet(3, fileOf(3, QStringLiteral("one")));
        UserSet *server = makeSet(5, fileOf(5, QStringLiteral("one")));
        UserSet *other = makeSet(3, fileOf(3, QStringLiteral("two")));
        for (UserSet *set : {local, server, other})
            model.addUserSet(set, 4);
        // Each computation flags both sets of a pair found by name and clears the flag of a set
        // that has no partner.
        model.updateDownloadedFlags({});
        QVERIFY(local->downloaded() && server->downloaded() && !other->downloaded());

        UserSet *shown = local;
        if (change == "rename local") {
            local->setFileName(fileOf(3, QStringLiteral("renamed")), false);
        } else if (change == "rename server") {
            server->setFileName(fileOf(5, QStringLiteral("renamed")), false);
        } else if (change == "replace") {
            // A new set with the same file name takes over the local row and pairs again with the
            // server set.
            shown = makeSet(3, fileOf(3, QStringLiteral("one")));
            model.addUserSet(shown, 4);
        } else if (change == "delete") {
            model.setMultipleSelectionActive(true);
            model.toggleMark(local->id());
            // The server set loses its partner; the deleted local set is no longer a row, so its
            // flag is left as it was.
            model.removeMarkedRows({});
            model.setMultipleSelectionActive(false);
        }
        model.updateDownloadedFlags({});
        QCOMPARE(shown->downloaded(), localFlag);
        QCOMPARE(server->downloaded(), serverFlag);
        QVERIFY(!other->downloaded());
        // The row's role must report the same flag as the set itself.
        const int row = rowOfSet(model, server);
        QCOMPARE(role(model, row, AllUserSetsListModel::userSetDownloadedRole).toBool(),
                 serverFlag);
    }

    void replacedRowLeavesTheList_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("own template") << 2;
        QTest::newRow("standard template") << 1;
        QTest::newRow("server download") << 5;
    }

    // Adding a second set with the same file name removes the first set's row with one removal
    // signal. That leaves 6 rows: five headers and the new set. The selection moves to the new set
    // in the view holding its section: 0 for types 4 and 5, 1 otherwise.
    void replacedRowLeavesTheList()
    {
        QFETCH(int, type);
        AllUserSetsListModel model;
        UserSet *first = makeSet(type, fileOf(type, QStringLiteral("same")));
        UserSet *second = makeSet(type, fileOf(type, QStringLiteral("same")));
        model.addUserSet(first, 4);
        model.selectUserSet(first);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        model.addUserSet(second, 4);
        QCOMPARE(removed.count(), 1);
        QCOMPARE(model.rowCount(), 6);
        QCOMPARE(rowOfSet(model, first), -1);
        QVERIFY(rowOfSet(model, second) >= 0);
        QCOMPARE(model.getSelectedUserSet(type >= 4 ? 0 : 1), second);
    }

    // Entering multiple selection takes a snapshot of the selected set, and leaving it restores
    // that snapshot, undoing the change from 1 to 2.
    void snapshotRestoresOnlyItsOwnSet()
    {
        AllUserSetsListModel model;
        UserSet *set = makeSet(2, fileOf(2, QStringLiteral("a")));
        set->setDocumentTypeVersion(QStringLiteral("1"));
        model.addUserSet(set, 4);
        model.selectUserSet(set);
        model.setMultipleSelectionActive(true);
        set->setDocumentTypeVersion(QStringLiteral("2"));
        model.setMultipleSelectionActive(false);
        QCOMPARE(set->documentTypeVersion(), QStringLiteral("1"));

        // The selection moves to a set that replaces the row: the snapshot is of another set.
        model.setMultipleSelectionActive(true);
        UserSet *replacement = makeSet(2, fileOf(2, QStringLiteral("a")));
        replacement->setDocumentTypeVersion(QStringLiteral("3"));
        model.addUserSet(replacement, 4);
        QCOMPARE(model.getSelectedUserSet(1), replacement);
        // Clearing the log first means the check below sees only the message from this restore.
        TestLog::clear();
        model.setMultipleSelectionActive(false);
        QCOMPARE(replacement->documentTypeVersion(), QStringLiteral("3"));
        QCOMPARE(replacement->id(), model.getSelectedUserSet(1)->id());
        QVERIFY(TestLog::contains(QStringLiteral(
            "AllUserSetsListModel::restoreFromSnapshot: Snapshot of another user set dropped")));
    }

    // Type 3 sets pair with type 5 sets, and type 1 with type 4, by name. unmatched's earlier flag
    // is cleared. serverOther, whose load state is ServerSetLocal, is handed to the callback and
    // stays unflagged.
    void downloadedFlagsFollowThePairedServerSection()
    {
        AllUserSetsListModel model;
        UserSet *matched = makeSet(3, fileOf(3, QStringLiteral("one")));
        UserSet *unmatched = makeSet(3, fileOf(3, QStringLiteral("two")));
        unmatched->setDownloaded(true);
        UserSet *serverMatched = makeSet(5, fileOf(5, QStringLiteral("one")));
        UserSet *serverOther = makeSet(5, fileOf(5, QStringLiteral("zzz")));
        serverOther->setLoadState(UserSetInfo::ServerSetLocal);
        UserSet *template1 = makeSet(1, fileOf(1, QStringLiteral("t")));
        UserSet *serverTemplate = makeSet(4, fileOf(4, QStringLiteral("t")));
        for (UserSet *set :
             {matched, unmatched, serverMatched, serverOther, template1, serverTemplate})
            model.addUserSet(set, 4);
        QVector<UserSet *> reloaded;
        model.updateDownloadedFlags([&reloaded](UserSet *set) { reloaded << set; });
        QCOMPARE(reloaded, QVector<UserSet *>({serverOther}));
        QVERIFY(matched->downloaded());
        QVERIFY(!unmatched->downloaded());
        QVERIFY(serverMatched->downloaded());
        QVERIFY(!serverOther->downloaded());
        QVERIFY(template1->downloaded());
        QVERIFY(serverTemplate->downloaded());
    }

    // Runs a mix of additions, a replacement, a collapse, a view switch, a filter pass, a removal
    // and two resets, while both models are checked by QAbstractItemModelTester. Any broken notice
    // fails the test. After reset only the five headers remain.
    void modelTesterOnBothModels()
    {
        AllUserSetsListModel model;
        AllUserSetsFilterModel proxy;
        proxy.setSourceModel(&model);
        QAbstractItemModelTester sourceTester(
            &model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester proxyTester(
            &proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
        HeldRunner held;
        model.setFilterRunner(held.runner());
        const QVector<UserSet *> sets = fillOnePerSection(model);
        model.addUserSet(makeSet(2, fileOf(2, QStringLiteral("alpha2"))), 4);
        model.selectById(QStringLiteral("#1"));
        model.setSelectedView(0);
        model.setFilter(QStringLiteral("alpha4"));
        held.release(0);
        QSignalSpy finished(&model, &AllUserSetsListModel::threadFinished);
        QTRY_COMPARE(finished.count(), 1);
        model.setMultipleSelectionActive(true);
        model.toggleMark(sets[4]->id());
        model.removeMarkedRows({});
        model.resetSections(1);
        model.reset();
        QCOMPARE(model.rowCount(), 5);
    }

    // The counts include headers: view 0 shows two headers and two sets (4 entries), view 1 three
    // headers and three sets (6). The edit view reports no headers and no entries, and a name
    // lookup there finds nothing.
    void countsAndNameLookupPerView_data()
    {
        QTest::addColumn<int>("view");
        QTest::addColumn<int>("headers");
        QTest::addColumn<int>("entries");
        QTest::addColumn<bool>("found");
        QTest::newRow("server") << 0 << 2 << 4 << true;
        QTest::newRow("local") << 1 << 3 << 6 << true;
        QTest::newRow("edit") << 2 << 0 << 0 << false;
    }

    void countsAndNameLookupPerView()
    {
        QFETCH(int, view);
        AllUserSetsListModel model;
        const QVector<UserSet *> sets = fillOnePerSection(model);
        model.setSelectedView(view, false);
        model.selectById(sets[view == 0 ? 4 : 0]->id());
        QTEST(model.getHeaderCount(), "headers");
        QTEST(model.getCurrentViewCount(), "entries");
        const QString name = sets[view == 0 ? 3 : 1]->displayName();
        QTEST(model.selectByName(name, 4), "found");
        QFETCH(bool, found);
        QCOMPARE(model.getSelectedUserSet(4), found ? sets[view == 0 ? 3 : 1] : nullptr);
    }

    // On the real pool, with the rows and the text changing while passes run: the rows end
    // filtered by the latest text, whatever the passes' timing.
    void poolPassesEndWithTheLatestText()
    {
        AllUserSetsListModel model;
        QVector<UserSet *> sets;
        for (int i = 0; i < 300; ++i) {
            sets << makeSet(2, fileOf(2, QStringLiteral("s%1").arg(i)));
            model.addUserSet(sets.last(), 4);
        }
        QSignalSpy finished(&model, &AllUserSetsListModel::threadFinished);
        model.setFilter(QStringLiteral("s1"));
        for (int i = 300; i < 320; ++i) {
            sets << makeSet(2, fileOf(2, QStringLiteral("s%1").arg(i)));
            model.addUserSet(sets.last(), 4);
        }
        model.setFilter(QStringLiteral("s2"));
        // Waits until no pass is running and at least one has finished; the visibility of every
        // set must then match the final text s2 alone.
        QTRY_VERIFY(!model.isFilterRunning() && finished.count() > 0);
        for (const UserSet *set : qAsConst(sets))
            QCOMPARE(
                role(model, rowOfSet(model, set), AllUserSetsListModel::isVisibleRole).toBool(),
                set->displayName().contains(QLatin1String("s2")));
    }

    // Setting the same text again does not start a second pass.
    void sameFilterTwiceStartsOnePass()
    {
        AllUserSetsListModel model;
        HeldRunner held;
        model.setFilterRunner(held.runner());
        QSignalSpy started(&model, &AllUserSetsListModel::threadStarted);
        model.setFilter(QStringLiteral("a"));
        model.setFilter(QStringLiteral("a"));
        QCOMPARE(started.count(), 1);
        QCOMPARE(held.count(), 1);
    }

    // Each row changes something while the first pass is held: the text, the rows, the view, or a
    // reset by reset().
    void onlyTheLatestPassApplies_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("text") << "text";
        QTest::newRow("rows") << "rows";
        QTest::newRow("view") << "view";
        QTest::newRow("logout") << "logout";
    }

    void onlyTheLatestPassApplies()
    {
        QFETCH(QString, change);
        AllUserSetsListModel model;
        HeldRunner held;
        model.setFilterRunner(held.runner());
        UserSet *apple = makeSet(2, fileOf(2, QStringLiteral("apple")));
        UserSet *berry = makeSet(2, fileOf(2, QStringLiteral("berry")));
        model.addUserSet(apple, 4);
        model.addUserSet(berry, 4);
        QSignalSpy finished(&model, &AllUserSetsListModel::threadFinished);
        QSignalSpy dataChanged(&model, &QAbstractItemModel::dataChanged);
        model.setFilter(QStringLiteral("apple"));
        QCOMPARE(held.count(), 1);

        UserSet *added = makeSet(2, fileOf(2, QStringLiteral("cherry")));
        if (change == "text")
            model.setFilter(QStringLiteral("berry"));
        else if (change == "rows")
            model.addUserSet(added, 4);
        else if (change == "view")
            model.setSelectedView(0, false);
        else
            model.reset();
        // Drops the notices caused by the change itself, so that only the effect of the outdated
        // pass would be counted.
        dataChanged.clear();

        held.release(0);
        // Once the outdated pass ends, a new pass is started and the old verdicts are neither
        // announced nor applied.
        QTRY_COMPARE(held.count(), 2);
        QCOMPARE(finished.count(), 0);
        QCOMPARE(dataChanged.count(), 0);
        held.release(1);
        // Only the second pass finishes, and running the pending events adds no further finish or
        // pass.
        QTRY_COMPARE(finished.count(), 1);
        QCoreApplication::processEvents();
        QCOMPARE(finished.count(), 1);
        QCOMPARE(held.count(), 2);

        const auto visible = [&model, this](const UserSet *set) {
            const int row = rowOfSet(model, set);
            return row >= 0 && role(model, row, AllUserSetsListModel::isVisibleRole).toBool();
        };
        // Switching back to the local view so that its rows' visibility can be read.
        model.setSelectedView(1, false);
        if (change == "text") {
            QVERIFY(!visible(apple));
            QVERIFY(visible(berry));
        } else if (change == "rows") {
            // The second pass still filters by apple, so the added cherry row is hidden along with
            // berry.
            QVERIFY(visible(apple));
            QVERIFY(!visible(berry));
            QVERIFY(!visible(added));
        } else if (change == "view") {
            // The server view has its own, empty text: the local rows keep theirs unapplied.
            QVERIFY(visible(apple));
            QVERIFY(visible(berry));
        } else {
            // reset() leaves only the five headers and clears the filter text.
            QCOMPARE(model.rowCount(), 5);
            QCOMPARE(model.getFilter(), QString());
        }
    }
};

OSTREL_TEST_MAIN(TestAllUserSetsListModel)
#include "tst_allusersetslistmodel.moc"
