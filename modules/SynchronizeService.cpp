/*
 * Drives one synchronisation run with the KELVRO server as a state machine moved by timer ticks.
 * synchronize() checks the user folder and the connection, then requests the firmware list;
 * listReceived chains the template and download lists. Once all three lists are in, a tick plans
 * the run through SynchronizePlanning and switches to the working interval. From then on a tick
 * calls nextStep only while m_lastFile, the one awaited name, is empty; the receive handlers clear
 * it when the awaited answer arrives. Every ending sets m_ending, emits syncCompleted and calls
 * reset.
 */
#include "modules/SynchronizeService.h"

#include "communication/CommunicationController.h"
#include "communication/KelvroServer.h"
#include "communication/ProtocolTypes.h"
#include "core/FileSystem.h"
#include "core/Logger.h"
#include "core/LoggingService.h"
#include "core/NativeFunctionsWrapperLinux.h"
#include "core/SettingsService.h"
#include "modules/SynchronizePlanning.h"

namespace {

// The list names double as the awaited name in m_lastFile while a list request is in flight.
const QLatin1String kFirmwareList("LIST_FIRMWARE");
const QLatin1String kTemplateList("LIST_USERSET_TEMPLATES");
const QLatin1String kDownloadList("LIST_QUILO3_DOWNLOADS");
const QLatin1String kInstrumentCatalog("FILE_INSTRUMENTCATALOG");
const QLatin1String kServiceCenter("FILE_SERVICECENTER");
// A log record of this name leaves the log queue on acknowledgement, but its file is not removed.
const QLatin1String kUpdateLog("UpdateLog.xml");
// Selectors passed to requestUserSetList; listReceived tells the two user-set lists apart by the
// Selector they come back with.
constexpr int kTemplateSelector = 2;
constexpr int kDownloadSelector = 1;

// Prefix for log lines; origin("synchronize") gives "SynchronizeService::synchronize".
QString origin(const char *operation)
{
    return QStringLiteral("SynchronizeService::") + QLatin1String(operation);
}

// A list's name never counts as an awaited file in fileReceived or fileAckReceived, so only
// listReceived ends a list's wait.
bool isListName(const QString &name)
{
    return name == kFirmwareList || name == kTemplateList || name == kDownloadList;
}

// Any name that is neither the firmware list nor the template list gets the download list's limit.
int limitOf(const QString &listName)
{
    if (listName == kFirmwareList)
        return SynchronizePlanning::MaxFirmwareRecords;
    if (listName == kTemplateList)
        return SynchronizePlanning::MaxTemplateRecords;
    return SynchronizePlanning::MaxDownloadRecords;
}

// The category whose rows the list fills: the descriptions, the standard templates or the
// downloads on the server.
uint categoryOf(const QString &listName)
{
    // Any other name falls to 7, the value nextStep also gives m_category while the download list
    // is fetched again.
    if (listName == kFirmwareList)
        return 5;
    if (listName == kTemplateList)
        return 6;
    return 7;
}

// The index of the first record with that file name, or -1.
int indexOf(const QVector<UserSetInfo> &records, const QString &fileName)
{
    for (int i = 0; i < records.size(); ++i) {
        if (records.at(i).fileName() == fileName)
            return i;
    }
    return -1;
}

// Capacity hints only; reset clears the queues and reserves this room again.
void reserveRoom(QVector<UserSetInfo> *firmware, QVector<UserSetInfo> *templates,
                 QVector<UserSetInfo> *downloads)
{
    firmware->reserve(20);
    templates->reserve(10);
    downloads->reserve(200);
}

} // namespace

// The observable values before a change, which emitChanges compares afterwards. The totals and
// counts follow the order firmware, templates, downloads, uploads, logs, and the signal arrays in
// emitChanges must match that order.
struct SynchronizeService::Snapshot
{
    bool isActive;
    bool isSynching;
    EState status;
    int position;
    bool canCancel;
    bool instrumentCatalogReceived;
    bool serviceCenterFileReceived;
    int totals[5];
    int counts[5];
};

// Without hooks the Linux native functions are used. The timer starts at the collecting interval,
// the one every run begins with.
SynchronizeService::SynchronizeService(CommunicationController *communication,
                                       LoggingService *activityLog, SettingsService *settings,
                                       QObject *parent,
                                       std::unique_ptr<INativeFunctionsWrapper> hooks)
    : QObject(parent)
    , m_communication(communication)
    , m_activityLog(activityLog)
    , m_settings(settings)
    , m_hooks(hooks ? std::move(hooks) : std::make_unique<NativeFunctionsWrapperLinux>())
{
    m_stepTimer.setInterval(m_collectingInterval);
    connect(&m_stepTimer, &QTimer::timeout, this, &SynchronizeService::onWaitTimerTimeout);
    reserveRoom(&m_firmwareQueue, &m_templateList, &m_downloadList);
}

SynchronizeService::~SynchronizeService()
{
    // The timer is disconnected first, so no tick can run the step logic during destruction.
    // Ending the lock prevention releases whatever a run may still hold.
    m_stepTimer.disconnect(this);
    m_hooks->endPreventLock();
}

void SynchronizeService::setTickIntervals(int collectingMs, int workingMs)
{
    m_collectingInterval = collectingMs;
    m_workingInterval = workingMs;
    // Takes effect at once for the current phase: during the working phase the timer switches to
    // workingMs, otherwise to collectingMs.
    m_stepTimer.setInterval(m_isSynching ? m_workingInterval : m_collectingInterval);
}

QDateTime SynchronizeService::now() const
{
    // An injected clock replaces the current UTC time for every time-out comparison and every
    // stamp.
    return m_clock ? m_clock() : QDateTime::currentDateTimeUtc();
}

SynchronizeService::Snapshot SynchronizeService::snapshot() const
{
    return Snapshot{
        m_isActive,
        m_isSynching,
        m_status,
        m_position,
        m_canCancel,
        m_instrumentCatalogReceived,
        m_serviceCenterFileReceived,
        {m_firmwareTotalCount, m_userSetTemplatesTotalCount, m_userSetDownloadTotalCount,
         m_userSetUploadTotalCount, m_appLogUploadTotalCount},
        {cFirmware(), cUserSetTemplates(), cUserSetDownload(), cUserSetUpload(), cAppLogUpload()}};
}

void SynchronizeService::emitChanges(const Snapshot &before)
{
    // Each signal is emitted once, and only for a value that differs from the snapshot taken
    // before.
    const Snapshot after = snapshot();
    if (before.isActive != after.isActive)
        emit isActiveChanged();
    if (before.isSynching != after.isSynching)
        emit isSynchingChanged();
    if (before.status != after.status)
        emit statusChanged();
    if (before.position != after.position)
        emit positionChanged();
    if (before.canCancel != after.canCancel)
        emit canCancelChanged();
    if (before.instrumentCatalogReceived != after.instrumentCatalogReceived)
        emit instrumentCatalogReceivedChanged();
    if (before.serviceCenterFileReceived != after.serviceCenterFileReceived)
        emit serviceCenterFileReceivedChanged();
    // Same order as Snapshot's totals and counts, so index i pairs a value with its signal.
    void (SynchronizeService::*const totals[])()
        = {&SynchronizeService::firmwareTotalCountChanged,
           &SynchronizeService::userSetTemplatesTotalCountChanged,
           &SynchronizeService::userSetDownloadTotalCountChanged,
           &SynchronizeService::userSetUploadTotalCountChanged,
           &SynchronizeService::appLogUploadTotalCountChanged};
    void (SynchronizeService::*const counts[])()
        = {&SynchronizeService::cFirmwareChanged, &SynchronizeService::cUserSetTemplatesChanged,
           &SynchronizeService::cUserSetDownloadChanged, &SynchronizeService::cUserSetUploadChanged,
           &SynchronizeService::cAppLogUploadChanged};
    for (int i = 0; i < 5; ++i) {
        if (before.totals[i] != after.totals[i])
            emit(this->*totals[i])();
    }
    for (int i = 0; i < 5; ++i) {
        if (before.counts[i] != after.counts[i])
            emit(this->*counts[i])();
    }
}

void SynchronizeService::reset()
{
    // Nothing a change handler does may start or end a run half-way through the reset.
    m_ending = true;
    // Taken before anything changes, so emitChanges at the end reports every property the reset
    // altered.
    const Snapshot before = snapshot();
    m_stepTimer.stop();
    m_stepTimer.setInterval(m_collectingInterval);
    m_isActive = false;
    m_isSynching = false;
    m_status = STATE_DOWNLOADING;
    m_position = 0;
    m_canCancel = false;
    m_hooks->endPreventLock();
    m_instrumentCatalogReceived = false;
    m_firmwareListReceived = false;
    m_templateListReceived = false;
    m_downloadListReceived = false;
    m_serviceCenterFileReceived = false;
    m_relistRequested = false;
    m_relistReceived = false;
    m_waited = false;
    m_userSetDownloadTotalCount = 0;
    m_userSetTemplatesTotalCount = 0;
    m_firmwareTotalCount = 0;
    m_userSetUploadTotalCount = 0;
    m_appLogUploadTotalCount = 0;
    m_category = 0;
    m_lastFile.clear();
    // The time-out clock starts afresh.
    m_lastActivity = now();
    m_firmwareQueue.clear();
    m_templateList.clear();
    m_downloadList.clear();
    m_uploadList.clear();
    m_logList.clear();
    m_overLimitLists.clear();
    m_reachedEnd = false;
    reserveRoom(&m_firmwareQueue, &m_templateList, &m_downloadList);
    // Restores the heartbeat miss limit that synchronize raised for the run.
    m_communication->resetKelvroServerHeartbeatMissLimit();
    emitChanges(before);
    // Cleared only after the signals, so no handler reacting inside reset can start a run.
    m_ending = false;
}

void SynchronizeService::userHasLoggedIn(const QString &userName)
{
    m_user = userName;
}

void SynchronizeService::userHasLoggedOut()
{
    m_user.clear();
    // An ending under way resets by itself.
    if (m_isActive && !m_ending)
        reset();
}

QDateTime SynchronizeService::getLastSyncDateTime() const
{
    return m_settings->getLastServerSync();
}

void SynchronizeService::synchronize()
{
    // A call while a run is active or ending is ignored.
    if (m_isActive || m_ending)
        return;
    // Clears any leftovers of an earlier run before the checks.
    reset();
    // The raised limit holds for the run; reset restores it, on the early endings below as well.
    m_communication->setKelvroServerHeartbeatMissLimit(RunHeartbeatMissLimit);
    // Without a usable folder the planning would list the working folder instead.
    if (!FileSystem::isValidUserFolderName(m_user)) {
        Logger::warn(origin("synchronize") + QStringLiteral(": no usable user folder"));
        // Ends with syncCompleted and no syncTimeout.
        endWithoutRun();
        return;
    }
    if (!m_communication->isKelvroServerConnected()) {
        endWithoutRun();
        return;
    }
    // The run becomes active only once both checks have passed.
    m_isActive = true;
    emit isActiveChanged();
    m_hooks->startPreventLock();
    m_communication->kelvroServer()->requestFirmwareList();
    // Set right after the request, so listReceived accepts only this list.
    m_lastFile = kFirmwareList;
    m_lastActivity = now();
    m_stepTimer.start(m_collectingInterval);
}

void SynchronizeService::endWithoutRun()
{
    // m_ending is set before the signal, so a syncCompleted handler cannot start another run;
    // reset clears it again.
    m_ending = true;
    emit syncCompleted();
    reset();
}

void SynchronizeService::endWithListOverLimit()
{
    m_stepTimer.stop();
    m_ending = true;
    // Copied before reset clears the list. Example: a download list over its limit reports
    // category 7, its name and 20000.
    const QString list = m_overLimitLists.constFirst();
    emit syncCompleted();
    emit syncTimeout(ListOverLimit, categoryOf(list), list, limitOf(list));
    reset();
}

std::optional<QVector<UserSetInfo>> SynchronizeService::downloadList() const
{
    // Available only between the run reaching its end and its reset. On the finishing tick that
    // reset comes after syncCompleted, so handlers of that signal can read the list. Nullopt when
    // the list was over its limit.
    if (!m_reachedEnd || m_overLimitLists.contains(kDownloadList))
        return std::nullopt;
    return m_downloadList;
}

std::optional<QVector<UserSetInfo>> SynchronizeService::templateList() const
{
    if (!m_reachedEnd || m_overLimitLists.contains(kTemplateList))
        return std::nullopt;
    return m_templateList;
}

void SynchronizeService::cancel()
{
    // Only an active run that is not already ending can be cancelled; the time-out signal then
    // carries category 0 and no name.
    if (!m_isActive || m_ending)
        return;
    m_stepTimer.stop();
    m_ending = true;
    emit syncCompleted();
    emit syncTimeout(Cancelled, 0, QString(), 0);
    reset();
}

bool SynchronizeService::awaits(const QString &name) const
{
    // An empty m_lastFile awaits nothing, so no received name matches while a step has nothing in
    // flight.
    return m_isActive && !m_ending && !m_lastFile.isEmpty() && name == m_lastFile;
}

bool SynchronizeService::awaitsFirmware(const QString &name) const
{
    // True only in the working phase, during the description step, and only for the head of the
    // queue.
    return m_isSynching && m_category == 5 && awaits(name) && !m_firmwareQueue.isEmpty()
        && m_firmwareQueue.constFirst().fileName() == name;
}

void SynchronizeService::progressMade()
{
    // Moves the time-out clock forward; called only for answers the run awaited.
    m_lastActivity = now();
}

void SynchronizeService::listReceived(const FileTransfer &message)
{
    QString name;
    if (message.FileType == Protocol::LIST_FIRMWARE)
        name = kFirmwareList;
    else if (message.FileType == Protocol::LIST_USERSETS && message.Selector == kTemplateSelector)
        name = kTemplateList;
    else if (message.FileType == Protocol::LIST_USERSETS && message.Selector == kDownloadSelector)
        name = kDownloadList;
    else
        return;
    // Only the list the run asked for counts: a late or pushed one would request again or
    // stand in for the re-fetch. A firmware record may bear a list's name; a list is no
    // answer to it.
    if (!awaits(name) || awaitsFirmware(name)) {
        Logger::info(origin("listReceived") + QStringLiteral(": %1 not awaited").arg(name));
        return;
    }
    // An over-limit list leaves records empty, so the run goes on as if the server had sent an
    // empty list.
    const int limit = limitOf(name);
    QVector<UserSetInfo> records;
    if (SynchronizePlanning::countLines(message.Data, limit) > limit) {
        // Counted before reading, so one line reports it, and not used at all: a cut
        // download list would have the planning upload again what the server holds. The
        // run does its other steps and then fails under the first such list.
        if (!m_overLimitLists.contains(name)) {
            Logger::error(origin("listReceived")
                          + QStringLiteral(": %1 holds more than %2 records, not used in this run")
                                .arg(name)
                                .arg(limit));
            m_overLimitLists.append(name);
        }
    } else {
        records = SynchronizePlanning::readList(message.Data);
    }
    KelvroServer *server = m_communication->kelvroServer();
    // The lists arrive in a fixed chain: each one received requests the next and makes it the
    // awaited name.
    if (name == kFirmwareList) {
        m_firmwareQueue = records;
        m_firmwareListReceived = true;
        progressMade();
        server->requestUserSetList(kTemplateSelector);
        m_lastFile = kTemplateList;
    } else if (name == kTemplateList) {
        m_templateList = records;
        emit cUserSetTemplatesChanged();
        m_templateListReceived = true;
        progressMade();
        server->requestUserSetList(kDownloadSelector);
        m_lastFile = kDownloadList;
    } else {
        m_downloadList = records;
        // A second download list is the re-fetch that nextStep asked for; its size replaces the
        // placeholder total of one.
        if (m_downloadListReceived) {
            m_relistReceived = true;
            m_userSetDownloadTotalCount = m_downloadList.size();
            emit userSetDownloadTotalCountChanged();
        }
        emit cUserSetDownloadChanged();
        m_downloadListReceived = true;
        progressMade();
        // Nothing is awaited now, so the next tick sees all three lists and plans the run.
        m_lastFile.clear();
    }
}

void SynchronizeService::fileReceived(const QString &receivedName)
{
    // Any name marks its record; only the awaited one ends the wait and counts as progress.
    const bool firmware = awaitsFirmware(receivedName);
    // Example: a file named LIST_FIRMWARE does not end the wait for the firmware list. It is an
    // awaited answer only if it is the description at the head of the queue.
    const bool awaited = firmware || (awaits(receivedName) && !isListName(receivedName));
    if (firmware) {
        // The answer to the awaited description takes its record off the queue whatever its
        // name, the catalogue's and the centre list's included: left there, it would be
        // requested again at every tick.
        m_firmwareQueue.removeFirst();
        emit cFirmwareChanged();
    } else if (receivedName == kInstrumentCatalog) {
        if (!m_instrumentCatalogReceived) {
            m_instrumentCatalogReceived = true;
            emit instrumentCatalogReceivedChanged();
        }
    } else if (receivedName == kServiceCenter) {
        if (!m_serviceCenterFileReceived) {
            m_serviceCenterFileReceived = true;
            emit serviceCenterFileReceivedChanged();
        }
    } else {
        // A description that arrives out of turn leaves the queue too, wherever it stands.
        const int firmware = indexOf(m_firmwareQueue, receivedName);
        if (firmware >= 0) {
            m_firmwareQueue.remove(firmware);
            emit cFirmwareChanged();
        } else {
            // Marks the first record of that name as local, with the receipt time as its stamp.
            // Templates are tried first, so a name found in both lists marks only the template.
            const auto mark = [this, &receivedName](QVector<UserSetInfo> &records) {
                const int index = indexOf(records, receivedName);
                if (index < 0)
                    return false;
                Logger::info(QStringLiteral("File received: ") + receivedName);
                records[index].setLoadState(UserSetInfo::ServerSetLocal);
                records[index].setTimestamp(now());
                return true;
            };
            if (mark(m_templateList))
                emit cUserSetTemplatesChanged();
            else if (mark(m_downloadList))
                emit cUserSetDownloadChanged();
        }
    }
    // Only the awaited answer lets the next tick send the next request.
    if (awaited) {
        progressMade();
        m_lastFile.clear();
    }
}

void SynchronizeService::fileAckReceived(int fileType, const QString &receivedName)
{
    const bool awaited = awaits(receivedName) && !isListName(receivedName);
    bool found = false;
    // A user-set acknowledgement removes that upload wherever it stands in the queue, whether it
    // was awaited or not.
    if (fileType == Protocol::USERSET) {
        const int upload = indexOf(m_uploadList, receivedName);
        if (upload >= 0) {
            m_uploadList.remove(upload);
            found = true;
            emit cUserSetUploadChanged();
        }
    } else if (fileType == Protocol::FILE_LOG && awaited && m_category == 4 && !m_logList.isEmpty()
               && m_logList.constFirst().fileName() == receivedName) {
        // Only the log file in flight is deleted: an acknowledgement of any other name, or of
        // a user set's, stands for no upload of it. The local file is the record's own: a
        // name from the server never forms a path.
        const UserSetInfo record = m_logList.takeFirst();
        if (record.fileName() != kUpdateLog)
            FileSystem::removeFile(record.path());
        found = true;
        emit cAppLogUploadChanged();
    }
    // An acknowledgement of a queued upload that is not in flight shortens the queue but leaves
    // the wait running.
    if (awaited && found) {
        progressMade();
        m_lastFile.clear();
    }
}

// Each tick checks in this order: a finished run, the time-out, the three lists, planning once,
// completion, a request in flight. Only then does it send the next step.
void SynchronizeService::onWaitTimerTimeout()
{
    if (!m_isActive || m_ending)
        return;
    // The done state was set on the previous tick, so completion is reported one tick later, with
    // syncResetComplete after the reset.
    if (m_status == STATE_SYNC_DONE) {
        m_stepTimer.stop();
        m_ending = true;
        emit syncCompleted();
        reset();
        emit syncResetComplete();
        return;
    }
    // A wait of more than m_timeout milliseconds without progress ends the run. The category and
    // name are copied first because reset clears them, so the signal tells what the run was
    // waiting for.
    if (m_lastActivity.addMSecs(m_timeout) < now()) {
        m_stepTimer.stop();
        m_ending = true;
        const uint category = uint(m_category);
        const QString lastFile = m_lastFile;
        emit syncCompleted();
        emit syncTimeout(TimedOut, category, lastFile, 0);
        reset();
        return;
    }
    // Collecting phase: nothing is planned until all three lists are in.
    if (!m_firmwareListReceived || !m_templateListReceived || !m_downloadListReceived)
        return;
    if (!m_isSynching) {
        // Planning happens once; the first step is sent on the next tick, at the working interval.
        plan();
        m_isSynching = true;
        emit isSynchingChanged();
        m_stepTimer.setInterval(m_workingInterval);
        return;
    }
    if (allDone()) {
        // Set before either ending, so downloadList and templateList can answer during
        // syncCompleted.
        m_reachedEnd = true;
        // Not stored as a synchronisation: the server holds more than this run could see.
        if (!m_overLimitLists.isEmpty()) {
            endWithListOverLimit();
            return;
        }
        // Stored in local time; the run itself ends on the next tick.
        m_settings->setLastServerSync(now().toLocalTime());
        progress(STATE_SYNC_DONE, 8, false);
        m_category = 0;
        return;
    }
    // A request is still in flight.
    if (!m_lastFile.isEmpty())
        return;
    nextStep();
}

void SynchronizeService::plan()
{
    const SynchronizePlanning::Plan plan = SynchronizePlanning::plan(
        m_user, m_firmwareQueue, m_templateList, m_downloadList, m_activityLog->isLoggingToFile());
    // Without the server's list of downloads any upload might be one it holds already.
    if (!m_overLimitLists.contains(kDownloadList))
        m_uploadList = plan.uploads;
    // With an over-limit download list the upload queue stays as reset left it, empty, so the
    // upload total is 0.
    m_userSetUploadTotalCount = m_uploadList.size();
    m_logList = plan.logs;
    m_appLogUploadTotalCount = m_logList.size();
    m_userSetDownloadTotalCount = m_downloadList.size();
    m_userSetTemplatesTotalCount = m_templateList.size();
    // The firmware total counts only the descriptions still missing on disk, because plan drops
    // those already there. The template and download totals are the sizes of the server lists.
    m_firmwareQueue = plan.firmware;
    m_firmwareTotalCount = m_firmwareQueue.size();
    m_templateList = plan.templates;
    m_downloadList = plan.downloads;
    emit firmwareTotalCountChanged();
    emit userSetTemplatesTotalCountChanged();
    emit userSetDownloadTotalCountChanged();
    emit userSetUploadTotalCountChanged();
    emit appLogUploadTotalCountChanged();
    // The template records now carry their local state.
    emit cUserSetTemplatesChanged();
}

bool SynchronizeService::allDone() const
{
    // Besides every queue being empty, the final download list must have come back and the one
    // waiting tick after it must have passed.
    return m_instrumentCatalogReceived && m_serviceCenterFileReceived && m_uploadList.isEmpty()
        && m_logList.isEmpty() && m_firmwareQueue.isEmpty() && m_relistReceived && m_waited;
}

void SynchronizeService::progress(EState status, int position, bool canCancel)
{
    // Signals only the parts that change.
    if (m_status != status) {
        m_status = status;
        emit statusChanged();
    }
    if (m_position != position) {
        m_position = position;
        emit positionChanged();
    }
    if (m_canCancel != canCancel) {
        m_canCancel = canCancel;
        emit canCancelChanged();
    }
}

void SynchronizeService::uploadHead(const UserSetInfo &record, bool isLog)
{
    // Set before the checks, so a file that cannot be sent still leaves the run waiting for its
    // name.
    m_lastFile = record.fileName();
    // A file that has gone, or cannot be read whole, sends nothing; the run waits for it
    // until the time-out.
    if (!FileSystem::fileExists(record.path()))
        return;
    bool read = false;
    const QByteArray bytes = FileSystem::getFileContents(record.path(), &read);
    if (!read)
        return;
    // User sets go up under their identifying part, logs under the user name.
    KelvroServer *server = m_communication->kelvroServer();
    if (isLog)
        server->uploadLogFile(m_user, record.fileName(), bytes);
    else
        server->uploadUserSet(record.name().idPart(), record.fileName(), bytes);
    // Noted in the activity log once the send has been issued.
    m_activityLog->upload(QLatin1String(LoggingService::UserSetFileType),
                          QLatin1String(LoggingService::KelvroServerSystem), record.fileName());
}

// Sends one request per call in a fixed order and records the step in m_category and in the page's
// position. Every branch up to the re-fetch sets an awaited name, so the tick calls again only
// after the answer has arrived.
void SynchronizeService::nextStep()
{
    KelvroServer *server = m_communication->kelvroServer();
    if (!m_instrumentCatalogReceived) {
        m_category = 1;
        m_lastFile = kInstrumentCatalog;
        server->requestInstrumentCatalog();
        progress(STATE_DOWNLOADING, 0, false);
    } else if (!m_serviceCenterFileReceived) {
        m_category = 2;
        m_lastFile = kServiceCenter;
        server->requestServiceCenterList();
        progress(STATE_DOWNLOADING, 1, false);
    } else if (!m_uploadList.isEmpty()) {
        m_category = 3;
        uploadHead(m_uploadList.constFirst(), false);
        progress(STATE_UPLOADING, 2, false);
    } else if (!m_logList.isEmpty()) {
        m_category = 4;
        uploadHead(m_logList.constFirst(), true);
        progress(STATE_UPLOADING, 3, false);
    } else if (!m_firmwareQueue.isEmpty()) {
        m_category = 5;
        m_lastFile = m_firmwareQueue.constFirst().fileName();
        server->requestFirmwareInfoFile(m_lastFile);
        progress(STATE_DOWNLOADING, 4, false);
    } else if (!m_relistRequested) {
        // The download list is fetched again only after the catalogue, the centre list, every
        // upload and every description step.
        m_category = 7;
        server->requestUserSetList(kDownloadSelector);
        m_lastFile = kDownloadList;
        m_relistRequested = true;
        m_downloadList.clear();
        // The list is emptied and its total held at one until listReceived sets the real size.
        // This is the only step the page may cancel.
        m_userSetDownloadTotalCount = 1;
        emit userSetTemplatesTotalCountChanged();
        emit cUserSetTemplatesChanged();
        emit userSetDownloadTotalCountChanged();
        emit cUserSetDownloadChanged();
        progress(STATE_DOWNLOADING, 6, true);
    } else if (!m_waited) {
        // Awaits nothing, so the next tick can find the run done; this adds one tick between the
        // final list and completion.
        m_waited = true;
        progress(STATE_DOWNLOADING, 6, false);
    } else if (!m_relistReceived) {
        progress(STATE_PROCESSING, 7, false);
    }
}
