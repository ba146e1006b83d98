#pragma once

#include <QString>

#include <memory>
#include <vector>

class Instrument;
class ProgramGroup;
class ProgramLevel;

// A program with its levels. All levels hold their instruments at the same positions, so
// every instrument operation acts at a position in every level at once.
class UserProgram
{
public:
    explicit UserProgram(ProgramGroup *group);
    // An independent copy with new ids throughout.
    UserProgram(ProgramGroup *group, const UserProgram &other);
    UserProgram(const UserProgram &) = delete;
    UserProgram &operator=(const UserProgram &) = delete;
    virtual ~UserProgram();

    std::unique_ptr<UserProgram> clone() const;
    void copy(UserProgram &other, bool deep);
    void copyFromClone(UserProgram &other);
    static UserProgram *findById(const QString &id);

    QString id() const { return m_id; }
    QString name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    QString neonatalMonitoring() const { return m_neonatalMonitoring; }
    void setNeonatalMonitoring(const QString &value) { m_neonatalMonitoring = value; }
    bool markedForDelete() const { return m_markedForDelete; }
    void setMarkedForDelete(bool flag) { m_markedForDelete = flag; }
    bool isClone() const { return m_isClone; }
    ProgramGroup *group() const { return m_group; }
    const std::vector<std::unique_ptr<ProgramLevel>> &levels() const { return m_levels; }
    void appendLevel(std::unique_ptr<ProgramLevel> level);

    int positionOf(const Instrument *instrument) const;
    int levelIndexOf(const Instrument *instrument) const;
    bool canAddInstrument() const;
    QString uniqueLevelName(const QString &currentName, const QString &wantedName,
                            bool keepCurrent) const;
    QString uniqueInstrumentName(const QString &currentName, const QString &wantedName,
                                 bool keepCurrent, int levelIndex) const;

    void addLevel(const QString &name);
    void deleteLevel(const QString &levelId);
    void markForDeleteLevel(const QString &levelId, bool flag);
    // The moves answer whether the order changed; one that leaves it does not mark the set.
    bool moveLevel(const QString &levelId, const QString &targetLevelId);
    bool moveLevelToEnd(const QString &levelId);
    void addInstrument(const QString &type, const QString &name);
    void addParentInstrument(const QString &type, const QString &name, const QString &languageName,
                             int row);
    void addAdditionalSubInstrument(const QString &type, const QString &name,
                                    const QString &instrumentId, int row);
    void deleteInstrument(const QString &instrumentId);
    void markForDeleteInstrument(const QString &instrumentId, bool flag);
    bool moveInstrument(const QString &levelId, const QString &instrumentId,
                        const QString &targetInstrumentId);
    bool moveInstrumentToEnd(const QString &levelId, const QString &instrumentId);
    void renameInstrument(const QString &instrumentId, const QString &newName, bool allLevels);
    void setAliasType(const QString &instrumentId, const QString &type, bool allLevels);
    void dropUnsupportedActivations(const QString &instrumentId, bool allLevels);
    // Frees marked levels and, in the others, marked instruments.
    void deleteMarkedElements();

private:
    friend class ProgramGroup;
    struct CloneTag
    {
    };
    explicit UserProgram(CloneTag);
    void adopt(ProgramGroup *group);
    void setModified() const;
    // Finds the instrument and its position, logging with origin when either is missing.
    Instrument *locate(const QString &instrumentId, const char *origin, int &position) const;
    int indexOfLevel(const QString &levelId) const;
    // The index of the registered level with that id in this program, or -1.
    int indexOfRegisteredLevel(const QString &levelId) const;

    QString m_id;
    QString m_name;
    QString m_neonatalMonitoring = QStringLiteral("AUS");
    std::vector<std::unique_ptr<ProgramLevel>> m_levels;
    bool m_markedForDelete = false;
    ProgramGroup *m_group = nullptr;
    bool m_isClone = false;
};
