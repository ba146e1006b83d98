/*
 * Declares the instrument node of the program tree and small value structs for its attached units
 * and its alias. Three public constructors make a default instrument, a typed one, or a copy with
 * fresh ids. The private CloneTag constructor, reached through clone, makes an unregistered
 * snapshot that copy and copyFromClone later write back. Setters taking a row emit dataChanged
 * with it; the plain setters near the end emit nothing.
 */
#pragma once

#include "userset/CutCoag.h"

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

class ProgramLevel;
class UserProgram;
class UserSet;

// One instrument position of a program level: a catalogue type with a name, its coag and
// cut sides, the attached units' settings, an optional alias, the activation bitmask and,
// for a parent instrument, its sub-instruments.
class Instrument : public QObject
{
    Q_OBJECT

public:
    struct Kaddo
    {
        // Starting value text; setKaddoValue, setKaddo and the parent copy in the typed
        // constructor replace it.
        QString value = QStringLiteral("60");
        bool enabled = false;
        QString program;
    };
    struct Dusso
    {
        QString value = QStringLiteral("0");
        bool enabled = false;
    };
    struct Alias
    {
        QString type;
        QString name;
    };

    explicit Instrument(ProgramLevel *level);
    Instrument(ProgramLevel *level, const QString &type, const QString &name,
               const QString &parentId);
    // An independent copy with new ids throughout.
    Instrument(ProgramLevel *level, const Instrument &other);
    ~Instrument() override;

    // Returns a snapshot with the same id, not registered, whose sub-instruments are snapshots
    // too.
    std::unique_ptr<Instrument> clone(ProgramLevel *level) const;
    // deep: become a snapshot of other; otherwise write the snapshot other back into this.
    void copy(Instrument &other, bool deep);
    void copyFromClone(Instrument &other);

    static Instrument *findById(const QString &id);
    static QList<Instrument *> allInstruments();

    QString id() const { return m_id; }
    QString name() const { return m_name; }
    QString type() const { return m_type; }
    QString recordNumber() const { return m_recordNumber; }
    QString parentId() const { return m_parentId; }
    // A top-level instrument has an empty parent id and is its own root. A sub-instrument's root
    // is its parent id, looked up one level only.
    QString rootId() const { return m_parentId.isEmpty() ? m_id : m_parentId; }
    // When an alias type is set, it replaces the type in every catalogue lookup, and displayName
    // switches to the alias name.
    QString effectiveType() const { return m_alias.type.isEmpty() ? m_type : m_alias.type; }
    QString displayName() const { return m_alias.type.isEmpty() ? m_name : m_alias.name; }
    QString subInstrumentSection() const { return m_subInstrumentSection; }
    bool markedForDelete() const { return m_markedForDelete; }
    bool isExpanded() const { return m_isExpanded; }
    bool isClone() const { return m_isClone; }
    // A bitmask; InstrumentActivation::Hand is one of its bits.
    int activations() const { return m_activations; }
    const Kaddo &kaddo() const { return m_kaddo; }
    const Dusso &dusso() const { return m_dusso; }
    const Alias &alias() const { return m_alias; }
    const CutCoag &coag() const { return m_coag; }
    const CutCoag &cut() const { return m_cut; }
    CutCoag &coag() { return m_coag; }
    CutCoag &cut() { return m_cut; }
    const std::vector<std::unique_ptr<Instrument>> &subInstruments() const
    {
        return m_subInstruments;
    }

    ProgramLevel *level() const { return m_level; }
    UserProgram *program() const;
    UserSet *userSet() const;
    int position() const;
    QList<Instrument *> otherInstrumentsOfLevel() const;

    QString localizedTypeName(const QString &languageName) const;
    QString localizedAliasName(const QString &languageName) const;
    bool hasFingerSwitch() const;
    bool hasGasChannel() const;
    bool isMonopolar() const;

    void setCoagMode(const QString &mode, int row);
    void setCutMode(const QString &mode, int row);
    bool setCoagModeValue(const QString &mode, int index, const QString &value, int row);
    bool setCutModeValue(const QString &mode, int index, const QString &value, int row);
    void setType(const QString &type, int row);
    void setRecordNumber(const QString &text, int row);
    void setAliasType(const QString &type, int row);
    void clearAliasType(int row);
    void setDisplayName(const QString &name, int row);
    void setMarkedForDelete(bool flag, int row);
    void setKaddoEnabled(bool flag, int row);
    void setKaddoProgram(const QString &text, int row);
    void setDussoEnabled(bool flag, int row);
    void setKaddoValue(const QString &text);
    void setDussoValue(const QString &text);
    void addSubInstrument(std::unique_ptr<Instrument> instrument, int row);
    // For callers that changed a side through the non-const coag() or cut() accessors, which emit
    // nothing themselves.
    void emitDataChanged(int row) { emit dataChanged(row); }
    void applyFingerSwitchActivation();
    void applyDefaultModes();
    void takeCutCoagFrom(const Instrument &parent);

    // Used by the file reader and the activation rules; no signal.
    void setName(const QString &name) { m_name = name; }
    void setKaddo(const Kaddo &kaddo) { m_kaddo = kaddo; }
    void setDusso(const Dusso &dusso) { m_dusso = dusso; }
    void setAlias(const Alias &alias) { m_alias = alias; }
    void setActivations(int activations) { m_activations = activations; }
    void setParentId(const QString &parentId) { m_parentId = parentId; }
    void setSubInstrumentSection(const QString &section) { m_subInstrumentSection = section; }
    void setExpanded(bool expanded) { m_isExpanded = expanded; }
    void clearSubInstruments() { m_subInstruments.clear(); }
    std::unique_ptr<Instrument> takeSubInstrument(int index);

signals:
    // row defaults to 0, the row used by the unit value setters and the finger-switch activation.
    void dataChanged(int row = 0);

private:
    // An empty tag that selects the private cloning constructor, keeping it apart from the public
    // copy constructor that takes the level first.
    struct CloneTag
    {
    };
    Instrument(CloneTag, const Instrument &other, ProgramLevel *level);
    void applyDefaults();
    void copyOwnFields(const Instrument &other);
    // Gives ProgramLevel access to the private members, including adopt and the cloning
    // constructor.
    friend class ProgramLevel;
    // Makes a snapshot's object a live, registered member of this tree.
    void adopt(ProgramLevel *level, const QString &parentId);

    // Numeric text from the shared counter for live objects; a clone carries its source's id.
    QString m_id;
    QString m_name;
    QString m_type;
    QString m_recordNumber;
    CutCoag m_coag;
    CutCoag m_cut;
    // Empty for a top-level instrument.
    QString m_parentId;
    std::vector<std::unique_ptr<Instrument>> m_subInstruments;
    bool m_markedForDelete = false;
    // Starts true; neither copy constructor nor copy carries it over.
    bool m_isExpanded = true;
    QString m_subInstrumentSection;
    // Not owned. When it is null, program and userSet return null and position returns -1.
    ProgramLevel *m_level = nullptr;
    Kaddo m_kaddo;
    Dusso m_dusso;
    Alias m_alias;
    int m_activations = 0;
    // True for a snapshot that is not in InstanceMap; the destructor then leaves the map alone.
    bool m_isClone = false;
};
