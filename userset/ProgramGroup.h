#pragma once

#include <QString>

#include <memory>
#include <vector>

class StringListModel;
class UserProgram;
class UserSet;

// A program group of a user set, with its pictogram and programs.
class ProgramGroup
{
public:
    explicit ProgramGroup(UserSet *set);
    // An independent copy with new ids throughout.
    ProgramGroup(UserSet *set, const ProgramGroup &other);
    ProgramGroup(const ProgramGroup &) = delete;
    ProgramGroup &operator=(const ProgramGroup &) = delete;
    virtual ~ProgramGroup();

    std::unique_ptr<ProgramGroup> clone() const;
    void copy(ProgramGroup &other, bool deep);
    void copyFromClone(ProgramGroup &other);
    static ProgramGroup *findById(const QString &id);

    QString id() const { return m_id; }
    QString name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    QString lastUsedProgram() const { return m_lastUsedProgram; }
    void setLastUsedProgram(const QString &name) { m_lastUsedProgram = name; }
    QString pictogram() const { return m_pictogram; }
    void setPictogram(const QString &key) { m_pictogram = key; }
    bool markedForDelete() const { return m_markedForDelete; }
    void setMarkedForDelete(bool flag) { m_markedForDelete = flag; }
    bool isClone() const { return m_isClone; }
    UserSet *userSet() const { return m_userSet; }
    void setUserSet(UserSet *set) { m_userSet = set; }
    const std::vector<std::unique_ptr<UserProgram>> &programs() const { return m_programs; }
    void appendProgram(std::unique_ptr<UserProgram> program);

    QString uniqueProgramName(const UserProgram *program, const QString &wantedName,
                              bool keepCurrent, bool force) const;
    // The moves answer whether the order changed; one that leaves it does not mark the set.
    bool moveProgram(const QString &programId, const QString &targetProgramId);
    bool moveProgramToEnd(const QString &programId);
    void deleteMarkedElements();

    QString pictogramImage() const;
    static QString canonicalPictogram(const QString &key);
    static StringListModel *germanPictogramList();
    static StringListModel *englishPictogramList();
    // A new list owned by the caller.
    static std::unique_ptr<StringListModel> pictogramImageList();

private:
    friend class UserSet;
    struct CloneTag
    {
    };
    explicit ProgramGroup(CloneTag);
    void adopt(UserSet *set);
    void setModified() const;
    // The index of the registered program with that id in this group, or -1.
    int indexOfProgram(const QString &programId) const;

    QString m_id;
    QString m_name;
    QString m_lastUsedProgram;
    QString m_pictogram = QStringLiteral("ALLGEMEIN");
    std::vector<std::unique_ptr<UserProgram>> m_programs;
    bool m_markedForDelete = false;
    UserSet *m_userSet = nullptr;
    bool m_isClone = false;
};
