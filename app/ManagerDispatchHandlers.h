#pragma once

#include "app/IDispatchHandlers.h"

#include <functional>

class ChronoViewController;
class CommunicationController;
class CopyViewController;
class ContactViewController;
class MailService;
class LoggingService;
class LoginViewController;
class SynchronizeService;
class UpdateViewController;

// The Manager's routing of the dispatch to its members. The chronicle
// parts join the application with their own modules; until
// then what the dispatch hands them reaches nobody, and what it asks of them is answered as
// "nothing awaited, nobody logged in".
class ManagerDispatchHandlers final : public IDispatchHandlers
{
public:
    // userFolder is the Manager's member, read at each call.
    ManagerDispatchHandlers(CommunicationController &communication, LoggingService &activityLog,
                            LoginViewController &login, SynchronizeService &synchronization,
                            const QString &userFolder, std::function<void()> loadMainWindow);

    // The copy module, built before the login controller; null until set.
    void setCopyViewController(CopyViewController *copy) { m_copy = copy; }
    // The update controller is made after the routing's other members; null: descriptions
    // from the server reach nobody.
    void setUpdateViewController(UpdateViewController *update) { m_update = update; }
    // The contact page and the mail service, once the Manager holds them.
    void joinContact(ContactViewController &contact, MailService &mail);
    // The chronicle controller, once the Manager has built it.
    void setChronoViewController(ChronoViewController *chrono) { m_chrono = chrono; }

private:
    void loadMainWindow() override;
    void tryOfflineLogin() override;
    QString userFolder() const override;
    QString loginFolderName() const override;
    bool isAllowedContactAllServiceCenters() const override;
    void retrySendingUnsentTrackings() override;

    void logDownload(const QString &fileType, const QString &system,
                     const QString &fileName) override;
    void logError(const QString &message) override;

    bool isKelvroServerConnected() const override;
    void sendConnectRequest() override;
    void requestUpdateInfo() override;

    bool isQuilo3Connected() const override;
    bool isNewGenerator() const override;
    Quilo3Server::DeviceData deviceData() const override;
    void setDeviceData(const Quilo3Server::DeviceData &data) override;
    void setLastReceivedDeviceData(const Quilo3Server::DeviceData &data) override;
    void requestDeviceInformation() override;
    void queueFileDownload(const QString &fileName) override;
    bool takeFileList(int listFileType) override;

    void onKelvroServerConnected() override;
    void onKelvroServerDisconnected() override;
    void onQuilo3ServerConnected() override;
    void onQuilo3ServerDisconnected() override;
    void userLoginReplyReceived(const UserLoginReply &reply) override;
    void onAuthorizationMatrixReceived(const AuthorizationMatrix &matrix) override;
    void onUpdateInfoReply(const UpdateInfoReply &reply) override;
    void onQuilo3DeviceInformation(const Quilo3Server::DeviceData &data) override;

    void kelvroServerUserSetReceived(const FileTransfer &record) override;
    void quilo3UserSetReceived(const FileTransfer &record) override;
    void quilo3UserSetFailed() override;
    void instrumentCatalogReceived(const FileTransfer &record, const QString &folder) override;

    void syncFileAckReceived(int fileType, const QString &fileName) override;
    void syncFileReceived(const QString &fileName) override;
    void syncListReceived(const FileTransfer &record) override;

    void saveServerUpdateInfo(const FileTransfer &record) override;

    bool contactDataRequested() const override;
    bool contactUserSetAwaited() const override;
    bool contactChronoFixAwaited() const override;
    bool contactChronoFlexAwaited() const override;
    void contactUserSetReceived(const FileTransfer &record, const QString &folder) override;
    void contactChronoFixReceived(const FileTransfer &record, const QString &folder) override;
    void contactChronoFlexReceived(const FileTransfer &record, const QString &folder) override;
    void onServiceCenterFileReceived(const FileTransfer &record, const QString &folder,
                                     bool allowAll) override;
    void contactDownloadFailed() override;
    void contactRequestLost() override;

    bool chronoFixAwaited() const override;
    bool chronoFlexAwaited() const override;
    void importChronoFile(const QString &path) override;
    void chronoDownloadFailed() override;
    void chronoRequestLost() override;

    void onContactMessageAckReceived(const FileTransfer &record) override;

    CommunicationController &m_communication;
    LoggingService &m_activityLog;
    LoginViewController &m_login;
    SynchronizeService &m_synchronization;
    const QString &m_userFolder;
    std::function<void()> m_loadMainWindow;
    CopyViewController *m_copy = nullptr;
    UpdateViewController *m_update = nullptr;
    ContactViewController *m_contact = nullptr;
    MailService *m_mail = nullptr;
    ChronoViewController *m_chrono = nullptr;
};
