/*
 * Keeps one StringListModel per program group as (group id, model) pairs in a vector whose order
 * follows the groups. forGroup finds or appends the group's model and refills it only when its
 * rows no longer match the group's programs, so the same model object stays bound to QML across
 * edits. Models are made as children of the owner with C++ ownership, and clear hands them to
 * deleteLater instead of deleting them at once.
 */
#include "userset/ProgramModelList.h"

#include "core/StringListElement.h"
#include "core/StringListModel.h"
#include "userset/ProgramGroup.h"
#include "userset/UserProgram.h"

#include <QQmlEngine>

#include <algorithm>

namespace {

// Row count is compared first, then id, name and delete mark row by row; any difference means the
// model must be refilled.
bool matches(const StringListModel &model, const ProgramGroup &group)
{
    const auto &programs = group.programs();
    if (model.rowCount() != int(programs.size()))
        return false;
    for (int row = 0; row < model.rowCount(); ++row) {
        const StringListElement *element = model.elementAt(row);
        const UserProgram &program = *programs[size_t(row)];
        if (element->id() != program.id() || element->text() != program.name()
            || element->markedForDelete() != program.markedForDelete())
            return false;
    }
    return true;
}

// Rebuilds every row from scratch, in the group's program order.
void fill(StringListModel &model, const ProgramGroup &group)
{
    model.clear();
    for (const auto &program : group.programs())
        model.addElement(program->id(), program->name(), program->markedForDelete());
}

} // namespace

ProgramModelList::ProgramModelList(QObject *owner)
    : m_owner(owner)
{ }

ProgramModelList::~ProgramModelList() = default;

std::vector<ProgramModelList::Entry>::iterator ProgramModelList::entry(const QString &groupId)
{
    return std::find_if(m_models.begin(), m_models.end(),
                        [&groupId](const Entry &each) { return each.first == groupId; });
}

StringListModel *ProgramModelList::forGroup(const ProgramGroup &group)
{
    // A group seen for the first time gets an empty model, which the match check below then fills.
    StringListModel *model = find(group.id());
    if (!model)
        model = append(group.id());
    if (!matches(*model, group))
        fill(*model, group);
    return model;
}

StringListModel *ProgramModelList::append(const QString &groupId)
{
    // An id already present returns its model, so each group id appears at most once in the
    // vector.
    if (StringListModel *kept = find(groupId))
        return kept;
    auto *model = new StringListModel(m_owner);
    // C++ ownership keeps the QML engine from collecting a model that was handed to QML; its
    // lifetime is bounded by the owner or by clear.
    QQmlEngine::setObjectOwnership(model, QQmlEngine::CppOwnership);
    m_models.emplace_back(groupId, model);
    return model;
}

StringListModel *ProgramModelList::find(const QString &groupId) const
{
    const auto found
        = std::find_if(m_models.cbegin(), m_models.cend(),
                       [&groupId](const Entry &each) { return each.first == groupId; });
    return found != m_models.cend() ? found->second : nullptr;
}

StringListModel *ProgramModelList::first() const
{
    return m_models.empty() ? nullptr : m_models.front().second;
}

StringListModel *ProgramModelList::holding(const QString &programId) const
{
    for (const Entry &each : m_models)
        if (each.second->indexOf(programId) >= 0)
            return each.second;
    return nullptr;
}

void ProgramModelList::move(const QString &groupId, const QString &beforeGroupId)
{
    const auto from = entry(groupId);
    // Nothing moves when the group is unknown, equals the target, or the target is unknown.
    if (from == m_models.end() || groupId == beforeGroupId || find(beforeGroupId) == nullptr)
        return;
    // The entry is copied before erase invalidates the iterator, and the target is searched again
    // afterwards because erasing shifted later entries. Example: order A, B, C with move(C, A)
    // erases C, then inserts before A, giving C, A, B.
    const Entry moved = *from;
    m_models.erase(from);
    m_models.insert(entry(beforeGroupId), moved);
}

void ProgramModelList::moveToEnd(const QString &groupId)
{
    const auto from = entry(groupId);
    if (from == m_models.end())
        return;
    const Entry moved = *from;
    m_models.erase(from);
    m_models.push_back(moved);
}

void ProgramModelList::clear()
{
    for (const Entry &each : m_models)
        each.second->deleteLater();
    m_models.clear();
}
