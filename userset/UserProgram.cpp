/*
 * Implements a program as a list of levels that mirror each other by position. Each level holds
 * the same number of instruments, and an instrument is found by its position within its level.
 * Most instrument operations locate the position of the given id, then apply the change to the
 * instrument at that position in every level, or in just one level. Live programs are registered
 * by id in InstanceMap. Clones are unregistered snapshots that copy() builds deeply and later
 * writes back into the live tree through writeBackChildren. Every structural change flags the
 * owning user set as modified through setModified.
 */
#include "userset/UserProgram.h"

#include "core/StringListModel.h"
#include "userset/InstanceMap.h"
#include "userset/Instrument.h"
#include "userset/InstrumentActivation.h"
#include "userset/InstrumentConfiguration.h"
#include "userset/InstrumentDefinition.h"
#include "userset/MoveInFront.h"
#include "userset/ProgramGroup.h"
#include "userset/ProgramLevel.h"
#include "userset/TreeCopy.h"
#include "userset/UniqueName.h"
#include "userset/UserSet.h"

#include <QCoreApplication>

namespace {

// One counter shared by all programs, starting at 3000 and only ever incremented. The first
// program therefore gets id "3001", and no id is handed out twice while the process runs.
int &counter()
{
    static int value = 3000;
    return value;
}

void logPosition(const char *origin, int position)
{
    Logger::error(QStringLiteral("%1: Invalid position beyond end-of-list: position=%2")
                      .arg(QLatin1String(origin))
                      .arg(position));
}

} // namespace

// Draws a fresh id and registers this in InstanceMap, so findById can resolve it.
UserProgram::UserProgram(ProgramGroup *group)
    : m_id(QString::number(++counter()))
    , m_group(group)
{
    InstanceMap<UserProgram>::insert(m_id, this);
}

// Delegates to the constructor above, so the copy gets a new id and its own registration. It takes
// the name, the monitoring flag and one new level per level of other. The marked-for-delete flag
// is not copied.
UserProgram::UserProgram(ProgramGroup *group, const UserProgram &other)
    : UserProgram(group)
{
    m_name = other.m_name;
    m_neonatalMonitoring = other.m_neonatalMonitoring;
    for (const auto &level : other.m_levels)
        m_levels.push_back(std::make_unique<ProgramLevel>(this, *level));
}

// A snapshot has no group, no id yet and no registration; copy() fills it in afterwards.
UserProgram::UserProgram(CloneTag)
    : m_isClone(true)
{ }

// A clone carries the same id as the live program, so only non-clones remove their InstanceMap
// entry. Levels are freed first, while this object is still registered.
UserProgram::~UserProgram()
{
    m_levels.clear();
    if (!m_isClone)
        InstanceMap<UserProgram>::remove(m_id, this);
}

std::unique_ptr<UserProgram> UserProgram::clone() const
{
    auto snapshot = std::unique_ptr<UserProgram>(new UserProgram(CloneTag{}));
    // The const_cast is needed because copy takes a non-const reference. The deep path only reads
    // other.
    snapshot->copy(const_cast<UserProgram &>(*this), true);
    return snapshot;
}

// With deep set, this becomes an unregistered snapshot holding cloned levels that point back at
// this. Otherwise it is a write-back, and m_isClone becomes false. For example, live levels A,B,C
// and snapshot A',C',D' end up as A (state of A'), C (state of C'), then D' adopted. B is freed.
// The order follows the snapshot.
void UserProgram::copy(UserProgram &other, bool deep)
{
    m_id = other.m_id;
    m_name = other.m_name;
    m_neonatalMonitoring = other.m_neonatalMonitoring;
    m_markedForDelete = other.m_markedForDelete;
    m_isClone = deep;
    if (deep) {
        m_levels.clear();
        for (const auto &level : other.m_levels) {
            std::unique_ptr<ProgramLevel> snapshot = level->clone();
            snapshot->setProgram(this);
            m_levels.push_back(std::move(snapshot));
        }
        return;
    }
    // writeBackChildren refuses, logging and leaving the levels as they were, when the snapshot
    // holds more levels than this. Its result is not checked here. Adopted levels are moved out of
    // other.
    writeBackChildren(m_levels, other.m_levels, "UserProgram::copy",
                      [this](ProgramLevel &child) { child.adopt(this); });
}

void UserProgram::copyFromClone(UserProgram &other)
{
    // Only a snapshot may be written back; a call with a live program does nothing.
    if (other.m_isClone)
        copy(other, false);
}

// Turns an adopted snapshot into a live member: it sets the group, clears the clone flag,
// registers the id and adopts every level in turn.
void UserProgram::adopt(ProgramGroup *group)
{
    m_group = group;
    m_isClone = false;
    InstanceMap<UserProgram>::insert(m_id, this);
    for (const auto &level : m_levels)
        level->adopt(this);
}

UserProgram *UserProgram::findById(const QString &id)
{
    return InstanceMap<UserProgram>::find(id, "UserProgram");
}

void UserProgram::appendLevel(std::unique_ptr<ProgramLevel> level)
{
    level->setProgram(this);
    m_levels.push_back(std::move(level));
}

void UserProgram::setModified() const
{
    // Clones and detached programs have no group, so for them marking as modified does nothing.
    if (m_group && m_group->userSet())
        m_group->userSet()->setModified();
}

// Returns the index within the level of a top-level instrument. For example, if the sub-instrument
// is held by the instrument at index 2, the result is 2. Returns -1 when the instrument is in no
// level.
int UserProgram::positionOf(const Instrument *instrument) const
{
    for (const auto &level : m_levels) {
        const int index = level->indexOf(instrument);
        if (index >= 0)
            return index;
    }
    // A sub-instrument stands at its parent's position.
    for (const auto &level : m_levels) {
        // The second pass runs only if the first found nothing, so top-level instruments are
        // always matched first.
        for (size_t i = 0; i < level->instruments().size(); ++i) {
            for (const auto &sub : level->instruments()[i]->subInstruments()) {
                if (sub.get() == instrument)
                    return int(i);
            }
        }
    }
    return -1;
}

// Finds top-level instruments only; a sub-instrument gives -1.
int UserProgram::levelIndexOf(const Instrument *instrument) const
{
    for (size_t i = 0; i < m_levels.size(); ++i) {
        if (m_levels[i]->indexOf(instrument) >= 0)
            return int(i);
    }
    return -1;
}

bool UserProgram::canAddInstrument() const
{
    // Checking the first level is enough, because addInstrument and deleteInstrument change every
    // level alike. A program with no levels always allows adding.
    return m_levels.empty() || m_levels.front()->instruments().size() < 6;
}

// Returns wantedName, or a default when it is empty, with a number appended if another level
// already has that name. For example, with two levels and an empty wish the name is "Neues
// Subprogramm3" (translated). If that name is taken, it becomes "Neues Subprogramm32".
QString UserProgram::uniqueLevelName(const QString &currentName, const QString &wantedName,
                                     bool keepCurrent) const
{
    QString wanted = wantedName;
    if (wanted.isEmpty()) {
        wanted = keepCurrent ? currentName
                             : QCoreApplication::translate("QObject", "Neues Subprogramm")
                + QString::number(m_levels.size() + 1);
    }
    // A name equal to the current one is kept as it is, so renaming a level to its own name never
    // gains a suffix.
    if (wanted == currentName)
        return wanted;
    QStringList taken;
    for (const auto &level : m_levels)
        taken.append(level->name());
    return firstFreeName(wanted, taken);
}

// Uniqueness is checked only against the display names in the given level. An index out of range
// gives an empty taken list, and the count falls back to 0, so the default ends in 1.
QString UserProgram::uniqueInstrumentName(const QString &currentName, const QString &wantedName,
                                          bool keepCurrent, int levelIndex) const
{
    const ProgramLevel *level = (levelIndex >= 0 && levelIndex < int(m_levels.size()))
        ? m_levels[size_t(levelIndex)].get()
        : nullptr;
    QString wanted = wantedName;
    if (wanted.isEmpty()) {
        const int count = level ? int(level->instruments().size()) : 0;
        wanted = keepCurrent ? currentName
                             : QCoreApplication::translate("QObject", "Neues Instrument")
                + QString::number(count + 1);
    }
    if (wanted == currentName)
        return wanted;
    QStringList taken;
    if (level) {
        for (const auto &instrument : level->instruments())
            taken.append(instrument->displayName());
    }
    return firstFreeName(wanted, taken);
}

void UserProgram::addLevel(const QString &name)
{
    setModified();
    auto level = m_levels.empty() ? std::make_unique<ProgramLevel>(this)
                                  : std::make_unique<ProgramLevel>(this, *m_levels.front());
    level->setName(uniqueLevelName(QString(), name, false));
    m_levels.push_back(std::move(level));
}

int UserProgram::indexOfLevel(const QString &levelId) const
{
    for (size_t i = 0; i < m_levels.size(); ++i) {
        if (m_levels[i]->id() == levelId)
            return int(i);
    }
    return -1;
}

// The last remaining level is never deleted, yet the set is still flagged as modified. An unknown
// id removes nothing.
void UserProgram::deleteLevel(const QString &levelId)
{
    setModified();
    if (m_levels.size() <= 1)
        return;
    m_levels.erase(std::remove_if(m_levels.begin(), m_levels.end(),
                                  [&levelId](const std::unique_ptr<ProgramLevel> &level) {
                                      return level->id() == levelId;
                                  }),
                   m_levels.end());
}

// Refuses to mark when at most one unmarked level is left. For example, with three levels and two
// already marked, marking the third does nothing. Unmarking is always allowed.
void UserProgram::markForDeleteLevel(const QString &levelId, bool flag)
{
    setModified();
    const auto unmarked = std::count_if(
        m_levels.begin(), m_levels.end(),
        [](const std::unique_ptr<ProgramLevel> &level) { return !level->markedForDelete(); });
    if (unmarked <= 1 && flag)
        return;
    const int index = indexOfLevel(levelId);
    if (index >= 0)
        m_levels[size_t(index)]->setMarkedForDelete(flag);
}

// The id is resolved through the registry and then matched by pointer. A level that is registered
// but belongs to another program gives -1, the same as an unknown id.
int UserProgram::indexOfRegisteredLevel(const QString &levelId) const
{
    const ProgramLevel *level = ProgramLevel::findById(levelId);
    const auto it = std::find_if(m_levels.begin(), m_levels.end(),
                                 [level](const auto &entry) { return entry.get() == level; });
    return level && it != m_levels.end() ? int(it - m_levels.begin()) : -1;
}

bool UserProgram::moveLevel(const QString &levelId, const QString &targetLevelId)
{
    const int from = indexOfRegisteredLevel(levelId);
    const int to = indexOfRegisteredLevel(targetLevelId);
    // The move goes ahead only when marksMove returns true. from or to may be -1 here for unknown
    // ids.
    if (!marksMove(from, to, int(m_levels.size()), [this] { setModified(); }))
        return false;
    moveInFront(m_levels, from, to);
    return true;
}

bool UserProgram::moveLevelToEnd(const QString &levelId)
{
    const int from = indexOfRegisteredLevel(levelId);
    const int count = int(m_levels.size());
    // The level count is passed as the target, so the level is moved in front of the end.
    if (!marksMove(from, count, count, [this] { setModified(); }))
        return false;
    moveInFront(m_levels, from, count);
    return true;
}

// Appends one new instrument to every level, which keeps positions aligned across levels. Each
// level reports the row of the instrument just added.
void UserProgram::addInstrument(const QString &type, const QString &name)
{
    setModified();
    for (const auto &level : m_levels) {
        auto instrument = std::make_unique<Instrument>(level.get(), type, name, QString());
        Instrument *added = instrument.get();
        level->appendInstrument(std::move(instrument));
        added->emitDataChanged(int(level->instruments().size()) - 1);
    }
}

void UserProgram::addParentInstrument(const QString &type, const QString &name,
                                      const QString &languageName, int row)
{
    setModified();
    const InstrumentDefinition *definition = InstrumentConfiguration::getInstrumentDefinition(type);
    // Only types that name a parent in subinstrumentVon are accepted. For any other type nothing
    // is added, though the set is already flagged as modified.
    if (!definition || definition->subinstrumentVon.isEmpty())
        return;
    const QString parentType = definition->subinstrumentVon;
    const InstrumentDefinition *parentDefinition
        = InstrumentConfiguration::getInstrumentDefinition(parentType);
    const QString parentName
        = parentDefinition ? parentDefinition->getName(languageName) : parentType;
    for (const auto &level : m_levels) {
        auto parent = std::make_unique<Instrument>(level.get(), parentType, parentName, QString());
        auto sub = std::make_unique<Instrument>(level.get(), type, name, parent->id());
        // The record number is read before the sub-instrument is moved into the parent, and the
        // parent then takes that number for row.
        const QString recordNumber = sub->recordNumber();
        parent->addSubInstrument(std::move(sub), row);
        parent->setRecordNumber(recordNumber, row);
        Instrument *added = parent.get();
        level->appendInstrument(std::move(parent));
        added->emitDataChanged(int(level->instruments().size()) - 1);
    }
}

// Resolves the id and its position, logging under origin on either failure. position stays -1
// whenever the result is null.
Instrument *UserProgram::locate(const QString &instrumentId, const char *origin,
                                int &position) const
{
    position = -1;
    Instrument *instrument = Instrument::findById(instrumentId);
    if (!instrument) {
        Logger::error(QStringLiteral("%1: Cannot findById instrumentId=%2")
                          .arg(QLatin1String(origin), instrumentId));
        return nullptr;
    }
    position = positionOf(instrument);
    if (position < 0) {
        Logger::error(QStringLiteral("%1: Cannot find the position of the instrument")
                          .arg(QLatin1String(origin)));
        return nullptr;
    }
    return instrument;
}

void UserProgram::addAdditionalSubInstrument(const QString &type, const QString &name,
                                             const QString &instrumentId, int row)
{
    setModified();
    int position = -1;
    const Instrument *found
        = locate(instrumentId, "UserProgram::addAdditionalSubInstrument", position);
    if (!found)
        return;
    // The position comes from the located instrument. A level with no instrument at that position
    // is logged and skipped, and the others still get the new sub-instrument.
    for (const auto &level : m_levels) {
        Instrument *holder = level->instrumentAt(position);
        if (!holder) {
            logPosition("UserProgram::addAdditionalSubInstrument", position);
            continue;
        }
        // Each sub-instrument belongs to, and points at, the instrument that holds it.
        holder->addSubInstrument(
            std::make_unique<Instrument>(level.get(), type, name, holder->id()), row);
    }
}

void UserProgram::deleteInstrument(const QString &instrumentId)
{
    setModified();
    int position = -1;
    if (!locate(instrumentId, "UserProgram::deleteInstrument", position))
        return;
    // Removes the instrument at the position in every level. A sub-instrument id resolves to its
    // parent's position, so its whole parent is taken out.
    for (const auto &level : m_levels)
        level->takeInstrument(position);
}

void UserProgram::markForDeleteInstrument(const QString &instrumentId, bool flag)
{
    setModified();
    int position = -1;
    const Instrument *instrument
        = locate(instrumentId, "UserProgram::markForDeleteInstrument", position);
    if (!instrument)
        return;
    // Marks the instrument at the position in every level together with all its sub-instruments.
    // Levels lacking that position are skipped.
    const auto markWhole = [this, position](bool value) {
        for (const auto &level : m_levels) {
            Instrument *atPosition = level->instrumentAt(position);
            if (!atPosition)
                continue;
            atPosition->setMarkedForDelete(value, position);
            for (const auto &sub : atPosition->subInstruments())
                sub->setMarkedForDelete(value, position);
        }
    };
    if (instrument->parentId().isEmpty()) {
        markWhole(flag);
        return;
    }
    const QString name = instrument->displayName();
    // A sub-instrument is matched in every level by display name under the parent at the same
    // position, and each match is marked at its own index.
    for (const auto &level : m_levels) {
        const Instrument *parent = level->instrumentAt(position);
        if (!parent)
            continue;
        const auto &subs = parent->subInstruments();
        for (size_t i = 0; i < subs.size(); ++i) {
            if (subs[i]->displayName() == name)
                subs[i]->setMarkedForDelete(flag, int(i));
        }
    }
    const Instrument *parent = Instrument::findById(instrument->parentId());
    if (!parent)
        return;
    // Once every sub-instrument of the parent is marked, the whole column is marked too. Unmarking
    // one sub-instrument of a marked parent unmarks the whole column. This check uses only the
    // parent of the given instrument.
    const auto &subs = parent->subInstruments();
    const bool anyUnmarked = std::any_of(subs.begin(), subs.end(),
                                         [](const auto &sub) { return !sub->markedForDelete(); });
    if (!anyUnmarked)
        markWhole(flag);
    else if (!flag && parent->markedForDelete())
        markWhole(false);
}

bool UserProgram::moveInstrument(const QString &levelId, const QString &instrumentId,
                                 const QString &targetInstrumentId)
{
    const int levelIndex = indexOfLevel(levelId);
    const ProgramLevel *level = levelIndex >= 0 ? m_levels[size_t(levelIndex)].get() : nullptr;
    // The indices come from the named level and are then applied to every level. This relies on
    // all levels holding the same instruments in the same order.
    const int from = level ? level->indexOfId(instrumentId) : -1;
    const int to = level ? level->indexOfId(targetInstrumentId) : -1;
    const int count = level ? int(level->instruments().size()) : 0;
    if (!marksMove(from, to, count, [this] { setModified(); }))
        return false;
    for (const auto &each : m_levels)
        each->moveInstrument(from, to);
    return true;
}

bool UserProgram::moveInstrumentToEnd(const QString &levelId, const QString &instrumentId)
{
    const int levelIndex = indexOfLevel(levelId);
    const ProgramLevel *level = levelIndex >= 0 ? m_levels[size_t(levelIndex)].get() : nullptr;
    const int from = level ? level->indexOfId(instrumentId) : -1;
    const int count = level ? int(level->instruments().size()) : 0;
    if (!marksMove(from, count, count, [this] { setModified(); }))
        return false;
    // Takes and appends in each level instead of using moveInstrument. A level where nothing could
    // be taken is left unchanged.
    for (const auto &each : m_levels) {
        std::unique_ptr<Instrument> moved = each->takeInstrument(from);
        if (moved)
            each->appendInstrument(std::move(moved));
    }
    return true;
}

void UserProgram::renameInstrument(const QString &instrumentId, const QString &newName,
                                   bool allLevels)
{
    setModified();
    int position = -1;
    Instrument *instrument = locate(instrumentId, "UserProgram::renameInstrument", position);
    if (!instrument)
        return;
    if (allLevels) {
        // With allLevels, only instruments at the position that share the effective type are
        // renamed. Others are logged and keep their name.
        const QString type = instrument->effectiveType();
        for (const auto &level : m_levels) {
            Instrument *atPosition = level->instrumentAt(position);
            if (atPosition && atPosition->effectiveType() == type)
                atPosition->setDisplayName(newName, position);
            else
                logPosition("UserProgram::renameInstrumentsOnPosition", position);
        }
        return;
    }
    // Without allLevels, the level is found through levelIndexOf, which does not match
    // sub-instruments, so a sub-instrument id ends in the log branch.
    const int levelIndex = levelIndexOf(instrument);
    Instrument *atPosition
        = levelIndex >= 0 ? m_levels[size_t(levelIndex)]->instrumentAt(position) : nullptr;
    if (atPosition)
        atPosition->setDisplayName(newName, position);
    else
        logPosition("UserProgram::renameInstrumentOnPositionInProgramlevel", position);
}

void UserProgram::setAliasType(const QString &instrumentId, const QString &type, bool allLevels)
{
    setModified();
    int position = -1;
    Instrument *instrument = locate(instrumentId, "UserProgram::setAliasType", position);
    if (!instrument)
        return;
    // Across all levels the real type is set and the alias is cleared. In a single level only the
    // alias is set, and the real type stays.
    if (allLevels) {
        for (const auto &level : m_levels) {
            Instrument *atPosition = level->instrumentAt(position);
            if (!atPosition) {
                logPosition("UserProgram::setTypeAndDeleteAlias", position);
                continue;
            }
            atPosition->setType(type, position);
            atPosition->clearAliasType(position);
        }
    } else {
        const int levelIndex = levelIndexOf(instrument);
        Instrument *atPosition
            = levelIndex >= 0 ? m_levels[size_t(levelIndex)]->instrumentAt(position) : nullptr;
        if (atPosition)
            atPosition->setAliasType(type, position);
        else
            logPosition("UserProgram::setAliasTypeOnPositionInProgramlevel", position);
    }
    // Runs after the type change, so the offered activations reflect the new or aliased type.
    dropUnsupportedActivations(instrumentId, allLevels);
}

void UserProgram::dropUnsupportedActivations(const QString &instrumentId, bool allLevels)
{
    int position = -1;
    Instrument *instrument
        = locate(instrumentId, "UserProgram::dropUnsupportedActivations", position);
    if (!instrument)
        return;
    // The offered ids are taken once, from the located instrument, and applied to every target.
    const StringListModel *choices = InstrumentActivation::getActivationMenuItems(instrument);
    QStringList offered;
    for (int row = 0; row < choices->rowCount(); ++row)
        offered.append(choices->elementAt(row)->id());
    const QMap<QString, int> bits = InstrumentActivation::getActivationBitMap();

    QList<Instrument *> targets;
    if (allLevels) {
        for (const auto &level : m_levels) {
            if (Instrument *atPosition = level->instrumentAt(position))
                targets.append(atPosition);
        }
    } else {
        const int levelIndex = levelIndexOf(instrument);
        if (levelIndex >= 0) {
            if (Instrument *atPosition = m_levels[size_t(levelIndex)]->instrumentAt(position))
                targets.append(atPosition);
        }
    }
    for (Instrument *target : qAsConst(targets)) {
        for (auto it = bits.constBegin(); it != bits.constEnd(); ++it) {
            // Clears each activation bit whose key is not offered. For example, with bits {x:1,
            // y:2}, activations 3 and only x offered, the result is 1.
            if ((target->activations() & it.value()) && !offered.contains(it.key())) {
                target->setActivations(target->activations() & ~it.value());
                target->emitDataChanged(0);
            }
        }
        // Runs for each target whether or not any bit was cleared.
        target->applyFingerSwitchActivation();
    }
}

void UserProgram::deleteMarkedElements()
{
    // Marked levels are removed first, so instruments are purged only in the levels that survive.
    m_levels.erase(std::remove_if(m_levels.begin(), m_levels.end(),
                                  [](const std::unique_ptr<ProgramLevel> &level) {
                                      return level->markedForDelete();
                                  }),
                   m_levels.end());
    for (const auto &level : m_levels)
        level->deleteMarkedInstruments();
}
