#pragma once

#include "userset/ListModelData.h"

#include <QAbstractListModel>
#include <QFuture>
#include <QSet>
#include <QString>
#include <QVector>

#include <deque>
#include <functional>
#include <map>
#include <memory>

template<typename T> class QFutureWatcher;
class UserSet;

// Every user set of the user, local and on the server, in five sections with a header row
// each, seen through three views (server, local, edit). The rows do not own their sets.
class AllUserSetsListModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(bool isMultipleSelectionActive READ isMultipleSelectionActive WRITE
                   setMultipleSelectionActive NOTIFY multipleSelectionChanged)
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY selectedIndexChanged)
    Q_PROPERTY(QString filter READ getFilter WRITE setFilter NOTIFY filterChanged)
    Q_PROPERTY(int headerCount READ getHeaderCount NOTIFY selectedViewChanged)
    Q_PROPERTY(int visibleCount READ getVisibleCount NOTIFY rowCountChanged)
    Q_PROPERTY(int currentViewCount READ getCurrentViewCount NOTIFY rowCountChanged)

public:
    enum Roles {
        userSetIdRole = Qt::UserRole + 1,
        userSetNameRole,
        userSetVersionRole,
        quiloSoftwareVersionRole,
        quiloSerialNumberRole,
        userSetDownloadedRole,
        userSetSynchronizedRole,
        userSetMarkedRole,
        userSetBaseNameRole,
        isMarkedForDeleteRole,
        isVisibleRole,
        iconSourceRole,
        isHeaderRole,
        textColorIndexRole,
        isSelectedRole,
    };

    // What a filter pass decides, computed off the GUI thread from a copy of the names.
    struct FilterVerdicts
    {
        quint64 generation = 0;
        QVector<int> rows;
        QVector<bool> passed;
    };
    using FilterJob = std::function<FilterVerdicts()>;
    // Starts a filter job; the default runs it on the global thread pool. Tests hold it.
    using FilterRunner = std::function<QFuture<FilterVerdicts>(FilterJob)>;

    explicit AllUserSetsListModel(QObject *parent = nullptr);
    ~AllUserSetsListModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    QHash<int, QByteArray> roleNames() const override;

    bool isMultipleSelectionActive() const { return s_multipleSelection; }
    void setMultipleSelectionActive(bool active);
    int selectedIndex() const;

    Q_INVOKABLE int getVisibleCount() const;
    Q_INVOKABLE int getHeaderCount() const;
    Q_INVOKABLE int getCurrentViewCount() const;
    Q_INVOKABLE void setFilter(const QString &filter);
    Q_INVOKABLE QString getFilter() const { return m_filters[m_view]; }
    Q_INVOKABLE void resetFilter();

    // Runs the operation now, or, while a list loop lets the event loop run, right after
    // that loop ends, in arrival order; so no operation sees a loop half done.
    void runWhenIdle(std::function<void()> operation);
    bool isInLoop() const { return m_loopDepth > 0; }

    // The view argument of addUserSet by which each row takes the filter text of the view it
    // belongs to (0 and 1 filter their own rows only; any other value filters nothing).
    static constexpr int OwnViewFilter = 3;

    // Null when the set gets no row, or when the call waits for a running loop.
    ListModelData *addUserSet(UserSet *set, int view);
    // Adds rows for all sets, unannounced, then rebuilds the flat list in one reset.
    void addUserSetsAndRebuild(const QList<UserSet *> &sets, int view);
    int rebuild();
    void resetSections(int view);
    void reset();
    void setSelectedView(int view, bool withBusyState = true);
    bool selectById(const QString &id);
    bool selectByName(const QString &name, int view);
    bool selectUserSet(UserSet *set);
    void clearSelection(int view);
    UserSet *getSelectedUserSet(int view) const;
    bool hasSelection() const { return m_selected[m_view] != nullptr; }
    int currentView() const { return m_view; }
    void createSnapshot();
    void restoreFromSnapshot();
    void dropSnapshot();
    void toggleMark(const QString &id);
    // Marks the rows of the sets of these ids in one pass, while a multiple selection is active.
    void markRows(const QSet<QString> &ids);
    // Takes the marked rows out, then hands their sets to deleteSets (the storage's delete).
    using DeleteSets = std::function<void(const QVector<UserSet *> &)>;
    void removeMarkedRows(DeleteSets deleteSets);
    // reloadServerSet reads a server set whose file is in the local folder (the storage's).
    using ReloadSet = std::function<void(UserSet *)>;
    void updateDownloadedFlags(ReloadSet reloadServerSet);
    void refreshUserSet(UserSet *set);
    void retranslateHeaders();

    void setFilterRunner(FilterRunner runner) { m_runner = std::move(runner); }
    bool isFilterRunning() const { return m_watcher != nullptr; }

signals:
    void multipleSelectionChanged();
    void selectedViewChanged();
    void selectedIndexChanged(int index);
    void rowCountChanged(int count);
    void filterChanged();
    void threadStarted();
    void threadFinished();

public slots:
    void onStart();
    bool onStop();

private:
    using Section = std::map<QString, std::unique_ptr<ListModelData>>;

    static int flagIndex(int view) { return view == 2 ? 1 : 0; }
    static bool belongsToView(const ListModelData &row, int view);
    static bool isMarkedRow(const ListModelData &row);
    static QString keyOf(const ListModelData &row);
    bool isVisible(const ListModelData &row, int view) const;
    void createHeaders();
    void applyViewBits(ListModelData &row, int view) const;
    static void applyFilterRule(ListModelData &row, bool passed);
    static bool passes(const QString &name, const QString &filter);
    int rowOf(const ListModelData *row) const
    {
        return m_rows.indexOf(const_cast<ListModelData *>(row));
    }
    int positionInSections(const ListModelData *row) const;
    ListModelData *findRowById(const QString &id) const;
    void takeOutRow(ListModelData *row);
    void forgetRow(ListModelData *row, ListModelData *replacement);
    void toggleCollapse(ListModelData &header);
    void viewLoop(int view, bool clearFilter);
    void refill();
    quint16 tickInterval() const;
    void tick(bool finished);
    void endLoop();
    void changed() { ++m_generation; }
    void onFilterFinished();
    void applyVerdicts(const FilterVerdicts &verdicts);
    void announceAll();

    static bool s_multipleSelection;

    int m_view = 1;
    std::map<int, Section> m_sections;
    ListModelData *m_headers[6] = {};
    ListModelData *m_selected[3] = {};
    std::unique_ptr<ListModelData> m_snapshot;
    std::unique_ptr<UserSet> m_snapshotSet;
    QVector<ListModelData *> m_rows;
    QString m_filters[3];

    FilterRunner m_runner;
    std::unique_ptr<QFutureWatcher<FilterVerdicts>> m_watcher;
    bool m_restart = false;
    // Counts changes of rows, view and filter text; a pass applies only if it is unchanged.
    quint64 m_generation = 0;
    int m_loopDepth = 0;
    // While rows are added for a rebuild that follows: no row is announced on its own.
    bool m_batch = false;
    std::deque<std::function<void()>> m_waiting;
};
