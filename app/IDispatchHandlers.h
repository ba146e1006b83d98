#pragma once

#include "communication/Quilo3Server.h"

#include <QString>

class AuthorizationMatrix;
class FileTransfer;
class UpdateInfoReply;
class UserLoginReply;

// Everything the message and file dispatch reads or calls outside itself: the main window,
// the two endpoints, the activity log, analytics and the module controllers. The Manager
// fills it with its members; tests plug in fakes that record the calls.
class IDispatchHandlers
{
public:
    virtual ~IDispatchHandlers() = default;

    // Frame and session state
    virtual void loadMainWindow() = 0;
    virtual void tryOfflineLogin() = 0;
    // The Manager's user folder, set at each login.
    virtual QString userFolder() const = 0;
    // The login controller's folder name of the logged-in user and its contact right.
    virtual QString loginFolderName() const = 0;
    virtual bool isAllowedContactAllServiceCenters() const = 0;
    virtual void retrySendingUnsentTrackings() = 0;

    // Activity log
    virtual void logDownload(const QString &fileType, const QString &system,
                             const QString &fileName)
        = 0;
    virtual void logError(const QString &message) = 0;

    // Server endpoint
    virtual bool isKelvroServerConnected() const = 0;
    virtual void sendConnectRequest() = 0;
    virtual void requestUpdateInfo() = 0;

    // Generator endpoint
    virtual bool isQuilo3Connected() const = 0;
    virtual bool isNewGenerator() const = 0;
    virtual Quilo3Server::DeviceData deviceData() const = 0;
    virtual void setDeviceData(const Quilo3Server::DeviceData &data) = 0;
    virtual void setLastReceivedDeviceData(const Quilo3Server::DeviceData &data) = 0;
    virtual void requestDeviceInformation() = 0;
    virtual void queueFileDownload(const QString &fileName) = 0;
    // False for a file list that answers a request given up since (Quilo3Server::takeFileList).
    virtual bool takeFileList(int listFileType) = 0;

    // Login controller
    virtual void onKelvroServerConnected() = 0;
    virtual void onKelvroServerDisconnected() = 0;
    virtual void onQuilo3ServerConnected() = 0;
    virtual void onQuilo3ServerDisconnected() = 0;
    virtual void userLoginReplyReceived(const UserLoginReply &reply) = 0;
    virtual void onAuthorizationMatrixReceived(const AuthorizationMatrix &matrix) = 0;
    virtual void onUpdateInfoReply(const UpdateInfoReply &reply) = 0;
    virtual void onQuilo3DeviceInformation(const Quilo3Server::DeviceData &data) = 0;

    // Copy controller
    virtual void kelvroServerUserSetReceived(const FileTransfer &record) = 0;
    virtual void quilo3UserSetReceived(const FileTransfer &record) = 0;
    // A set from the generator that could not be written or downloaded, a user-set list from
    // it that names no set, or the generator went away: the fetch that waits for its set
    // ends, and the page is told.
    virtual void quilo3UserSetFailed() = 0;
    virtual void instrumentCatalogReceived(const FileTransfer &record, const QString &folder) = 0;

    // Synchronisation
    // fileType tells a user-set upload's acknowledgement from a log file's.
    virtual void syncFileAckReceived(int fileType, const QString &fileName) = 0;
    virtual void syncFileReceived(const QString &fileName) = 0;
    virtual void syncListReceived(const FileTransfer &record) = 0;

    // Update controller
    virtual void saveServerUpdateInfo(const FileTransfer &record) = 0;

    // Contact controller: while it collects (dataRequested), the awaited flags say what for.
    virtual bool contactDataRequested() const = 0;
    virtual bool contactUserSetAwaited() const = 0;
    virtual bool contactChronoFixAwaited() const = 0;
    virtual bool contactChronoFlexAwaited() const = 0;
    virtual void contactUserSetReceived(const FileTransfer &record, const QString &folder) = 0;
    virtual void contactChronoFixReceived(const FileTransfer &record, const QString &folder) = 0;
    virtual void contactChronoFlexReceived(const FileTransfer &record, const QString &folder) = 0;
    virtual void onServiceCenterFileReceived(const FileTransfer &record, const QString &folder,
                                             bool allowAll)
        = 0;
    // A file of its request could not be written or downloaded: the request ends as failed.
    virtual void contactDownloadFailed() = 0;
    // The generator went away: a waiting request ends, and the page is told.
    virtual void contactRequestLost() = 0;

    // Chronicle controller
    virtual bool chronoFixAwaited() const = 0;
    virtual bool chronoFlexAwaited() const = 0;
    virtual void importChronoFile(const QString &path) = 0;
    // A file of its request could not be written or downloaded: the request ends as failed.
    virtual void chronoDownloadFailed() = 0;
    // The generator went away: a waiting request ends, and the page is told.
    virtual void chronoRequestLost() = 0;

    // Mail service
    virtual void onContactMessageAckReceived(const FileTransfer &record) = 0;
};
