#pragma once

#include "app/IDispatchHandlers.h"
#include "communication/AuthorizationMatrix.h"
#include "communication/FileTransfer.h"
#include "communication/UpdateInfoReply.h"
#include "communication/UserLoginReply.h"

#include <QStringList>

// Records every call the dispatch makes as "name(arguments)"; records appear by their file
// name. The state the dispatch asks for is set by the test.
class FakeDispatchHandlers : public IDispatchHandlers
{
public:
    // Entries appear in the order the calls arrive; nothing in this class clears the list.
    QStringList calls;
    // Each file-bearing call overwrites this, so it only holds the most recent record.
    FileTransfer lastRecord;

    // Answers isKelvroServerConnected; setFlags never changes it, so a test sets it directly.
    bool serverConnected = false;
    bool generatorConnected = false;
    bool newGenerator = false;
    // Returned by deviceData. setDeviceData and setLastReceivedDeviceData only record their
    // argument and leave this field unchanged.
    Quilo3Server::DeviceData device;
    // loginFolderName returns this field, while userFolder returns managerFolder.
    QString folder = QStringLiteral("tester");
    QString managerFolder = QStringLiteral("managerfolder");
    // Answers isAllowedContactAllServiceCenters; like serverConnected, setFlags leaves it
    // untouched.
    bool allowAll = true;
    bool collects = false;
    bool contactUserSet = false;
    bool contactFix = false;
    bool contactFlex = false;
    bool chronoFix = false;
    bool chronoFlex = false;

    // Flags by name: "new", "collects", "contactUserSet", "contactFix", "contactFlex",
    // "chronoFix", "chronoFlex", "connected".
    void setFlags(const QStringList &flags)
    {
        // Every flag is reassigned on each call, so names missing from the list reset to false.
        // For example, setFlags({"new","connected"}) clears a collects set earlier.
        newGenerator = flags.contains(QStringLiteral("new"));
        collects = flags.contains(QStringLiteral("collects"));
        contactUserSet = flags.contains(QStringLiteral("contactUserSet"));
        contactFix = flags.contains(QStringLiteral("contactFix"));
        contactFlex = flags.contains(QStringLiteral("contactFlex"));
        chronoFix = flags.contains(QStringLiteral("chronoFix"));
        chronoFlex = flags.contains(QStringLiteral("chronoFlex"));
        generatorConnected = flags.contains(QStringLiteral("connected"));
    }

private:
    // Arguments are joined with commas and no spaces, and an empty list gives "name()". An
    // argument containing a comma reads the same as two arguments.
    void call(const QString &name, const QStringList &arguments = {})
    {
        calls << name + QLatin1Char('(') + arguments.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    // The record's Filename comes first, then any extra arguments, e.g.
    // "instrumentCatalogReceived(file.ini,user)".
    void file(const QString &name, const FileTransfer &record, const QStringList &more = {})
    {
        lastRecord = record;
        call(name, QStringList{record.Filename} + more);
    }
    // The five device fields are listed in a fixed order, so expectations for the three
    // device-data calls must follow the same order.
    static QStringList texts(const Quilo3Server::DeviceData &data)
    {
        return {data.name, data.type, data.serialNumber, data.softwareVersion, data.fifth};
    }

    void loadMainWindow() override { call(QStringLiteral("loadMainWindow")); }
    void tryOfflineLogin() override { call(QStringLiteral("tryOfflineLogin")); }
    QString userFolder() const override { return managerFolder; }
    QString loginFolderName() const override { return folder; }
    bool isAllowedContactAllServiceCenters() const override { return allowAll; }
    // Recorded under the short name "retrySending", not the method's name, and expected lists must
    // use that name.
    void retrySendingUnsentTrackings() override { call(QStringLiteral("retrySending")); }
    void logDownload(const QString &fileType, const QString &system,
                     const QString &fileName) override
    {
        call(QStringLiteral("logDownload"), {fileType, system, fileName});
    }
    void logError(const QString &message) override { call(QStringLiteral("logError"), {message}); }
    bool isKelvroServerConnected() const override { return serverConnected; }
    void sendConnectRequest() override { call(QStringLiteral("sendConnectRequest")); }
    void requestUpdateInfo() override { call(QStringLiteral("requestUpdateInfo")); }
    bool isQuilo3Connected() const override { return generatorConnected; }
    bool isNewGenerator() const override { return newGenerator; }
    Quilo3Server::DeviceData deviceData() const override { return device; }
    void setDeviceData(const Quilo3Server::DeviceData &data) override
    {
        call(QStringLiteral("setDeviceData"), texts(data));
    }
    void setLastReceivedDeviceData(const Quilo3Server::DeviceData &data) override
    {
        call(QStringLiteral("setLastReceivedDeviceData"), texts(data));
    }
    void requestDeviceInformation() override { call(QStringLiteral("requestDeviceInformation")); }
    void queueFileDownload(const QString &fileName) override
    {
        call(QStringLiteral("queueFileDownload"), {fileName});
    }
    // Always reports success and adds no entry to calls.
    bool takeFileList(int) override { return true; }
    void onKelvroServerConnected() override { call(QStringLiteral("onKelvroServerConnected")); }
    void onKelvroServerDisconnected() override
    {
        call(QStringLiteral("onKelvroServerDisconnected"));
    }
    void onQuilo3ServerConnected() override { call(QStringLiteral("onQuilo3ServerConnected")); }
    void onQuilo3ServerDisconnected() override
    {
        call(QStringLiteral("onQuilo3ServerDisconnected"));
    }
    void userLoginReplyReceived(const UserLoginReply &reply) override
    {
        call(QStringLiteral("userLoginReplyReceived"), {reply.UserName});
    }
    void onAuthorizationMatrixReceived(const AuthorizationMatrix &matrix) override
    {
        // Only element 3 of Masks is recorded, so a test distinguishes matrices by that one mask.
        call(QStringLiteral("onAuthorizationMatrixReceived"), {QString::number(matrix.Masks[3])});
    }
    void onUpdateInfoReply(const UpdateInfoReply &reply) override
    {
        call(QStringLiteral("onUpdateInfoReply"), {QString::number(reply.UpdateTyp)});
    }
    void onQuilo3DeviceInformation(const Quilo3Server::DeviceData &data) override
    {
        call(QStringLiteral("onQuilo3DeviceInformation"), texts(data));
    }
    void kelvroServerUserSetReceived(const FileTransfer &record) override
    {
        file(QStringLiteral("kelvroServerUserSetReceived"), record);
    }
    void quilo3UserSetReceived(const FileTransfer &record) override
    {
        file(QStringLiteral("quilo3UserSetReceived"), record);
    }
    void quilo3UserSetFailed() override { call(QStringLiteral("quilo3UserSetFailed"), {}); }
    void instrumentCatalogReceived(const FileTransfer &record, const QString &user) override
    {
        file(QStringLiteral("instrumentCatalogReceived"), record, {user});
    }
    void syncFileAckReceived(int fileType, const QString &fileName) override
    {
        call(QStringLiteral("syncFileAckReceived"), {QString::number(fileType), fileName});
    }
    void syncFileReceived(const QString &fileName) override
    {
        call(QStringLiteral("syncFileReceived"), {fileName});
    }
    void syncListReceived(const FileTransfer &record) override
    {
        file(QStringLiteral("syncListReceived"), record);
    }
    void saveServerUpdateInfo(const FileTransfer &record) override
    {
        file(QStringLiteral("saveServerUpdateInfo"), record);
    }
    bool contactDataRequested() const override { return collects; }
    bool contactUserSetAwaited() const override { return contactUserSet; }
    bool contactChronoFixAwaited() const override { return contactFix; }
    bool contactChronoFlexAwaited() const override { return contactFlex; }
    void contactUserSetReceived(const FileTransfer &record, const QString &user) override
    {
        file(QStringLiteral("contactUserSetReceived"), record, {user});
    }
    void contactChronoFixReceived(const FileTransfer &record, const QString &user) override
    {
        file(QStringLiteral("contactChronoFixReceived"), record, {user});
    }
    void contactChronoFlexReceived(const FileTransfer &record, const QString &user) override
    {
        file(QStringLiteral("contactChronoFlexReceived"), record, {user});
    }
    void onServiceCenterFileReceived(const FileTransfer &record, const QString &user,
                                     bool all) override
    {
        // The boolean is recorded as "all" or "own", placed after the user.
        file(QStringLiteral("onServiceCenterFileReceived"), record,
             {user, all ? QStringLiteral("all") : QStringLiteral("own")});
    }
    void contactDownloadFailed() override { call(QStringLiteral("contactDownloadFailed"), {}); }
    void contactRequestLost() override { call(QStringLiteral("contactRequestLost"), {}); }
    bool chronoFixAwaited() const override { return chronoFix; }
    bool chronoFlexAwaited() const override { return chronoFlex; }
    void importChronoFile(const QString &path) override
    {
        call(QStringLiteral("importChronoFile"), {path});
    }
    void chronoDownloadFailed() override { call(QStringLiteral("chronoDownloadFailed"), {}); }
    void chronoRequestLost() override { call(QStringLiteral("chronoRequestLost"), {}); }
    void onContactMessageAckReceived(const FileTransfer &record) override
    {
        file(QStringLiteral("onContactMessageAckReceived"), record);
    }
};
