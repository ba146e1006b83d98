/*
 * Keeps a program level that owns its instruments and registers itself by id, with ids counted
 * from 4001. It follows the same snapshot cycle as a program group: clone copies deeply without
 * registering, and copy or copyFromClone writes a clone back. Instruments are added, taken, moved
 * and purged by index, with positions clamped or checked, so a bad index does nothing or gives
 * null.
 */
#include "userset/ProgramLevel.h"

#include "userset/InstanceMap.h"
#include "userset/Instrument.h"
#include "userset/TreeCopy.h"

namespace {

int &counter()
{
    static int value = 4000;
    return value;
}

} // namespace

ProgramLevel::ProgramLevel(UserProgram *program)
    : m_id(QString::number(++counter()))
    , m_program(program)
{
    InstanceMap<ProgramLevel>::insert(m_id, this);
}

ProgramLevel::ProgramLevel(UserProgram *program, const ProgramLevel &other)
    : ProgramLevel(program)
{
    // The instruments are copied as new instruments of this level; the delete mark is not copied.
    m_name = other.m_name;
    for (const auto &instrument : other.m_instruments)
        m_instruments.push_back(std::make_unique<Instrument>(this, *instrument));
}

ProgramLevel::ProgramLevel(CloneTag)
    : m_isClone(true)
{ }

ProgramLevel::~ProgramLevel()
{
    // Instruments go first: they may still ask for their level while being destroyed.
    m_instruments.clear();
    // A clone was never registered and shares its id with the live level, so it must not remove
    // that id.
    if (!m_isClone)
        InstanceMap<ProgramLevel>::remove(m_id, this);
}

std::unique_ptr<ProgramLevel> ProgramLevel::clone() const
{
    auto snapshot = std::unique_ptr<ProgramLevel>(new ProgramLevel(CloneTag{}));
    snapshot->copy(const_cast<ProgramLevel &>(*this), true);
    return snapshot;
}

void ProgramLevel::copy(ProgramLevel &other, bool deep)
{
    m_id = other.m_id;
    m_name = other.m_name;
    m_markedForDelete = other.m_markedForDelete;
    if (deep) {
        m_instruments.clear();
        for (const auto &instrument : other.m_instruments)
            m_instruments.push_back(instrument->clone(this));
        return;
    }
    writeBackChildren(m_instruments, other.m_instruments, "ProgramLevel::copy",
                      [this](Instrument &child) { child.adopt(this, QString()); });
}

void ProgramLevel::copyFromClone(ProgramLevel &other)
{
    if (other.m_isClone)
        copy(other, false);
}

void ProgramLevel::adopt(UserProgram *program)
{
    m_program = program;
    m_isClone = false;
    InstanceMap<ProgramLevel>::insert(m_id, this);
    for (const auto &instrument : m_instruments)
        instrument->adopt(this, QString());
}

ProgramLevel *ProgramLevel::findById(const QString &id)
{
    return InstanceMap<ProgramLevel>::find(id, "ProgramLevel");
}

Instrument *ProgramLevel::instrumentAt(int index) const
{
    if (index < 0 || index >= int(m_instruments.size()))
        return nullptr;
    return m_instruments[size_t(index)].get();
}

int ProgramLevel::indexOf(const Instrument *instrument) const
{
    for (size_t i = 0; i < m_instruments.size(); ++i) {
        if (m_instruments[i].get() == instrument)
            return int(i);
    }
    return -1;
}

int ProgramLevel::indexOfId(const QString &id) const
{
    for (size_t i = 0; i < m_instruments.size(); ++i) {
        if (m_instruments[i]->id() == id)
            return int(i);
    }
    return -1;
}

void ProgramLevel::appendInstrument(std::unique_ptr<Instrument> instrument)
{
    m_instruments.push_back(std::move(instrument));
}

void ProgramLevel::insertInstrument(int index, std::unique_ptr<Instrument> instrument)
{
    // Out-of-range positions are clamped: with four instruments, -3 inserts first and 99 appends.
    index = qBound(0, index, int(m_instruments.size()));
    m_instruments.insert(m_instruments.begin() + index, std::move(instrument));
}

std::unique_ptr<Instrument> ProgramLevel::takeInstrument(int index)
{
    // An index out of range gives null and leaves the list as is.
    if (index < 0 || index >= int(m_instruments.size()))
        return nullptr;
    std::unique_ptr<Instrument> taken = std::move(m_instruments[size_t(index)]);
    m_instruments.erase(m_instruments.begin() + index);
    return taken;
}

void ProgramLevel::moveInstrument(int from, int to)
{
    const int count = int(m_instruments.size());
    // to must name an existing instrument, so this cannot move an instrument to the end.
    if (from < 0 || from >= count || to < 0 || to >= count || from == to)
        return;
    // The target is found again by pointer after the removal, since taking an earlier instrument
    // shifts it down.
    const Instrument *target = m_instruments[size_t(to)].get();
    std::unique_ptr<Instrument> moved = takeInstrument(from);
    // Example with A B C D: from 0 to 2 gives B A C D, and from 3 to 1 gives A D B C; the moved
    // instrument always lands in front of the target.
    insertInstrument(indexOf(target), std::move(moved));
}

void ProgramLevel::deleteMarkedInstruments()
{
    // Marked instruments are removed first, so the sub-instrument pass only visits survivors.
    m_instruments.erase(std::remove_if(m_instruments.begin(), m_instruments.end(),
                                       [](const std::unique_ptr<Instrument> &instrument) {
                                           return instrument->markedForDelete();
                                       }),
                        m_instruments.end());
    for (const auto &instrument : m_instruments) {
        int index = 0;
        while (index < int(instrument->subInstruments().size())) {
            // After a take the index stays the same, because the next sub-instrument slides into
            // its place.
            if (instrument->subInstruments()[size_t(index)]->markedForDelete())
                instrument->takeSubInstrument(index);
            else
                ++index;
        }
    }
}
