/*
 * Drives the update page for the logged-in user. It scans the user's local and server folders for
 * descriptions, keeps them as UpdateInfo objects, and builds the two overview lists QML shows,
 * with a selection flag for each local one. Transfer state and signals of the generator connection
 * (Quilo3Server) and the server connection (KelvroServer) are passed through. Uploads send a local
 * container to the generator, downloads fetch a container and file it with its description
 * locally, and imports copy a pair from anywhere. A download's id, user and outcome live in
 * members shared by downloadFromServer, onFileReceived, onDownloadFinished and onDownloadEnded;
 * every rescan clears the selection and is followed by rebuildOverviewLists.
 */
#include "modules/UpdateViewController.h"

#include "communication/CommunicationController.h"
#include "communication/KelvroServer.h"
#include "communication/ProtocolTypes.h"
#include "communication/Quilo3Server.h"
#include "core/FileSystem.h"
#include "core/Logger.h"
#include "core/TranslationService.h"
#include "modules/UpdateInfo.h"
#include "session/LoginViewController.h"

#include <QDir>
#include <QFileInfo>
#include <QQmlContext>

namespace {

const QString kDescriptionEnding = QStringLiteral(".esb");
const QString kContainerEnding = QStringLiteral(".esc");

QString origin(const char *method)
{
    return QStringLiteral("UpdateViewController::") + QLatin1String(method);
}

// Both endings exactly, as the container name is formed from them.
QStringList listDescriptions(const QString &folder)
{
    // Returns bare names sorted by name regardless of case; these names serve as update ids
    // elsewhere.
    QStringList names;
    const QFileInfoList files = FileSystem::listRegularFiles(
        folder, {QStringLiteral("*.esb")}, QDir::Name | QDir::IgnoreCase, origin("scanUpdateFiles"),
        QDir::CaseSensitive);
    for (const QFileInfo &file : files)
        names.append(file.fileName());
    return names;
}

} // namespace

UpdateViewController::UpdateViewController(QQmlContext *rootContext,
                                           CommunicationController *communication,
                                           TranslationService *translation,
                                           const LoginViewController *login, QObject *parent)
    : QObject(parent)
    , m_communication(communication)
    , m_translation(translation)
    , m_login(login)
{
    // With no QML context the lists are still kept, just not published.
    if (rootContext) {
        rootContext->setContextProperty(QStringLiteral("LocalUpdateOverviewList"), &m_localList);
        rootContext->setContextProperty(QStringLiteral("ServerUpdateOverviewList"), &m_serverList);
    }
    // communication must not be null: it is used here without a check.
    Quilo3Server *generator = m_communication->quilo3Server();
    // Signal-to-signal connections: each generator signal is re-emitted as this object's own.
    connect(generator, &Quilo3Server::fileUploadIsActiveChanged, this,
            &UpdateViewController::fileUploadIsActiveChanged);
    connect(generator, &Quilo3Server::fileUploadProgressChanged, this,
            &UpdateViewController::fileUploadProgressChanged);
    connect(generator, &Quilo3Server::fileUploadEstimatedTimeChanged, this,
            &UpdateViewController::fileUploadEstimatedTimeChanged);
    connect(generator, &Quilo3Server::fileUploadTypeChanged, this,
            &UpdateViewController::fileUploadTypeChanged);
    connect(generator, &Quilo3Server::fileUploadCanceled, this,
            &UpdateViewController::fileUploadCanceled);
    connect(generator, &Quilo3Server::fileUploadErrorOccured, this,
            &UpdateViewController::fileUploadErrorOccured);
    connect(generator, &Quilo3Server::fileUploadSuccessfullyFinished, this,
            &UpdateViewController::fileUploadSuccessfullyFinished);

    KelvroServer *server = m_communication->kelvroServer();
    connect(server, &KelvroServer::fileDownloadIsActiveChanged, this,
            &UpdateViewController::fileDownloadIsActiveChanged);
    connect(server, &KelvroServer::fileDownloadProgressChanged, this,
            &UpdateViewController::fileDownloadProgressChanged);
    connect(server, &KelvroServer::fileDownloadTypeChanged, this,
            &UpdateViewController::fileDownloadTypeChanged);
    connect(server, &KelvroServer::fileDownloadCanceled, this,
            &UpdateViewController::fileDownloadCanceled);
    connect(server, &KelvroServer::fileDownloadErrorOccured, this,
            &UpdateViewController::fileDownloadErrorOccured);
    // Success goes through onDownloadFinished, which turns it into an error when the container was
    // not stored.
    connect(server, &KelvroServer::fileDownloadSuccessfullyFinished, this,
            &UpdateViewController::onDownloadFinished);
    connect(server, &KelvroServer::fileReceived, this, &UpdateViewController::onFileReceived);
    // Cancel and error are forwarded above and also clear the download state here. Qt calls
    // receivers in connection order, so the forwarded signal goes out before the state is cleared.
    connect(server, &KelvroServer::fileDownloadCanceled, this,
            &UpdateViewController::onDownloadEnded);
    connect(server, &KelvroServer::fileDownloadErrorOccured, this,
            &UpdateViewController::onDownloadEnded);
}

UpdateViewController::~UpdateViewController() = default;

// Transfer state

bool UpdateViewController::fileUploadIsActive() const
{
    // These getters read live state from the connections; nothing is cached here.
    return m_communication->quilo3Server()->fileUploadIsActive();
}

double UpdateViewController::fileUploadProgress() const
{
    return m_communication->quilo3Server()->fileUploadProgress();
}

int UpdateViewController::fileUploadType() const
{
    return m_communication->quilo3Server()->fileUploadType();
}

QTime UpdateViewController::fileUploadEstimatedTime() const
{
    return m_communication->quilo3Server()->fileUploadEstimatedTime();
}

int UpdateViewController::fileDownloadType() const
{
    return m_communication->kelvroServer()->fileDownloadType();
}

bool UpdateViewController::fileDownloadIsActive() const
{
    return m_communication->kelvroServer()->fileDownloadIsActive();
}

double UpdateViewController::fileDownloadProgress() const
{
    return m_communication->kelvroServer()->fileDownloadProgress();
}

void UpdateViewController::fileUploadDoCancel()
{
    m_communication->quilo3Server()->fileUploadDoCancel();
}

void UpdateViewController::fileDownloadDoCancel()
{
    m_communication->kelvroServer()->fileDownloadDoCancel();
}

// Names and folders

QString UpdateViewController::swapSuffix(const QString &name, const QString &from,
                                         const QString &to)
{
    // Case-sensitive: a.esb with .esb to .esc gives a.esc, while a.ESB gives an empty string.
    if (!name.endsWith(from, Qt::CaseSensitive))
        return QString();
    return name.left(name.size() - from.size()) + to;
}

QString UpdateViewController::displayText(const QString &updateFileId)
{
    // Example: X_a_b_1_2_3_r_c_d.esb loses its ending, splits into nine parts and becomes X 1.2.3r
    // c_d. Parts 1 and 2, and any after the ninth, are dropped. A name with fewer than nine parts
    // comes back with only its ending removed.
    QString base = updateFileId;
    if (base.endsWith(kDescriptionEnding, Qt::CaseSensitive))
        base.chop(kDescriptionEnding.size());
    const QStringList parts = base.split(QLatin1Char('_'));
    if (parts.size() < 9)
        return base;
    QString text = parts.at(0) + QLatin1Char(' ') + parts.at(3) + QLatin1Char('.') + parts.at(4)
        + QLatin1Char('.') + parts.at(5);
    text += parts.at(6);
    text += QLatin1Char(' ') + parts.at(7) + QLatin1Char('_') + parts.at(8);
    return text;
}

QString UpdateViewController::localFolder(const QString &user) const
{
    // No user, no folder: callers check for the empty string.
    return user.isEmpty() ? QString()
                          : FileSystem::getUserFolderPath(user, QLatin1String(LocalFolder));
}

QString UpdateViewController::serverFolder(const QString &user) const
{
    return user.isEmpty() ? QString()
                          : FileSystem::getUserFolderPath(user, QLatin1String(ServerFolder));
}

bool UpdateViewController::isBeingUploaded(const QString &containerPath) const
{
    // Each chunk reopens the file: it must stay as it is until the upload is gone.
    return m_communication->quilo3Server()->hasFileUpload() && !m_uploadingContainer.isEmpty()
        && QFileInfo(m_uploadingContainer) == QFileInfo(containerPath);
}

// Lists

void UpdateViewController::scanUpdateFiles(const QString &userFolder)
{
    // Selection, server ids and descriptions are rebuilt from disk each time, so every local
    // update starts unselected.
    m_selection.clear();
    m_serverIds.clear();
    m_localDescriptions.clear();
    m_serverDescriptions.clear();
    // With no user all four stay empty.
    if (userFolder.isEmpty())
        return;

    const QString local = localFolder(userFolder);
    for (const QString &id : listDescriptions(local)) {
        m_selection.insert(id, false);
        // Each description is read once here; pointers returned by description() stay valid only
        // until the next scan or logout.
        m_localDescriptions[id] = std::make_unique<UpdateInfo>(local + QLatin1Char('/') + id);
    }
    const QString server = serverFolder(userFolder);
    for (const QString &id : listDescriptions(server)) {
        m_serverIds.append(id);
        m_serverDescriptions[id] = std::make_unique<UpdateInfo>(server + QLatin1Char('/') + id);
    }
}

// Both lists are rebuilt from the maps; each server row is told whether a local update with the
// same id exists.
void UpdateViewController::rebuildOverviewLists()
{
    m_localList.clear();
    for (auto it = m_selection.cbegin(); it != m_selection.cend(); ++it)
        m_localList.addElement(it.key(), displayText(it.key()), false, QString(), it.value());
    m_serverList.clear();
    for (const QString &id : qAsConst(m_serverIds)) {
        m_serverList.addElement(id, displayText(id), false, QString(), false,
                                m_selection.contains(id));
    }
    emit overviewListsRebuilt();
}

void UpdateViewController::setUserDirectory(const QString &userFolder)
{
    m_userFolder = userFolder;
    scanUpdateFiles(m_userFolder);
    rebuildOverviewLists();
}

void UpdateViewController::onUserLoggedIn(const QString &userName)
{
    // Another user's updates must not stay on show until the first synchronisation.
    if (userName == m_userFolder)
        return;
    // The same user logging in again keeps the current lists and selection; any other name
    // triggers a rescan.
    setUserDirectory(userName);
}

void UpdateViewController::userHasLoggedOut()
{
    // m_selection and m_serverIds are left as they are, but with no folder every upload, download
    // and delete refuses or skips them.
    m_userFolder.clear();
    m_localDescriptions.clear();
    m_serverDescriptions.clear();
    m_localList.clear();
    m_serverList.clear();
    emit overviewListsRebuilt();
}

// Selection

void UpdateViewController::setSelected(const QString &updateFileId, const QString &isSelected)
{
    // Only a known id changes: true in any letter case, or 1, selects it, and any other text
    // deselects it. The lists are still rebuilt and the signal sent for an unknown id.
    const auto found = m_selection.find(updateFileId);
    if (found != m_selection.end())
        *found = isSelected.toLower() == QLatin1String("true") || isSelected == QLatin1String("1");
    rebuildOverviewLists();
    emit selectionChanged();
}

void UpdateViewController::clearSelection()
{
    // Every id stays; each is only unselected.
    for (auto it = m_selection.begin(); it != m_selection.end(); ++it)
        *it = false;
    rebuildOverviewLists();
    emit selectionChanged();
}

bool UpdateViewController::isAnyUpdateSelected() const
{
    // True as soon as one selected entry is found; an empty selection gives false.
    for (const bool selected : m_selection) {
        if (selected)
            return true;
    }
    return false;
}

void UpdateViewController::deleteSelectedUpdates()
{
    bool anySelected = false;
    const QString local = localFolder(m_userFolder);
    for (auto it = m_selection.cbegin(); it != m_selection.cend(); ++it) {
        // Without a local folder nothing is deleted and anySelected stays false.
        if (!it.value() || local.isEmpty())
            continue;
        anySelected = true;
        const QString description = local + QLatin1Char('/') + it.key();
        const QString container = swapSuffix(description, kDescriptionEnding, kContainerEnding);
        // A container being uploaded keeps its description too, so the pair stays listed.
        if (isBeingUploaded(container)) {
            Logger::warn(origin("deleteSelectedUpdates")
                         + QStringLiteral(": being uploaded, not deleted: %1").arg(it.key()));
            continue;
        }
        // The description goes first: a container left behind by a failed removal is no longer
        // listed.
        FileSystem::removeFile(description);
        if (!container.isEmpty())
            FileSystem::removeFile(container);
    }
    // When nothing was selected there is no rescan and only the signal goes out; a rescan clears
    // the selection.
    if (anySelected) {
        scanUpdateFiles(m_userFolder);
        rebuildOverviewLists();
    }
    emit selectionChanged();
}

// Details

const UpdateInfo *UpdateViewController::description(const QString &updateFileId,
                                                    bool isServerView) const
{
    // Chooses the server or local descriptions; the map owns the pointer returned.
    const Descriptions &descriptions = isServerView ? m_serverDescriptions : m_localDescriptions;
    const auto found = descriptions.find(updateFileId);
    return found == descriptions.end() ? nullptr : found->second.get();
}

QString UpdateViewController::getDetailVersion(const QString &updateFileId, bool isServerView) const
{
    const UpdateInfo *info = description(updateFileId, isServerView);
    // An unknown id gives an empty string; an unknown display language gives UpdateInfo's
    // fallback.
    return info ? info->getVersion(m_translation->languageName()) : QString();
}

QString UpdateViewController::getDetailHint(const QString &updateFileId, bool isServerView) const
{
    const UpdateInfo *info = description(updateFileId, isServerView);
    return info ? info->getHint(m_translation->languageName()) : QString();
}

QString UpdateViewController::getDetailChange1(const QString &updateFileId, bool isServerView) const
{
    const UpdateInfo *info = description(updateFileId, isServerView);
    return info ? info->getChange1(m_translation->languageName()) : QString();
}

QString UpdateViewController::getDetailChange2(const QString &updateFileId, bool isServerView) const
{
    const UpdateInfo *info = description(updateFileId, isServerView);
    return info ? info->getChange2(m_translation->languageName()) : QString();
}

QString UpdateViewController::getDetailChange3(const QString &updateFileId, bool isServerView) const
{
    const UpdateInfo *info = description(updateFileId, isServerView);
    return info ? info->getChange3(m_translation->languageName()) : QString();
}

// Transfers

bool UpdateViewController::uploadToQuilo3(const QString &updateFileId)
{
    // Checks run in order: permission, known local id, container on disk, connection, then no
    // upload running. Each refusal is logged and returns false.
    if (!m_login || !m_login->isAllowedUpdateDeviceFiletransferWithStk()) {
        Logger::warn(origin("uploadToQuilo3")
                     + QStringLiteral(": the user may not send device software"));
        return false;
    }
    if (m_userFolder.isEmpty() || !m_selection.contains(updateFileId)) {
        Logger::warn(origin("uploadToQuilo3")
                     + QStringLiteral(": unknown update, updateFileId=%1").arg(updateFileId));
        return false;
    }
    // m_selection holds only names found as *.esb, so the swapped name is never empty here.
    const QString path = localFolder(m_userFolder) + QLatin1Char('/')
        + swapSuffix(updateFileId, kDescriptionEnding, kContainerEnding);
    const QFileInfo container(path);
    // An empty container is as good as none: there is nothing to send.
    if (!container.isFile() || container.size() == 0) {
        Logger::error(origin("uploadToQuilo3") + QStringLiteral(": file does not exist"));
        return false;
    }
    Quilo3Server *generator = m_communication->quilo3Server();
    if (!m_communication->isQuilo3Connected()) {
        Logger::warn(origin("uploadToQuilo3")
                     + QStringLiteral(": currently there is no open connection to QUILO3"));
        return false;
    }
    // The endpoint drops a second upload without a word.
    if (generator->hasFileUpload()) {
        Logger::warn(origin("uploadToQuilo3") + QStringLiteral(": another upload is running"));
        return false;
    }
    // Recorded before the upload starts, so delete, download and import leave this container alone
    // while it is sent.
    m_uploadingContainer = path;
    // The container's bare name and full path are handed over; true means only that the upload was
    // started.
    generator->uploadDeviceSoftware(container.fileName(), path);
    return true;
}

void UpdateViewController::downloadFromServer(const QString &updateFileId)
{
    if (!m_login || !m_login->isAllowedUpdateServerFiletransferWithStk()) {
        Logger::warn(origin("downloadFromServer")
                     + QStringLiteral(": the user may not fetch device software"));
        return;
    }
    // Only ids found in the server folder can be fetched.
    if (m_userFolder.isEmpty() || !m_serverIds.contains(updateFileId)) {
        Logger::warn(origin("downloadFromServer")
                     + QStringLiteral(": unknown update, updateFileId=%1").arg(updateFileId));
        return;
    }
    const QString source = serverFolder(m_userFolder) + QLatin1Char('/') + updateFileId;
    if (!QFileInfo(source).isFile()) {
        Logger::warn(origin("downloadFromServer")
                     + QStringLiteral(": File not found: sourceEsbFile=%1").arg(source));
        return;
    }
    // The container is filed locally under the description's name with its ending swapped.
    const QString target = localFolder(m_userFolder) + QLatin1Char('/')
        + swapSuffix(updateFileId, kDescriptionEnding, kContainerEnding);
    if (isBeingUploaded(target)) {
        Logger::warn(origin("downloadFromServer")
                     + QStringLiteral(": the container is being uploaded: %1").arg(updateFileId));
        return;
    }
    KelvroServer *server = m_communication->kelvroServer();
    if (server->hasFileDownload()) {
        Logger::warn(origin("downloadFromServer")
                     + QStringLiteral(": another download is running"));
        return;
    }
    // The request is remembered for onFileReceived, which checks the arriving file against it. The
    // user is captured so a later change of login does not redirect the file.
    m_downloadId = updateFileId;
    m_downloadUser = m_userFolder;
    m_downloadNotStored = false;
    server->downloadDeviceSoftware(updateFileId);
}

void UpdateViewController::onDownloadEnded(int type)
{
    // Other transfer types leave the device-software download state alone.
    if (type == Protocol::FILE_DEVICESOFTWARE) {
        m_downloadId.clear();
        m_downloadUser.clear();
        m_downloadNotStored = false;
    }
}

void UpdateViewController::onDownloadFinished(int type)
{
    // The container arrives just before its download reports the end.
    if (type == Protocol::FILE_DEVICESOFTWARE && m_downloadNotStored) {
        // The flag is consumed, so a later download's success is not turned into an error.
        m_downloadNotStored = false;
        emit fileDownloadErrorOccured(type);
        return;
    }
    emit fileDownloadSuccessfullyFinished(type);
}

void UpdateViewController::onFileReceived(const FileTransfer &msg)
{
    // Files of any other type are ignored here.
    if (msg.FileType != Protocol::FILE_DEVICESOFTWARE)
        return;
    // Only the container that was asked for, and only into the folder of the user who asked.
    const QString id = m_downloadId;
    const QString user = m_downloadUser;
    // Cleared at once: a second file for the same request no longer matches and is refused.
    m_downloadId.clear();
    m_downloadUser.clear();
    const QString received = msg.Directory + QDir::separator() + msg.Filename;
    // Example: for a request with id N, only a file named containerName(N) with no directory part
    // is accepted. Anything else is logged and, if a request was open, marks it as not stored.
    if (id.isEmpty() || msg.Filename != KelvroServer::containerName(id)
        || !FileSystem::isBareFileName(msg.Filename)) {
        Logger::warn(origin("onFileReceived")
                     + QStringLiteral(": container not asked for: %1").arg(msg.Filename));
        // The container asked for did not come: that download did not deliver.
        if (!id.isEmpty())
            m_downloadNotStored = true;
        return;
    }
    // Filed under the name the local pair is known by (upload, delete, import), which may
    // differ from the server's.
    const QString target = localFolder(user) + QLatin1Char('/')
        + swapSuffix(id, kDescriptionEnding, kContainerEnding);
    const QString localDescription = localFolder(user) + QLatin1Char('/') + id;
    bool stored = false;
    if (isBeingUploaded(target)) {
        Logger::warn(origin("onFileReceived")
                     + QStringLiteral(": the container is being uploaded: %1").arg(id));
    } else {
        // Short-circuit: the description is copied from the server folder only after the container
        // has moved.
        stored = FileSystem::moveFile(received, target)
            && FileSystem::copyFile(serverFolder(user) + QLatin1Char('/') + id, localDescription);
        if (!stored) {
            Logger::error(
                origin("onFileReceived")
                + QStringLiteral(": the update could not be stored: %1").arg(msg.Filename));
            // A container without its description is listed nowhere and only fills the disk.
            if (!QFileInfo(localDescription).isFile())
                FileSystem::removeFile(target);
        }
    }
    if (!stored) {
        // Nothing of a download that failed stays behind in the temporary folder.
        FileSystem::removeFile(received);
        // Read by onDownloadFinished, which then reports an error instead of success.
        m_downloadNotStored = true;
    }
    // Example: user A asked, then B logged in; the update is filed in A's folder and B's lists are
    // not touched.
    if (user == m_userFolder) {
        scanUpdateFiles(m_userFolder);
        rebuildOverviewLists();
    }
}

void UpdateViewController::saveServerUpdateInfo(const FileTransfer &record)
{
    // With no user logged in, or with a name that is not bare, the record is refused and logged.
    if (m_userFolder.isEmpty() || !FileSystem::isBareFileName(record.Filename)) {
        Logger::warn(origin("saveServerUpdateInfo")
                     + QStringLiteral(": refused the description <%1>").arg(record.Filename));
        return;
    }
    // The description lands in the server folder and is listed at once by the rescan, which also
    // clears the selection.
    FileSystem::saveByteArrayToFile(serverFolder(m_userFolder) + QLatin1Char('/') + record.Filename,
                                    record.Data);
    scanUpdateFiles(m_userFolder);
    rebuildOverviewLists();
}

void UpdateViewController::importQuilo3FirmwareUpdate(const QString &fullPathname)
{
    // Only a path ending exactly in .esb is accepted; its container is expected beside it, ending
    // in .esc.
    const QString container = swapSuffix(fullPathname, kDescriptionEnding, kContainerEnding);
    if (container.isEmpty()) {
        Logger::warn(origin("importQuilo3FirmwareUpdate")
                     + QStringLiteral(": not a description: %1").arg(fullPathname));
        return;
    }
    if (m_userFolder.isEmpty()) {
        Logger::warn(origin("importQuilo3FirmwareUpdate") + QStringLiteral(": nobody logged in"));
        return;
    }
    const QFileInfo descriptionSource(fullPathname);
    const QFileInfo containerSource(container);
    // A missing description or container ends the import without a log entry.
    if (!descriptionSource.isFile() || !containerSource.isFile())
        return;
    const QString local = localFolder(m_userFolder);
    // The targets keep the source file names, so the local id is the source description's name.
    const QString targetEsb = local + QLatin1Char('/') + descriptionSource.fileName();
    const QString targetEsc = local + QLatin1Char('/') + containerSource.fileName();
    if (isBeingUploaded(targetEsc)) {
        Logger::warn(origin("importQuilo3FirmwareUpdate")
                     + QStringLiteral(": the container is being uploaded: %1").arg(targetEsc));
        return;
    }
    // The container first: a description is what lists an update, so it goes in only beside
    // its complete container.
    if (!FileSystem::copyFile(container, targetEsc)) {
        Logger::error(origin("importQuilo3FirmwareUpdate")
                      + QStringLiteral(": Copy Failed! targetEscFullPathname=%1").arg(targetEsc));
    } else if (!FileSystem::copyFile(fullPathname, targetEsb)) {
        // An older description of that name would list the new container under the old text.
        FileSystem::removeFile(targetEsb);
        Logger::error(origin("importQuilo3FirmwareUpdate")
                      + QStringLiteral(": Copy Failed! targetEsbFullPathname=%1").arg(targetEsb));
    }
    // The lists are rescanned whether or not the copies succeeded.
    scanUpdateFiles(m_userFolder);
    rebuildOverviewLists();
}

// Restore values

void UpdateViewController::setRestoreValue(const QString &key, const QVariant &value)
{
    // A later value for the same key replaces the earlier one.
    m_restoreValues.insert(key, value);
}

void UpdateViewController::deleteRestoreValue(const QString &key)
{
    m_restoreValues.remove(key);
}

void UpdateViewController::applyRestoreValues()
{
    // A copy is emitted and the map emptied afterwards, so each value is delivered once; a second
    // call with nothing set emits an empty map.
    const QVariantMap values = m_restoreValues;
    emit restoreValues(values);
    m_restoreValues.clear();
}
