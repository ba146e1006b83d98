/*
 * Builds, copies and edits the instrument tree of a program level. Live instruments take a fresh
 * numeric id from a shared counter and register in InstanceMap so controllers can find them.
 * Clones keep their source's id and stay unregistered; copy writes them back, registering the
 * object and adopting the children. Default modes, effect caps and type checks come from the
 * catalogue definition of effectiveType, which is the alias type when one is set. Edits emit
 * dataChanged with the row they were given, and mode selections also mark the owning user set
 * modified.
 */
#include "userset/Instrument.h"

#include "userset/InstanceMap.h"
#include "userset/InstrumentActivation.h"
#include "userset/InstrumentConfiguration.h"
#include "userset/InstrumentDefinition.h"
#include "userset/ProgramGroup.h"
#include "userset/ProgramLevel.h"
#include "userset/TreeCopy.h"
#include "userset/UserProgram.h"
#include "userset/UserSet.h"

namespace {

const QString CutOff = QStringLiteral("CUT_AUS");
const QString CoagOff = QStringLiteral("COAG_AUS");
const QString Nothing = QStringLiteral("Nothing");

// The counter starts at 5000, so the first instrument gets id "5001". The counter is only ever
// incremented, so ids are never reused.
int &counter()
{
    static int value = 5000;
    return value;
}

const InstrumentDefinition *definitionOf(const QString &type)
{
    return InstrumentConfiguration::findDefinition(type);
}

// Caps the effect of the selected mode at the type's maximum for that mode.
void capSelectedEffect(CutCoag &side, const QString &offKey, const InstrumentDefinition *definition)
{
    // Nothing is capped for a missing definition, the side's off mode, an unknown selected mode,
    // or a mode the definition gives no maximum for.
    if (!definition || side.selectedMode == offKey)
        return;
    ModeType *mode = side.findMode(side.selectedMode);
    double maximum = InstrumentDefinition::UnsetValue;
    if (!mode || !definition->maxEffectOfMode(mode->name, maximum))
        return;
    // An effect that does not parse as a number is left alone. Example: a maximum of 4 gives a cap
    // of 40, so "55" becomes "40" while "38" stays.
    bool ok = false;
    const double effect = mode->effect.toDouble(&ok);
    if (ok && effect > maximum * 10.0)
        mode->effect = QString::number(maximum * 10.0, 'g', 6);
}

} // namespace

// The typed constructor delegates here, so every instrument built by either constructor gets an
// id, a map entry, and both sides set to their off modes.
Instrument::Instrument(ProgramLevel *level)
    : m_id(QString::number(++counter()))
    , m_level(level)
{
    InstanceMap<Instrument>::insert(m_id, this);
    applyDefaults();
}

Instrument::Instrument(ProgramLevel *level, const QString &type, const QString &name,
                       const QString &parentId)
    : Instrument(level)
{
    m_name = name;
    m_type = type;
    const InstrumentDefinition *definition = InstrumentConfiguration::getInstrumentDefinition(type);
    if (definition)
        m_recordNumber = definition->datensatzNummer;
    m_parentId = parentId;
    // A finger-switch type gets the Hand bit. A child whose parent is found then takes all of the
    // parent's activation bits, overwriting that bit.
    if (hasFingerSwitch()) {
        m_activations |= InstrumentActivation::Hand;
        emit dataChanged(0);
        emit dataChanged(0);
    }
    if (!parentId.isEmpty()) {
        // findById logs a warning and returns null for an unknown parent id; the child then keeps
        // its own unit settings and bits.
        if (const Instrument *parent = findById(parentId)) {
            m_dusso = parent->m_dusso;
            m_kaddo = parent->m_kaddo;
            m_activations = parent->m_activations;
        }
    }
    // Only gas-channel types get default flows. No alias is set yet, so effectiveType here is the
    // plain type.
    if (const InstrumentDefinition *effective = definitionOf(effectiveType());
        effective && effective->hasGasChannel()) {
        m_cut.flow = effective->defaultCutFlow;
        m_coag.flow = effective->defaultCoagFlow;
    }
    applyDefaultModes();
}

// Unlike a clone, this copy is live: it takes a new id and registers itself. Its sub-instruments
// are copied recursively, and each one's parent id is pointed at the new id. The expanded flag is
// not copied and starts true.
Instrument::Instrument(ProgramLevel *level, const Instrument &other)
    : m_id(QString::number(++counter()))
    , m_name(other.m_name)
    , m_type(other.m_type)
    , m_recordNumber(other.m_recordNumber)
    , m_coag(other.m_coag)
    , m_cut(other.m_cut)
    , m_parentId(other.m_parentId)
    , m_markedForDelete(other.m_markedForDelete)
    , m_subInstrumentSection(other.m_subInstrumentSection)
    , m_level(level)
    , m_kaddo(other.m_kaddo)
    , m_dusso(other.m_dusso)
    , m_alias(other.m_alias)
    , m_activations(other.m_activations)
{
    InstanceMap<Instrument>::insert(m_id, this);
    for (const auto &sub : other.m_subInstruments) {
        auto copy = std::make_unique<Instrument>(level, *sub);
        copy->m_parentId = m_id;
        m_subInstruments.push_back(std::move(copy));
    }
}

// The clone keeps other's id and never registers, so findById still returns the live object.
// Sub-instruments are cloned the same way.
Instrument::Instrument(CloneTag, const Instrument &other, ProgramLevel *level)
    : m_level(level)
    , m_isClone(true)
{
    copyOwnFields(other);
    m_coag = other.m_coag;
    m_cut = other.m_cut;
    for (const auto &sub : other.m_subInstruments)
        m_subInstruments.push_back(sub->clone(level));
}

// Clones were never registered. Also, remove drops only an entry that points at this object, so
// destroying a stale object cannot unregister a live one.
Instrument::~Instrument()
{
    if (!m_isClone)
        InstanceMap<Instrument>::remove(m_id, this);
}

// Each side starts with its off mode stored and selected, and autostop set to "AUS".
void Instrument::applyDefaults()
{
    m_cut.addMode(CutOff, Nothing);
    m_cut.selectedMode = CutOff;
    m_cut.autostop = QStringLiteral("AUS");
    m_coag.addMode(CoagOff, Nothing);
    m_coag.selectedMode = CoagOff;
    m_coag.autostop = QStringLiteral("AUS");
}

std::unique_ptr<Instrument> Instrument::clone(ProgramLevel *level) const
{
    return std::unique_ptr<Instrument>(new Instrument(CloneTag{}, *this, level));
}

// Copies identity and unit settings but not the sides, sub-instruments, level, or clone and
// expanded flags; callers handle those.
void Instrument::copyOwnFields(const Instrument &other)
{
    m_id = other.m_id;
    m_name = other.m_name;
    m_type = other.m_type;
    m_recordNumber = other.m_recordNumber;
    m_markedForDelete = other.m_markedForDelete;
    m_subInstrumentSection = other.m_subInstrumentSection;
    m_kaddo = other.m_kaddo;
    m_dusso = other.m_dusso;
    m_alias = other.m_alias;
    m_activations = other.m_activations;
}

void Instrument::copy(Instrument &other, bool deep)
{
    // A live object taking a different id first drops its entry under the old id, so no entry is
    // left pointing at it there.
    if (!m_isClone && m_id != other.m_id)
        InstanceMap<Instrument>::remove(m_id, this);
    copyOwnFields(other);
    // A deep copy makes this object an unregistered snapshot, clearing its old children before
    // cloning other's.
    m_isClone = deep;
    if (deep) {
        m_subInstruments.clear();
        m_coag = other.m_coag;
        m_cut = other.m_cut;
        for (const auto &sub : other.m_subInstruments)
            m_subInstruments.push_back(sub->clone(m_level));
        return;
    }
    // Write-back registers this object under the snapshot's id unless some object is already
    // registered there.
    if (!InstanceMap<Instrument>::contains(m_id))
        InstanceMap<Instrument>::insert(m_id, this);
    // When the snapshot has more sub-instruments than this object, the children are written back
    // without adoption, and neither side is copied.
    if (m_subInstruments.size() < other.m_subInstruments.size()) {
        writeBackChildren(m_subInstruments, other.m_subInstruments, "Instrument::copy",
                          [](Instrument &) {});
        return;
    }
    m_coag = other.m_coag;
    m_cut = other.m_cut;
    // Otherwise both sides are taken over, and each written-back child is adopted into this level
    // with this id as parent.
    writeBackChildren(m_subInstruments, other.m_subInstruments, "Instrument::copy",
                      [this](Instrument &child) { child.adopt(m_level, m_id); });
}

void Instrument::copyFromClone(Instrument &other)
{
    // Only a snapshot is written back; a live source does nothing.
    if (other.m_isClone)
        copy(other, false);
}

// Registers this object and every sub-instrument recursively, overwriting any map entry under the
// same id.
void Instrument::adopt(ProgramLevel *level, const QString &parentId)
{
    m_level = level;
    m_parentId = parentId;
    m_isClone = false;
    InstanceMap<Instrument>::insert(m_id, this);
    for (const auto &sub : m_subInstruments)
        sub->adopt(level, m_id);
}

Instrument *Instrument::findById(const QString &id)
{
    return InstanceMap<Instrument>::find(id, "Instrument");
}

QList<Instrument *> Instrument::allInstruments()
{
    return InstanceMap<Instrument>::all();
}

UserProgram *Instrument::program() const
{
    return m_level ? m_level->program() : nullptr;
}

UserSet *Instrument::userSet() const
{
    const UserProgram *owner = program();
    const ProgramGroup *group = owner ? owner->group() : nullptr;
    return group ? group->userSet() : nullptr;
}

int Instrument::position() const
{
    // Returns -1 when there is no level or when the level does not list this object.
    if (!m_level)
        return -1;
    const auto &instruments = m_level->instruments();
    for (size_t i = 0; i < instruments.size(); ++i) {
        if (instruments[i].get() == this)
            return int(i);
    }
    return -1;
}

QList<Instrument *> Instrument::otherInstrumentsOfLevel() const
{
    QList<Instrument *> others;
    if (!m_level)
        return others;
    for (const auto &instrument : m_level->instruments()) {
        if (instrument.get() != this)
            others.append(instrument.get());
    }
    return others;
}

QString Instrument::localizedTypeName(const QString &languageName) const
{
    const InstrumentDefinition *definition = definitionOf(effectiveType());
    // Without a definition, the display name is used, so an unknown type still shows a name.
    return definition ? definition->getName(languageName) : displayName();
}

QString Instrument::localizedAliasName(const QString &languageName) const
{
    const InstrumentDefinition *definition = definitionOf(m_alias.type);
    return definition ? definition->getName(languageName) : m_alias.type;
}

bool Instrument::hasFingerSwitch() const
{
    const InstrumentDefinition *definition = definitionOf(effectiveType());
    return definition && definition->hasFingerSwitch();
}

bool Instrument::hasGasChannel() const
{
    const InstrumentDefinition *definition = definitionOf(effectiveType());
    return definition && definition->hasGasChannel();
}

bool Instrument::isMonopolar() const
{
    const InstrumentDefinition *definition = definitionOf(effectiveType());
    // An instrument without a definition counts as monopolar.
    return !definition || definition->isMonopolar();
}

void Instrument::setCoagMode(const QString &mode, int row)
{
    // Re-selecting the current mode changes nothing and emits no signal.
    if (mode == m_coag.selectedMode)
        return;
    // The activation rules run before selectedMode changes, so they still see this side's previous
    // mode.
    InstrumentActivation::coagModeChanged(this, mode, row);
    m_coag.selectedMode = mode;
    if (UserSet *set = userSet())
        set->setModified();
    emit dataChanged(row);
}

void Instrument::setCutMode(const QString &mode, int row)
{
    if (mode == m_cut.selectedMode)
        return;
    InstrumentActivation::cutModeChanged(this, mode, row);
    m_cut.selectedMode = mode;
    if (UserSet *set = userSet())
        set->setModified();
    emit dataChanged(row);
}

bool Instrument::setCoagModeValue(const QString &mode, int index, const QString &value, int row)
{
    // dataChanged is emitted only when the side reports a change, and a newly created mode counts
    // as one.
    const bool changed = m_coag.setModeValue(mode, index, value);
    if (changed)
        emit dataChanged(row);
    return changed;
}

bool Instrument::setCutModeValue(const QString &mode, int index, const QString &value, int row)
{
    const bool changed = m_cut.setModeValue(mode, index, value);
    if (changed)
        emit dataChanged(row);
    return changed;
}

void Instrument::setType(const QString &type, int row)
{
    m_type = type;
    emit dataChanged(row);
}

void Instrument::setRecordNumber(const QString &text, int row)
{
    m_recordNumber = text;
    emit dataChanged(row);
}

void Instrument::setAliasType(const QString &type, int row)
{
    m_alias.type = type;
    emit dataChanged(row);
}

void Instrument::clearAliasType(int row)
{
    m_alias.type.clear();
    emit dataChanged(row);
}

void Instrument::setDisplayName(const QString &name, int row)
{
    // Edits whichever name displayName returns: the alias name when an alias type is set,
    // otherwise the instrument's own name.
    if (m_alias.type.isEmpty())
        m_name = name;
    else
        m_alias.name = name;
    emit dataChanged(row);
}

void Instrument::setMarkedForDelete(bool flag, int row)
{
    m_markedForDelete = flag;
    emit dataChanged(row);
}

void Instrument::setKaddoEnabled(bool flag, int row)
{
    m_kaddo.enabled = flag;
    // The value goes to direct sub-instruments only, not to their sub-instruments.
    for (const auto &sub : m_subInstruments)
        sub->m_kaddo.enabled = flag;
    emit dataChanged(row);
}

void Instrument::setKaddoProgram(const QString &text, int row)
{
    m_kaddo.program = text;
    for (const auto &sub : m_subInstruments)
        sub->m_kaddo.program = text;
    emit dataChanged(row);
}

void Instrument::setDussoEnabled(bool flag, int row)
{
    m_dusso.enabled = flag;
    for (const auto &sub : m_subInstruments)
        sub->m_dusso.enabled = flag;
    emit dataChanged(row);
}

void Instrument::setKaddoValue(const QString &text)
{
    m_kaddo.value = text;
    for (const auto &sub : m_subInstruments)
        sub->m_kaddo.value = text;
    emit dataChanged(0);
}

void Instrument::setDussoValue(const QString &text)
{
    m_dusso.value = text;
    for (const auto &sub : m_subInstruments)
        sub->m_dusso.value = text;
    emit dataChanged(0);
}

void Instrument::addSubInstrument(std::unique_ptr<Instrument> instrument, int row)
{
    // A null instrument is ignored and no signal is emitted.
    if (!instrument)
        return;
    m_subInstruments.push_back(std::move(instrument));
    emit dataChanged(row);
}

std::unique_ptr<Instrument> Instrument::takeSubInstrument(int index)
{
    // An out-of-range index returns null and leaves the list unchanged.
    if (index < 0 || index >= int(m_subInstruments.size()))
        return nullptr;
    std::unique_ptr<Instrument> taken = std::move(m_subInstruments[size_t(index)]);
    m_subInstruments.erase(m_subInstruments.begin() + index);
    return taken;
}

void Instrument::applyFingerSwitchActivation()
{
    if (!hasFingerSwitch())
        return;
    // Only adds the Hand bit; the other activation bits stay as they are.
    m_activations |= InstrumentActivation::Hand;
    emit dataChanged(0);
    emit dataChanged(0);
}

void Instrument::applyDefaultModes()
{
    const InstrumentDefinition *definition = definitionOf(effectiveType());
    if (!definition)
        return;
    const QString &cutMode = definition->defaultCutMode;
    // The cut default applies only when it names a mode other than the off mode. If that mode
    // already exists, it is kept but still selected and given the default effect.
    if (!cutMode.isEmpty() && cutMode != CutOff) {
        m_cut.addMode(cutMode, Nothing);
        m_cut.selectedMode = cutMode;
        if (!definition->defaultCutEffekt.isEmpty())
            m_cut.findMode(cutMode)->effect = definition->defaultCutEffekt;
    }
    const QStringList &modes = definition->defaultCoagMode;
    const QStringList &effects = definition->defaultCoagEffekt;
    // With two or more default coag modes, the second is used, paired with the second effect if
    // there are two effects, else the first. Example: modes {A, B} with effects {x} gives B with
    // x. An empty mode list gives an empty name, so no coag default is applied.
    const QString coagMode = modes.size() > 1 ? modes.at(1) : modes.value(0);
    const QString coagEffect
        = (modes.size() > 1 && effects.size() > 1) ? effects.at(1) : effects.value(0);
    if (!coagMode.isEmpty() && coagMode != CoagOff) {
        // Unlike the cut side, the coag mode is created with this instrument type's catalogue
        // defaults.
        m_coag.addMode(coagMode, effectiveType());
        m_coag.selectedMode = coagMode;
        ModeType *mode = m_coag.findMode(coagMode);
        if (!coagEffect.isEmpty())
            mode->effect = coagEffect;
        if (!definition->defaultModulation.isEmpty())
            mode->modulation = definition->defaultModulation;
    }
}

// Takes over the parent's sides and caps each selected effect at this type's maximum. The type's
// defaults are added only as new modes, so values the parent stored for those modes win, and
// neither selected mode changes.
void Instrument::takeCutCoagFrom(const Instrument &parent)
{
    const InstrumentDefinition *definition = definitionOf(effectiveType());
    m_coag = parent.m_coag;
    capSelectedEffect(m_coag, CoagOff, definition);
    m_cut = parent.m_cut;
    capSelectedEffect(m_cut, CutOff, definition);
    if (!definition)
        return;
    const QString &cutMode = definition->defaultCutMode;
    // addMode returns false for an existing mode, so the default effect is written only into a
    // mode just created.
    if (!cutMode.isEmpty() && cutMode != CutOff && m_cut.addMode(cutMode, Nothing)
        && !definition->defaultCutEffekt.isEmpty())
        m_cut.findMode(cutMode)->effect = definition->defaultCutEffekt;
    const QStringList &modes = definition->defaultCoagMode;
    const QStringList &effects = definition->defaultCoagEffekt;
    const QString coagMode = modes.size() > 1 ? modes.at(1) : modes.value(0);
    const QString coagEffect
        = (modes.size() > 1 && effects.size() > 1) ? effects.at(1) : effects.value(0);
    if (!coagMode.isEmpty() && coagMode != CoagOff && m_coag.addMode(coagMode, effectiveType())) {
        ModeType *mode = m_coag.findMode(coagMode);
        if (!coagEffect.isEmpty())
            mode->effect = coagEffect;
        if (!definition->defaultModulation.isEmpty())
            mode->modulation = definition->defaultModulation;
    }
}
