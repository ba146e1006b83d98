/*
 * Holds user sets in sections keyed by set type, each section opened by a header row, and shows
 * them as one flat list. Sections map keys to owned rows; m_rows is the flat order of raw pointers
 * that the views see, rebuilt from section order by refill or kept in step by single inserts and
 * removes. Per-row flag bytes carry hidden, collapsed, filtered-out and marked state, which
 * isVisible combines. Text filtering runs on a copy through m_runner, and its verdicts are applied
 * back on the model's thread. Calls that arrive while a row loop counted by m_loopDepth is running
 * are queued and run afterwards. The selection of each view is a row pointer in m_selected, and
 * forgetRow must clear it before that row is destroyed.
 */
#include "userset/AllUserSetsListModel.h"

#include "core/Logger.h"
#include "core/Processing.h"
#include "core/UserSetTypeEnum.h"
#include "userset/UserSet.h"

#include <QCoreApplication>
#include <QFutureWatcher>
#include <QMultiHash>
#include <QThreadPool>
#include <QtConcurrent>

namespace {

// Indexed by set type; index 0 is unused. The entries are only marked for translation, and the
// stored header text is the untranslated Latin-1 text until retranslateHeaders runs.
const char *const headerTexts[6] = {
    "",
    QT_TRANSLATE_NOOP("AllUserSetsListModel", "STANDARD VORLAGEN"),
    QT_TRANSLATE_NOOP("AllUserSetsListModel", "EIGENE VORLAGEN"),
    QT_TRANSLATE_NOOP("AllUserSetsListModel", "QUILO 3 DOWNLOADS"),
    QT_TRANSLATE_NOOP("AllUserSetsListModel", "STANDARD VORLAGEN"),
    QT_TRANSLATE_NOOP("AllUserSetsListModel", "QUILO 3 DOWNLOADS"),
};

const QString imageFolder = QStringLiteral("qrc:/Resources/Images/128x128_content-elemente/");

// A header row has no set, so it carries its section type itself.
int typeOf(const ListModelData &row)
{
    return row.isHeader() ? row.type : row.userSet->type();
}

// View 0 shows server sections 4 and 5, view 1 shows local sections 1 to 3, and any other view has
// no sections.
QVector<int> sectionsOfView(int view)
{
    if (view == 0)
        return {4, 5};
    if (view == 1)
        return {1, 2, 3};
    return {};
}

} // namespace

// Static, so every instance of the model shares this one mode.
bool AllUserSetsListModel::s_multipleSelection = false;

// By default a filter job runs on the global thread pool; m_runner is the only place the job is
// started.
AllUserSetsListModel::AllUserSetsListModel(QObject *parent)
    : QAbstractListModel(parent)
    , m_runner([](FilterJob job) { return QtConcurrent::run(QThreadPool::globalInstance(), job); })
{
    // The headers come first so that m_rows starts out holding just the five header rows.
    createHeaders();
    for (const auto &[type, section] : m_sections)
        for (const auto &[key, row] : section)
            m_rows.append(row.get());
}

AllUserSetsListModel::~AllUserSetsListModel() = default;

void AllUserSetsListModel::createHeaders()
{
    for (int type = 1; type <= 5; ++type) {
        auto header = std::make_unique<ListModelData>();
        header->type = type;
        header->headerText = QString::fromLatin1(headerTexts[type]);
        // Each header gets its hidden bit for the current list view (view 1 when view 2 is shown)
        // and for view 2.
        applyViewBits(*header, m_view == 2 ? 1 : m_view);
        applyViewBits(*header, 2);
        m_headers[type] = header.get();
        m_sections[type][keyOf(*header)] = std::move(header);
    }
}

// View 0 takes server types; every other view, 2 included, takes local types.
bool AllUserSetsListModel::belongsToView(const ListModelData &row, int view)
{
    return view == 0 ? UserSetTypeEnum::isServer(typeOf(row))
                     : UserSetTypeEnum::isLocal(typeOf(row));
}

// Headers get "#" plus their type, for example "#3", and sets get their id; sections are keyed
// differently, by display name.
QString AllUserSetsListModel::keyOf(const ListModelData &row)
{
    return row.isHeader() ? QStringLiteral("#") + QString::number(row.type) : row.userSet->id();
}

// A header hides only through Hidden, so a collapsed header stays on screen while its rows
// disappear.
bool AllUserSetsListModel::isVisible(const ListModelData &row, int view) const
{
    const quint8 flags = row.flags[flagIndex(view)];
    if (row.isHeader())
        return !(flags & ListModelData::Hidden);
    return !(flags
             & (ListModelData::Hidden | ListModelData::Collapsed | ListModelData::FilteredOut));
}

void AllUserSetsListModel::applyViewBits(ListModelData &row, int view) const
{
    quint8 &flags = row.flags[flagIndex(view)];
    if (belongsToView(row, view))
        flags &= quint8(~ListModelData::Hidden);
    else
        flags |= ListModelData::Hidden;
}

// A case-sensitive substring test: "Abc" fails the filter "abc", and an empty filter passes every
// name.
bool AllUserSetsListModel::passes(const QString &name, const QString &filter)
{
    return filter.isEmpty() || name.contains(filter, Qt::CaseSensitive);
}

// The filtered-out bit is always kept in flags[0], whatever the view; changed is set only when the
// bit actually flips, so applyVerdicts reports only the rows that changed.
void AllUserSetsListModel::applyFilterRule(ListModelData &row, bool passed)
{
    if (row.isHeader())
        return;
    const quint8 before = row.flags[0];
    if (passed)
        row.flags[0] &= quint8(~ListModelData::FilteredOut);
    else
        row.flags[0] |= ListModelData::FilteredOut;
    if (row.flags[0] != before)
        row.changed = true;
}

int AllUserSetsListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows.size();
}

QVariant AllUserSetsListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_rows.size())
        return {};
    const ListModelData &row = *m_rows.at(index.row());
    const UserSet *set = row.userSet;
    // The flag slot of the current view; the marked bit is always read from flags[0].
    const quint8 flags = row.flags[flagIndex(m_view)];
    switch (role) {
    case userSetIdRole:
        return keyOf(row);
    case userSetNameRole:
        return set ? set->displayName() : row.headerText;
    case userSetVersionRole:
        return set ? set->documentTypeVersion() : QString();
    case quiloSoftwareVersionRole:
        return set ? set->softwareVersion() : QString();
    case quiloSerialNumberRole:
        return set ? set->serialNumber() : QString();
    case userSetDownloadedRole:
        return set ? set->downloaded() : false;
    case userSetSynchronizedRole:
        return set ? set->userSetInfo().synchronized() : false;
    case userSetMarkedRole:
        return set ? bool(row.flags[0] & ListModelData::Marked) : false;
    case userSetBaseNameRole:
        return set ? set->baseName() : QString();
    case isVisibleRole:
        return isVisible(row, m_view);
    // View 2 shows the fold icon on headers only. Other views show nothing on hidden rows, the
    // fold icon on headers, checkboxes while multiple selection is on, and otherwise a download or
    // database icon by the set's state.
    case iconSourceRole: {
        const bool collapsed = flags & ListModelData::Collapsed;
        const QString headerIcon = imageFolder
            + (collapsed ? QStringLiteral("akkordeon_close.png")
                         : QStringLiteral("akkordeon_open.png"));
        if (m_view == 2)
            return set ? QString() : headerIcon;
        if (flags & ListModelData::Hidden)
            return QString();
        if (!set)
            return headerIcon;
        if (s_multipleSelection)
            return imageFolder
                + ((row.flags[0] & ListModelData::Marked) ? QStringLiteral("checkbox_complete.png")
                                                          : QStringLiteral("checkbox_empty.png"));
        if (UserSetTypeEnum::isServer(set->type()) && set->downloaded())
            return imageFolder + QStringLiteral("herunterladen.png");
        if (set->type() == UserSetTypeEnum::QUILO3_DOWNLOAD && set->userSetInfo().synchronized())
            return imageFolder + QStringLiteral("database.png");
        return QString();
    }
    case isHeaderRole:
        return row.isHeader();
    case textColorIndexRole:
        return row.isHeader() ? 1 : 2;
    case isSelectedRole:
        // While multiple selection is on, no row reports itself as selected.
        return !s_multipleSelection && m_selected[m_view] == &row;
    default:
        return {};
    }
}

// Reports success for any row in range; no role is stored.
bool AllUserSetsListModel::setData(const QModelIndex &index, const QVariant &, int)
{
    return index.isValid() && index.row() >= 0 && index.row() < m_rows.size();
}

QHash<int, QByteArray> AllUserSetsListModel::roleNames() const
{
    return {
        {userSetIdRole, "userSetIdRole"},
        {userSetNameRole, "userSetNameRole"},
        {userSetVersionRole, "userSetVersionRole"},
        {quiloSoftwareVersionRole, "quiloSoftwareVersionRole"},
        {quiloSerialNumberRole, "quiloSerialNumberRole"},
        {userSetDownloadedRole, "userSetDownloadedRole"},
        {userSetSynchronizedRole, "userSetSynchronizedRole"},
        {userSetMarkedRole, "userSetMarkedRole"},
        {userSetBaseNameRole, "userSetBaseNameRole"},
        {isMarkedForDeleteRole, "isMarkedForDeleteRole"},
        {isVisibleRole, "isVisibleRole"},
        {iconSourceRole, "iconSourceRole"},
        {isHeaderRole, "isHeaderRole"},
        {textColorIndexRole, "textColorIndexRole"},
        {isSelectedRole, "isSelectedRole"},
    };
}

// The position counts only visible rows, headers included: header, hidden A, selected B gives 1.
// The match is by set id, not by pointer.
int AllUserSetsListModel::selectedIndex() const
{
    const ListModelData *selected = m_selected[m_view];
    if (!selected)
        return -1;
    int position = 0;
    for (const ListModelData *row : m_rows) {
        if (!isVisible(*row, m_view))
            continue;
        if (!row->isHeader() && row->userSet->id() == selected->userSet->id())
            return position;
        ++position;
    }
    return -1;
}

int AllUserSetsListModel::getVisibleCount() const
{
    return int(std::count_if(m_rows.cbegin(), m_rows.cend(),
                             [this](const ListModelData *row) { return isVisible(*row, m_view); }));
}

int AllUserSetsListModel::getHeaderCount() const
{
    // Section headers of the current view: 2 in view 0, 3 in view 1, 0 in view 2.
    return sectionsOfView(m_view).size();
}

// Counts header rows as well as set rows; at() relies on createHeaders having made sections 1 to
// 5.
int AllUserSetsListModel::getCurrentViewCount() const
{
    int count = 0;
    for (int type : sectionsOfView(m_view))
        count += int(m_sections.at(type).size());
    return count;
}

// While a row loop runs, the operation is queued. Otherwise it runs now, and then the queue is
// drained in order for as long as no new loop has started.
void AllUserSetsListModel::runWhenIdle(std::function<void()> operation)
{
    if (m_loopDepth > 0) {
        m_waiting.push_back(std::move(operation));
        return;
    }
    operation();
    while (m_loopDepth == 0 && !m_waiting.empty()) {
        const std::function<void()> next = std::move(m_waiting.front());
        m_waiting.pop_front();
        next();
    }
}

quint16 AllUserSetsListModel::tickInterval() const
{
    // Up to 1000 rows gives 100; beyond that one hundredth of the row count, for example 5000 rows
    // gives 50.
    return m_rows.size() <= 1000 ? quint16(100) : quint16(m_rows.size() / 100);
}

void AllUserSetsListModel::tick(bool finished)
{
    Processing::instance().tick(finished, finished ? quint16(25) : tickInterval());
}

// Sends the final tick and releases the loop count, which lets runWhenIdle run queued calls again.
void AllUserSetsListModel::endLoop()
{
    tick(true);
    Processing::instance().end();
    --m_loopDepth;
}

void AllUserSetsListModel::announceAll()
{
    if (!m_rows.isEmpty())
        emit dataChanged(index(0), index(m_rows.size() - 1));
}

// The index the row would have in m_rows after refill, which is where a single insert must go to
// keep m_rows in section order.
int AllUserSetsListModel::positionInSections(const ListModelData *target) const
{
    int position = 0;
    for (const auto &[type, section] : m_sections)
        for (const auto &[key, row] : section) {
            if (row.get() == target)
                return position;
            ++position;
        }
    return -1;
}

ListModelData *AllUserSetsListModel::findRowById(const QString &id) const
{
    for (ListModelData *row : m_rows)
        if (keyOf(*row) == id)
            return row;
    return nullptr;
}

// Only removes the pointer from m_rows with notice; the row object still belongs to its section.
void AllUserSetsListModel::takeOutRow(ListModelData *row)
{
    const int position = rowOf(row);
    if (position < 0)
        return;
    beginRemoveRows({}, position, position);
    m_rows.remove(position);
    endRemoveRows();
    changed();
}

void AllUserSetsListModel::forgetRow(ListModelData *row, ListModelData *replacement)
{
    // The snapshot belongs to the local selection, so it goes when that row goes without a
    // successor.
    if (m_selected[1] == row && !replacement)
        dropSnapshot();
    for (ListModelData *&selected : m_selected)
        if (selected == row)
            selected = replacement;
}

ListModelData *AllUserSetsListModel::addUserSet(UserSet *set, int view)
{
    // Returns nullptr when the call is only queued until the running loop ends.
    if (m_loopDepth > 0) {
        m_waiting.push_back([this, set, view] { addUserSet(set, view); });
        return nullptr;
    }
    const int type = set ? set->type() : 0;
    if (type < UserSetTypeEnum::GENERAL_TEMPLATE
        || type > UserSetTypeEnum::KELVRO_SERVER_QUILO3_DOWNLOAD)
        return nullptr;
    Section &section = m_sections[type];
    // Sets are keyed in their section by display name, so two sets with the same name cannot both
    // be listed.
    const QString key = set->displayName();

    auto row = std::make_unique<ListModelData>();
    ListModelData *added = row.get();
    added->userSet = set;
    added->header = m_headers[type];
    // A new row takes its header's hidden and collapsed bits in both slots, so a set added to a
    // collapsed section starts out collapsed.
    const quint8 inherited = ListModelData::Hidden | ListModelData::Collapsed;
    for (int i = 0; i < 2; ++i)
        added->flags[i] = added->header->flags[i] & inherited;
    // OwnViewFilter picks the view from the type: a server type checks against m_filters[0], a
    // local type against m_filters[1]; the rule applies only when the row belongs to that view.
    const int filterView = view == OwnViewFilter ? (UserSetTypeEnum::isServer(type) ? 0 : 1) : view;
    if ((filterView == 0 || filterView == 1) && belongsToView(*added, filterView))
        applyFilterRule(*added, passes(key, m_filters[filterView]));
    // The insert below announces the new row, so it must not also count as changed in
    // applyVerdicts.
    added->changed = false;

    // A set of the same display name replaces the old row, which leaves the list; whoever
    // pointed at the old row now points at the new one.
    bool selectionMoved = false;
    const auto existing = section.find(key);
    if (existing != section.end() && !existing->second->isHeader()) {
        ListModelData *old = existing->second.get();
        // In a batch the old row leaves silently, since the batch ends in a full reset.
        if (m_batch)
            m_rows.removeOne(old);
        else
            takeOutRow(old);
        selectionMoved
            = std::find(std::begin(m_selected), std::end(m_selected), old) != std::end(m_selected);
        // Selections are moved before the assignment below destroys the old row, so none is left
        // pointing at it.
        forgetRow(old, added);
        existing->second = std::move(row);
    } else {
        section[key] = std::move(row);
    }

    // Batch rows stay out of m_rows; rebuild picks them up from the sections.
    if (m_batch)
        return added;
    const int position = positionInSections(added);
    beginInsertRows({}, position, position);
    m_rows.insert(position, added);
    endInsertRows();
    changed();
    if (selectionMoved)
        emit selectedIndexChanged(selectedIndex());
    return added;
}

void AllUserSetsListModel::addUserSetsAndRebuild(const QList<UserSet *> &sets, int view)
{
    // Batch mode fills only the sections and ends in one model reset rather than one insert notice
    // per set.
    runWhenIdle([this, sets, view] {
        m_batch = true;
        for (UserSet *set : sets)
            addUserSet(set, view);
        m_batch = false;
        rebuild();
        emit selectedIndexChanged(selectedIndex());
    });
}

void AllUserSetsListModel::refill()
{
    m_rows.clear();
    for (const auto &[type, section] : m_sections)
        for (const auto &[key, row] : section)
            m_rows.append(row.get());
}

int AllUserSetsListModel::rebuild()
{
    beginResetModel();
    // m_rows follows section order: type ascending, then key order within a type.
    refill();
    endResetModel();
    changed();
    return getVisibleCount();
}

void AllUserSetsListModel::resetSections(int view)
{
    // Only set rows go, headers stay. The model reset starts before any row is destroyed, so views
    // never hold pointers to freed rows; view 2 has no sections, so there only its selection is
    // cleared.
    runWhenIdle([this, view] {
        beginResetModel();
        m_rows.clear();
        for (int type : sectionsOfView(view)) {
            Section &section = m_sections[type];
            for (auto it = section.begin(); it != section.end();) {
                if (it->second->isHeader()) {
                    ++it;
                    continue;
                }
                forgetRow(it->second.get(), nullptr);
                it = section.erase(it);
            }
        }
        if (view >= 0 && view <= 2)
            m_selected[view] = nullptr;
        refill();
        endResetModel();
        changed();
    });
}

void AllUserSetsListModel::reset()
{
    // Everything, the filter texts included, returns to the constructed state; the headers are
    // rebuilt with the current view's bits.
    runWhenIdle([this] {
        beginResetModel();
        m_rows.clear();
        std::fill(std::begin(m_selected), std::end(m_selected), nullptr);
        // The snapshot is dropped before the sections destroy the row it was taken from.
        dropSnapshot();
        m_sections.clear();
        m_filters[0].clear();
        m_filters[1].clear();
        createHeaders();
        refill();
        endResetModel();
        changed();
        emit rowCountChanged(getVisibleCount());
        emit selectedIndexChanged(-1);
    });
}

// Recomputes the hidden bit of every row for the given view, optionally clears filtered-out as
// well, and holds other calls off while it runs.
void AllUserSetsListModel::viewLoop(int view, bool clearFilter)
{
    ++m_loopDepth;
    for (int i = 0; i < m_rows.size(); ++i) {
        ListModelData &row = *m_rows[i];
        applyViewBits(row, view);
        if (clearFilter)
            row.flags[0] &= quint8(~ListModelData::FilteredOut);
        tick(false);
    }
    endLoop();
}

void AllUserSetsListModel::setSelectedView(int view, bool withBusyState)
{
    // Views outside 0 to 2 are ignored.
    if (view < 0 || view > 2)
        return;
    runWhenIdle([this, view, withBusyState] {
        // Leaving view 2 clears its selection.
        if (m_view == 2 && view != 2)
            m_selected[2] = nullptr;
        m_view = view;
        changed();
        emit selectedViewChanged();
        // The busy state starts only when asked for and only for lists of more than 1000 rows.
        if (withBusyState && m_rows.size() > 1000)
            Processing::instance().start(0, Processing::RefilterLongUserSetList);
        viewLoop(view, false);
        announceAll();
        emit rowCountChanged(getVisibleCount());
        emit selectedIndexChanged(selectedIndex());
    });
}

void AllUserSetsListModel::resetFilter()
{
    runWhenIdle([this] {
        // A restart that a running filter pass had asked for is dropped.
        m_restart = false;
        for (QString &filter : m_filters)
            filter.clear();
        if (m_view == 2)
            m_selected[2] = nullptr;
        // A filter reset always returns to view 1.
        m_view = 1;
        changed();
        emit selectedViewChanged();
        // With every text empty no row stays filtered out.
        viewLoop(1, true);
        announceAll();
        emit rowCountChanged(getVisibleCount());
        emit selectedIndexChanged(selectedIndex());
    });
}

// Flips the collapsed bit in the current view's slot and copies it to every row of the section,
// header included; a set hides while its header stays visible.
void AllUserSetsListModel::toggleCollapse(ListModelData &header)
{
    const int i = flagIndex(m_view);
    header.flags[i] ^= ListModelData::Collapsed;
    const quint8 collapsed = header.flags[i] & ListModelData::Collapsed;
    for (auto &[key, row] : m_sections[header.type])
        row->flags[i] = quint8((row->flags[i] & ~ListModelData::Collapsed) | collapsed);
}

bool AllUserSetsListModel::selectById(const QString &id)
{
    if (m_loopDepth > 0) {
        m_waiting.push_back([this, id] { selectById(id); });
        return false;
    }
    ListModelData *row = findRowById(id);
    if (!row)
        return false;
    // Selecting a header folds or unfolds its section. The range assumes the section's rows follow
    // the header in m_rows: a header at 10 in a section of size 5 gives rows 10 to 14.
    if (row->isHeader()) {
        toggleCollapse(*row);
        const int first = rowOf(row);
        const int last = first + int(m_sections[row->type].size()) - 1;
        emit dataChanged(index(first), index(last));
        emit rowCountChanged(getVisibleCount());
        return true;
    }
    // A set outside the current view cannot be selected there.
    if (!belongsToView(*row, m_view))
        return false;
    ListModelData *old = m_selected[m_view];
    m_selected[m_view] = row;
    if (old && rowOf(old) >= 0)
        emit dataChanged(index(rowOf(old)), index(rowOf(old)));
    emit dataChanged(index(rowOf(row)), index(rowOf(row)));
    emit selectedIndexChanged(selectedIndex());
    return true;
}

bool AllUserSetsListModel::selectByName(const QString &name, int view)
{
    if (m_loopDepth > 0) {
        m_waiting.push_back([this, name, view] { selectByName(name, view); });
        return false;
    }
    // 4 stands for the current view, here and in getSelectedUserSet.
    if (view == 4)
        view = m_view;
    if (view < 0 || view > 2)
        return false;
    ListModelData *found = nullptr;
    for (int type : sectionsOfView(view)) {
        const auto it = m_sections[type].find(name);
        if (it != m_sections[type].end() && !it->second->isHeader()) {
            found = it->second.get();
            break;
        }
    }
    ListModelData *old = m_selected[view];
    // A name that is not found clears the view's selection; the return value tells which happened.
    m_selected[view] = found;
    if (old && rowOf(old) >= 0)
        emit dataChanged(index(rowOf(old)), index(rowOf(old)));
    if (found)
        emit dataChanged(index(rowOf(found)), index(rowOf(found)));
    emit selectedIndexChanged(selectedIndex());
    return found != nullptr;
}

bool AllUserSetsListModel::selectUserSet(UserSet *set)
{
    if (m_loopDepth > 0) {
        m_waiting.push_back([this, set] { selectUserSet(set); });
        return false;
    }
    if (!set || !m_sections.count(set->type()))
        return false;
    Section &section = m_sections[set->type()];
    const auto it = section.find(set->displayName());
    // The set must be the one listed under its display name, compared by pointer, not merely a set
    // with the same name.
    if (it == section.end() || it->second->userSet != set)
        return false;
    // The slot is chosen by set type, not by the current view, and no row change is announced.
    m_selected[UserSetTypeEnum::isServer(set->type()) ? 0 : 1] = it->second.get();
    emit selectedIndexChanged(selectedIndex());
    return true;
}

void AllUserSetsListModel::clearSelection(int view)
{
    if (view < 0 || view > 2)
        return;
    runWhenIdle([this, view] {
        m_selected[view] = nullptr;
        emit selectedIndexChanged(selectedIndex());
    });
}

UserSet *AllUserSetsListModel::getSelectedUserSet(int view) const
{
    if (view == 4)
        view = m_view;
    if (view < 0 || view > 2 || !m_selected[view])
        return nullptr;
    return m_selected[view]->userSet;
}

void AllUserSetsListModel::createSnapshot()
{
    // Only one snapshot exists at a time, taken from the local selection.
    if (m_snapshot || !m_selected[1])
        return;
    // The copied row is pointed at a clone that m_snapshotSet owns, so changes to the selected set
    // leave the snapshot untouched.
    m_snapshot = std::make_unique<ListModelData>(*m_selected[1]);
    m_snapshot->isSnapshot = true;
    m_snapshotSet = m_selected[1]->userSet->clone();
    m_snapshot->userSet = m_snapshotSet.get();
}

void AllUserSetsListModel::restoreFromSnapshot()
{
    if (!m_snapshot || !m_selected[1])
        return;
    ListModelData *selected = m_selected[1];
    // Contents of one set must never be written into another.
    if (selected->userSet->id() == m_snapshotSet->id()) {
        // Both flag slots come back, marked and filtered-out bits included, along with the set's
        // contents.
        std::copy(std::begin(m_snapshot->flags), std::end(m_snapshot->flags), selected->flags);
        selected->userSet->copyFromClone(*m_snapshotSet);
        const int position = rowOf(selected);
        if (position >= 0)
            emit dataChanged(index(position), index(position));
    } else {
        Logger::warn(QStringLiteral(
            "AllUserSetsListModel::restoreFromSnapshot: Snapshot of another user set dropped"));
    }
    dropSnapshot();
    emit selectedIndexChanged(selectedIndex());
}

void AllUserSetsListModel::dropSnapshot()
{
    m_snapshot.reset();
    m_snapshotSet.reset();
}

void AllUserSetsListModel::setMultipleSelectionActive(bool active)
{
    runWhenIdle([this, active] {
        s_multipleSelection = active;
        // Marks are cleared both when the mode is turned on and when it is turned off, on the rows
        // and on their sets alike.
        for (ListModelData *row : qAsConst(m_rows)) {
            row->flags[0] &= quint8(~ListModelData::Marked);
            if (row->userSet)
                row->userSet->setSelected(false);
        }
        announceAll();
        if (active)
            createSnapshot();
        else
            restoreFromSnapshot();
        emit multipleSelectionChanged();
    });
}

void AllUserSetsListModel::toggleMark(const QString &id)
{
    runWhenIdle([this, id] {
        ListModelData *row = findRowById(id);
        // Marks exist only in multiple-selection mode and never on headers.
        if (!s_multipleSelection || !row || row->isHeader())
            return;
        row->flags[0] ^= ListModelData::Marked;
        row->userSet->setSelected(row->flags[0] & ListModelData::Marked);
        emit dataChanged(index(rowOf(row)), index(rowOf(row)));
    });
}

bool AllUserSetsListModel::isMarkedRow(const ListModelData &row)
{
    return !row.isHeader() && (row.flags[0] & ListModelData::Marked);
}

void AllUserSetsListModel::removeMarkedRows(DeleteSets deleteSets)
{
    runWhenIdle([this, deleteSets] {
        // One walk: each run of adjacent marked rows leaves in one notice where it stands once
        // the earlier runs have gone, so that a view and its filter rebuild once per run, not
        // once per row. The rows stay alive until every view has let go of them.
        for (int i = 0; i < m_rows.size();) {
            if (!isMarkedRow(*m_rows.at(i))) {
                ++i;
                continue;
            }
            int end = i + 1;
            while (end < m_rows.size() && isMarkedRow(*m_rows.at(end)))
                ++end;
            beginRemoveRows({}, i, end - 1);
            m_rows.remove(i, end - i);
            endRemoveRows();
        }
        changed();
        QVector<UserSet *> removed;
        for (auto &[type, section] : m_sections)
            for (auto it = section.begin(); it != section.end();) {
                ListModelData *row = it->second.get();
                if (!isMarkedRow(*row)) {
                    ++it;
                    continue;
                }
                // Selections are cleared before erase destroys the row; the sets themselves are
                // only collected, and the callback receives them after every row is gone.
                forgetRow(row, nullptr);
                removed.append(row->userSet);
                it = section.erase(it);
            }
        announceAll();
        if (deleteSets)
            deleteSets(removed);
    });
}

void AllUserSetsListModel::markRows(const QSet<QString> &ids)
{
    runWhenIdle([this, ids] {
        if (!s_multipleSelection || ids.isEmpty())
            return;
        // One notice covers the span from the first to the last marked row, unmarked rows in
        // between included.
        int first = -1;
        int last = -1;
        for (int i = 0; i < m_rows.size(); ++i) {
            ListModelData &row = *m_rows.at(i);
            if (row.isHeader() || !ids.contains(row.userSet->id()))
                continue;
            row.flags[0] |= ListModelData::Marked;
            row.userSet->setSelected(true);
            if (first < 0)
                first = i;
            last = i;
        }
        if (first >= 0)
            emit dataChanged(index(first), index(last));
    });
}

void AllUserSetsListModel::updateDownloadedFlags(ReloadSet reloadServerSet)
{
    runWhenIdle([this, reloadServerSet] {
        // Server type 5 pairs with local type 3, and server 4 with local 1; type 2 takes no part.
        const std::pair<int, int> pairs[] = {{5, 3}, {4, 1}};
        for (const auto &[serverType, localType] : pairs) {
            // Built anew for each pass: renames, replacements and deletes change the names.
            QMultiHash<QString, UserSet *> localByBaseName;
            for (auto &[key, row] : m_sections[localType])
                if (row->userSet) {
                    // Local flags are reset first, so a local set with no server counterpart ends
                    // up not downloaded.
                    row->userSet->setDownloaded(false);
                    localByBaseName.insert(row->userSet->baseName(), row->userSet);
                }
            for (auto &[key, serverRow] : m_sections[serverType]) {
                UserSet *server = serverRow->userSet;
                if (!server)
                    continue;
                // The reload runs before baseName is read, so the match uses the reloaded set.
                if (server->loadState() == UserSetInfo::ServerSetLocal && reloadServerSet)
                    reloadServerSet(server);
                const auto matches = localByBaseName.equal_range(server->baseName());
                for (auto it = matches.first; it != matches.second; ++it)
                    it.value()->setDownloaded(true);
                // A server set with base name "abc" and two local sets named "abc" marks all three
                // as downloaded.
                server->setDownloaded(matches.first != matches.second);
            }
        }
        announceAll();
    });
}

void AllUserSetsListModel::refreshUserSet(UserSet *set)
{
    // Every row that holds the set is announced.
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows[i]->userSet == set)
            emit dataChanged(index(i), index(i));
}

void AllUserSetsListModel::retranslateHeaders()
{
    for (int type = 1; type <= 5; ++type) {
        m_headers[type]->headerText
            = QCoreApplication::translate("AllUserSetsListModel", headerTexts[type]);
        const int position = rowOf(m_headers[type]);
        if (position >= 0)
            emit dataChanged(index(position), index(position));
    }
}

void AllUserSetsListModel::setFilter(const QString &filter)
{
    runWhenIdle([this, filter] {
        // The current view's text is the one compared and stored; an unchanged text starts no
        // pass.
        if (filter == m_filters[m_view])
            return;
        m_filters[m_view] = filter;
        changed();
        // A running pass is cancelled and, through m_restart, started again once it finishes.
        if (m_watcher) {
            m_restart = true;
            m_watcher->future().cancel();
        } else {
            onStart();
        }
    });
}

void AllUserSetsListModel::onStart()
{
    if (m_watcher) {
        m_restart = true;
        m_watcher->future().cancel();
        return;
    }
    emit threadStarted();
    // The pass sees only this copy, so the GUI thread may go on changing the rows.
    FilterVerdicts input;
    input.generation = m_generation;
    QStringList names;
    // View 2 collects no rows, so its pass gives no verdicts.
    if (m_view != 2)
        for (int i = 0; i < m_rows.size(); ++i) {
            const ListModelData &row = *m_rows[i];
            if (!row.isHeader() && belongsToView(row, m_view)) {
                // Row indices are recorded with the names, so the verdicts can be mapped back onto
                // m_rows.
                input.rows.append(i);
                names.append(row.userSet->displayName());
            }
        }
    const QString filter = m_filters[m_view];
    FilterJob job = [input, names, filter]() {
        FilterVerdicts verdicts = input;
        verdicts.passed.reserve(names.size());
        for (const QString &name : names)
            verdicts.passed.append(passes(name, filter));
        return verdicts;
    };
    m_watcher = std::make_unique<QFutureWatcher<FilterVerdicts>>();
    // The finished handler goes through runWhenIdle, so verdicts are never applied in the middle
    // of a row loop.
    connect(m_watcher.get(), &QFutureWatcherBase::finished, this,
            [this] { runWhenIdle([this] { onFilterFinished(); }); });
    m_watcher->setFuture(m_runner(std::move(job)));
}

bool AllUserSetsListModel::onStop()
{
    if (!m_watcher)
        return false;
    // The pass reads only its copy, so cancelling needs no wait: its result is dropped.
    m_restart = false;
    m_watcher->future().cancel();
    return true;
}

void AllUserSetsListModel::onFilterFinished()
{
    if (!m_watcher)
        return;
    const QFuture<FilterVerdicts> future = m_watcher->future();
    // The watcher is released before deleteLater, so the object that sent finished is not
    // destroyed inside its own signal.
    m_watcher.release()->deleteLater();
    const bool hasResult = !future.isCanceled() && future.resultCount() > 0;
    // A requested restart, or a result stamped with an older generation whose row indices may no
    // longer hold, starts a fresh pass in place of applying it.
    if (m_restart || (hasResult && future.result().generation != m_generation)) {
        m_restart = false;
        onStart();
        return;
    }
    // A cancelled pass without a restart leaves the flags as they were.
    if (hasResult)
        applyVerdicts(future.result());
}

void AllUserSetsListModel::applyVerdicts(const FilterVerdicts &verdicts)
{
    for (int k = 0; k < verdicts.rows.size(); ++k)
        applyFilterRule(*m_rows[verdicts.rows[k]], verdicts.passed[k]);
    int first = -1;
    int last = -1;
    // Counted as a loop, so calls made during the ticks wait in runWhenIdle.
    ++m_loopDepth;
    for (int i = 0; i < m_rows.size(); ++i) {
        ListModelData &row = *m_rows[i];
        if (row.changed) {
            row.changed = false;
            if (first < 0)
                first = i;
            last = i;
        }
        tick(false);
    }
    endLoop();
    // Verdicts for rows 3, 7 and 9 that flip only row 7 give a single notice for row 7.
    if (first >= 0)
        emit dataChanged(index(first), index(last));
    emit threadFinished();
    emit rowCountChanged(getVisibleCount());
}
