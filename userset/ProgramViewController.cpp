/*
 * Backs the QML program editor: it remembers the chosen set, group and program by id, looks them
 * up again on each call, and turns page actions into calls on the program, its levels and
 * instruments. The level list is one model owned for the controller's lifetime and refilled by
 * rebuildLevelList, while instrument list models are made per request and released together when
 * the program changes or is let go. Mode editing runs editBegin, then editSave or editCancel,
 * around one mode model. Choosing CoagE keeps a per-level record of at most two root ids allowed
 * to hold it and switches other holders to CoagOff.
 */
#include "userset/ProgramViewController.h"

#include "analytics/AnalyticsService.h"
#include "core/Logger.h"
#include "core/ProtectedNameService.h"
#include "core/TempStringListModel.h"
#include "core/TranslationService.h"
#include "userset/ImFixer.h"
#include "userset/Instrument.h"
#include "userset/InstrumentActivation.h"
#include "userset/InstrumentConfiguration.h"
#include "userset/InstrumentDefinition.h"
#include "userset/InstrumentListModel.h"
#include "userset/ModeCatalog.h"
#include "userset/ModeData.h"
#include "userset/ModeListModel.h"
#include "userset/ModeType.h"
#include "userset/ProgramGroup.h"
#include "userset/ProgramLevel.h"
#include "userset/UserProgram.h"
#include "userset/UserSet.h"
#include "userset/UserSetStorage.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>

namespace {
const QString CoagE = QStringLiteral("COAG_E");
const QString CoagOff = QStringLiteral("COAG_AUS");
const QString CutOff = QStringLiteral("CUT_AUS");
const QString Origin = QStringLiteral("ProgramViewController::");

// Looks only at the coag side's selected mode, not at modes merely stored on the side.
bool holdsCoagE(const Instrument *instrument)
{
    return instrument->coag().selectedMode == CoagE;
}

// True when the instrument or one of its direct sub-instruments has CoagE selected; subs of subs
// are not looked at.
bool holdsCoagEWithSubs(const Instrument *instrument)
{
    if (holdsCoagE(instrument))
        return true;
    for (const auto &sub : instrument->subInstruments()) {
        if (holdsCoagE(sub.get()))
            return true;
    }
    return false;
}

// Drops from the front, so the two newest ids remain: [A, B, C] becomes [B, C].
void keepLastTwo(QStringList &ids)
{
    while (ids.size() > 2)
        ids.removeFirst();
}

// The mode attribute a template's value is stored in; the flow lives on the side instead.
QString *homeOfTemplate(ModeType &mode, const QString &templateName)
{
    if (templateName == QLatin1String("Effekt"))
        return &mode.effect;
    if (templateName == QLatin1String("Dauer"))
        return &mode.cutDuration;
    if (templateName == QLatin1String("Intervall"))
        return &mode.cutInterval;
    if (templateName == QLatin1String("QuickStart"))
        return &mode.app;
    if (templateName == QLatin1String("FAST"))
        return &mode.fast;
    if (templateName == QLatin1String("miC"))
        return &mode.mic;
    if (templateName == QLatin1String("Modulation"))
        return &mode.modulation;
    // Any other template name has no attribute, so its rows are neither read by editBegin nor
    // mirrored by editSave.
    return nullptr;
}

ModeType *firstMode(const CutCoag &side, const QString &name)
{
    return side.findMode(name);
}
} // namespace

ProgramViewController::ProgramViewController(QQmlContext *rootContext, UserSetStorage *storage,
                                             TranslationService *translationService,
                                             QObject *parent)
    : QObject(parent)
    , m_storage(storage)
    , m_translationService(translationService)
{
    // Exposes the level list to QML as ProgramLevelList; the list is a member, so the context
    // holds a pointer that is valid only while the controller lives.
    if (rootContext)
        rootContext->setContextProperty(QStringLiteral("ProgramLevelList"), &m_levelList);
    // Both release signals end in releaseProgramOf, which forgets the program only when the
    // released set is the one shown.
    if (m_storage) {
        connect(m_storage, &UserSetStorage::userSetReleased, this,
                &ProgramViewController::releaseProgramOf);
        connect(m_storage, &UserSetStorage::userSetContentsReleased, this,
                &ProgramViewController::releaseProgramOf);
    }
}

ProgramViewController::~ProgramViewController()
{
    // endEdit first passes the mode model to deleteLater; the remaining instrument list models are
    // deleted at once, and a QPointer whose model is already gone gives null, which delete
    // ignores.
    endEdit();
    for (const auto &list : {m_levelModels, m_subModels}) {
        for (const QPointer<InstrumentListModel> &model : list)
            delete model.data();
    }
}

bool ProgramViewController::isXmlText(const QString &text)
{
    // Walks UTF-16 code units: a high surrogate must be followed by a low one and the pair is
    // skipped together, while a lone surrogate of either kind fails. Tab, line feed and carriage
    // return pass; every other unit below 0x20, and 0xFFFE and 0xFFFF, fail.
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate()) {
            if (i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
                ++i;
                continue;
            }
            return false;
        }
        if (c.isLowSurrogate())
            return false;
        const ushort u = c.unicode();
        if (u == 0x9 || u == 0xA || u == 0xD)
            continue;
        if (u < 0x20 || u == 0xFFFE || u == 0xFFFF)
            return false;
    }
    return true;
}

bool ProgramViewController::acceptName(const QString &name, int maxLength, const char *origin) const
{
    // A negative maxLength means no length limit, so only the XML check applies. Example:
    // maxLength 5 accepts a five-character name and refuses a six-character one, logging a warning
    // that names the limit.
    if ((maxLength < 0 || name.size() <= maxLength) && isXmlText(name))
        return true;
    Logger::warn(Origin + QLatin1String(origin)
                 + QStringLiteral(": Name refused: longer than %1 characters or holding "
                                  "characters not allowed in XML")
                       .arg(maxLength));
    return false;
}

QString ProgramViewController::languageName() const
{
    // Without a translation service an empty language name is passed on to the catalog lookups.
    return m_translationService ? m_translationService->languageName() : QString();
}

UserSet *ProgramViewController::currentUserSet() const
{
    // With storage the set is looked up by the remembered id alone; the group is not consulted.
    if (m_storage)
        return m_storage->findById(m_userSetId);
    // Without storage (a set built in place) the group knows its set.
    const ProgramGroup *group = currentGroup();
    UserSet *set = group ? group->userSet() : nullptr;
    // The group's set counts only while its id still equals the remembered one.
    return set && set->id() == m_userSetId ? set : nullptr;
}

ProgramGroup *ProgramViewController::currentGroup() const
{
    // Group and program are looked up by id on each call rather than held as pointers; an empty id
    // skips the lookup.
    return m_programGroupId.isEmpty() ? nullptr : ProgramGroup::findById(m_programGroupId);
}

UserProgram *ProgramViewController::currentProgram() const
{
    return m_userProgramId.isEmpty() ? nullptr : UserProgram::findById(m_userProgramId);
}

void ProgramViewController::setModified(const Instrument *instrument) const
{
    // An instrument without a set, or a null instrument, marks nothing.
    if (UserSet *set = instrument ? instrument->userSet() : nullptr)
        set->setModified();
}

void ProgramViewController::onLanguageChanged()
{
    // A language change rebuilds the level list so level texts and the instrument models are made
    // afresh.
    rebuildLevelList();
}

void ProgramViewController::userHasLoggedOut()
{
    // The user's sets go with the session.
    forgetProgram();
}

void ProgramViewController::releaseProgramOf(const QString &userSetId)
{
    // An empty remembered id never matches, so a release does nothing while no program is shown.
    if (!m_userSetId.isEmpty() && userSetId == m_userSetId)
        forgetProgram();
}

void ProgramViewController::forgetProgram()
{
    // Ids, level list, edit, CoagE record and instrument models are all cleared before
    // instrumentsChanged is emitted, so a page reacting to it finds no program and no models.
    m_userSetId.clear();
    m_programGroupId.clear();
    m_userProgramId.clear();
    m_levelList.clear();
    endEdit();
    m_coagEIds.clear();
    m_coagELevelId.clear();
    releaseInstrumentListModels();
    emit instrumentsChanged();
}

void ProgramViewController::releaseInstrumentListModels()
{
    // QML may still be bound to them until its delegates are rebuilt.
    for (QList<QPointer<InstrumentListModel>> *list : {&m_levelModels, &m_subModels}) {
        // Each pointer is checked because a model may already be destroyed; the lists are emptied
        // so the destructor and the count skip these models.
        for (const QPointer<InstrumentListModel> &model : qAsConst(*list)) {
            if (model)
                model->deleteLater();
        }
        list->clear();
    }
}

int ProgramViewController::instrumentListModelCount() const
{
    int count = 0;
    // Counts only models still alive; one passed to deleteLater still counts until it is actually
    // destroyed.
    for (const auto &list : {m_levelModels, m_subModels}) {
        for (const QPointer<InstrumentListModel> &model : list)
            count += model ? 1 : 0;
    }
    return count;
}

void ProgramViewController::processProgramSelection(const QString &userSetId,
                                                    const QString &programGroupId,
                                                    const QString &userProgramId)
{
    m_userSetId = userSetId;
    m_programGroupId = programGroupId;
    m_userProgramId = userProgramId;
    // A program opened anew starts from what its set holds: coagE choices of an edit that
    // was cancelled must not push out an instrument that holds coagE now.
    m_coagEIds.clear();
    m_coagELevelId.clear();
    // Every instrument returned by Instrument::allInstruments is expanded, not only this
    // program's.
    const QList<Instrument *> instruments = Instrument::allInstruments();
    for (Instrument *instrument : instruments)
        instrument->setExpanded(true);
    // The name signal goes out before the rebuild, so the title follows even if the rebuild finds
    // no program.
    emit programNameChanged();
    rebuildLevelList();
}

void ProgramViewController::rebuildLevelList()
{
    const UserProgram *program = currentProgram();
    // With no program id chosen the list is left untouched; with an id that no longer resolves the
    // list is emptied.
    if (m_userProgramId.isEmpty())
        return;
    // Instrument models were built for the old levels, so they are released before the levels are
    // refilled; pages ask for new ones after instrumentsChanged.
    releaseInstrumentListModels();
    m_levelList.clear();
    if (program) {
        for (const auto &level : program->levels())
            m_levelList.addElement(level->id(), level->name(), level->markedForDelete());
    }
    // Both enable signals carry the freshly computed state, since the level and instrument counts
    // may have changed.
    emit isAddProgramLevelEnabledChanged(isAddProgramLevelEnabled());
    emit isAddInstrumentEnabledChanged(isAddInstrumentEnabled());
    emit instrumentsChanged();
}

QString ProgramViewController::getProgramGroupName() const
{
    const ProgramGroup *group = currentGroup();
    // Without a chosen group the fixed text undefined-pgn is returned instead of a name.
    return group ? group->name() : QStringLiteral("undefined-pgn");
}

QString ProgramViewController::getProgramGroupBitmap() const
{
    const ProgramGroup *group = currentGroup();
    return group ? group->pictogramImage() : QString();
}

QString ProgramViewController::programName() const
{
    const UserProgram *program = currentProgram();
    return program ? program->name() : QStringLiteral("undefined-pn");
}

InstrumentListModel *ProgramViewController::getInstrumentListForLevel(const QString &programLevelId)
{
    // A new model per call, parented to the controller and tracked in m_levelModels so that
    // releaseInstrumentListModels or the destructor deletes it; an unknown level id still gets an
    // empty, tracked model.
    auto *model = new InstrumentListModel(this, m_translationService);
    if (const ProgramLevel *level = ProgramLevel::findById(programLevelId)) {
        for (const auto &instrument : level->instruments())
            model->addInstrument(instrument.get());
    }
    m_levelModels.append(model);
    return model;
}

InstrumentListModel *
ProgramViewController::getSubInstrumentListForInstrument(const QString &instrumentId)
{
    // Same as for levels, tracked in m_subModels; an unknown instrument id gives an empty model.
    auto *model = new InstrumentListModel(this, m_translationService);
    if (const Instrument *instrument = Instrument::findById(instrumentId)) {
        for (const auto &sub : instrument->subInstruments())
            model->addInstrument(sub.get());
    }
    m_subModels.append(model);
    return model;
}

StringListModel *ProgramViewController::getMonoInstrumentsCatalog() const
{
    return ModeCatalog::instance().getMonoInstrumentModel(languageName());
}

StringListModel *ProgramViewController::getBipoInstrumentCatalog() const
{
    return ModeCatalog::instance().getBipoInstrumentModel(languageName());
}

StringListModel *
ProgramViewController::getSubInstrumentCatalog(const QString &parentInstrumentTyp) const
{
    return ModeCatalog::instance().getSubInstrumentModel(languageName(), parentInstrumentTyp);
}

StringListModel *
ProgramViewController::getListOfSubinstruments(const QString &parentInstrumentId) const
{
    // A fresh model with JavaScript ownership, so the QML engine frees it once nothing refers to
    // it; the controller keeps no pointer to it and returns it empty when the parent is unknown.
    auto *model = new TempStringListModel;
    QQmlEngine::setObjectOwnership(model, QQmlEngine::JavaScriptOwnership);
    const Instrument *parent = Instrument::findById(parentInstrumentId);
    if (!parent)
        return model;
    // Offers the catalog's sub types the parent does not have yet. Example: catalog X, Y, Z and an
    // existing sub of type Y give X and Z.
    QStringList present;
    for (const auto &sub : parent->subInstruments())
        present.append(sub->effectiveType());
    const StringListModel *catalog = getSubInstrumentCatalog(parent->effectiveType());
    for (int row = 0; catalog && row < catalog->rowCount(); ++row) {
        const StringListElement *element = catalog->elementAt(row);
        if (!present.contains(element->id()))
            model->addElementCopy(*element);
    }
    return model;
}

bool ProgramViewController::isAddProgramLevelEnabled() const
{
    const UserProgram *program = currentProgram();
    // With no program the button counts as enabled; addProgramLevel then does nothing.
    return !program || int(program->levels().size()) < MaxLevels;
}

bool ProgramViewController::isAddInstrumentEnabled() const
{
    const UserProgram *program = currentProgram();
    return !program || program->canAddInstrument();
}

void ProgramViewController::addProgramLevel(const QString &programLevelName)
{
    UserProgram *program = currentProgram();
    if (!program)
        return;
    // The level limit is checked before the name, so a full program logs an error even for a valid
    // name.
    if (int(program->levels().size()) >= MaxLevels) {
        Logger::error(Origin
                      + QStringLiteral("addProgramLevel: Cannot add new ProgramLevel: Maximum "
                                       "number of ProgramLevels per UserProgram reached"));
        return;
    }
    if (!acceptName(programLevelName, MaxNameLength, "addProgramLevel"))
        return;
    program->addLevel(programLevelName);
    // The level just added is taken as the last of levels(); its element is appended rather than
    // rebuilding the list, so existing rows and their instrument models remain.
    const ProgramLevel *added = program->levels().back().get();
    m_levelList.addElement(added->id(), added->name(), added->markedForDelete());
    emit m_levelList.layoutChanged();
    emit isAddProgramLevelEnabledChanged(isAddProgramLevelEnabled());
    emit instrumentsChanged();
}

void ProgramViewController::deleteProgramLevel(const QString &programLevelId)
{
    UserProgram *program = currentProgram();
    if (!program || !ProgramLevel::findById(programLevelId))
        return;
    // A delete changes rows and indices, so the whole list and the instrument models are rebuilt
    // rather than patched.
    program->deleteLevel(programLevelId);
    rebuildLevelList();
}

void ProgramViewController::markForDeleteProgramLevel(const QString &programLevelId,
                                                      bool isMarkedForDelete, int row)
{
    UserProgram *program = currentProgram();
    const ProgramLevel *level = ProgramLevel::findById(programLevelId);
    if (!program || !level)
        return;
    program->markForDeleteLevel(programLevelId, isMarkedForDelete);
    // The program keeps its last unmarked level; the row shows what it did.
    const int at = m_levelList.indexOf(programLevelId);
    if (StringListElement *element = m_levelList.elementAt(at >= 0 ? at : row))
        element->setMarkedForDelete(level->markedForDelete(), at >= 0 ? at : row);
}

void ProgramViewController::swapProgramLevels(const QString &userProgramId,
                                              const QString &programLevelId1,
                                              const QString &programLevelId2)
{
    // Equal ids reach only the list model's moveElement; the program's level order is not touched.
    if (programLevelId1 == programLevelId2) {
        m_levelList.moveElement(programLevelId1, programLevelId2);
    } else if (UserProgram *program = UserProgram::findById(userProgramId)) {
        // A level dropped back on its own place changes no order and marks nothing.
        if (programLevelId2 == lastElement()) {
            // The list moves only when the program reports that its move succeeded, keeping the
            // two orders in step.
            if (program->moveLevelToEnd(programLevelId1))
                m_levelList.moveElementToEnd(programLevelId1);
        } else if (program->moveLevel(programLevelId1, programLevelId2)) {
            m_levelList.moveElement(programLevelId1, programLevelId2);
        }
    }
    // The event is tracked on every call, whether or not anything moved.
    AnalyticsService::instance()->trackEvent(AnalyticsService::Event::ChangeSubProgram, false);
}

void ProgramViewController::renameProgramLevel(const QString &programLevelId,
                                               const QString &programLevelName, int row)
{
    UserProgram *program = currentProgram();
    ProgramLevel *level = ProgramLevel::findById(programLevelId);
    // An unknown program or level logs this error and leaves everything unchanged.
    if (!program || !level) {
        Logger::error(Origin
                      + QStringLiteral("renameProgramLevel: Cannot rename to empty "
                                       "programLevelName"));
        return;
    }
    if (!acceptName(programLevelName, MaxNameLength, "renameProgramLevel"))
        return;
    // When the unique result equals the current name nothing is written and the set stays
    // unmarked.
    const QString unique = program->uniqueLevelName(level->name(), programLevelName, true);
    if (unique == level->name())
        return;
    level->setName(unique);
    if (UserSet *set = currentUserSet())
        set->setModified();
    // Same id-first, row-fallback lookup as for marking a level.
    const int at = m_levelList.indexOf(programLevelId);
    if (StringListElement *element = m_levelList.elementAt(at >= 0 ? at : row))
        element->setText(unique, at >= 0 ? at : row);
}

void ProgramViewController::renameProgram(const QString &programName)
{
    UserSet *set = currentUserSet();
    ProgramGroup *group = currentGroup();
    UserProgram *program = currentProgram();
    if (!set || !group || !program)
        return;
    if (!acceptName(programName, MaxNameLength, "renameProgram"))
        return;
    const QString oldName = program->name();
    // The name is made unique within the group; an unchanged result skips the write and the set
    // stays unmarked.
    const QString unique = group->uniqueProgramName(program, programName, true, false);
    if (unique == oldName)
        return;
    program->setName(unique);
    set->setModified();
    // Level rows whose text equals the old program name are relabelled to the new one.
    for (int row = 0; row < m_levelList.rowCount(); ++row) {
        StringListElement *element = m_levelList.elementAt(row);
        if (element->text() == oldName)
            element->setText(unique, row);
    }
    emit programNameChanged();
}

int ProgramViewController::getNumberOfProgramlevels() const
{
    const UserProgram *program = currentProgram();
    return program ? int(program->levels().size()) : 0;
}

void ProgramViewController::addInstrument(const QString &instrumentType,
                                          const QString &instrumentName, int row,
                                          int programLevelIndex)
{
    UserProgram *program = currentProgram();
    if (!program)
        return;
    if (!program->canAddInstrument()) {
        // The tree would add regardless, and the reader drops what lies beyond the limit.
        Logger::error(Origin
                      + QStringLiteral("addInstrument: Cannot add new Instrument: Maximum number "
                                       "of Instruments per UserProgram reached"));
        return;
    }
    if (!acceptName(instrumentName, -1, "addInstrument"))
        return;
    // The name is made unique among the instruments of the level at programLevelIndex, with no
    // current name to exclude.
    const QString name
        = program->uniqueInstrumentName(QString(), instrumentName, false, programLevelIndex);
    const InstrumentDefinition *definition
        = InstrumentConfiguration::findDefinition(instrumentType);
    // A type whose definition names a subinstrumentVon goes through addParentInstrument with the
    // language and row; an unknown type, or one without it, is added plainly.
    if (!definition || definition->subinstrumentVon.isEmpty())
        program->addInstrument(instrumentType, name);
    else
        program->addParentInstrument(instrumentType, name, languageName(), row);
    // updateAll redraws the level rows, and both enable flags are recomputed because the
    // instrument count changed.
    m_levelList.updateAll();
    emit isAddProgramLevelEnabledChanged(isAddProgramLevelEnabled());
    emit isAddInstrumentEnabledChanged(isAddInstrumentEnabled());
    emit instrumentsChanged();
}

void ProgramViewController::addSubInstrumentToInstrument(const QString &instrumentType,
                                                         const QString &instrumentName,
                                                         const QString &parentInstrumentId, int row)
{
    UserProgram *program = currentProgram();
    if (!program || !Instrument::findById(parentInstrumentId))
        return;
    // The sub's name is checked only for XML text, with no length limit, and passed on as typed.
    if (!acceptName(instrumentName, -1, "addSubInstrumentToInstrument"))
        return;
    program->addAdditionalSubInstrument(instrumentType, instrumentName, parentInstrumentId, row);
    m_levelList.updateAll();
    emit instrumentsChanged();
}

bool ProgramViewController::hasSubInstrument(const QString &instrumentType) const
{
    const StringListModel *list = getSubInstrumentCatalog(instrumentType);
    // A type counts as having sub-instruments when its sub catalog in the current language has at
    // least one row.
    return list && list->rowCount() > 0;
}

bool ProgramViewController::isParentInstrument(const QString &instrumentIdRole) const
{
    const Instrument *instrument = Instrument::findById(instrumentIdRole);
    return instrument && hasSubInstrument(instrument->effectiveType());
}

bool ProgramViewController::isSubInstrument(const QString &instrumentType,
                                            const QString &instrumentId) const
{
    // A non-empty id takes precedence over the given type; an id that does not resolve answers
    // false.
    QString type = instrumentType;
    if (!instrumentId.isEmpty()) {
        const Instrument *instrument = Instrument::findById(instrumentId);
        if (!instrument)
            return false;
        type = instrument->effectiveType();
    }
    const InstrumentDefinition *definition = InstrumentConfiguration::findDefinition(type);
    return definition && !definition->subinstrumentVon.isEmpty();
}

bool ProgramViewController::isIOSKInstrument(const QString &instrumentId) const
{
    // With an empty id an empty type is passed to the catalog.
    QString type;
    if (!instrumentId.isEmpty()) {
        const Instrument *instrument = Instrument::findById(instrumentId);
        if (!instrument)
            return false;
        type = instrument->effectiveType();
    }
    return ModeCatalog::instance().isIOSKInstrument(type);
}

StringListModel *ProgramViewController::getNonIOSKInstrumentsModel(bool isMono) const
{
    // Rows follow the order of getNonIOSKInstrumentTypes and keep only types the chosen catalog
    // holds; the copies belong to JavaScript, as in getListOfSubinstruments.
    auto *model = new TempStringListModel;
    QQmlEngine::setObjectOwnership(model, QQmlEngine::JavaScriptOwnership);
    const StringListModel *source
        = isMono ? getMonoInstrumentsCatalog() : getBipoInstrumentCatalog();
    const QStringList types = ModeCatalog::instance().getNonIOSKInstrumentTypes();
    for (const QString &type : types) {
        if (const StringListElement *element = source ? source->getElement(type) : nullptr)
            model->addElementCopy(*element);
    }
    return model;
}

QStringList ProgramViewController::getNonIOSKInstrumentsList(bool isMono) const
{
    // Same filtering as the model above, returning only the type ids.
    QStringList ids;
    const StringListModel *source
        = isMono ? getMonoInstrumentsCatalog() : getBipoInstrumentCatalog();
    const QStringList types = ModeCatalog::instance().getNonIOSKInstrumentTypes();
    for (const QString &type : types) {
        if (source && source->getElement(type))
            ids.append(type);
    }
    return ids;
}

bool ProgramViewController::isMonopolar(const QString &instrumentType) const
{
    const InstrumentDefinition *definition
        = InstrumentConfiguration::findDefinition(instrumentType);
    // An unknown type is neither mono- nor bipolar; a definition whose modepolaritaet contains
    // both counts as both.
    return definition && definition->modepolaritaet.contains(QLatin1String("Monopolar"));
}

bool ProgramViewController::isBipolar(const QString &instrumentType) const
{
    const InstrumentDefinition *definition
        = InstrumentConfiguration::findDefinition(instrumentType);
    return definition && definition->modepolaritaet.contains(QLatin1String("Bipolar"));
}

bool ProgramViewController::isMonopolarId(const QString &instrumentId) const
{
    const Instrument *instrument = Instrument::findById(instrumentId);
    return instrument && isMonopolar(instrument->effectiveType());
}

void ProgramViewController::deleteInstrument(const QString &instrumentId)
{
    UserProgram *program = currentProgram();
    if (!program || !Instrument::findById(instrumentId))
        return;
    program->deleteInstrument(instrumentId);
    // Deleting frees room, so the add button's state is sent again; the level list is not rebuilt
    // here.
    emit isAddInstrumentEnabledChanged(isAddInstrumentEnabled());
    emit instrumentsChanged();
}

void ProgramViewController::markForDeleteInstrument(const QString &instrumentId,
                                                    bool isMarkedForDelete, int)
{
    UserProgram *program = currentProgram();
    if (!program || !Instrument::findById(instrumentId))
        return;
    program->markForDeleteInstrument(instrumentId, isMarkedForDelete);
    emit isAddInstrumentEnabledChanged(isAddInstrumentEnabled());
}

void ProgramViewController::renameInstrument(const QString &instrumentId, const QString &name,
                                             bool changeAllSubprograms)
{
    UserProgram *program = currentProgram();
    if (!program) {
        Logger::error(Origin
                      + QStringLiteral("renameInstrument: Cannot rename Instrument: SubProgram "
                                       "not found"));
        return;
    }
    Instrument *instrument = Instrument::findById(instrumentId);
    // An unknown id, or a name equal to the current display name, does nothing.
    if (!instrument || name == instrument->displayName())
        return;
    // The brand part before the registered sign is not the user's to type.
    if (!acceptName(ProtectedNameService(name).getUnprotectedPart(), MaxNameLength,
                    "renameInstrument")
        || !acceptName(name, -1, "renameInstrument"))
        return;
    // The unique name is sought within the instrument's own level, excluding its current name;
    // changeAllSubprograms is passed on to the program.
    const QString unique = program->uniqueInstrumentName(instrument->displayName(), name, true,
                                                         program->levelIndexOf(instrument));
    program->renameInstrument(instrumentId, unique, changeAllSubprograms);
}

void ProgramViewController::swapInstruments(const QString &programLevelId,
                                            const QString &instrumentId1,
                                            const QString &instrumentId2)
{
    UserProgram *program = currentProgram();
    if (!program)
        return;
    // A target equal to lastElement() moves the instrument to the end of its level; otherwise
    // moveInstrument places it relative to instrumentId2.
    if (instrumentId2 == lastElement())
        program->moveInstrumentToEnd(programLevelId, instrumentId1);
    else
        program->moveInstrument(programLevelId, instrumentId1, instrumentId2);
    m_levelList.updateAll();
    AnalyticsService::instance()->trackEvent(AnalyticsService::Event::ChangeInstrument, false);
}

void ProgramViewController::fillModeChoices(StringListModel &list, const QString &instrumentId,
                                            bool cut)
{
    // The list is cleared first, so an unknown instrument or type leaves it empty.
    list.clear();
    const Instrument *instrument = Instrument::findById(instrumentId);
    const InstrumentDefinition *definition = instrument
        ? InstrumentConfiguration::findDefinition(instrument->effectiveType())
        : nullptr;
    if (!definition)
        return;
    // The off key is moved to the front and duplicates are removed. Example: coag modes X,
    // CoagOff, Y, X become CoagOff, X, Y.
    const QString offKey = cut ? CutOff : CoagOff;
    QStringList keys = cut ? definition->cutModes : definition->coagModes;
    keys.removeAll(offKey);
    keys.prepend(offKey);
    keys.removeDuplicates();
    // Each row's last argument marks the side's selected mode; display names depend on whether the
    // instrument has a gas channel.
    const QString selected = cut ? instrument->cut().selectedMode : instrument->coag().selectedMode;
    const bool gas = instrument->hasGasChannel();
    for (const QString &key : qAsConst(keys))
        list.addElement(key, ModeCatalog::getModeDisplayName(key, gas), false, QString(),
                        key == selected);
}

StringListModel *ProgramViewController::getCutModes(const QString &instrumentId)
{
    // m_cutModes is a single member: every call refills the same object, so a list handed out
    // earlier shows the latest instrument's choices.
    fillModeChoices(m_cutModes, instrumentId, true);
    return &m_cutModes;
}

StringListModel *ProgramViewController::getCoagModes(const QString &instrumentId)
{
    fillModeChoices(m_coagModes, instrumentId, false);
    return &m_coagModes;
}

void ProgramViewController::setCurrentCutMode(const QString &instrumentId, const QString &cutModeId,
                                              int row)
{
    Instrument *instrument = Instrument::findById(instrumentId);
    if (!instrument)
        return;
    // The mode is added to the cut side before it is selected for the row.
    instrument->cut().addMode(cutModeId, QStringLiteral("Nothing"));
    instrument->setCutMode(cutModeId, row);
}

void ProgramViewController::setCurrentCoagMode(const QString &instrumentId,
                                               const QString &coagModeId, int row)
{
    Instrument *instrument = Instrument::findById(instrumentId);
    if (!instrument)
        return;
    const ModeCatalog &catalog = ModeCatalog::instance();
    // The CoagE effect starts at "1", or at parameter 0 of the instrument's own stored CoagE mode;
    // another CoagE holder in the level overrides it below.
    QString effect = QStringLiteral("1");
    if (const ModeType *own = firstMode(instrument->coag(), CoagE))
        effect = catalog.getParameterText(*own, 0);

    const ProgramLevel *level = instrument->level();
    if (coagModeId == CoagE && level) {
        // The record of CoagE holders is rebuilt only when the level differs from the recorded
        // one; within the same level the earlier record, including choices made since, is kept.
        if (level->id() != m_coagELevelId) {
            m_coagEIds.clear();
            // Collects root ids of the other instruments whose own or direct sub coag is CoagE,
            // keeping only the last two found.
            for (const auto &other : level->instruments()) {
                if (other.get() == instrument || !holdsCoagEWithSubs(other.get()))
                    continue;
                if (!m_coagEIds.contains(other->rootId()))
                    m_coagEIds.append(other->rootId());
                keepLastTwo(m_coagEIds);
            }
            m_coagELevelId = level->id();
        }
        // The chosen instrument's root joins last, so it always survives the cut. Example: record
        // [A, B] and CoagE chosen on C give [A, B, C], cut to [B, C]; A's CoagE is then switched
        // off.
        if (!m_coagEIds.contains(instrument->rootId()))
            m_coagEIds.append(instrument->rootId());
        keepLastTwo(m_coagEIds);

        // Copies parameter 0 from another instrument already holding CoagE, so the new holder
        // matches them; subs are visited before their parent and the last holder found wins.
        const auto takeEffect = [&](const Instrument *each) {
            if (each == instrument || !holdsCoagE(each))
                return;
            if (const ModeType *mode = firstMode(each->coag(), CoagE))
                effect = catalog.getParameterText(*mode, 0);
        };
        for (const auto &each : level->instruments()) {
            for (const auto &sub : each->subInstruments())
                takeEffect(sub.get());
            takeEffect(each.get());
        }
        // Every CoagE holder not in the record is set to CoagOff; subs are matched by their root
        // id, top-level instruments by their own id, and each is redrawn at its index.
        for (size_t i = 0; i < level->instruments().size(); ++i) {
            Instrument *each = level->instruments()[i].get();
            const auto &subs = each->subInstruments();
            for (size_t s = 0; s < subs.size(); ++s) {
                if (holdsCoagE(subs[s].get()) && !m_coagEIds.contains(subs[s]->rootId()))
                    subs[s]->setCoagMode(CoagOff, int(s));
            }
            if (holdsCoagE(each) && !m_coagEIds.contains(each->id()))
                each->setCoagMode(CoagOff, int(i));
        }
    }

    // Every choice is added and selected, then the flow is reset to the type's default when it
    // lies below the mode's minimum.
    instrument->coag().addMode(coagModeId, instrument->effectiveType());
    instrument->setCoagMode(coagModeId, row);
    const bool flowChanged = ensureMinimumAllowedFlow(instrument, coagModeId);

    // For CoagE the shared effect is written into the mode and the row is redrawn even when the
    // flow stayed.
    if (coagModeId == CoagE) {
        if (ModeType *mode = firstMode(instrument->coag(), CoagE))
            catalog.setParameterText(*mode, 0, effect);
        instrument->emitDataChanged(row);
    } else {
        if (flowChanged)
            instrument->emitDataChanged(row);
        // Leaving CoagE drops the root from the record once neither it nor its direct subs still
        // hold CoagE.
        const Instrument *root = Instrument::findById(instrument->rootId());
        if (!root || !holdsCoagEWithSubs(root))
            m_coagEIds.removeAll(instrument->rootId());
    }
}

// Returns true only when the stored flow parses, the type has a definition and the flow lies below
// the mode's minimum; the flow is then replaced by defaultCoagFlow. A flow that does not parse, or
// an unknown type, is logged and left as it is.
bool ProgramViewController::ensureMinimumAllowedFlow(Instrument *instrument, const QString &mode)
{
    const QString origin = Origin + QStringLiteral("ensureMinimumAllowedFlow");
    // An instrument without a gas channel has no flow to keep in range.
    if (instrument->coag().flow.isEmpty())
        return false;
    bool ok = false;
    const double flow = instrument->coag().flow.toDouble(&ok);
    if (!ok) {
        Logger::warn(origin
                     + QStringLiteral(": Conversion of Flow %1 to double failed.")
                           .arg(instrument->coag().flow));
        return false;
    }
    const InstrumentDefinition *definition
        = InstrumentConfiguration::findDefinition(instrument->effectiveType());
    if (!definition) {
        Logger::warn(origin
                     + QStringLiteral(": No InstrumentDefinition found for instrument type %1.")
                           .arg(instrument->effectiveType()));
        return false;
    }
    double minimum = InstrumentDefinition::UnsetValue;
    double maximum = InstrumentDefinition::UnsetValue;
    definition->getFlowRange(mode, minimum, maximum);
    if (flow >= minimum)
        return false;
    instrument->coag().flow = definition->defaultCoagFlow;
    return true;
}

StringListModel *ProgramViewController::getKaddoValues(const QString &instrumentId)
{
    // An unknown instrument gets the controller's empty list instead of the catalog's model.
    if (!Instrument::findById(instrumentId))
        return &m_emptyList;
    return ModeCatalog::instance().getKaddoValueModel();
}

StringListModel *ProgramViewController::getDussoValues(const QString &instrumentId)
{
    if (!Instrument::findById(instrumentId))
        return &m_emptyList;
    return ModeCatalog::instance().getDussoValueModel();
}

int ProgramViewController::getKaddoMenuSelectedIndex(const QString &instrumentId) const
{
    const Instrument *instrument = Instrument::findById(instrumentId);
    // Index 0 is returned for an unknown instrument.
    return instrument ? ModeCatalog::instance().getKaddoValueIndex(instrument->kaddo().value) : 0;
}

void ProgramViewController::setKaddoValue(const QString &instrumentId, const QString &kaddoValueId)
{
    Instrument *instrument = Instrument::findById(instrumentId);
    // An unchanged value writes nothing and leaves the set unmarked.
    if (!instrument || instrument->kaddo().value == kaddoValueId)
        return;
    instrument->setKaddoValue(kaddoValueId);
    setModified(instrument);
}

void ProgramViewController::setKaddoEnabled(const QString &instrumentId, bool kaddoEnabled, int row)
{
    Instrument *instrument = Instrument::findById(instrumentId);
    if (!instrument || instrument->kaddo().enabled == kaddoEnabled)
        return;
    instrument->setKaddoEnabled(kaddoEnabled, row);
    // Kaddo and dusso exclude each other: enabling kaddo switches dusso off on the same row.
    if (kaddoEnabled && instrument->dusso().enabled)
        instrument->setDussoEnabled(false, row);
    // An enabled kaddo with no program is given OPEN.
    if (instrument->kaddo().enabled && instrument->kaddo().program.isEmpty())
        instrument->setKaddoProgram(QStringLiteral("OPEN"), row);
    setModified(instrument);
}

void ProgramViewController::toggleKADDO3Programm(const QString &instrumentId, int row)
{
    Instrument *instrument = Instrument::findById(instrumentId);
    if (!instrument)
        return;
    // Anything other than LAP, including an empty program, becomes LAP; LAP becomes OPEN.
    const bool lap = instrument->kaddo().program == QLatin1String("LAP");
    instrument->setKaddoProgram(lap ? QStringLiteral("OPEN") : QStringLiteral("LAP"), row);
    setModified(instrument);
}

void ProgramViewController::setDussoValue(const QString &instrumentId, const QString &dussoValueId)
{
    if (Instrument *instrument = Instrument::findById(instrumentId))
        instrument->setDussoValue(dussoValueId);
}

void ProgramViewController::setDussoEnabled(const QString &instrumentId, bool dussoEnabled, int row)
{
    Instrument *instrument = Instrument::findById(instrumentId);
    if (!instrument || instrument->dusso().enabled == dussoEnabled)
        return;
    instrument->setDussoEnabled(dussoEnabled, row);
    // The mirror of setKaddoEnabled: enabling dusso switches kaddo off.
    if (dussoEnabled && instrument->kaddo().enabled)
        instrument->setKaddoEnabled(false, row);
    setModified(instrument);
}

QAbstractListModel *ProgramViewController::getModeModel() const
{
    // Null while no edit runs, after endEdit, or once the model has been destroyed.
    return m_modeModel.data();
}

void ProgramViewController::endEdit()
{
    // The value picker may still be bound to the model.
    if (m_modeModel)
        m_modeModel->deleteLater();
    // Forgetting the instrument and mode makes a later editSave find no edit and return false.
    m_modeModel = nullptr;
    m_editInstrument = nullptr;
    m_editMode.clear();
    m_rowsRead.clear();
}

void ProgramViewController::editBegin(const QString &instrumentId, const QString &modeId,
                                      int indexItem)
{
    // Empty ids or an unknown instrument return before endEdit, so a running edit stays untouched.
    if (instrumentId.isEmpty() || modeId.isEmpty())
        return;
    Instrument *instrument = Instrument::findById(instrumentId);
    if (!instrument)
        return;
    // Any earlier edit is ended, and its model released, before the new one is recorded.
    endEdit();
    m_editInstrument = instrument;
    m_editMode = modeId;
    ModeListModel *model = ModeCatalog::instance().createModeListModel(modeId);
    // Without a model the instrument and mode stay recorded but getModeModel returns null.
    if (!model)
        return;
    model->setParent(this);
    QQmlEngine::setObjectOwnership(model, QQmlEngine::CppOwnership);
    m_modeModel = model;
    // A model without templates is kept but has nothing to read, and m_rowsRead stays empty.
    if (model->templateCount() == 0)
        return;
    model->setShowFlow(instrument->hasGasChannel());
    // saveValues keeps the shared template values so editCancel can put them back.
    model->saveValues();
    model->editIndex = indexItem;
    model->resetLimits();

    // The user chose the mode from the list of the effective type, so its limits apply.
    if (const InstrumentDefinition *definition
        = InstrumentConfiguration::findDefinition(instrument->effectiveType())) {
        double minimum = InstrumentDefinition::UnsetValue;
        double maximum = InstrumentDefinition::UnsetValue;
        // The flow range is set only when both ends are known; the maximum effect only when the
        // mode is among the type's modes for that side.
        definition->getFlowRange(modeId, minimum, maximum);
        if (minimum != InstrumentDefinition::UnsetValue
            && maximum != InstrumentDefinition::UnsetValue)
            model->setFlowRange(minimum, maximum);
        const QStringList &modes = model->isCut ? definition->cutModes : definition->coagModes;
        double effect = InstrumentDefinition::UnsetValue;
        if (modes.contains(modeId) && definition->maxEffectOfMode(modeId, effect)
            && effect != InstrumentDefinition::UnsetValue) {
            if (model->isCut)
                model->setMaxCutEffekt(effect);
            else
                model->setMaxCoagEffekt(effect);
        }
    }

    // Templates are shared and keep the last edit's values: every row starts afresh and
    // takes what the mode holds where that reads.
    const CutCoag &side = model->isCut ? instrument->cut() : instrument->coag();
    ModeType *mode = firstMode(side, modeId);
    m_rowsRead.clear();
    for (int row = 0; row < model->rowCount(); ++row) {
        // m_rowsRead gets one flag per row: true only when the mode held non-empty text for the
        // row, from the side's flow or the template's attribute, and the template accepted it;
        // rejected text leaves the row at its initial value.
        ModeData *data = model->templateAt(row);
        data->resetToInitial();
        bool read = false;
        if (mode) {
            QString text;
            if (model->isFlowRow(row)) {
                text = side.flow;
            } else if (const QString *home = homeOfTemplate(*mode, data->name())) {
                text = *home;
            }
            read = !text.isEmpty() && data->setValueFromText(text);
            if (!read)
                data->resetToInitial();
        }
        m_rowsRead.append(read);
    }
}

void ProgramViewController::editCancel()
{
    if (!m_modeModel)
        return;
    // The saved values go back into the shared templates before the model is released.
    m_modeModel->restoreValues();
    endEdit();
}

bool ProgramViewController::editSave()
{
    ModeListModel *model = m_modeModel.data();
    Instrument *instrument = m_editInstrument.data();
    if (!model || !instrument) {
        endEdit();
        return false;
    }
    CutCoag &side = model->isCut ? instrument->cut() : instrument->coag();
    // The mode written is the side's selected mode at save time, not the id given to editBegin;
    // with no such mode nothing is written and false is returned.
    ModeType *mode = firstMode(side, side.selectedMode);
    if (!mode) {
        endEdit();
        return false;
    }
    const QString modeName = mode->name;
    const QString id = instrument->id();
    for (int row = 0; row < model->rowCount(); ++row) {
        // A row that neither read nor changed would write a template default over the set.
        if (!m_rowsRead.value(row, false) && !model->wasChanged(row))
            continue;
        const ModeData *data = model->templateAt(row);
        // Each written row goes through setCutEffect or setCoagEffect with the row as effect index
        // and editIndex as the row, then the text is mirrored into the stored mode's attribute for
        // that template.
        const QString text = data->valueText(model->isEffectRow(row));
        if (model->isCut)
            setCutEffect(id, modeName, row, text, model->editIndex);
        else
            setCoagEffect(id, modeName, row, text, model->editIndex);
        if (ModeType *stored = firstMode(side, modeName)) {
            if (QString *home = homeOfTemplate(*stored, data->name()))
                *home = text;
        }
    }
    // The edit ends whether or not any row was written; true means the save ran.
    endEdit();
    return true;
}

void ProgramViewController::setCutEffect(const QString &instrumentId, const QString &cutModeId,
                                         int effectIndex, const QString &effectValue, int row)
{
    Instrument *instrument = Instrument::findById(instrumentId);
    // The set is marked only when the instrument reports a change.
    if (instrument && instrument->setCutModeValue(cutModeId, effectIndex, effectValue, row))
        setModified(instrument);
}

void ProgramViewController::setCoagEffect(const QString &instrumentId, const QString &coagModeId,
                                          int effectIndex, const QString &effectValue, int row)
{
    Instrument *instrument = Instrument::findById(instrumentId);
    if (!instrument)
        return;
    bool changed = false;
    const ProgramLevel *level = instrument->level();
    // A CoagE value goes to every instrument and direct sub in the level that holds CoagE, keeping
    // their values equal; the edited instrument is written separately only when it does not hold
    // CoagE yet.
    if (coagModeId == CoagE && level) {
        for (size_t i = 0; i < level->instruments().size(); ++i) {
            Instrument *each = level->instruments()[i].get();
            const auto &subs = each->subInstruments();
            for (size_t s = 0; s < subs.size(); ++s) {
                if (holdsCoagE(subs[s].get()))
                    changed
                        |= subs[s]->setCoagModeValue(coagModeId, effectIndex, effectValue, int(s));
            }
            if (holdsCoagE(each))
                changed |= each->setCoagModeValue(coagModeId, effectIndex, effectValue, int(i));
        }
        if (!holdsCoagE(instrument))
            changed |= instrument->setCoagModeValue(coagModeId, effectIndex, effectValue, row);
    } else {
        changed = instrument->setCoagModeValue(coagModeId, effectIndex, effectValue, row);
    }
    // The set is marked once if any write reported a change.
    if (changed)
        setModified(instrument);
}

StringListModel *ProgramViewController::getActivationMenuItems(const QString &instrumentId)
{
    // The list is remembered so setActivationModeSelected can refresh its selection marks.
    m_lastActivationList
        = InstrumentActivation::getActivationMenuItems(Instrument::findById(instrumentId));
    return m_lastActivationList;
}

void ProgramViewController::setActivationModeSelected(const QString &instrumentId,
                                                      const QString &activationId,
                                                      bool isActivation, int row)
{
    Instrument *instrument = Instrument::findById(instrumentId);
    if (!instrument)
        return;
    InstrumentActivation::setActivation(instrument, activationId, isActivation, row);
    setModified(instrument);
    // Only the last list handed out is re-marked; earlier ones keep their old marks.
    if (m_lastActivationList)
        InstrumentActivation::markSelectedItems(instrument, m_lastActivationList);
}

QString ProgramViewController::limitTextSize(const QString &text, int maxSize) const
{
    // Longer text is cut to maxSize - 3 characters and padded with dots to maxSize. Example: 15
    // characters with maxSize 10 give the first 7 plus three dots; maxSize 2 gives two dots.
    if (text.size() <= maxSize)
        return text;
    return text.left(qMax(0, maxSize - 3)).leftJustified(maxSize, QLatin1Char('.'));
}

QString ProgramViewController::getInstrumentNameCheckingSubprograms(const QString &instrumentId,
                                                                    const QString &type) const
{
    // An empty id yields the fixed text Empty; an instrument outside any program yields an empty
    // string.
    if (instrumentId.isEmpty())
        return QStringLiteral("Empty");
    const Instrument *instrument = Instrument::findById(instrumentId);
    const UserProgram *program = instrument ? instrument->program() : nullptr;
    if (!program)
        return {};
    // The same position is looked at in the program's other levels, and the first instrument there
    // of the requested type lends its display name.
    const int position = program->positionOf(instrument);
    const ProgramLevel *ownLevel = instrument->level();
    for (const auto &level : program->levels()) {
        // The instrument's own level offers nothing but its own name.
        if (level.get() == ownLevel)
            continue;
        const Instrument *atPosition = level->instrumentAt(position);
        if (atPosition && atPosition->effectiveType() == type)
            return atPosition->displayName();
    }
    const InstrumentDefinition *definition = InstrumentConfiguration::findDefinition(type);
    // Otherwise the type's name in the current language, or the raw type when it has no
    // definition, is made unique within the instrument's level.
    const QString proposal = definition ? definition->getName(languageName()) : type;
    return program->uniqueInstrumentName(QString(), proposal, false,
                                         program->levelIndexOf(instrument));
}

QString ProgramViewController::getInstrumentName(const QString &instrumentId) const
{
    const Instrument *instrument = Instrument::findById(instrumentId);
    return instrument ? instrument->displayName() : QString();
}

bool ProgramViewController::subInstrumentAddButtonEnabled(const QString &instrumentIdRole) const
{
    const Instrument *instrument = Instrument::findById(instrumentIdRole);
    // The button needs an instrument that already has subs and a catalog type that none of them
    // has.
    if (!instrument || instrument->subInstruments().empty())
        return false;
    QStringList present;
    for (const auto &sub : instrument->subInstruments())
        present.append(sub->effectiveType());
    const StringListModel *catalog = getSubInstrumentCatalog(instrument->effectiveType());
    for (int row = 0; catalog && row < catalog->rowCount(); ++row) {
        if (!present.contains(catalog->elementAt(row)->id()))
            return true;
    }
    return false;
}

void ProgramViewController::setInstrumentType(const QString &instrumentId, const QString &type,
                                              bool changeAllSubprograms)
{
    UserProgram *program = currentProgram();
    if (!program) {
        Logger::error(Origin
                      + QStringLiteral("setInstrumentType: Cannot set type of instrument: "
                                       "SubProgram not found"));
        return;
    }
    const Instrument *instrument = Instrument::findById(instrumentId);
    // An unknown instrument, or the type it already has, changes nothing and emits nothing.
    if (!instrument || type == instrument->effectiveType())
        return;
    program->setAliasType(instrumentId, type, changeAllSubprograms);
    emit instrumentsChanged();
}

void ProgramViewController::setupImEventFilter(QQuickItem *item)
{
    // A null item is ignored; every item shares the one ImFixer instance as its filter.
    if (item)
        item->installEventFilter(ImFixer::instance());
}

bool ProgramViewController::anySubinstrumentsInProgram(const QString &programId) const
{
    // No program chosen (the page asks so once its program has been let go): none to look up.
    if (programId.isEmpty())
        return false;
    const UserProgram *program = UserProgram::findById(programId);
    if (!program)
        return false;
    // True at the first instrument in any level that has sub-instruments; levels without
    // instruments are passed over.
    for (const auto &level : program->levels()) {
        for (const auto &instrument : level->instruments()) {
            if (!instrument->subInstruments().empty())
                return true;
        }
    }
    return false;
}
