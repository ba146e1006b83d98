/*
 * Declares the controller that QML calls to inspect and edit one program of a user set. The open
 * program is held only as three id strings, and the private current* helpers map those ids to tree
 * objects. Most invokables take string ids of levels, instruments or modes, plus the row of the
 * QML list item that started the call. The list models, the remembered coagE ids and the edit
 * fields (m_editInstrument, m_editMode, m_modeModel) are members shared by every call on one
 * controller, so each program view needs its own controller.
 */
#pragma once

#include "core/StringListModel.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class Instrument;
class InstrumentListModel;
class ModeListModel;
class ProgramGroup;
class QAbstractListModel;
class QQmlContext;
class QQuickItem;
class TranslationService;
class UserProgram;
class UserSet;
class UserSetStorage;

// The editor of one program of the user set open on the copy page: its levels, their
// instruments and sub-instruments, modes, parameters, activation kinds and attached units.
// The tree does the structural work; this adds the limits, the coagE rule, the flow check,
// the parameter editing and the lists QML shows.
class ProgramViewController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isAddProgramLevelEnabled READ isAddProgramLevelEnabled NOTIFY
                   isAddProgramLevelEnabledChanged)
    Q_PROPERTY(bool isAddInstrumentEnabled READ isAddInstrumentEnabled NOTIFY
                   isAddInstrumentEnabledChanged)
    Q_PROPERTY(QString programName READ programName NOTIFY programNameChanged)
    // Whether an instrument of the open program carries sub-instruments.
    Q_PROPERTY(bool anySubinstruments READ anySubinstruments NOTIFY instrumentsChanged)
    Q_PROPERTY(QString LAST_ELEMENT READ lastElement CONSTANT)

public:
    // Upper bounds on the number of levels and on name length, public so callers can use the same
    // figures as the controller.
    static constexpr int MaxLevels = 6;
    static constexpr int MaxNameLength = 30;

    // storage is kept as a raw pointer in m_storage, so it is expected to outlive the controller.
    // The translation service is held through a QPointer, which turns null if the service is
    // destroyed first.
    ProgramViewController(QQmlContext *rootContext, UserSetStorage *storage,
                          TranslationService *translationService, QObject *parent = nullptr);
    ~ProgramViewController() override;

    // Returns its own name, and backs the constant LAST_ELEMENT property, so QML can compare
    // against the same literal that C++ uses.
    static QString lastElement() { return QStringLiteral("LAST_ELEMENT"); }
    // Characters an XML document may hold; anything else makes the written file unreadable.
    static bool isXmlText(const QString &text);

    // Returns a reference to a member, so the model lives exactly as long as this controller and
    // QML may keep it for that long.
    StringListModel &levelList() { return m_levelList; }
    void onLanguageChanged();

    Q_INVOKABLE void userHasLoggedOut();
    // Takes the ids of the set, the group and the program. The getters below return the stored
    // m_userSetId, m_programGroupId and m_userProgramId unchanged.
    Q_INVOKABLE void processProgramSelection(const QString &userSetId,
                                             const QString &programGroupId,
                                             const QString &userProgramId);
    Q_INVOKABLE QString getUserSetId() const { return m_userSetId; }
    Q_INVOKABLE QString getProgramGroupId() const { return m_programGroupId; }
    Q_INVOKABLE QString getUserProgramId() const { return m_userProgramId; }
    Q_INVOKABLE QString getProgramGroupName() const;
    Q_INVOKABLE QString getProgramGroupBitmap() const;
    Q_INVOKABLE QString programName() const;

    // Returns a pointer rather than a member reference. m_levelModels and m_subModels keep
    // QPointer entries for such models.
    Q_INVOKABLE InstrumentListModel *getInstrumentListForLevel(const QString &programLevelId);
    Q_INVOKABLE InstrumentListModel *getSubInstrumentListForInstrument(const QString &instrumentId);
    Q_INVOKABLE StringListModel *getMonoInstrumentsCatalog() const;
    Q_INVOKABLE StringListModel *getBipoInstrumentCatalog() const;
    Q_INVOKABLE StringListModel *getSubInstrumentCatalog(const QString &parentInstrumentTyp) const;
    Q_INVOKABLE StringListModel *getListOfSubinstruments(const QString &parentInstrumentId) const;

    Q_INVOKABLE bool isAddProgramLevelEnabled() const;
    Q_INVOKABLE bool isAddInstrumentEnabled() const;
    Q_INVOKABLE void addProgramLevel(const QString &programLevelName);
    Q_INVOKABLE void deleteProgramLevel(const QString &programLevelId);
    Q_INVOKABLE void markForDeleteProgramLevel(const QString &programLevelId,
                                               bool isMarkedForDelete, int row);
    Q_INVOKABLE void swapProgramLevels(const QString &userProgramId, const QString &programLevelId1,
                                       const QString &programLevelId2);
    Q_INVOKABLE void renameProgramLevel(const QString &programLevelId,
                                        const QString &programLevelName, int row);
    Q_INVOKABLE void renameProgram(const QString &programName);
    Q_INVOKABLE int getNumberOfProgramlevels() const;

    Q_INVOKABLE void addInstrument(const QString &instrumentType, const QString &instrumentName,
                                   int row, int programLevelIndex);
    Q_INVOKABLE void addSubInstrumentToInstrument(const QString &instrumentType,
                                                  const QString &instrumentName,
                                                  const QString &parentInstrumentId, int row);
    Q_INVOKABLE bool hasSubInstrument(const QString &instrumentType) const;
    Q_INVOKABLE bool isParentInstrument(const QString &instrumentIdRole) const;
    Q_INVOKABLE bool isSubInstrument(const QString &instrumentType,
                                     const QString &instrumentId) const;
    Q_INVOKABLE bool isIOSKInstrument(const QString &instrumentId) const;
    Q_INVOKABLE StringListModel *getNonIOSKInstrumentsModel(bool isMono) const;
    Q_INVOKABLE QStringList getNonIOSKInstrumentsList(bool isMono) const;
    Q_INVOKABLE bool isMonopolar(const QString &instrumentType) const;
    Q_INVOKABLE bool isBipolar(const QString &instrumentType) const;
    Q_INVOKABLE bool isMonopolarId(const QString &instrumentId) const;
    Q_INVOKABLE void deleteInstrument(const QString &instrumentId);
    Q_INVOKABLE void markForDeleteInstrument(const QString &instrumentId, bool isMarkedForDelete,
                                             int row);
    // changeAllSubprograms defaults to true, so a call from QML without the flag applies to every
    // level, not only the one shown.
    Q_INVOKABLE void renameInstrument(const QString &instrumentId, const QString &name,
                                      bool changeAllSubprograms = true);
    Q_INVOKABLE void swapInstruments(const QString &programLevelId, const QString &instrumentId1,
                                     const QString &instrumentId2);

    Q_INVOKABLE StringListModel *getCutModes(const QString &instrumentId);
    Q_INVOKABLE StringListModel *getCoagModes(const QString &instrumentId);
    Q_INVOKABLE void setCurrentCutMode(const QString &instrumentId, const QString &cutModeId,
                                       int row);
    Q_INVOKABLE void setCurrentCoagMode(const QString &instrumentId, const QString &coagModeId,
                                        int row);

    Q_INVOKABLE StringListModel *getKaddoValues(const QString &instrumentId);
    Q_INVOKABLE StringListModel *getDussoValues(const QString &instrumentId);
    Q_INVOKABLE int getKaddoMenuSelectedIndex(const QString &instrumentId) const;
    Q_INVOKABLE void setKaddoValue(const QString &instrumentId, const QString &kaddoValueId);
    Q_INVOKABLE void setKaddoEnabled(const QString &instrumentId, bool kaddoEnabled, int row);
    Q_INVOKABLE void toggleKADDO3Programm(const QString &instrumentId, int row);
    Q_INVOKABLE void setDussoValue(const QString &instrumentId, const QString &dussoValueId);
    Q_INVOKABLE void setDussoEnabled(const QString &instrumentId, bool dussoEnabled, int row);

    Q_INVOKABLE QAbstractListModel *getModeModel() const;
    Q_INVOKABLE void editBegin(const QString &instrumentId, const QString &modeId, int indexItem);
    Q_INVOKABLE void editCancel();
    Q_INVOKABLE bool editSave();
    Q_INVOKABLE void setCutEffect(const QString &instrumentId, const QString &cutModeId,
                                  int effectIndex, const QString &effectValue, int row);
    Q_INVOKABLE void setCoagEffect(const QString &instrumentId, const QString &coagModeId,
                                   int effectIndex, const QString &effectValue, int row);

    Q_INVOKABLE StringListModel *getActivationMenuItems(const QString &instrumentId);
    Q_INVOKABLE void setActivationModeSelected(const QString &instrumentId,
                                               const QString &activationId, bool isActivation,
                                               int row);

    Q_INVOKABLE QString limitTextSize(const QString &text, int maxSize) const;
    Q_INVOKABLE QString getInstrumentNameCheckingSubprograms(const QString &instrumentId,
                                                             const QString &type) const;
    Q_INVOKABLE QString getInstrumentName(const QString &instrumentId) const;
    Q_INVOKABLE bool subInstrumentAddButtonEnabled(const QString &instrumentIdRole) const;
    // Like renameInstrument, this defaults to applying the change to every level.
    Q_INVOKABLE void setInstrumentType(const QString &instrumentId, const QString &type,
                                       bool changeAllSubprograms = true);
    Q_INVOKABLE void setupImEventFilter(QQuickItem *item);
    Q_INVOKABLE bool anySubinstrumentsInProgram(const QString &programId) const;
    // Backs the anySubinstruments property. It always asks about the program held in
    // m_userProgramId, and QML rereads it whenever instrumentsChanged fires, since that is its
    // NOTIFY signal.
    bool anySubinstruments() const { return anySubinstrumentsInProgram(m_userProgramId); }

    // Ids of the instruments of the coagE level that hold coagE, most recent last.
    QStringList coagEInstrumentIds() const { return m_coagEIds; }
    int instrumentListModelCount() const;

signals:
    // Both enable signals carry the new value, so QML can use it without calling the getter again.
    void isAddProgramLevelEnabledChanged(bool enabled);
    void isAddInstrumentEnabledChanged(bool enabled);
    void programNameChanged();
    // The open program, or the instruments it holds, changed.
    void instrumentsChanged();

private:
    // Each helper returns a raw pointer looked up from the stored ids. The result can be null once
    // the open program is forgotten or the ids no longer match.
    UserSet *currentUserSet() const;
    ProgramGroup *currentGroup() const;
    UserProgram *currentProgram() const;
    QString languageName() const;
    void rebuildLevelList();
    void releaseInstrumentListModels();
    // Lets go of the remembered program when its set, or the set's contents, went.
    void releaseProgramOf(const QString &userSetId);
    void forgetProgram();
    void endEdit();
    // const, yet it marks the owning set as modified. The change is recorded on the tree rather
    // than on the controller.
    void setModified(const Instrument *instrument) const;
    bool ensureMinimumAllowedFlow(Instrument *instrument, const QString &mode);
    void fillModeChoices(StringListModel &list, const QString &instrumentId, bool cut);
    bool acceptName(const QString &name, int maxLength, const char *origin) const;

    // The open selection is remembered only by these ids and not by pointers, so the tree can be
    // rebuilt without leaving dangling references here.
    QString m_userSetId;
    QString m_programGroupId;
    QString m_userProgramId;
    // Value members that QML receives by pointer. They live as long as the controller and are
    // refilled in place instead of being replaced.
    StringListModel m_levelList;
    StringListModel m_cutModes;
    StringListModel m_coagModes;
    StringListModel m_emptyList;
    // QPointer entries become null on their own when a model is destroyed elsewhere, so any entry
    // may be null when it is read.
    QList<QPointer<InstrumentListModel>> m_levelModels;
    QList<QPointer<InstrumentListModel>> m_subModels;
    // A QPointer, so a deleted instrument leaves this null rather than dangling. Code reading it
    // must check for null first.
    QPointer<Instrument> m_editInstrument;
    QPointer<ModeListModel> m_modeModel;
    QString m_editMode;
    // One flag per row, kept next to the edit state.
    QList<bool> m_rowsRead;
    QStringList m_coagEIds;
    QString m_coagELevelId;
    // A raw pointer with no guard, unlike the QPointer members, and null until first set.
    StringListModel *m_lastActivationList = nullptr;
    UserSetStorage *m_storage = nullptr;
    // Guarded because the translation service is owned outside this controller.
    QPointer<TranslationService> m_translationService;
};
