/*
 * Implements the dispatch handler interface by forwarding each call to a member of the Manager,
 * without keeping any state of its own. The communication controller and its two server objects,
 * the activity log, the login controller and the synchronization service are references that are
 * needed from construction on. The copy, update, contact, mail and chronicle controllers are
 * pointers attached later and checked before each call. While one is null, notifications meant for
 * it are dropped and its queries answer false. The analytics service is reached through its
 * singleton.
 */
#include "app/ManagerDispatchHandlers.h"

#include "analytics/AnalyticsService.h"
#include "chrono/ChronoViewController.h"
#include "communication/CommunicationController.h"
#include "communication/KelvroServer.h"
#include "core/LoggingService.h"
#include "modules/ContactViewController.h"
#include "modules/SynchronizeService.h"
#include "modules/UpdateViewController.h"
#include "session/LoginViewController.h"
#include "session/MailService.h"
#include "userset/CopyViewController.h"

// Every reference, including the one kept to userFolder, must outlive this object. Because the
// folder is held by reference, a change the Manager makes later is seen by userFolder().
ManagerDispatchHandlers::ManagerDispatchHandlers(CommunicationController &communication,
                                                 LoggingService &activityLog,
                                                 LoginViewController &login,
                                                 SynchronizeService &synchronization,
                                                 const QString &userFolder,
                                                 std::function<void()> loadMainWindow)
    : m_communication(communication)
    , m_activityLog(activityLog)
    , m_login(login)
    , m_synchronization(synchronization)
    , m_userFolder(userFolder)
    , m_loadMainWindow(std::move(loadMainWindow))
{ }

// Contact and mail are attached together. Since both arrive as references, neither pointer is null
// afterwards, and a second call replaces both.
void ManagerDispatchHandlers::joinContact(ContactViewController &contact, MailService &mail)
{
    m_contact = &contact;
    m_mail = &mail;
}

// Frame and session state

void ManagerDispatchHandlers::loadMainWindow()
{
    // Invokes the callback given at construction as it is; an empty std::function here would throw
    // std::bad_function_call.
    m_loadMainWindow();
}

void ManagerDispatchHandlers::tryOfflineLogin()
{
    m_login.tryOfflineLogin();
}

QString ManagerDispatchHandlers::userFolder() const
{
    // Returns a copy of whatever the referenced string holds at the moment of the call.
    return m_userFolder;
}

QString ManagerDispatchHandlers::loginFolderName() const
{
    return m_login.folderName();
}

bool ManagerDispatchHandlers::isAllowedContactAllServiceCenters() const
{
    return m_login.isAllowedContactAllServiceCenters();
}

void ManagerDispatchHandlers::retrySendingUnsentTrackings()
{
    // The analytics service is not a member; each call goes through its process-wide instance.
    AnalyticsService::instance()->retrySendingUnsentTrackings();
}

// Activity log

void ManagerDispatchHandlers::logDownload(const QString &fileType, const QString &system,
                                          const QString &fileName)
{
    m_activityLog.download(fileType, system, fileName);
}

void ManagerDispatchHandlers::logError(const QString &message)
{
    m_activityLog.error(message);
}

// Server endpoint

bool ManagerDispatchHandlers::isKelvroServerConnected() const
{
    return m_communication.isKelvroServerConnected();
}

void ManagerDispatchHandlers::sendConnectRequest()
{
    // The server object is dereferenced unchecked, so the communication controller must hold one
    // whenever this runs.
    m_communication.kelvroServer()->sendConnectRequest();
}

void ManagerDispatchHandlers::requestUpdateInfo()
{
    m_communication.kelvroServer()->requestUpdateInfo();
}

// Generator endpoint

bool ManagerDispatchHandlers::isQuilo3Connected() const
{
    return m_communication.isQuilo3Connected();
}

bool ManagerDispatchHandlers::isNewGenerator() const
{
    // As with the other generator calls, the quilo3 server object is assumed to exist even while
    // the generator is disconnected.
    return m_communication.quilo3Server()->isNewGenerator();
}

Quilo3Server::DeviceData ManagerDispatchHandlers::deviceData() const
{
    return m_communication.quilo3Server()->deviceData();
}

void ManagerDispatchHandlers::setDeviceData(const Quilo3Server::DeviceData &data)
{
    m_communication.quilo3Server()->setDeviceData(data);
}

void ManagerDispatchHandlers::setLastReceivedDeviceData(const Quilo3Server::DeviceData &data)
{
    m_communication.quilo3Server()->setLastReceivedDeviceData(data);
}

void ManagerDispatchHandlers::requestDeviceInformation()
{
    m_communication.quilo3Server()->requestDeviceInformation();
}

void ManagerDispatchHandlers::queueFileDownload(const QString &fileName)
{
    m_communication.quilo3Server()->queueFileDownload(fileName);
}

bool ManagerDispatchHandlers::takeFileList(int listFileType)
{
    // The dispatcher treats false as a list whose request was given up and queues none of its
    // names.
    return m_communication.quilo3Server()->takeFileList(listFileType);
}

// Login controller

void ManagerDispatchHandlers::onKelvroServerConnected()
{
    m_login.onKelvroServerConnected();
}

void ManagerDispatchHandlers::onKelvroServerDisconnected()
{
    m_login.onKelvroServerDisconnected();
}

void ManagerDispatchHandlers::onQuilo3ServerConnected()
{
    m_login.onQuilo3ServerConnected();
}

void ManagerDispatchHandlers::onQuilo3ServerDisconnected()
{
    m_login.onQuilo3ServerDisconnected();
}

void ManagerDispatchHandlers::userLoginReplyReceived(const UserLoginReply &reply)
{
    m_login.userLoginReplyReceived(reply);
}

void ManagerDispatchHandlers::onAuthorizationMatrixReceived(const AuthorizationMatrix &matrix)
{
    m_login.onAuthorizationMatrixReceived(matrix);
}

void ManagerDispatchHandlers::onUpdateInfoReply(const UpdateInfoReply &reply)
{
    m_login.onUpdateInfoReply(reply);
}

void ManagerDispatchHandlers::onQuilo3DeviceInformation(const Quilo3Server::DeviceData &data)
{
    // Unpacks the five fields of the device data for the login controller; the dispatcher fills
    // the fifth with an empty string.
    m_login.onQuilo3DeviceInformation(data.name, data.type, data.serialNumber, data.softwareVersion,
                                      data.fifth);
}

// Copy controller

void ManagerDispatchHandlers::kelvroServerUserSetReceived(const FileTransfer &record)
{
    // Until setCopyViewController is called, user sets from the server are dropped here.
    if (m_copy)
        m_copy->kelvroServerUserSetReceived(record);
}

void ManagerDispatchHandlers::quilo3UserSetReceived(const FileTransfer &record)
{
    if (m_copy)
        m_copy->quilo3UserSetReceived(record);
}

void ManagerDispatchHandlers::quilo3UserSetFailed()
{
    // A user-set failure from the generator becomes the copy controller's generatorDownloadFailed.
    // The dispatcher also calls this when the generator disconnects and when it lists no set.
    if (m_copy)
        m_copy->generatorDownloadFailed();
}

void ManagerDispatchHandlers::instrumentCatalogReceived(const FileTransfer &record,
                                                        const QString &folder)
{
    if (m_copy)
        m_copy->instrumentCatalogReceived(record, folder);
}

// Synchronisation

void ManagerDispatchHandlers::syncFileAckReceived(int fileType, const QString &fileName)
{
    // The synchronization service is a reference, so sync calls need no null check.
    m_synchronization.fileAckReceived(fileType, fileName);
}

void ManagerDispatchHandlers::syncFileReceived(const QString &fileName)
{
    m_synchronization.fileReceived(fileName);
}

void ManagerDispatchHandlers::syncListReceived(const FileTransfer &record)
{
    m_synchronization.listReceived(record);
}

// Update controller

void ManagerDispatchHandlers::saveServerUpdateInfo(const FileTransfer &record)
{
    // Before setUpdateViewController, update descriptions from the server are dropped.
    if (m_update)
        m_update->saveServerUpdateInfo(record);
}

// Contact controller

bool ManagerDispatchHandlers::contactDataRequested() const
{
    // Short-circuits to false until joinContact has run. The dispatcher then routes user sets and
    // chronicle files to the copy or chronicle side instead.
    return m_contact && m_contact->dataRequested();
}

bool ManagerDispatchHandlers::contactUserSetAwaited() const
{
    return m_contact && m_contact->userSetAwaited();
}

bool ManagerDispatchHandlers::contactChronoFixAwaited() const
{
    return m_contact && m_contact->chronoFixAwaited();
}

bool ManagerDispatchHandlers::contactChronoFlexAwaited() const
{
    return m_contact && m_contact->chronoFlexAwaited();
}

void ManagerDispatchHandlers::contactUserSetReceived(const FileTransfer &record,
                                                     const QString &folder)
{
    if (m_contact)
        m_contact->onUserSetReceived(record, folder);
}

void ManagerDispatchHandlers::contactChronoFixReceived(const FileTransfer &record,
                                                       const QString &folder)
{
    if (m_contact)
        m_contact->onChronoFixReceived(record, folder);
}

void ManagerDispatchHandlers::contactChronoFlexReceived(const FileTransfer &record,
                                                        const QString &folder)
{
    if (m_contact)
        m_contact->onChronoFlexReceived(record, folder);
}

// allowAll is read from the login controller by the dispatcher at the moment the file arrives and
// is passed on unchanged.
void ManagerDispatchHandlers::onServiceCenterFileReceived(const FileTransfer &record,
                                                          const QString &folder, bool allowAll)
{
    // Stored only when readable; a stored list replaces the centres in use.
    if (m_contact)
        m_contact->onServiceCenterFileReceived(record, folder, allowAll);
}

void ManagerDispatchHandlers::contactDownloadFailed()
{
    if (m_contact)
        m_contact->downloadFailed();
}

void ManagerDispatchHandlers::contactRequestLost()
{
    // Losing the generator becomes the contact page's generatorLost. The dispatcher calls it after
    // the chronicle's equivalent and before the user-set failure.
    if (m_contact)
        m_contact->generatorLost();
}

// Chronicle controller

bool ManagerDispatchHandlers::chronoFixAwaited() const
{
    // Without a chronicle controller, no chronicle file is awaited. Pushed or downloaded files
    // then go to the contact page if it waits, and otherwise nowhere.
    return m_chrono && m_chrono->chronoFixAwaited();
}

bool ManagerDispatchHandlers::chronoFlexAwaited() const
{
    return m_chrono && m_chrono->chronoFlexAwaited();
}

void ManagerDispatchHandlers::importChronoFile(const QString &path)
{
    // The path points to a file already stored on disk, either in the temporary chronicle folder
    // or in the download directory.
    if (m_chrono)
        m_chrono->importChronoFile(path);
}

void ManagerDispatchHandlers::chronoDownloadFailed()
{
    if (m_chrono)
        m_chrono->downloadFailed();
}

void ManagerDispatchHandlers::chronoRequestLost()
{
    if (m_chrono)
        m_chrono->generatorLost();
}

// Mail service

void ManagerDispatchHandlers::onContactMessageAckReceived(const FileTransfer &record)
{
    // m_mail becomes non-null only through joinContact, so acknowledgements of contact messages
    // are dropped before it runs.
    if (m_mail)
        m_mail->onContactMessageAckReceived(record);
}
