/*
 * Implements the user set: ordinary construction with fresh numeric ids, independent copies, clone
 * snapshots that keep the source ids, and edits to the list of program groups. Group edits set the
 * modified flag, while isModified also reports groups and programs marked for delete;
 * deleteMarkedElements later frees them top down. A snapshot from clone is flagged as a clone.
 * copyFromClone writes fields and children back only from such a clone, and deleteIfClone frees
 * only clones. setInvalidFlowValuesToDefault walks the whole tree and repairs gas flows against
 * each instrument's catalogue definition.
 */
#include "userset/UserSet.h"

#include "core/Logger.h"
#include "userset/InstanceMap.h"
#include "userset/Instrument.h"
#include "userset/InstrumentConfiguration.h"
#include "userset/InstrumentDefinition.h"
#include "userset/MoveInFront.h"
#include "userset/ProgramGroup.h"
#include "userset/ProgramLevel.h"
#include "userset/TreeCopy.h"
#include "userset/UniqueName.h"
#include "userset/UserProgram.h"

#include <QCoreApplication>

#include <cmath>

namespace {

// Shared source of set ids. It starts at 1000, and each ordinary constructor pre-increments it, so
// the first set gets "1001". As a function-local static it is initialised on its first call.
int &counter()
{
    static int value = 1000;
    return value;
}

// Resets one side's flow to the catalogue default when it is outside the mode's range.
bool repairFlow(CutCoag &side, const QString &offKey, const QString &defaultFlow,
                const InstrumentDefinition &definition, const char *sideName)
{
    // An off side keeps whatever flow text it holds, and this counts as no change.
    if (side.selectedMode == offKey)
        return false;
    const QString origin = QStringLiteral("UserSet::setInvalidFlowValuesToDefault");
    double minFlow = 0;
    double maxFlow = 0;
    const bool complete = definition.getFlowRange(side.selectedMode, minFlow, maxFlow);
    // Both a complete range and a non-empty default are needed. Without either, the flow is left
    // as it is and false is returned, so a missing catalogue entry never counts as a repair.
    if (!complete || defaultFlow.isEmpty()) {
        Logger::warn(QStringLiteral("%1: Unable to retrieve valid %2 Flow related info from "
                                    "InstrumentDefinition %3")
                         .arg(origin, QLatin1String(sideName), definition.type));
        return false;
    }
    bool ok = false;
    const double flow = side.flow.toDouble(&ok);
    // "nan" and "inf" read as numbers, but no range check can hold them.
    if (!ok || !std::isfinite(flow)) {
        Logger::warn(QStringLiteral("%1: Conversion of Flow %2 to double failed. Setting Flow "
                                    "value to default")
                         .arg(origin, side.flow));
        side.flow = defaultFlow;
        return true;
    }
    // Bounds are inclusive: with a range of 0.5 to 8, a flow of "8" stays, while "8.5" becomes the
    // default and true is returned, with no log entry.
    if (flow < minFlow || flow > maxFlow) {
        side.flow = defaultFlow;
        return true;
    }
    return false;
}

} // namespace

// Every construction, including the copy and clone constructors that delegate here, consumes the
// next counter value as the id.
UserSet::UserSet(int type)
    : m_id(QString::number(++counter()))
    , m_type(type)
{
    m_info.reset();
}

// The type here is provisional, because clone overwrites type and id from the source straight
// after.
UserSet::UserSet(CloneTag)
    : UserSet(UserSetTypeEnum::USER_TEMPLATE)
{
    m_isClone = true;
}

// Gets a fresh id and copies the content, but the downloaded, selected, modified and clone flags
// start false instead of following other.
UserSet::UserSet(const UserSet &other)
    : UserSet(other.m_type)
{
    copyContentFrom(other);
}

UserSet::~UserSet() = default;

// Appends copies of other's groups without clearing existing ones, so the list must already be
// empty, as it is in the copy constructor and after reset in reinitialize. Each group is built
// against this set, and neither the id nor the state flags are copied.
void UserSet::copyContentFrom(const UserSet &other)
{
    m_info = other.m_info;
    m_lastUsedProgramGroup = other.m_lastUsedProgramGroup;
    m_documentTypeVersion = other.m_documentTypeVersion;
    m_deviceName = other.m_deviceName;
    m_deviceType = other.m_deviceType;
    m_serialNumber = other.m_serialNumber;
    m_softwareVersion = other.m_softwareVersion;
    m_nextSafetyInspection = other.m_nextSafetyInspection;
    m_setup = other.m_setup;
    for (const auto &group : other.m_programGroups)
        m_programGroups.push_back(std::make_unique<ProgramGroup>(this, *group));
}

std::unique_ptr<UserSet> UserSet::clone() const
{
    // A set clone is built as an ordinary set first, so it uses up one set number.
    auto snapshot = std::unique_ptr<UserSet>(new UserSet(CloneTag{}));
    // A deep copy takes other's id, so the snapshot shares the source id. Its groups are
    // independent clones re-pointed at the snapshot.
    snapshot->copy(const_cast<UserSet &>(*this), true);
    return snapshot;
}

// Copies every scalar field, including id, type and the state flags, but neither the clone flag
// nor the group tree; copy handles those per mode.
void UserSet::copyOwnFields(const UserSet &other)
{
    m_id = other.m_id;
    m_info = other.m_info;
    m_downloaded = other.m_downloaded;
    m_selected = other.m_selected;
    m_modified = other.m_modified;
    m_type = other.m_type;
    m_lastUsedProgramGroup = other.m_lastUsedProgramGroup;
    m_documentTypeVersion = other.m_documentTypeVersion;
    m_deviceName = other.m_deviceName;
    m_deviceType = other.m_deviceType;
    m_serialNumber = other.m_serialNumber;
    m_softwareVersion = other.m_softwareVersion;
    m_nextSafetyInspection = other.m_nextSafetyInspection;
    m_setup = other.m_setup;
}

void UserSet::copy(UserSet &other, bool deep)
{
    copyOwnFields(other);
    // A deep copy becomes a clone, while a shallow write-back clears the flag, so the target of
    // copyFromClone stays an ordinary set.
    m_isClone = deep;
    if (deep) {
        // Existing groups are freed before the clones are added.
        m_programGroups.clear();
        for (const auto &group : other.m_programGroups) {
            std::unique_ptr<ProgramGroup> snapshot = group->clone();
            snapshot->setUserSet(this);
            m_programGroups.push_back(std::move(snapshot));
        }
        return;
    }
    // Shallow mode hands other's groups to writeBackChildren, and the lambda re-parents each child
    // to this set through adopt.
    writeBackChildren(m_programGroups, other.m_programGroups, "UserSet::copy",
                      [this](ProgramGroup &child) { child.adopt(this); });
}

void UserSet::copyFromClone(UserSet &other)
{
    // Only a clone is written back; passing an ordinary set does nothing.
    if (other.m_isClone)
        copy(other, false);
}

void UserSet::deleteIfClone(UserSet *set)
{
    // Null and ordinary sets are left alone; only clones are freed here.
    if (set && set->m_isClone)
        delete set;
}

void UserSet::reinitialize(const UserSet &other, int type)
{
    // reset empties the groups before copyContentFrom appends, so no group is doubled. The id
    // stays this set's own, and the type comes from the argument, not from other.
    reset(type);
    copyContentFrom(other);
}

// Clears groups, info, last used group, document version and the state flags. The id, device
// fields, setup values and the clone flag stay as they were.
void UserSet::reset(int type)
{
    m_programGroups.clear();
    m_info.reset();
    m_lastUsedProgramGroup.clear();
    m_documentTypeVersion.clear();
    m_type = type;
    m_downloaded = false;
    m_selected = false;
    m_modified = false;
}

void UserSet::setDevice(const QString &name, const QString &type, const QString &serialNumber,
                        const QString &softwareVersion, const QString &nextSafetyInspection)
{
    m_deviceName = name;
    m_deviceType = type;
    m_serialNumber = serialNumber;
    m_softwareVersion = softwareVersion;
    m_nextSafetyInspection = nextSafetyInspection;
}

QString UserSet::setupValue(int index) const
{
    // An index out of range, such as -1 or 22, gives an empty string instead of reading past the
    // array.
    return (index >= 0 && index < SetupCount) ? m_setup[size_t(index)] : QString();
}

void UserSet::appendProgramGroup(std::unique_ptr<ProgramGroup> group)
{
    // Re-pointing before the move keeps the group's owner link in step with the list that now
    // holds it.
    group->setUserSet(this);
    m_programGroups.push_back(std::move(group));
}

void UserSet::deleteProgramGroup(const QString &groupId)
{
    // The set is marked even when no group has that id; only the first match is erased, which
    // frees it.
    m_modified = true;
    const auto it = std::find_if(m_programGroups.begin(), m_programGroups.end(),
                                 [&groupId](const auto &group) { return group->id() == groupId; });
    if (it != m_programGroups.end())
        m_programGroups.erase(it);
}

void UserSet::markForDeleteProgramGroup(const QString &groupId, bool flag)
{
    // The set is marked even when no group matches; only the first match gets the flag.
    m_modified = true;
    for (const auto &group : m_programGroups) {
        if (group->id() == groupId) {
            group->setMarkedForDelete(flag);
            return;
        }
    }
}

int UserSet::indexOfGroup(const QString &groupId) const
{
    // The id is resolved through the group lookup and then matched by pointer, so an unknown id,
    // or the id of a group in another set, gives -1.
    const ProgramGroup *group = ProgramGroup::findById(groupId);
    const auto it = std::find_if(m_programGroups.begin(), m_programGroups.end(),
                                 [group](const auto &entry) { return entry.get() == group; });
    return group && it != m_programGroups.end() ? int(it - m_programGroups.begin()) : -1;
}

bool UserSet::moveProgramGroup(const QString &groupId, const QString &targetGroupId)
{
    const int from = indexOfGroup(groupId);
    const int to = indexOfGroup(targetGroupId);
    const int count = int(m_programGroups.size());
    // marksMove judges from both indexes and the count whether the order changes, and the callback
    // marks the set; on false the list is left untouched.
    if (!marksMove(from, to, count, [this] { m_modified = true; }))
        return false;
    moveInFront(m_programGroups, from, to);
    return true;
}

bool UserSet::moveProgramGroupToEnd(const QString &groupId)
{
    const int from = indexOfGroup(groupId);
    const int count = int(m_programGroups.size());
    // count stands for the slot after the last group, so the moved group ends up last.
    if (!marksMove(from, count, count, [this] { m_modified = true; }))
        return false;
    moveInFront(m_programGroups, from, count);
    return true;
}

QString UserSet::uniqueProgramGroupName(const ProgramGroup *group, const QString &wantedName,
                                        bool keepCurrent, bool force)
{
    const QString current = group ? group->name() : QString();
    QString wanted = wantedName;
    // With no wanted name, keepCurrent reuses the current name; otherwise the translated default
    // gets the count plus one, so three groups give "Neue Programmgruppe4" before uniqueness is
    // checked.
    if (wanted.isEmpty()) {
        wanted = keepCurrent ? current
                             : QCoreApplication::translate("UserSet", "Neue Programmgruppe")
                + QString::number(m_programGroups.size() + 1);
    }
    // An unchanged name is returned unchecked unless force is set. The group's own name is among
    // the taken names, so with force even an unchanged name goes through firstFreeName.
    if (wanted == current && !force)
        return wanted;
    QStringList taken;
    for (const auto &each : m_programGroups)
        taken.append(each->name());
    return firstFreeName(wanted, taken);
}

QString UserSet::displayName() const
{
    // Templates show the base name and downloads show the short name; any other type, including an
    // invalid one, shows "---".
    switch (m_type) {
    case UserSetTypeEnum::GENERAL_TEMPLATE:
    case UserSetTypeEnum::USER_TEMPLATE:
    case UserSetTypeEnum::KELVRO_SERVER_GENERAL_TEMPLATE:
        return m_info.name().baseName();
    case UserSetTypeEnum::QUILO3_DOWNLOAD:
    case UserSetTypeEnum::KELVRO_SERVER_QUILO3_DOWNLOAD:
        return m_info.name().shortName();
    default:
        return QStringLiteral("---");
    }
}

QString UserSet::baseName() const
{
    const QString name = fileName();
    // Only the last dot ends the base name: "a.b.xml" gives "a.b", and a name without a dot is
    // returned whole.
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

QString UserSet::fileName() const
{
    return m_info.fileName();
}

void UserSet::setFileName(const QString &name, bool restamp)
{
    m_info.name().setFileName(name, restamp);
}

void UserSet::updateLoadState()
{
    // The local test comes first, so a type that counts as both local and server gets
    // LocalSetRead.
    if (UserSetTypeEnum::isLocal(m_type))
        m_info.setLoadState(UserSetInfo::LocalSetRead);
    else if (UserSetTypeEnum::isServer(m_type))
        m_info.setLoadState(UserSetInfo::ServerSetLocal);
    else
        m_info.setLoadState(UserSetInfo::NotLoaded);
}

QStringList UserSet::instrumentTypes() const
{
    QStringList types;
    for (const auto &group : m_programGroups) {
        for (const auto &program : group->programs()) {
            for (const auto &level : program->levels()) {
                // Only instruments placed directly in levels are read, not sub-instruments. Types
                // keep the order in which they first appear, without duplicates.
                for (const auto &instrument : level->instruments()) {
                    const QString type = instrument->effectiveType();
                    if (!types.contains(type))
                        types.append(type);
                }
            }
        }
    }
    return types;
}

bool UserSet::isModified() const
{
    // Besides the flag, groups and programs marked for delete count as changes; marks on levels
    // and instruments are not checked here.
    if (m_modified)
        return true;
    for (const auto &group : m_programGroups) {
        if (group->markedForDelete())
            return true;
        for (const auto &program : group->programs()) {
            if (program->markedForDelete())
                return true;
        }
    }
    return false;
}

bool UserSet::fileNameGreater(const UserSet *a, const UserSet *b)
{
    // Compares in reverse, so a sort with this predicate puts file names in descending order;
    // equal names compare false both ways, as a strict ordering needs.
    return b->fileName() < a->fileName();
}

void UserSet::deleteMarkedElements()
{
    m_modified = true;
    // Marked groups are erased, and so freed, before the remaining groups free their own marked
    // elements, so no freed group is visited.
    m_programGroups.erase(std::remove_if(m_programGroups.begin(), m_programGroups.end(),
                                         [](const std::unique_ptr<ProgramGroup> &group) {
                                             return group->markedForDelete();
                                         }),
                          m_programGroups.end());
    for (const auto &group : m_programGroups)
        group->deleteMarkedElements();
}

bool UserSet::setInvalidFlowValuesToDefault()
{
    bool changed = false;
    // Instruments with no catalogue definition or no gas channel are skipped.
    const auto check = [&changed](Instrument &instrument) {
        const InstrumentDefinition *definition
            = InstrumentConfiguration::findDefinition(instrument.effectiveType());
        if (!definition || !definition->hasGasChannel())
            return;
        // |= does not short-circuit, so the cut side is still repaired when the coag side has
        // already changed.
        changed |= repairFlow(instrument.coag(), QStringLiteral("COAG_AUS"),
                              definition->defaultCoagFlow, *definition, "Coag");
        changed |= repairFlow(instrument.cut(), QStringLiteral("CUT_AUS"),
                              definition->defaultCutFlow, *definition, "Cut");
    };
    for (const auto &group : m_programGroups) {
        for (const auto &program : group->programs()) {
            for (const auto &level : program->levels()) {
                for (const auto &instrument : level->instruments()) {
                    // An instrument with sub-instruments is not checked itself; each
                    // sub-instrument is checked instead.
                    if (instrument->subInstruments().empty()) {
                        check(*instrument);
                        continue;
                    }
                    for (const auto &sub : instrument->subInstruments())
                        check(*sub);
                }
            }
        }
    }
    // The set is not marked modified here; callers learn of repairs only from this result.
    return changed;
}
