/*
 * Declares the user set, a QObject that owns its tree of program groups through unique_ptr and
 * also holds device data, 22 setup strings indexed by SetupIndex, and a file info record. Copying
 * comes in two forms: the copy constructor makes an independent set with a new id, while clone
 * makes a snapshot that shares the ids and is flagged by isClone, for copyFromClone to write back.
 * Change tracking combines an explicit modified flag with the delete marks found in the tree.
 */
#pragma once

#include "core/UserSetTypeEnum.h"
#include "userset/UserSetInfo.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <vector>

class ProgramGroup;

// A user set: device data, 22 setup values and the tree of program groups, programs,
// levels and instruments. Owns its tree.
class UserSet : public QObject
{
    Q_OBJECT

public:
    static constexpr int SetupCount = 22;
    // Positions in Setup, numbered 0 to 21, so the last one equals SetupCount minus one; a new
    // entry also needs SetupCount raised.
    enum SetupIndex {
        Einstiegsbildschirm = 0,
        BevorzugteNeutralelektrode,
        SpeichernVonProgrammenZugelassen,
        MaximaleAktivierungsdauer,
        AutostartErlaubt,
        AutostartVerzoegerung,
        AutostartVerzoegerungSealA,
        ZweiPedalFussschalterTeilbar,
        Sprache,
        HelligkeitAllgemein,
        HelligkeitDisplay,
        HelligkeitBuchse,
        LautstaerkeSystem,
        LautstaerkeAktivierung,
        LautstaerkeTaste,
        LautstaerkeGesamt,
        ApcAutomatischesSpuelen,
        ApcSpueldauer,
        ApcGasversorgung,
        ApcDruckBeiVollerFlasche,
        KaddoGrundabsaugung,
        KaddoNachlaufzeit,
    };
    using Setup = std::array<QString, SetupCount>;

    explicit UserSet(int type);
    // An independent copy with new ids throughout.
    UserSet(const UserSet &other);
    ~UserSet() override;

    // A detached snapshot with the same ids, owned by the caller.
    std::unique_ptr<UserSet> clone() const;
    // With deep set, takes other's fields and replaces the tree with clones, becoming a clone.
    // Without it, writes other's children back into this set and clears the clone flag.
    void copy(UserSet &other, bool deep);
    void copyFromClone(UserSet &other);
    // Frees the set only when it is a clone; null is accepted.
    static void deleteIfClone(UserSet *set);
    // Refills from other while keeping this set's id; the type comes from the argument.
    void reinitialize(const UserSet &other, int type);
    void reset(int type);

    QString id() const { return m_id; }
    int type() const { return m_type; }
    bool isClone() const { return m_isClone; }
    QString lastUsedProgramGroup() const { return m_lastUsedProgramGroup; }
    void setLastUsedProgramGroup(const QString &name) { m_lastUsedProgramGroup = name; }
    QString documentTypeVersion() const { return m_documentTypeVersion; }
    void setDocumentTypeVersion(const QString &version) { m_documentTypeVersion = version; }
    QString deviceName() const { return m_deviceName; }
    QString deviceType() const { return m_deviceType; }
    QString serialNumber() const { return m_serialNumber; }
    QString softwareVersion() const { return m_softwareVersion; }
    QString nextSafetyInspection() const { return m_nextSafetyInspection; }
    void setDevice(const QString &name, const QString &type, const QString &serialNumber,
                   const QString &softwareVersion, const QString &nextSafetyInspection);
    const Setup &setup() const { return m_setup; }
    // Gives an empty string for an index outside 0 to SetupCount minus one.
    QString setupValue(int index) const;
    void setSetup(const Setup &setup) { m_setup = setup; }

    const std::vector<std::unique_ptr<ProgramGroup>> &programGroups() const
    {
        return m_programGroups;
    }
    // Takes ownership and re-points the group at this set.
    void appendProgramGroup(std::unique_ptr<ProgramGroup> group);
    void deleteProgramGroup(const QString &groupId);
    void markForDeleteProgramGroup(const QString &groupId, bool flag);
    // The moves answer whether the order changed; one that leaves it does not mark the set.
    bool moveProgramGroup(const QString &groupId, const QString &targetGroupId);
    bool moveProgramGroupToEnd(const QString &groupId);
    // group may be null, which counts as an empty current name.
    QString uniqueProgramGroupName(const ProgramGroup *group, const QString &wantedName,
                                   bool keepCurrent, bool force);

    QString displayName() const;
    QString baseName() const;
    QString fileName() const;
    const UserSetInfo &userSetInfo() const { return m_info; }
    void setUserSetInfo(const UserSetInfo &info) { m_info = info; }
    bool synchronized() const { return m_info.synchronized(); }
    void setSynchronized(bool flag) { m_info.setSynchronized(flag); }
    void setFileName(const QString &name, bool restamp);
    int loadState() const { return m_info.loadState(); }
    void setLoadState(int state) { m_info.setLoadState(state); }
    void resetLoadState() { m_info.setLoadState(UserSetInfo::NotLoaded); }
    void updateLoadState();
    QStringList instrumentTypes() const;
    // Always an empty list.
    QStringList hardwareList() const { return {}; }

    bool downloaded() const { return m_downloaded; }
    void setDownloaded(bool flag) { m_downloaded = flag; }
    bool selected() const { return m_selected; }
    void setSelected(bool flag) { m_selected = flag; }
    // True when the flag is set or any group or program is marked for delete.
    bool isModified() const;
    void setModified() { m_modified = true; }
    void clearModified() { m_modified = false; }
    // Orders by file name, descending, for use as a sort predicate.
    static bool fileNameGreater(const UserSet *a, const UserSet *b);

    // Frees every marked element of the tree.
    void deleteMarkedElements();
    // Answers whether any flow was reset to its default.
    bool setInvalidFlowValuesToDefault();

private:
    struct CloneTag
    {
    };
    explicit UserSet(CloneTag);
    void copyOwnFields(const UserSet &other);
    void copyContentFrom(const UserSet &other);
    // The index of the registered group with that id in this set, or -1.
    int indexOfGroup(const QString &groupId) const;

    // Decimal text of the shared counter, fresh for each construction; a clone carries its
    // source's id.
    QString m_id;
    QString m_lastUsedProgramGroup;
    QString m_documentTypeVersion;
    int m_type = UserSetTypeEnum::INVALID_USER_SET_TYPE;
    QString m_deviceName;
    QString m_deviceType;
    QString m_serialNumber;
    QString m_softwareVersion;
    QString m_nextSafetyInspection;
    Setup m_setup;
    // Owned groups; erasing an entry frees its group.
    std::vector<std::unique_ptr<ProgramGroup>> m_programGroups;
    bool m_downloaded = false;
    bool m_selected = false;
    // Set by group edits and explicit calls; delete marks in the tree are counted separately by
    // isModified.
    bool m_modified = false;
    // Set by the clone constructor and by a deep copy, and cleared by a shallow copy.
    bool m_isClone = false;
    // Holds the name, file name, load state and sync state; display and file names are read from
    // it.
    UserSetInfo m_info;
};
