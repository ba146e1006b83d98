/*
 * Runs the copy page: it owns the list model of all user sets, the filter proxy over it and the
 * small string models for hardware, setup, instruments and program groups, and publishes them to
 * QML. User actions come in as invokable calls; those that reset, add, select or mark rows are
 * handed to whenIdle, so they run only once no list loop of the model is under way. Edits to
 * groups, programs and setup values change the UserSet objects the storage owns and then refill or
 * patch the detail models. One server request runs at a time: m_pendingId, m_pendingFileName and
 * m_pendingSelector match its answer, m_requestTimer bounds it, and m_retried allows one more try.
 * m_currentSetId, m_viewStack and m_serverViewSelected are state that several of these paths read
 * and write.
 */
#include "userset/CopyViewController.h"

#include "analytics/AnalyticsService.h"
#include "communication/CommunicationController.h"
#include "communication/FileTransfer.h"
#include "communication/KelvroServer.h"
#include "communication/ProtocolTypes.h"
#include "communication/Quilo3Server.h"
#include "core/FileSystem.h"
#include "core/Logger.h"
#include "core/LoggingService.h"
#include "core/StringListModel.h"
#include "core/TranslationService.h"
#include "core/UserSetTypeEnum.h"
#include "userset/AllUserSetsFilterModel.h"
#include "userset/AllUserSetsListModel.h"
#include "userset/ICopyRights.h"
#include "userset/InstrumentConfiguration.h"
#include "userset/InstrumentDefinition.h"
#include "userset/ProgramGroup.h"
#include "userset/UserProgram.h"
#include "userset/UserSet.h"
#include "userset/UserSetFolders.h"
#include "userset/UserSetStorage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QQmlContext>
#include <QQmlEngine>
#include <QSet>

#include <algorithm>
#include <optional>

// Id the page passes for "after all the others" when it copies or moves groups and programs; it is
// compared against real ids in addProgramGroupCopy, addProgramCopy, moveProgramGroup and
// swapPrograms.
const QString CopyViewController::LAST_ELEMENT = QStringLiteral("LAST_ELEMENT");

namespace {

// Prefix of every log message here; origin("saveUserSet") gives "CopyViewController::saveUserSet",
// and the texts below begin with ": " so they follow that directly.
const QString kOrigin = QStringLiteral("CopyViewController::");
// Shared by createNewProgramGroup and addProgramGroupCopy, both of which refuse at
// MaxProgramGroups.
const QString kMaxGroupsText = QStringLiteral(
    ": Cannot add new ProgramGroup: Maximum number of ProgramGroups per UserSet reached");
// Shared by createNewProgram and addProgramCopy, both of which refuse at MaxUserPrograms.
const QString kMaxProgramsText = QStringLiteral(
    ": Cannot add new UserProgram: Maximum number of UserPrograms per ProgramGroup reached");

QString origin(const char *function)
{
    return kOrigin + QLatin1String(function);
}

// Linear search of the set's own groups; the pointer stays owned by the set and is null when no
// group has that id.
ProgramGroup *groupOf(const UserSet &set, const QString &groupId)
{
    for (const auto &group : set.programGroups())
        if (group->id() == groupId)
            return group.get();
    return nullptr;
}

// Linear search of one group only; programs of other groups are not found.
UserProgram *programOf(const ProgramGroup &group, const QString &programId)
{
    for (const auto &program : group.programs())
        if (program->id() == programId)
            return program.get();
    return nullptr;
}

// Takes the ids up front, in the group's order, so the loop in markForDeleteProgramGroup walks a
// fixed list while each call looks the program up again.
QStringList programIds(const ProgramGroup &group)
{
    QStringList ids;
    for (const auto &program : group.programs())
        ids.append(program->id());
    return ids;
}

// The characters XML 1.0 allows in a document.
bool isXmlText(const QString &text)
{
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate()) {
            // A high surrogate at the end or before anything else than a low surrogate fails; a
            // low surrogate on its own falls into 0xD800 to 0xDFFF below, which no range admits.
            if (i + 1 >= text.size() || !text.at(i + 1).isLowSurrogate())
                return false;
            ++i;
            continue;
        }
        const ushort u = c.unicode();
        const bool ok = u == 0x9 || u == 0xA || u == 0xD || (u >= 0x20 && u <= 0xD7FF)
            || (u >= 0xE000 && u <= 0xFFFD);
        if (!ok)
            return false;
    }
    return true;
}

} // namespace

// Every model is created parented to the controller, so Qt frees them together with it; the
// pictogram list comes out of a unique_ptr and gets its parent in the body.
CopyViewController::CopyViewController(QQmlContext *rootContext, UserSetStorage *storage,
                                       CommunicationController *communication,
                                       LoggingService *activityLog,
                                       TranslationService *translationService,
                                       MailService *mailService, QObject *parent)
    : QObject(parent)
    , m_storage(storage)
    , m_communication(communication)
    , m_activityLog(activityLog)
    , m_translationService(translationService)
    , m_mailService(mailService)
    , m_listModel(new AllUserSetsListModel(this))
    , m_listProxy(new AllUserSetsFilterModel(this))
    , m_hardwareModel(new StringListModel(this))
    , m_setupModel(new StringListModel(this))
    , m_instrumentsModel(new StringListModel(this))
    , m_programPackagesModel(new StringListModel(this))
    , m_programPackagesModelEditPage(new StringListModel(this))
    , m_noPrograms(new StringListModel(this))
    , m_pictograms(ProgramGroup::pictogramImageList().release())
{
    // The released pictogram list has no owner until this line; from here on it is freed with the
    // controller.
    m_pictograms->setParent(this);
    // These objects are handed to QML; C++ ownership keeps the engine from deleting them, since
    // the controller frees them itself.
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
    QQmlEngine::setObjectOwnership(m_listModel, QQmlEngine::CppOwnership);
    QQmlEngine::setObjectOwnership(m_listProxy, QQmlEngine::CppOwnership);
    // The proxy reads the list model's rows; getElementCount counts what the proxy lets through,
    // not the model's rows.
    m_listProxy->setSourceModel(m_listModel);

    // Single-shot: requestFromServer starts it, endRequest stops it, and if it fires
    // onRequestTimeout ends the wait.
    m_requestTimer.setSingleShot(true);
    m_requestTimer.setInterval(DefaultRequestTimeoutMs);
    connect(&m_requestTimer, &QTimer::timeout, this, &CopyViewController::onRequestTimeout);

    // Without a context nothing is published to QML; the models are still built and filled the
    // same way.
    if (rootContext) {
        rootContext->setContextProperty(QStringLiteral("AllUserSetsFilter"), m_listProxy);
        rootContext->setContextProperty(QStringLiteral("AllUserSets"), m_listModel);
        rootContext->setContextProperty(QStringLiteral("HardwareModel"), m_hardwareModel);
        rootContext->setContextProperty(QStringLiteral("SetupModel"), m_setupModel);
        rootContext->setContextProperty(QStringLiteral("InstrumentsModel"), m_instrumentsModel);
        rootContext->setContextProperty(QStringLiteral("ProgramPackagesModel"),
                                        m_programPackagesModel);
        rootContext->setContextProperty(QStringLiteral("ProgramPackagesModelEditPage"),
                                        m_programPackagesModelEditPage);
    }

    // Processing is a single shared instance: its end of a process and its busy changes reach
    // onProcessFinished and onDeviceBusyChanged.
    Processing &processing = Processing::instance();
    connect(&processing, &Processing::processFinished, this,
            &CopyViewController::onProcessFinished);
    connect(&processing, &Processing::deviceBusyChanged, this,
            &CopyViewController::onDeviceBusyChanged);
    // Signal to signal: the storage's export result goes straight to the page.
    connect(m_storage, &UserSetStorage::exportFinished, this, &CopyViewController::exportFinished);
    // The shown set's id goes with the set, so that nothing asks for it afterwards.
    connect(m_storage, &UserSetStorage::userSetReleased, this, [this](const QString &id) {
        if (id == m_currentSetId)
            m_currentSetId.clear();
    });
}

// Disconnecting first keeps the storage's signals, including the release of sets during clear, and
// Processing's signals from reaching a controller that is being torn down.
CopyViewController::~CopyViewController()
{
    Processing::instance().disconnect(this);
    m_storage->disconnect(this);
    // The rows point at the stored sets: they go first.
    m_listModel->reset();
    // The sets go after the rows, and the program models go last.
    m_storage->clear();
    dropProgramModels();
}

// Rights and helpers

bool CopyViewController::allowed(Right right, const char *operation) const
{
    // With no rights object nothing is granted, so each call made through allowed is refused and
    // logged. The first switch decides, the second only names the right for the log: Right::Edit
    // without rights logs ": refused without the right isAllowedCopyEdit".
    bool granted = false;
    const char *name = "";
    if (m_rights) {
        switch (right) {
        case Right::Edit:
            granted = m_rights->isAllowedCopyEdit();
            break;
        case Right::DeviceFiletransfer:
            granted = m_rights->isAllowedCopyDeviceFiletransfer();
            break;
        case Right::ImportExport:
            granted = m_rights->isAllowedCopyImportExport();
            break;
        }
    }
    switch (right) {
    case Right::Edit:
        name = "isAllowedCopyEdit";
        break;
    case Right::DeviceFiletransfer:
        name = "isAllowedCopyDeviceFiletransfer";
        break;
    case Right::ImportExport:
        name = "isAllowedCopyImportExport";
        break;
    }
    if (!granted)
        Logger::warn(origin(operation)
                     + QStringLiteral(": refused without the right %1").arg(QLatin1String(name)));
    return granted;
}

// The right is checked before the name. An empty name passes both checks, because
// isValidGroupOrProgramName sets no lower bound on length.
bool CopyViewController::mayEditWithName(const char *operation, const QString &name) const
{
    if (!allowed(Right::Edit, operation))
        return false;
    if (!isValidGroupOrProgramName(name)) {
        Logger::warn(origin(operation) + QStringLiteral(": refused name"));
        return false;
    }
    return true;
}

// Hands the model a reload step for server sets; the set's UserSetInfo is read before
// reloadUserSet and set back after it, and the load state follows whether the read succeeded.
void CopyViewController::refreshDownloadedFlags()
{
    // The folders are looked up once for the pass, for the user of the time it runs.
    std::optional<UserSetFolders> folders;
    // folders is a copy held inside the mutable lambda: its first call takes m_storage->userName()
    // as it is at that moment and later calls of the same copy reuse it.
    m_listModel->updateDownloadedFlags([this, folders](UserSet *set) mutable {
        if (!folders)
            folders.emplace(m_storage->userName());
        const UserSetInfo info = set->userSetInfo();
        const bool ok = m_storage->reloadUserSet(set, *folders);
        set->setUserSetInfo(info);
        if (ok)
            set->updateLoadState();
        else
            set->resetLoadState();
    });
}

// The path through which row changes wait for the end of a list loop;
// processUserSetSelectionEditPage instead refuses during a loop, since its caller needs an answer
// at once.
void CopyViewController::whenIdle(std::function<void()> operation)
{
    m_listModel->runWhenIdle(std::move(operation));
}

// An empty id returns null without asking the storage.
UserSet *CopyViewController::findSet(const QString &id) const
{
    return id.isEmpty() ? nullptr : m_storage->findById(id);
}

// Without a translation service this is false, so the English pictogram list is used.
bool CopyViewController::isGerman() const
{
    return m_translationService
        && m_translationService->currentLanguage() == QLatin1String("Deutsch");
}

// The length counts UTF-16 units, so a character above U+FFFF counts twice against
// MaxTypedNameLength; an empty name is valid.
bool CopyViewController::isValidGroupOrProgramName(const QString &name)
{
    return name.size() <= MaxTypedNameLength && isXmlText(name);
}

// Any letter or digit that QChar accepts, plus underscore, hyphen, dot and space, pass the
// character test; the name with ".xml" appended must then also pass FileSystem::isBareFileName, so
// "My Set" is checked as "My Set.xml".
bool CopyViewController::isValidSaveAsName(const QString &name)
{
    if (name.isEmpty() || name.size() > MaxTypedNameLength)
        return false;
    for (const QChar c : name) {
        if (!(c.isLetter() || c.isDigit() || c == QLatin1Char('_') || c == QLatin1Char('-')
              || c == QLatin1Char('.') || c == QLatin1Char(' ')))
            return false;
    }
    return FileSystem::isBareFileName(name + QStringLiteral(".xml"));
}

// Properties

bool CopyViewController::isAddProgramGroupEnabled() const
{
    // In any view but the edit view the local selection decides, even while the server view is
    // shown.
    const int view = m_listModel->currentView() == SelectedViewEnum::Sel_EditView
        ? SelectedViewEnum::Sel_EditView
        : SelectedViewEnum::Sel_LocalView;
    const UserSet *set = m_listModel->getSelectedUserSet(view);
    // Nothing selected leaves the button enabled; a set with MaxProgramGroups groups disables it.
    return !set || int(set->programGroups().size()) < MaxProgramGroups;
}

bool CopyViewController::isAddUserProgramEnabled() const
{
    // The limit per group is kept by the operations that add programs.
    return true;
}

// Reads the selection of the view the model shows at the moment.
bool CopyViewController::userSetSelected() const
{
    return m_listModel->hasSelection();
}

bool CopyViewController::serverUserSetSelected() const
{
    return m_listModel->getSelectedUserSet(SelectedViewEnum::Sel_ServerView) != nullptr;
}

bool CopyViewController::localUserSetSelected() const
{
    return m_listModel->getSelectedUserSet(SelectedViewEnum::Sel_LocalView) != nullptr;
}

void CopyViewController::setSelectedUserSetBaseName(const QString &name)
{
    // An equal name emits nothing, so a QML binding that writes the same value back does not loop.
    if (name == m_selectedUserSetBaseName)
        return;
    m_selectedUserSetBaseName = name;
    emit selectedUserSetBaseNameChanged(name);
}

void CopyViewController::setServerViewSelected(bool selected)
{
    if (selected == m_serverViewSelected)
        return;
    // Only entering the server view needs the file-transfer right; leaving it is never refused.
    if (selected && !allowed(Right::DeviceFiletransfer, "setServerViewSelected"))
        return;
    m_serverViewSelected = selected;
    m_listModel->setSelectedView(selected ? SelectedViewEnum::Sel_ServerView
                                          : SelectedViewEnum::Sel_LocalView);
    // Told once the list shows the view, so that the page reads that view's selection.
    whenIdle([this] { emit selectedViewChanged(); });
}

// Session

void CopyViewController::setUser(const QString &userFolder)
{
    // The folder is stored at once, so pendingQuilo3UploadCount sees the new user even while the
    // reset below still waits for a loop.
    m_userFolder = userFolder;
    whenIdle([this, userFolder] {
        // The rows go before the storage switches user, the same order the destructor keeps.
        m_listModel->resetSections(SelectedViewEnum::Sel_ServerView);
        m_listModel->resetSections(SelectedViewEnum::Sel_LocalView);
        m_storage->setUser(userFolder, m_translationService);
    });
}

// Each server list, when given, replaces the storage's own records of that type; when absent, the
// records the storage already holds are used again.
void CopyViewController::reloadUserSets(const QString &userFolder,
                                        const std::optional<QVector<UserSetInfo>> &serverDownloads,
                                        const std::optional<QVector<UserSetInfo>> &serverTemplates)
{
    m_userFolder = userFolder;
    // The newest instrument catalogue is read at once, not deferred, so instrument names are
    // current when the rows come back.
    const QString catalog = FileSystem::getLatestInstrumentCatalogFile(userFolder);
    if (!catalog.isEmpty() && QFileInfo(catalog).isFile())
        InstrumentConfiguration::initializeInstrumentCatalog(catalog);

    whenIdle([this, userFolder, serverDownloads, serverTemplates] {
        // The sets are about to be freed: nothing may point at them any more.
        if (!m_pendingId.isEmpty()) {
            endRequest();
            m_retried = false;
            Processing::instance().end();
        }
        // The marks of a multiple selection stay on the sets that come back, known by file.
        QSet<std::pair<int, QString>> marked;
        for (const UserSet *set : m_storage->localUserSets())
            if (set->selected())
                marked.insert({set->type(), set->fileName()});
        // The shown set goes with all others; the page learns it below.
        m_currentSetId.clear();
        // Read before the sections are reset and the storage switches user.
        const QVector<UserSetInfo> downloads = serverDownloads
            ? *serverDownloads
            : m_storage->serverRecords(UserSetTypeEnum::KELVRO_SERVER_QUILO3_DOWNLOAD);
        const QVector<UserSetInfo> templates = serverTemplates
            ? *serverTemplates
            : m_storage->serverRecords(UserSetTypeEnum::KELVRO_SERVER_GENERAL_TEMPLATE);
        m_listModel->resetSections(SelectedViewEnum::Sel_ServerView);
        m_listModel->resetSections(SelectedViewEnum::Sel_LocalView);
        m_storage->setUser(userFolder, m_translationService);
        m_storage->addServerPlaceholders(downloads, UserSetTypeEnum::KELVRO_SERVER_QUILO3_DOWNLOAD);
        m_storage->addServerPlaceholders(templates,
                                         UserSetTypeEnum::KELVRO_SERVER_GENERAL_TEMPLATE);
        // Placeholders for the server sets first, then the local sets from disk, then the rows for
        // all of them.
        m_storage->loadLocalUserSets();
        Logger::info(origin("reloadUserSets")
                     + QStringLiteral(": %1 local, %2 server user sets")
                           .arg(m_storage->localUserSets().size())
                           .arg(downloads.size() + templates.size()));
        refreshList(true);
        // Selects again the set whose name the last server transfer returned.
        m_listModel->selectByName(m_lastReceivedServerSet, 4);
        // The marks collected above are matched by type and file name against the newly loaded
        // local sets, since these are new objects.
        QSet<QString> markedIds;
        if (!marked.isEmpty())
            for (const UserSet *set : m_storage->localUserSets())
                if (marked.contains({set->type(), set->fileName()}))
                    markedIds.insert(set->id());
        // Called even with an empty set of ids.
        m_listModel->markRows(markedIds);
        // Told in every case: the page's shown set and the marks' buttons follow the new rows.
        whenIdle([this] { emit selectionChanged(); });
    });
}

void CopyViewController::restoreState()
{
    // The stored values go out once and are then cleared, so a second call emits an empty map;
    // selectedViewChanged is emitted each time.
    emit restoreValues(m_restoreValues);
    emit selectedViewChanged();
    m_restoreValues.clear();
}

void CopyViewController::onLanguageChanged()
{
    m_listModel->retranslateHeaders();
    // The shown set is shown again so that instrument names and setup labels are read in the new
    // language; a set that has gone is skipped.
    if (!m_currentSetId.isEmpty() && m_storage->findById(m_currentSetId))
        processUserSetSelection(m_currentSetId);
    emit languageChanged();
}

void CopyViewController::userHasLoggedOut()
{
    // The Manager cancels the generator's downloads with the session.
    m_generatorSetAwaited = false;
    // Teardown order: the pending request, then rows, then sets, then the detail models, then view
    // and stack.
    whenIdle([this] {
        if (!m_pendingId.isEmpty()) {
            endRequest();
            Processing::instance().end();
        }
        m_retried = false;
        // The rows point at the stored sets: they leave before the sets are freed.
        m_listModel->reset();
        m_storage->clear();
        clearDetailModels();
        m_programPackagesModelEditPage->clear();
        dropProgramModels();
        m_currentSetId.clear();
        m_userFolder.clear();
        // The view signal goes out only when the server view was shown.
        if (m_serverViewSelected) {
            m_serverViewSelected = false;
            emit selectedViewChanged();
        }
        resetStackView();
    });
}

// Counts generator downloads not yet synchronized whose file is present in that type's folder; no
// user folder gives 0, and only names FileSystem::isBareFileName accepts are looked up there.
int CopyViewController::pendingQuilo3UploadCount() const
{
    if (m_userFolder.isEmpty())
        return 0;
    const QString folder
        = FileSystem::getUserSetDirectory(m_userFolder, UserSetTypeEnum::QUILO3_DOWNLOAD);
    int count = 0;
    for (const UserSet *set : m_storage->userSetsOfType(UserSetTypeEnum::QUILO3_DOWNLOAD)) {
        if (!set->synchronized() && FileSystem::isBareFileName(set->fileName())
            && QFileInfo(QDir(folder).filePath(set->fileName())).isFile())
            ++count;
    }
    return count;
}

// The list

void CopyViewController::refreshList(bool all)
{
    // With all false only the local section is rebuilt and the selection is kept by id; with all
    // true both sections are rebuilt and the model goes back to the local view.
    whenIdle([this, all] {
        QString remembered;
        if (!all) {
            if (const UserSet *selected = m_listModel->getSelectedUserSet(4))
                remembered = selected->id();
        }
        m_listModel->resetSections(SelectedViewEnum::Sel_LocalView);
        if (all)
            m_listModel->resetSections(SelectedViewEnum::Sel_ServerView);
        QList<UserSet *> sets = m_storage->localUserSets();
        if (all) {
            sets += m_storage->userSetsOfType(UserSetTypeEnum::KELVRO_SERVER_GENERAL_TEMPLATE);
            sets += m_storage->userSetsOfType(UserSetTypeEnum::KELVRO_SERVER_QUILO3_DOWNLOAD);
        }
        // The combined list is sorted with UserSet::fileNameGreater before its rows are added, and
        // then marked synchronized as a whole.
        std::sort(sets.begin(), sets.end(), UserSet::fileNameGreater);
        m_storage->markSynchronized(sets);
        // A full reload keeps each view's filter text applied to the new rows.
        m_listModel->addUserSetsAndRebuild(sets, all ? AllUserSetsListModel::OwnViewFilter : 4);
        if (all) {
            // The downloaded flags are worked out after the rows exist, so the model has rows to
            // walk.
            refreshDownloadedFlags();
            if (m_serverViewSelected) {
                m_serverViewSelected = false;
                emit selectedViewChanged();
            }
            // Switched without a busy state.
            m_listModel->setSelectedView(SelectedViewEnum::Sel_LocalView, false);
        } else {
            if (!remembered.isEmpty())
                m_listModel->selectById(remembered);
            m_listModel->onStart();
        }
        // Sent at the end of either path.
        emit deviceBusyChanged(false);
    });
}

void CopyViewController::resetLocalIndex()
{
    // Runs at once, not through whenIdle, and tells the page straight away.
    m_listModel->clearSelection(SelectedViewEnum::Sel_LocalView);
    emit selectionChanged();
}

void CopyViewController::resetServerIndex()
{
    m_listModel->clearSelection(SelectedViewEnum::Sel_ServerView);
    emit selectionChanged();
}

int CopyViewController::getElementCount() const
{
    // Counts rows after the proxy's filtering.
    return m_listProxy->rowCount();
}

void CopyViewController::selectUserSetById(const QString &userSetId)
{
    whenIdle([this, userSetId] {
        // A header's id folds or unfolds its section; the selection stays as it was.
        if (m_listModel->selectById(userSetId) && !userSetId.startsWith(QLatin1Char('#')))
            emit selectionChanged();
    });
}

void CopyViewController::selectUserSetByName(const QString &name,
                                             SelectedViewEnum::SelectedView view)
{
    whenIdle([this, name, view] {
        // Only a successful selection tells the page.
        if (m_listModel->selectByName(name, int(view)))
            emit selectionChanged();
    });
}

void CopyViewController::selectUserSetByName(const QString &name)
{
    whenIdle([this, name] {
        if (m_listModel->selectByName(name, 4))
            emit selectionChanged();
    });
}

// Gives the id of the set selected as a QVariant, or an invalid QVariant when nothing is selected;
// opening may start a server request.
QVariant CopyViewController::openSelectedUserSet()
{
    UserSet *set = m_listModel->getSelectedUserSet(4);
    if (!set)
        return QVariant();
    const QString id = set->id();
    processUserSetSelection(id);
    return id;
}

// Dispatches on the set's load state: a read local set is shown at once, a server set whose file
// is already local is checked and shown, and any other state is asked of the server.
void CopyViewController::processUserSetSelection(const QString &userSetId)
{
    UserSet *set = findSet(userSetId);
    if (!set)
        return;
    // Server sets need the file-transfer right; local sets need none.
    if (UserSetTypeEnum::isServer(set->type())
        && !allowed(Right::DeviceFiletransfer, "processUserSetSelection"))
        return;
    // Set before the load state is looked at, so it names this set while a server request for it
    // runs.
    m_currentSetId = userSetId;
    switch (set->loadState()) {
    case UserSetInfo::LocalSetRead:
        showUserSet(set);
        break;
    case UserSetInfo::ServerSetLocal:
        m_storage->verifyServerFile(set);
        showUserSet(set);
        emit deviceBusyChanged(false);
        break;
    default:
        // One request at a time: a second selection while one is pending is logged and dropped,
        // not queued.
        if (m_pendingId.isEmpty()) {
            // Not asked for: the set is not shown, and no other set in its place. The
            // selection is dropped once the page has taken this one.
            if (!requestFromServer(set)) {
                clearDetailModels();
                QMetaObject::invokeMethod(this, &CopyViewController::resetServerIndex,
                                          Qt::QueuedConnection);
            }
        } else {
            Logger::warn(origin("processUserSetSelection")
                         + QStringLiteral(": busy getting userSetId=%1 when %2 is requestet")
                               .arg(m_pendingId, userSetId));
        }
        break;
    }
}

// Returns false during a list loop or when the id selects nothing; otherwise the edit page's group
// list is refilled without delete marks and the setup rows follow the set.
bool CopyViewController::processUserSetSelectionEditPage(const QString &userSetId)
{
    if (m_listModel->isInLoop())
        return false;
    m_listModel->selectById(userSetId);
    const UserSet *set = m_listModel->getSelectedUserSet(4);
    if (!set)
        return false;
    m_programPackagesModelEditPage->clear();
    fillProgramPackagesModel(m_programPackagesModelEditPage, *set, false);
    fillSetupModel(*set);
    emitAddEnabledChanged();
    return true;
}

bool CopyViewController::isAnyUsersetSelected() const
{
    // Only local sets are looked at; selected() is the mark of the multiple selection.
    const QList<UserSet *> sets = m_storage->localUserSets();
    return std::any_of(sets.cbegin(), sets.cend(),
                       [](const UserSet *set) { return set->selected(); });
}

void CopyViewController::toggleUserSetMarked(const QString &userSetId)
{
    // The right is checked at the call, not when the deferred toggle runs.
    if (!allowed(Right::Edit, "toggleUserSetMarked"))
        return;
    whenIdle([this, userSetId] {
        m_listModel->toggleMark(userSetId);
        emit selectionChanged();
    });
}

void CopyViewController::activateMultiSelection(bool isActive)
{
    // Only switching the multiple selection on needs the edit right; switching it off is always
    // done.
    if (isActive && !allowed(Right::Edit, "activateMultiSelection"))
        return;
    whenIdle([this, isActive] {
        m_listModel->setMultipleSelectionActive(isActive);
        emit selectionChanged();
    });
}

// Set information

bool CopyViewController::hasValidSerialNumber(const QString &userSetId) const
{
    // The serial number must parse as a whole number other than zero: "0042" gives 42 and passes,
    // "000" gives 0 and fails, "SN1" does not parse and fails, and so does an unknown id.
    const UserSet *set = findSet(userSetId);
    if (!set)
        return false;
    bool isNumber = false;
    const qlonglong number = set->serialNumber().toLongLong(&isNumber);
    return isNumber && number != 0;
}

QString CopyViewController::getSerialNumberById(const QString &userSetId) const
{
    // Both this getter and the software version below give an empty string unless the serial
    // number is valid.
    return hasValidSerialNumber(userSetId) ? findSet(userSetId)->serialNumber() : QString();
}

QString CopyViewController::getSoftwareRevById(const QString &userSetId) const
{
    return hasValidSerialNumber(userSetId) ? findSet(userSetId)->softwareVersion() : QString();
}

QVariant CopyViewController::getUserSetBasename(const QString &userSetId) const
{
    const UserSet *set = findSet(userSetId);
    return set ? QVariant(set->baseName()) : QVariant();
}

QVariant CopyViewController::getUserSetDisplayName(const QString &userSetId) const
{
    const UserSet *set = findSet(userSetId);
    return set ? QVariant(set->displayName()) : QVariant();
}

QVariant CopyViewController::getUserSetQuilo3SN(const QString &userSetId) const
{
    const UserSet *set = findSet(userSetId);
    return set ? QVariant(set->serialNumber()) : QVariant();
}

bool CopyViewController::isUserSetModified(const QString &userSetId) const
{
    const UserSet *set = findSet(userSetId);
    return set && set->isModified();
}

// Paths of the marked sets among local and server sets, sorted by id so the order is stable:
// marked sets with ids "b" and "a" give a's path before b's.
QList<QString> CopyViewController::getSelectedUserSetsFilename() const
{
    QList<QString> paths;
    QList<UserSet *> sets = m_storage->localUserSets();
    sets += m_storage->userSetsOfType(UserSetTypeEnum::KELVRO_SERVER_GENERAL_TEMPLATE);
    sets += m_storage->userSetsOfType(UserSetTypeEnum::KELVRO_SERVER_QUILO3_DOWNLOAD);
    std::sort(sets.begin(), sets.end(),
              [](const UserSet *a, const UserSet *b) { return a->id() < b->id(); });
    // The folders are those of the storage's user at the time of the call.
    UserSetFolders folders(m_storage->userName());
    for (const UserSet *set : qAsConst(sets)) {
        if (!set->selected())
            continue;
        // A path FileSystem::filePathIn gives back empty is skipped, so the list can be shorter
        // than the marks.
        const QString path = FileSystem::filePathIn(folders.folderOf(set->type()), set->fileName());
        if (!path.isEmpty())
            paths.append(path);
    }
    return paths;
}

bool CopyViewController::userTemplateFileAlreadyExistsForCurrentUser(const QString &plainName) const
{
    // The plain name gets ".xml" and is looked for in the folder of user templates.
    return m_storage->fileExistsInFolder(plainName + QStringLiteral(".xml"),
                                         UserSetTypeEnum::USER_TEMPLATE);
}

// Detail models

void CopyViewController::showUserSet(UserSet *set)
{
    // First: filling the groups has the page ask for each group's programs at once, and
    // dropping afterwards would free the models it was just given.
    dropProgramModels();
    // Then hardware, instruments, the group list with its delete marks and the setup rows are
    // refilled from the same set.
    fillHardwareModel(*set);
    fillInstrumentsModel(*set);
    m_programPackagesModel->clear();
    fillProgramPackagesModel(m_programPackagesModel, *set, true);
    fillSetupModel(*set);
    emitAddEnabledChanged();
}

void CopyViewController::fillHardwareModel(const UserSet &set)
{
    m_hardwareModel->clear();
    for (const QString &entry : set.hardwareList())
        m_hardwareModel->addElement(entry);
}

void CopyViewController::fillInstrumentsModel(const UserSet &set)
{
    m_instrumentsModel->clear();
    // Instrument names follow the current language; without a translation service an empty
    // language string is passed.
    const QString language
        = m_translationService ? m_translationService->currentLanguage() : QString();
    for (const QString &type : set.instrumentTypes()) {
        const InstrumentDefinition *definition = InstrumentConfiguration::findDefinition(type);
        // A type that the catalogue does not know is shown under its own type string.
        m_instrumentsModel->addElement(type, definition ? definition->getName(language) : type);
    }
}

// Appends without clearing, so each caller clears the model first; withMarks false hides the
// delete marks, as the edit page does.
void CopyViewController::fillProgramPackagesModel(StringListModel *model, const UserSet &set,
                                                  bool withMarks)
{
    for (const auto &group : set.programGroups())
        model->addElement(group->id(), group->name(), withMarks && group->markedForDelete(),
                          group->pictogramImage());
}

void CopyViewController::fillSetupModel(const UserSet &set)
{
    // Two fixed rows whose ids are the ones setSetupParameter accepts.
    m_setupModel->clear();
    // A row is checked only when its value is exactly this string; any other value, empty
    // included, leaves it unchecked.
    const QString on = QStringLiteral("EIN");
    m_setupModel->addElement(QStringLiteral("AUTOSTART_ERLAUBT"),
                             QCoreApplication::translate("CopyViewController", "Autostart erlaubt"),
                             false, QString(), set.setupValue(UserSet::AutostartErlaubt) == on);
    m_setupModel->addElement(QStringLiteral("ZWEI_PEDAL_TEILBAR"),
                             QCoreApplication::translate("CopyViewController", "Zweipedal teilbar"),
                             false, QString(),
                             set.setupValue(UserSet::ZweiPedalFussschalterTeilbar) == on);
}

// The edit page's group list and the program models are left as they are.
void CopyViewController::clearDetailModels()
{
    m_hardwareModel->clear();
    m_setupModel->clear();
    m_instrumentsModel->clear();
    m_programPackagesModel->clear();
}

void CopyViewController::dropProgramModels()
{
    m_programModels.clear();
}

// A package id of "-1" gives the first program model; a non-number such as "abc" fails to parse
// and is looked up as a group id; an unknown set or group gives m_noPrograms, which nothing here
// fills.
StringListModel *CopyViewController::getProgramsForPackage(const QString &userSetId,
                                                           const QString &packageId)
{
    bool isNumber = false;
    if (packageId.toInt(&isNumber) == -1 && isNumber)
        return m_programModels.first();
    const UserSet *set = findSet(userSetId);
    if (const ProgramGroup *group = set ? groupOf(*set, packageId) : nullptr)
        return m_programModels.forGroup(*group);
    return m_noPrograms;
}

StringListModel *CopyViewController::getProgramGroupCatalogCatalog() const
{
    // The pictogram list is chosen by language each time it is asked for.
    return isGerman() ? ProgramGroup::germanPictogramList() : ProgramGroup::englishPictogramList();
}

StringListModel *CopyViewController::getPiktograms() const
{
    return m_pictograms;
}

QString CopyViewController::getTextOfProgramGroupCatalogId(const QString &Id) const
{
    return getProgramGroupCatalogCatalog()->getText(Id);
}

// Editing

void CopyViewController::emitAddEnabledChanged()
{
    // Both signals go out together so the page reads both buttons again.
    emit isAddProgramGroupEnabledChanged();
    emit isAddUserProgramEnabledChanged();
}

// Checks the right and the name, then the group limit, then creates the group with a unique name
// and a canonical pictogram; a first program with an empty name is created in it before its row is
// added to the group list.
void CopyViewController::createNewProgramGroup(const QString &userSetId,
                                               const QString &programGroupName,
                                               const QString &piktogrammidentifier)
{
    if (!mayEditWithName("createNewProgramGroup", programGroupName))
        return;
    UserSet *set = findSet(userSetId);
    if (!set)
        return;
    // A set with MaxProgramGroups groups refuses; one with one fewer accepts and reaches the
    // limit.
    if (int(set->programGroups().size()) >= MaxProgramGroups) {
        Logger::error(origin("createNewProgramGroup") + kMaxGroupsText);
        return;
    }
    auto group = std::make_unique<ProgramGroup>(set);
    group->setName(set->uniqueProgramGroupName(nullptr, programGroupName, false, false));
    group->setPictogram(ProgramGroup::canonicalPictogram(piktogrammidentifier));
    ProgramGroup *added = group.get();
    set->appendProgramGroup(std::move(group));
    set->setModified();

    // The program model is appended before createNewProgram runs, so the lookup by group id inside
    // it finds the new list and the first program lands there.
    m_programModels.append(added->id());
    createNewProgram(userSetId, added->id(), QString(), m_programModels.count() - 1);

    m_programPackagesModel->addElement(added->id(), added->name(), false, added->pictogramImage());
    m_programPackagesModel->update(m_programPackagesModel->indexOf(added->id()));
    emitAddEnabledChanged();
}

// The name gets made unique against the set's other groups; a rename that ends up equal to the
// current name changes nothing and leaves the set unmodified.
void CopyViewController::renameProgramGroup(const QString &userSetId, const QString &programGroupId,
                                            const QString &programGroupName)
{
    if (!mayEditWithName("renameProgramGroup", programGroupName))
        return;
    UserSet *set = findSet(userSetId);
    ProgramGroup *group = set ? groupOf(*set, programGroupId) : nullptr;
    if (!group) {
        Logger::error(origin("renameProgramGroup") + QStringLiteral(": programGroup not found"));
        return;
    }
    const QString unique = set->uniqueProgramGroupName(group, programGroupName, true, false);
    if (unique == group->name())
        return;
    group->setName(unique);
    set->setModified();
    const int row = m_programPackagesModel->indexOf(programGroupId);
    if (StringListElement *element = m_programPackagesModel->elementAt(row))
        element->setText(programGroupName, row);
}

// index is the page's row in the group list; the image there is set even when the pictogram stays
// the same, while only a new pictogram marks the set modified.
void CopyViewController::setProgramGroupIcon(const QString &userSetId,
                                             const QString &programGroupId,
                                             const QString &piktogrammidentifier, int index)
{
    if (!allowed(Right::Edit, "setProgramGroupIcon"))
        return;
    UserSet *set = findSet(userSetId);
    ProgramGroup *group = set ? groupOf(*set, programGroupId) : nullptr;
    if (!group)
        return;
    const QString pictogram = ProgramGroup::canonicalPictogram(piktogrammidentifier);
    // Another pictogram is an edit like any other: leaving the set asks to save it.
    if (pictogram != group->pictogram()) {
        group->setPictogram(pictogram);
        set->setModified();
    }
    if (StringListElement *element = m_programPackagesModel->elementAt(index))
        element->setImageSource(group->pictogramImage(), index);
    emitAddEnabledChanged();
}

// Checks the right and the name, then the limit of the group; the new program gets a unique name,
// goes at the end of the group, and gets a first level with an empty string.
void CopyViewController::createNewProgram(const QString &userSetId, const QString &programGroupId,
                                          const QString &programName, int index)
{
    if (!mayEditWithName("createNewProgram", programName))
        return;
    UserSet *set = findSet(userSetId);
    ProgramGroup *group = set ? groupOf(*set, programGroupId) : nullptr;
    if (!group)
        return;
    // A group with MaxUserPrograms programs refuses; one with one fewer accepts and reaches the
    // limit.
    if (int(group->programs().size()) >= MaxUserPrograms) {
        Logger::error(origin("createNewProgram") + kMaxProgramsText);
        return;
    }
    auto program = std::make_unique<UserProgram>(group);
    program->setName(group->uniqueProgramName(nullptr, programName, false, false));
    UserProgram *added = program.get();
    group->appendProgram(std::move(program));
    set->setModified();
    // The group's own list, whatever row the page passed: a group copied in before others
    // shifts the rows.
    Q_UNUSED(index)
    if (StringListModel *programs = m_programModels.find(programGroupId))
        programs->addElement(added->id(), added->name(), false);
    added->addLevel(QString());
    const int row = m_programPackagesModel->indexOf(programGroupId);
    // A group marked for delete loses its mark once a program is added to it, in the set and in
    // the group list alike.
    if (group->markedForDelete()) {
        set->markForDeleteProgramGroup(programGroupId, false);
        if (StringListElement *element = m_programPackagesModel->elementAt(row))
            element->setMarkedForDelete(false, row);
    }
    if (row >= 0)
        m_programPackagesModel->update(row);
    emitAddEnabledChanged();
}

// The source is looked up by id through ProgramGroup::findById, not within the target set; its
// copy takes a name unique in the target, goes before selfProgramGroupId when that group is in the
// set, and otherwise stays at the end.
void CopyViewController::addProgramGroupCopy(const QString &userSetId,
                                             const QString &programGroupId,
                                             const QString &selfProgramGroupId)
{
    if (!allowed(Right::Edit, "addProgramGroupCopy"))
        return;
    UserSet *set = findSet(userSetId);
    const ProgramGroup *source = ProgramGroup::findById(programGroupId);
    if (!set || !source)
        return;
    if (int(set->programGroups().size()) >= MaxProgramGroups) {
        Logger::error(origin("addProgramGroupCopy") + kMaxGroupsText);
        return;
    }
    auto copy = std::make_unique<ProgramGroup>(set, *source);
    copy->setName(set->uniqueProgramGroupName(nullptr, source->name(), false, false));
    const QString copyId = copy->id();
    set->appendProgramGroup(std::move(copy));
    // LAST_ELEMENT or an id not in the set leaves the copy at the end.
    if (selfProgramGroupId != LAST_ELEMENT && groupOf(*set, selfProgramGroupId))
        set->moveProgramGroup(copyId, selfProgramGroupId);
    set->setModified();
    // The group list is rebuilt from the set; the program models are not touched here.
    m_programPackagesModel->clear();
    fillProgramPackagesModel(m_programPackagesModel, *set, true);
    emitAddEnabledChanged();
}

// The source program is looked up by id through UserProgram::findById; the copy gets a name unique
// in the group and goes before selfProgramId when that program is in the group, else at the end.
void CopyViewController::addProgramCopy(const QString &userSetId, const QString &programGroupId,
                                        const QString &programId, const QString &selfProgramId)
{
    if (!allowed(Right::Edit, "addProgramCopy"))
        return;
    UserSet *set = findSet(userSetId);
    ProgramGroup *group = set ? groupOf(*set, programGroupId) : nullptr;
    const UserProgram *source = UserProgram::findById(programId);
    if (!group || !source)
        return;
    if (int(group->programs().size()) >= MaxUserPrograms) {
        Logger::error(origin("addProgramCopy") + kMaxProgramsText);
        return;
    }
    // Found by the group's id: two groups may hold equal lists (two empty ones, say).
    StringListModel *programs = m_programModels.find(programGroupId);

    auto copy = std::make_unique<UserProgram>(group, *source);
    copy->setName(group->uniqueProgramName(nullptr, source->name(), false, false));
    const QString copyId = copy->id();
    const QString copyName = copy->name();
    group->appendProgram(std::move(copy));
    const bool placed = selfProgramId != LAST_ELEMENT && programOf(*group, selfProgramId);
    if (placed)
        group->moveProgram(copyId, selfProgramId);
    set->setModified();
    if (programs)
        programs->insertElement(placed ? selfProgramId : QString(), copyId, copyName);
    m_programPackagesModel->clear();
    fillProgramPackagesModel(m_programPackagesModel, *set, true);
    emitAddEnabledChanged();
}

// The same id refreshes its row only, LAST_ELEMENT moves the group to the end, and any other id
// moves it before that group; the lists follow only when the set accepted the move.
void CopyViewController::moveProgramGroup(const QString &userSetId, const QString &groupIdMove,
                                          const QString &groupIdBefore)
{
    if (!allowed(Right::Edit, "moveProgramGroup"))
        return;
    UserSet *set = findSet(userSetId);
    if (!set || !groupOf(*set, groupIdMove))
        return;
    if (groupIdMove == groupIdBefore) {
        const int row = m_programPackagesModel->indexOf(groupIdMove);
        if (row >= 0)
            m_programPackagesModel->update(row);
    } else if (groupIdBefore == LAST_ELEMENT) {
        if (set->moveProgramGroupToEnd(groupIdMove)) {
            m_programPackagesModel->moveElementToEnd(groupIdMove);
            m_programModels.moveToEnd(groupIdMove);
        }
    } else if (set->moveProgramGroup(groupIdMove, groupIdBefore)) {
        m_programPackagesModel->moveElement(groupIdMove, groupIdBefore);
        m_programModels.move(groupIdMove, groupIdBefore);
    }
    // The group list is then rebuilt from the set in each case.
    m_programPackagesModel->clear();
    fillProgramPackagesModel(m_programPackagesModel, *set, true);
    AnalyticsService::instance()->trackEvent(AnalyticsService::Event::ChangeProgramGroup, false);
}

// Moves programId1 before programId2, or to the end for LAST_ELEMENT; equal ids or a negative
// groupIndex do nothing, and the program list follows only when the group accepted the move.
void CopyViewController::swapPrograms(const QString &userSetId, const QString &programGroupId,
                                      const QString &programId1, const QString &programId2,
                                      int groupIndex)
{
    if (!allowed(Right::Edit, "swapPrograms"))
        return;
    if (programId1 == programId2 || groupIndex < 0)
        return;
    UserSet *set = findSet(userSetId);
    ProgramGroup *group = set ? groupOf(*set, programGroupId) : nullptr;
    if (!group || !programOf(*group, programId1))
        return;
    // The group's own list, found by its id rather than by the page's row.
    StringListModel *programs = m_programModels.find(programGroupId);
    if (programId2 == LAST_ELEMENT) {
        if (group->moveProgramToEnd(programId1) && programs)
            programs->moveElementToEnd(programId1);
    } else if (group->moveProgram(programId1, programId2) && programs) {
        programs->moveElement(programId1, programId2);
    }
    // The group's row is refreshed whether or not anything moved.
    const int row = m_programPackagesModel->indexOf(programGroupId);
    if (row >= 0)
        m_programPackagesModel->update(row);
    AnalyticsService::instance()->trackEvent(AnalyticsService::Event::ChangeProgram, false);
}

// Removes the group from the set and rebuilds the group list from it; the program models are not
// touched here.
void CopyViewController::deleteProgramGroup(const QString &userSetId, const QString &programGroupId)
{
    if (!allowed(Right::Edit, "deleteProgramGroup"))
        return;
    UserSet *set = findSet(userSetId);
    if (!set || !groupOf(*set, programGroupId))
        return;
    set->deleteProgramGroup(programGroupId);
    m_programPackagesModel->clear();
    fillProgramPackagesModel(m_programPackagesModel, *set, true);
    emitAddEnabledChanged();
}

// Marking a group also marks each of its programs through markForDeleteProgram, each call checking
// the right again; unmarking the group leaves its programs' marks as they are.
void CopyViewController::markForDeleteProgramGroup(const QString &userSetId,
                                                   const QString &programGroupId,
                                                   bool isMarkedForDelete, int row)
{
    if (!allowed(Right::Edit, "markForDeleteProgramGroup"))
        return;
    UserSet *set = findSet(userSetId);
    ProgramGroup *group = set ? groupOf(*set, programGroupId) : nullptr;
    if (!group)
        return;
    set->markForDeleteProgramGroup(programGroupId, isMarkedForDelete);
    const int element = m_programPackagesModel->indexOf(programGroupId);
    if (StringListElement *entry = m_programPackagesModel->elementAt(element))
        entry->setMarkedForDelete(isMarkedForDelete, element);
    if (isMarkedForDelete) {
        const QStringList ids = programIds(*group);
        for (int i = 0; i < ids.size(); ++i)
            markForDeleteProgram(userSetId, ids[i], true, row, i);
    }
}

// Finds the program in the first group of the set that holds it and sets its mark in the set and
// in the program list that holds it.
void CopyViewController::markForDeleteProgram(const QString &userSetId, const QString &programId,
                                              bool isMarkedForDelete, int groupIndex,
                                              int elementIndex)
{
    Q_UNUSED(elementIndex)
    if (!allowed(Right::Edit, "markForDeleteProgram"))
        return;
    UserSet *set = findSet(userSetId);
    if (!set)
        return;
    UserProgram *program = nullptr;
    for (const auto &group : set->programGroups())
        if ((program = programOf(*group, programId)))
            break;
    if (!program)
        return;
    program->setMarkedForDelete(isMarkedForDelete);
    if (StringListModel *model = m_programModels.holding(programId)) {
        const int row = model->indexOf(programId);
        model->elementAt(row)->setMarkedForDelete(isMarkedForDelete, row);
    }
    // groupIndex names the group by position; unmarking a program also unmarks that group when it
    // was marked: with the group at index 2 marked, unmarking any program with groupIndex 2 clears
    // the group's mark.
    const auto &groups = set->programGroups();
    if (groupIndex >= 0 && groupIndex < int(groups.size())) {
        ProgramGroup *group = groups[size_t(groupIndex)].get();
        const int row = m_programPackagesModel->indexOf(group->id());
        if (!isMarkedForDelete && group->markedForDelete()) {
            set->markForDeleteProgramGroup(group->id(), false);
            if (StringListElement *entry = m_programPackagesModel->elementAt(row))
                entry->setMarkedForDelete(false, row);
        }
        if (row >= 0)
            m_programPackagesModel->update(row);
    }
}

// Only the two ids the setup model lists are known; any other id is ignored.
void CopyViewController::setSetupParameter(const QString &userSetId, const QString &parameterId,
                                           bool enabled)
{
    if (!allowed(Right::Edit, "setSetupParameter"))
        return;
    UserSet *set = findSet(userSetId);
    if (!set)
        return;
    int index = -1;
    if (parameterId == QLatin1String("AUTOSTART_ERLAUBT"))
        index = UserSet::AutostartErlaubt;
    else if (parameterId == QLatin1String("ZWEI_PEDAL_TEILBAR"))
        index = UserSet::ZweiPedalFussschalterTeilbar;
    if (index < 0)
        return;
    UserSet::Setup setup = set->setup();
    // Enabled writes "EIN", disabled writes "AUS"; the set is marked modified only when the value
    // changes, and the setup rows are refilled in either case.
    const QString value = enabled ? QStringLiteral("EIN") : QStringLiteral("AUS");
    // A switched setup value is an edit like any other: leaving the set asks to save it.
    if (setup[size_t(index)] != value) {
        setup[size_t(index)] = value;
        set->setSetup(setup);
        set->setModified();
    }
    fillSetupModel(*set);
}

// Reads the set again from storage, which drops unsaved edits, while the downloaded flag is saved
// and put back around the reload.
void CopyViewController::restoreUserSet(const QString &userSetId)
{
    UserSet *set = findSet(userSetId);
    if (!set)
        return;
    const bool downloaded = set->downloaded();
    m_storage->reloadUserSet(set);
    set->setDownloaded(downloaded);
    m_programPackagesModel->clear();
    fillProgramPackagesModel(m_programPackagesModel, *set, true);
    emitAddEnabledChanged();
}

void CopyViewController::editStart()
{
    // Editing takes the set highlighted in the local view: from the server view that set
    // is not the one the user sees.
    if (m_serverViewSelected) {
        Logger::warn(origin("editStart") + QStringLiteral(": refused in the server view"));
        return;
    }
    whenIdle([this] {
        // The snapshot is taken before the view switches, so it holds the state from before
        // editing.
        m_listModel->createSnapshot();
        m_listModel->setSelectedView(SelectedViewEnum::Sel_EditView, false);
        m_viewStack.push_back(SelectedViewEnum::Sel_EditView);
    });
}

// Pops the top view and goes to the one below it, or the local view when none is left; the
// snapshot is restored only when going back to the local view. [Local, Edit] leads to Local with a
// restore; [Local, Edit, Edit] leads to Edit without one.
void CopyViewController::exitEditMode(bool restore)
{
    whenIdle([this, restore] {
        if (!m_viewStack.isEmpty())
            m_viewStack.removeLast();
        const int view
            = m_viewStack.isEmpty() ? int(SelectedViewEnum::Sel_LocalView) : m_viewStack.last();
        m_listModel->setSelectedView(view, false);
        if (restore && view == SelectedViewEnum::Sel_LocalView)
            m_listModel->restoreFromSnapshot();
    });
}

// Only acts while the edit view is shown; the stack goes back to the local view alone, and the
// snapshot is neither restored nor dropped.
void CopyViewController::exitCopyModule()
{
    whenIdle([this] {
        if (m_listModel->currentView() != SelectedViewEnum::Sel_EditView)
            return;
        resetStackView();
        m_listModel->setSelectedView(SelectedViewEnum::Sel_LocalView, false);
    });
}

// Right and name are checked at the call and report false at once; the set is looked up only when
// the deferred step runs.
void CopyViewController::saveUserSet(const QString &userSetId, const QString &filenameNoExt)
{
    if (!allowed(Right::Edit, "saveUserSet")) {
        emit saveUserSetFinished(false);
        return;
    }
    if (!isValidSaveAsName(filenameNoExt)) {
        Logger::warn(origin("saveUserSet")
                     + QStringLiteral(": refused name <%1>").arg(filenameNoExt));
        emit saveUserSetFinished(false);
        return;
    }
    whenIdle([this, userSetId, filenameNoExt] {
        UserSet *set = findSet(userSetId);
        if (!set) {
            emit saveUserSetFinished(false);
            return;
        }
        const QString name = set->deviceName();
        const QString serialNumber = set->serialNumber();
        const QString softwareVersion = set->softwareVersion();
        const QString nextInspection = set->nextSafetyInspection();
        // A modified set is saved with an empty name, serial number, software version and
        // inspection date; only the device type stays. After a successful save the fields stay
        // empty.
        if (set->isModified())
            set->setDevice(QString(), set->deviceType(), QString(), QString(), QString());
        const bool downloaded = set->downloaded();
        UserSet *saved
            = m_storage->saveAsUserTemplate(set, filenameNoExt + QStringLiteral(".xml"), true);
        set->setDownloaded(downloaded);
        if (!saved) {
            // Nothing was written: the set, its device values and the snapshot stay, so
            // leaving still offers to save and the user can try again.
            set->setDevice(name, set->deviceType(), serialNumber, softwareVersion, nextInspection);
            emit saveUserSetFinished(false);
            return;
        }
        // Only a new set gets its own row and the selection; saving onto the same set adds no row.
        if (saved != set) {
            m_listModel->addUserSet(saved, 4);
            m_listModel->selectUserSet(saved);
        }
        m_listModel->dropSnapshot();
        emit saveUserSetFinished(true);
    });
}

void CopyViewController::setRestoreValue(const QString &key, const QVariant &value)
{
    // A key set twice keeps the later value; restoreState sends them all.
    m_restoreValues.insert(key, value);
}

void CopyViewController::rememberDragAndDropAction(const QString &action)
{
    m_dragAndDropActions.append(action);
    // Only the last two actions are kept: "A", "B", "C" leave "B" and "C".
    while (m_dragAndDropActions.size() > 2)
        m_dragAndDropActions.removeFirst();
}

bool CopyViewController::shouldProgramOrProgramGroupDropZoneBeDisplayed() const
{
    const QString exited = QStringLiteral("ON EXITED");
    // Hidden only when both kept actions are "ON EXITED"; with fewer than two the zone is shown.
    return !(m_dragAndDropActions.size() == 2 && m_dragAndDropActions[0] == exited
             && m_dragAndDropActions[1] == exited);
}

void CopyViewController::resetStackView()
{
    // The stack holds only the local view afterwards.
    m_viewStack = {SelectedViewEnum::Sel_LocalView};
}

void CopyViewController::addEditViewToStackView()
{
    // Pushes the edit view without a snapshot or a view switch, unlike editStart.
    m_viewStack.push_back(SelectedViewEnum::Sel_EditView);
}

SelectedViewEnum::SelectedView CopyViewController::peekViewStack() const
{
    // An empty stack reads as the local view.
    return m_viewStack.isEmpty() ? SelectedViewEnum::Sel_LocalView
                                 : SelectedViewEnum::SelectedView(m_viewStack.last());
}

// Transfers

bool CopyViewController::requestFromServer(UserSet *set)
{
    // A request into a dropped connection is never answered: it would only hold the page
    // under the busy state until the time-out.
    if (m_communication && !m_communication->isKelvroServerConnected()) {
        Logger::info(origin("requestFromServer")
                     + QStringLiteral(": the server is not connected; userSetId=%1 not requested")
                           .arg(set->id()));
        return false;
    }
    // These three fields are what an arriving transfer is matched against in
    // kelvroServerUserSetReceived: same file name and same selector.
    m_pendingId = set->id();
    m_pendingFileName = set->fileName();
    m_pendingSelector = set->type() == UserSetTypeEnum::KELVRO_SERVER_QUILO3_DOWNLOAD ? 1 : 2;
    if (m_communication)
        m_storage->requestUserSetFromServer(*set, *m_communication->kelvroServer());
    // The busy state and the timer cover the request until its answer, its time-out or a dropped
    // connection ends it.
    Processing::instance().start(0, Processing::LoadUserSet);
    m_requestTimer.start();
    return true;
}

// Clears the request only; each caller ends the busy state and the retry itself.
void CopyViewController::endRequest()
{
    m_pendingId.clear();
    m_pendingFileName.clear();
    m_pendingSelector = 0;
    m_requestTimer.stop();
}

void CopyViewController::onRequestTimeout()
{
    // The timer can fire after the request has already ended; nothing is then done.
    if (m_pendingId.isEmpty())
        return;
    Logger::warn(origin("onRequestTimeout")
                 + QStringLiteral(": no answer for userSetId=%1").arg(m_pendingId));
    endRequest();
    // The retry is reset, so the next selection gets its own second try.
    m_retried = false;
    Processing::instance().end();
    emit downloadTimedOut();
}

// The storage files each transfer and gives its name, or an empty string when it could not; only
// the transfer that matches the pending request moves on to the reload.
void CopyViewController::kelvroServerUserSetReceived(const FileTransfer &fileTransfer)
{
    const QString name = m_storage->kelvroServerUserSetReceived(fileTransfer);
    if (name.isEmpty()) {
        // The awaited set could not be filed (the writer has said why): the wait ends now,
        // not with the time-out.
        if (!m_pendingId.isEmpty() && fileTransfer.Filename == m_pendingFileName
            && fileTransfer.Selector == m_pendingSelector) {
            endRequest();
            m_retried = false;
            Processing::instance().end();
            emit downloadFailed();
        }
        return;
    }
    // Remembered for any filed transfer, matched or not; reloadUserSets selects by this name.
    m_lastReceivedServerSet = name;
    if (m_pendingId.isEmpty() || fileTransfer.Filename != m_pendingFileName
        || fileTransfer.Selector != m_pendingSelector)
        return;

    whenIdle([this] {
        // The request may have ended between the arrival and this deferred step, through its
        // time-out or a dropped connection.
        if (m_pendingId.isEmpty())
            return;
        UserSet *set = findSet(m_pendingId);
        if (!set) {
            endRequest();
            m_retried = false;
            Processing::instance().end();
            emit downloadTimedOut();
            return;
        }
        const bool downloaded = set->downloaded();
        const UserSetInfo info = set->userSetInfo();
        // Ended before the reload, so a retry below can set new pending fields and start the timer
        // again.
        endRequest();
        const bool read = m_storage->reloadUserSet(set);
        set->setUserSetInfo(info);
        set->setDownloaded(downloaded);
        if (!read) {
            // One more try: the file may have been cut short on the way.
            if (!m_retried) {
                m_retried = true;
                // A refused retry, when the server is not connected, falls through to the failure
                // path.
                if (requestFromServer(set))
                    return;
            }
            set->resetLoadState();
            const QString folder
                = FileSystem::getUserSetDirectory(m_storage->userName(), set->type());
            // The file is removed only when the folder is known and the name is bare.
            if (!folder.isEmpty() && FileSystem::isBareFileName(set->fileName()))
                FileSystem::removeFile(QDir(folder).filePath(set->fileName()));
            Logger::error(
                origin("kelvroServerUserSetReceived")
                + QStringLiteral(": Failed to retrieve user set: %1.").arg(set->displayName()));
            m_retried = false;
            Processing::instance().end();
            emit downloadTimedOut();
            return;
        }
        m_retried = false;
        set->updateLoadState();
        m_currentSetId = set->id();
        showUserSet(set);
        m_listModel->refreshUserSet(set);
        // Last: the page shows the selection again when the busy state ends, and a set still
        // unread then would be asked of the server a second time.
        Processing::instance().end();
    });
}

// Ends any pending request, brings back the local view when the server view was shown, and ends
// the busy state when a request was pending or anything was busy.
void CopyViewController::onKelvroServerDisconnected()
{
    const bool hadRequest = !m_pendingId.isEmpty();
    endRequest();
    m_retried = false;
    // The local view first: the end of the busy state makes the page show the selection
    // again, and the server view's would be asked of the server that has just gone.
    if (m_serverViewSelected) {
        m_serverViewSelected = false;
        m_listModel->setSelectedView(SelectedViewEnum::Sel_LocalView);
        whenIdle([this] { emit selectedViewChanged(); });
    }
    if (hadRequest || Processing::instance().isBusy()) {
        Processing::instance().end();
        emit downloadTimedOut();
    }
}

void CopyViewController::onProcessFinished(Processing::EProcessType procType)
{
    // Every list loop ends here; an ordinary end is no warning.
    Logger::trace(origin("onProcessFinished") + QStringLiteral(": procType=%1").arg(int(procType)));
    // A pending server request outlives the list loops that end in the meantime; only its
    // answer, its time-out or a dropped connection end it.
    if (procType == Processing::FilterUserSets || procType == Processing::RefilterLongUserSetList) {
        Processing::instance().end();
        emit selectedViewChanged();
    }
}

// When the busy state ends while a server request is still pending, the page is not told and,
// after the loop, the busy state is started again for the request; otherwise the change is passed
// on as it is.
void CopyViewController::onDeviceBusyChanged(bool isBusy)
{
    if (!isBusy && !m_pendingId.isEmpty()) {
        // A list loop ended the busy state while the server set is still on its way.
        whenIdle([this] {
            if (!m_pendingId.isEmpty() && !Processing::instance().isBusy())
                Processing::instance().start(0, Processing::LoadUserSet);
        });
        return;
    }
    emit deviceBusyChanged(isBusy);
}

// The right is checked at the call; a server set that was never read is not taken over.
void CopyViewController::kelvroServerDownloadUserSet(const QString &userSetId)
{
    if (!allowed(Right::DeviceFiletransfer, "kelvroServerDownloadUserSet"))
        return;
    whenIdle([this, userSetId] {
        UserSet *set = findSet(userSetId);
        if (!set)
            return;
        if (UserSetTypeEnum::isServer(set->type()) && set->loadState() == UserSetInfo::NotLoaded) {
            Logger::warn(origin("kelvroServerDownloadUserSet")
                         + QStringLiteral(": user set %1 was never read and is not taken over")
                               .arg(set->displayName()));
            return;
        }
        int newType = 0;
        bool alreadyPresent = false;
        // The storage gives the local copy; newType is not read here. A copy that already existed
        // is only selected.
        UserSet *local = m_storage->acceptServerUserSet(set, newType, alreadyPresent);
        if (!local) {
            if (!UserSetTypeEnum::isServer(set->type()))
                Logger::warn(QStringLiteral("UserSetType '%1' is not known in this context")
                                 .arg(set->type()));
            return;
        }
        if (alreadyPresent) {
            m_listModel->selectUserSet(local);
            return;
        }
        // A new copy gets a row in the local view and the selection; the server set's row is then
        // refreshed.
        m_listModel->addUserSet(local, SelectedViewEnum::Sel_LocalView);
        m_listModel->selectUserSet(local);
        m_listModel->refreshUserSet(set);
    });
}

void CopyViewController::kelvroServerUploadUserSet(const QString &userSetId)
{
    // Nothing is sent without a known set or a communication controller; the activity log entry is
    // written only when a log is present.
    const UserSet *set = findSet(userSetId);
    if (!set || !m_communication)
        return;
    m_storage->uploadUserSet(*set, *m_communication->kelvroServer());
    if (m_activityLog)
        m_activityLog->upload(QStringLiteral("USERSET"), QStringLiteral("KELVRO_SERVER"),
                              set->fileName());
}

void CopyViewController::quilo3UploadUserSet(const QString &userSetId)
{
    // Sending to the generator needs the file-transfer right.
    if (!allowed(Right::DeviceFiletransfer, "quilo3UploadUserSet"))
        return;
    const UserSet *set = findSet(userSetId);
    if (!set || !m_communication)
        return;
    m_storage->sendToGenerator(*set, *m_communication->quilo3Server());
    if (m_activityLog)
        m_activityLog->upload(QStringLiteral("USERSET"), QStringLiteral("QUILO3"), set->fileName());
}

bool CopyViewController::quilo3DownloadUserSet()
{
    if (!allowed(Right::DeviceFiletransfer, "quilo3DownloadUserSet"))
        return false;
    if (!m_communication)
        return false;
    // Set before the request, so that the failure path just below finds the set awaited and
    // reports it.
    m_generatorSetAwaited = true;
    if (m_communication->quilo3Server()->requestUserSet())
        return true;
    // Nothing will answer a request that never went out.
    generatorDownloadFailed();
    return false;
}

void CopyViewController::quilo3UserSetReceived(const FileTransfer &fileTransfer)
{
    // Cleared at once; storing the set waits for the end of any list loop.
    m_generatorSetAwaited = false;
    whenIdle([this, fileTransfer] {
        // A set this one replaces is freed only on leaving here: by then its row has left the
        // list and the selection and the snapshot have moved to the new row.
        std::unique_ptr<UserSet> replaced;
        const QString id = m_storage->storeGeneratorUserSet(fileTransfer, replaced);
        UserSet *set = id.isEmpty() ? nullptr : findSet(id);
        if (!set) {
            emit downloadFailed();
            return;
        }
        m_listModel->addUserSet(set, SelectedViewEnum::Sel_LocalView);
        // The stored set is selected by its display name in the local view.
        if (m_listModel->selectByName(set->displayName(), SelectedViewEnum::Sel_LocalView))
            emit selectionChanged();
    });
}

void CopyViewController::generatorDownloadFailed()
{
    // Does nothing unless a set is awaited, so a repeated failure is reported once.
    if (!m_generatorSetAwaited)
        return;
    m_generatorSetAwaited = false;
    if (m_communication)
        m_communication->quilo3Server()->abandonDownloads({Protocol::USERSET});
    emit downloadFailed();
}

void CopyViewController::instrumentCatalogReceived(const FileTransfer &fileTransfer,
                                                   const QString &userFolder)
{
    // A name with path parts is refused before any path is built.
    if (!FileSystem::isBareFileName(fileTransfer.Filename)) {
        Logger::error(origin("instrumentCatalogReceived")
                      + QStringLiteral(": refused file name <%1>").arg(fileTransfer.Filename));
        return;
    }
    const QString folder = FileSystem::getUserFolderPath(
        userFolder, QStringLiteral("release_region/copy_configFiles"));
    const QString path = FileSystem::filePathIn(folder, fileTransfer.Filename);
    if (path.isEmpty())
        return;
    // The user's catalogue of that name stays as it is.
    if (!QFileInfo::exists(path)) {
        FileSystem::createDirectory(folder);
        FileSystem::saveByteArrayToFile(path, fileTransfer.Data);
    }
    // The newest catalogue is read whether or not this file was written.
    const QString latest = FileSystem::getLatestInstrumentCatalogFile(userFolder);
    if (!latest.isEmpty() && QFileInfo(latest).isFile())
        InstrumentConfiguration::initializeInstrumentCatalog(latest);
}

bool CopyViewController::importAndSelect(const QString &path)
{
    // The refusal reason is filled by the storage and sent to the page with the file name.
    ImportRefusalEnum::ImportRefusal refusal = ImportRefusalEnum::NoRefusal;
    UserSet *set = m_storage->importUserSet(path, refusal);
    // Nothing filed: the list and its selection stay as they were, and the page says why.
    if (!set) {
        emit importRefused(FileSystem::getFileName(path), refusal);
        return false;
    }
    // Called from inside a deferred step, so the refresh runs now and the rows exist before
    // selectById looks for the new set.
    refreshList(false);
    if (m_listModel->selectById(set->id()))
        emit selectionChanged();
    AnalyticsService::instance()->trackEvent(AnalyticsService::Event::Import, false);
    return true;
}

void CopyViewController::importUserSet(const QString &pathname)
{
    if (!allowed(Right::ImportExport, "importUserSet"))
        return;
    // An empty path does nothing and reports nothing.
    if (pathname.isEmpty())
        return;
    whenIdle([this, pathname] { importAndSelect(pathname); });
}

void CopyViewController::importMailAttachment(const QString &path)
{
    // Refused, the attachment is not filed and so stays where it is.
    if (!allowed(Right::ImportExport, "importMailAttachment"))
        return;
    if (path.isEmpty())
        return;
    // An attachment that was not filed stays where it is, so the user still has it.
    whenIdle([this, path] {
        if (importAndSelect(path))
            FileSystem::removeFile(path);
    });
}

// Checks the edit right; an empty folder or no marked set reports Canceled at once, and otherwise
// the storage exports and reports through the signal connected in the constructor.
void CopyViewController::exportSelectedUserSets(const QString &targetDirectory)
{
    if (!allowed(Right::Edit, "exportSelectedUserSets"))
        return;
    if (targetDirectory.isEmpty()) {
        emit exportFinished(ExportStatusEnum::Canceled);
        return;
    }
    if (!isAnyUsersetSelected()) {
        Logger::warn(origin("exportSelectedUserSets") + QStringLiteral(": no user set is marked"));
        emit exportFinished(ExportStatusEnum::Canceled);
        return;
    }
    m_storage->exportSelectedUserSets(targetDirectory);
    AnalyticsService::instance()->trackEvent(AnalyticsService::Event::Export, false);
}

void CopyViewController::deleteSelectedUserSets()
{
    if (!allowed(Right::Edit, "deleteSelectedUserSets"))
        return;
    whenIdle([this] {
        // Nothing marked: the list and its selection stay as they are.
        if (!isAnyUsersetSelected()) {
            Logger::warn(origin("deleteSelectedUserSets")
                         + QStringLiteral(": no user set is marked"));
            return;
        }
        // The marked rows leave the list first; the step handed on ignores the sets it gets and
        // deletes the storage's marked sets.
        m_listModel->removeMarkedRows(
            [this](const QVector<UserSet *> &) { m_storage->deleteSelectedUserSets(); });
        // The server sets hold their files' contents since the reload or their arrival, and a
        // delete leaves those files alone: they are not read again.
        m_listModel->updateDownloadedFlags({});
        m_listModel->clearSelection(SelectedViewEnum::Sel_LocalView);
        emit selectionChanged();
    });
}
