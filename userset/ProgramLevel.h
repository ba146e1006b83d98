/*
 * Declares a level that owns its instruments through unique_ptrs and keeps a plain back pointer to
 * its program. Copy construction and assignment are deleted. Duplicates come from the copying
 * constructor, which gives new ids, or from clone, which makes an unregistered snapshot keeping
 * the ids, and copy or copyFromClone write such a snapshot back.
 */
#pragma once

#include <QString>

#include <memory>
#include <vector>

class Instrument;
class UserProgram;

// One level of a program (shown to users as a subprogram) with its instruments.
class ProgramLevel
{
public:
    explicit ProgramLevel(UserProgram *program);
    // An independent copy with new ids throughout.
    ProgramLevel(UserProgram *program, const ProgramLevel &other);
    ProgramLevel(const ProgramLevel &) = delete;
    ProgramLevel &operator=(const ProgramLevel &) = delete;
    virtual ~ProgramLevel();

    // The snapshot keeps this level's id but is never put into InstanceMap.
    std::unique_ptr<ProgramLevel> clone() const;
    void copy(ProgramLevel &other, bool deep);
    void copyFromClone(ProgramLevel &other);
    static ProgramLevel *findById(const QString &id);

    QString id() const { return m_id; }
    QString name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    bool markedForDelete() const { return m_markedForDelete; }
    void setMarkedForDelete(bool flag) { m_markedForDelete = flag; }
    bool isClone() const { return m_isClone; }
    UserProgram *program() const { return m_program; }
    void setProgram(UserProgram *program) { m_program = program; }

    const std::vector<std::unique_ptr<Instrument>> &instruments() const { return m_instruments; }
    Instrument *instrumentAt(int index) const;
    int indexOf(const Instrument *instrument) const;
    int indexOfId(const QString &id) const;
    void appendInstrument(std::unique_ptr<Instrument> instrument);
    void insertInstrument(int index, std::unique_ptr<Instrument> instrument);
    std::unique_ptr<Instrument> takeInstrument(int index);
    // Both are positions before the move; equal or out-of-range ones do nothing.
    void moveInstrument(int from, int to);
    // Frees every marked instrument and every marked sub-instrument of the others.
    void deleteMarkedInstruments();

private:
    // UserProgram can reach adopt and the CloneTag constructor.
    friend class UserProgram;
    struct CloneTag
    {
    };
    explicit ProgramLevel(CloneTag);
    void adopt(UserProgram *program);

    QString m_id;
    QString m_name;
    std::vector<std::unique_ptr<Instrument>> m_instruments;
    bool m_markedForDelete = false;
    // A back pointer that is not owned, set by the constructor, setProgram or adopt.
    UserProgram *m_program = nullptr;
    bool m_isClone = false;
};
