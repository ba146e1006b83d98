#pragma once

#include "communication/FileTransfer.h"
#include "core/StringListModel.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariantMap>

#include <map>
#include <memory>

class CommunicationController;
class LoginViewController;
class QQmlContext;
class TranslationService;
class UpdateInfo;

// The update page: the user's local device-software updates and the descriptions the
// synchronisation fetched from the server, their release notes, the container download from
// the server, the upload to the generator, import and deletion. An update is a description
// ("*.esb", whose file name is the update's id) and a container ("*.esc") of the same base
// name; the container is sent as it is and never looked into.
class UpdateViewController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool fileUploadIsActive READ fileUploadIsActive NOTIFY fileUploadIsActiveChanged)
    Q_PROPERTY(double fileUploadProgress READ fileUploadProgress NOTIFY fileUploadProgressChanged)
    Q_PROPERTY(int fileUploadType READ fileUploadType NOTIFY fileUploadTypeChanged)
    Q_PROPERTY(QTime fileUploadEstimatedTime READ fileUploadEstimatedTime NOTIFY
                   fileUploadEstimatedTimeChanged)
    Q_PROPERTY(int fileDownloadType READ fileDownloadType NOTIFY fileDownloadTypeChanged)
    Q_PROPERTY(
        bool fileDownloadIsActive READ fileDownloadIsActive NOTIFY fileDownloadIsActiveChanged)
    Q_PROPERTY(
        double fileDownloadProgress READ fileDownloadProgress NOTIFY fileDownloadProgressChanged)
    Q_PROPERTY(bool anyUpdateSelected READ isAnyUpdateSelected NOTIFY selectionChanged)

public:
    static constexpr const char *LocalFolder = "device_dataFiles/QUILO3/update_deviceSoftware";
    static constexpr const char *ServerFolder
        = "device_dataFiles/QUILO3/update_deviceSoftware/temp_server";

    // rootContext may be null (no QML). The login controller decides the transfer rights.
    UpdateViewController(QQmlContext *rootContext, CommunicationController *communication,
                         TranslationService *translation, const LoginViewController *login,
                         QObject *parent = nullptr);
    ~UpdateViewController() override;

    bool fileUploadIsActive() const;
    double fileUploadProgress() const;
    int fileUploadType() const;
    QTime fileUploadEstimatedTime() const;
    int fileDownloadType() const;
    bool fileDownloadIsActive() const;
    double fileDownloadProgress() const;

    Q_INVOKABLE bool uploadToQuilo3(const QString &updateFileId);
    Q_INVOKABLE void setSelected(const QString &updateFileId, const QString &isSelected);
    Q_INVOKABLE void deleteSelectedUpdates();
    Q_INVOKABLE void downloadFromServer(const QString &updateFileId);
    Q_INVOKABLE void importQuilo3FirmwareUpdate(const QString &fullPathname);
    Q_INVOKABLE QString getDetailVersion(const QString &updateFileId, bool isServerView) const;
    Q_INVOKABLE QString getDetailHint(const QString &updateFileId, bool isServerView) const;
    Q_INVOKABLE QString getDetailChange1(const QString &updateFileId, bool isServerView) const;
    Q_INVOKABLE QString getDetailChange2(const QString &updateFileId, bool isServerView) const;
    Q_INVOKABLE QString getDetailChange3(const QString &updateFileId, bool isServerView) const;
    Q_INVOKABLE bool isAnyUpdateSelected() const;
    Q_INVOKABLE void clearSelection();
    Q_INVOKABLE void setRestoreValue(const QString &key, const QVariant &value);
    Q_INVOKABLE void deleteRestoreValue(const QString &key);

    void setUserDirectory(const QString &userFolder);
    void saveServerUpdateInfo(const FileTransfer &record);
    void applyRestoreValues();
    void userHasLoggedOut();

    QString userFolder() const { return m_userFolder; }
    StringListModel *localList() { return &m_localList; }
    StringListModel *serverList() { return &m_serverList; }

    // The text both lists show for an update id.
    static QString displayText(const QString &updateFileId);
    // The name with its ending from swapped for to; empty when the name does not end in from.
    static QString swapSuffix(const QString &name, const QString &from, const QString &to);

signals:
    void fileUploadIsActiveChanged(int type);
    void fileUploadProgressChanged();
    void fileUploadEstimatedTimeChanged(QTime time);
    void fileUploadTypeChanged(int type);
    void fileUploadCanceled(int type);
    void fileUploadErrorOccured(int type);
    void fileUploadSuccessfullyFinished(int type);
    void fileDownloadIsActiveChanged(int type);
    void fileDownloadProgressChanged(int type);
    void fileDownloadTypeChanged(int type);
    void fileDownloadCanceled(int type);
    void fileDownloadErrorOccured(int type);
    void fileDownloadSuccessfullyFinished(int type);
    void restoreValues(QVariantMap values);
    void selectionChanged();
    // Both lists were emptied and filled again: rows may have moved or gone.
    void overviewListsRebuilt();

public slots:
    void fileUploadDoCancel();
    void fileDownloadDoCancel();
    void onFileReceived(const FileTransfer &msg);
    void onUserLoggedIn(const QString &userName);

private slots:
    void onDownloadEnded(int type);
    void onDownloadFinished(int type);

private:
    using Descriptions = std::map<QString, std::unique_ptr<UpdateInfo>>;

    void scanUpdateFiles(const QString &userFolder);
    void rebuildOverviewLists();
    QString localFolder(const QString &user) const;
    QString serverFolder(const QString &user) const;
    // Whether the generator's running upload reads this container.
    bool isBeingUploaded(const QString &containerPath) const;
    const UpdateInfo *description(const QString &updateFileId, bool isServerView) const;

    CommunicationController *m_communication;
    TranslationService *m_translation;
    const LoginViewController *m_login;
    QString m_userFolder;
    QMap<QString, bool> m_selection;
    QStringList m_serverIds;
    StringListModel m_localList;
    StringListModel m_serverList;
    Descriptions m_localDescriptions;
    Descriptions m_serverDescriptions;
    QVariantMap m_restoreValues;
    // The container the generator is being sent, and the update a container download from
    // the server was asked for, with the user who asked.
    QString m_uploadingContainer;
    QString m_downloadId;
    QString m_downloadUser;
    // The downloaded container or its description could not be stored: the download that
    // delivered it ends as failed, not as finished.
    bool m_downloadNotStored = false;
};
