#pragma once

#include "communication/FileTransfer.h"
#include "core/INativeFunctionsWrapper.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTime>

#include <memory>

class FileDownload;
class FileUpload;
class WebSocketClient;

// The application's side of the connection to the generator: builds every request made of
// it, runs the chunked transfers (one upload and one download at a time, further downloads
// queued), keeps the generator's device data and the protocol version it speaks, and
// publishes the state of the running transfers.
class Quilo3Server : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isConnected READ isConnected NOTIFY isConnectedChanged)
    Q_PROPERTY(bool fileUploadIsActive READ fileUploadIsActive NOTIFY fileUploadIsActiveChanged)
    Q_PROPERTY(double fileUploadProgress READ fileUploadProgress NOTIFY fileUploadProgressChanged)
    Q_PROPERTY(QTime fileUploadEstimatedTime READ fileUploadEstimatedTime NOTIFY
                   fileUploadEstimatedTimeChanged)
    Q_PROPERTY(int fileUploadType READ fileUploadType NOTIFY fileUploadTypeChanged)
    Q_PROPERTY(
        bool fileDownloadIsActive READ fileDownloadIsActive NOTIFY fileDownloadIsActiveChanged)
    Q_PROPERTY(
        double fileDownloadProgress READ fileDownloadProgress NOTIFY fileDownloadProgressChanged)
    Q_PROPERTY(int fileDownloadType READ fileDownloadType NOTIFY fileDownloadTypeChanged)

public:
    static constexpr const char *PeerName = "QUILO3";
    static constexpr int UploadTimeout = 20000;
    static constexpr int DownloadTimeout = 10000;
    static constexpr int RequestAfterUploadDelay = 500;

    // The generator's name, type, serial number, software version and a fifth text.
    struct DeviceData
    {
        QString name;
        QString type;
        QString serialNumber;
        QString softwareVersion;
        QString fifth;

        bool operator==(const DeviceData &other) const;
    };

    // hooks null means the platform's own.
    explicit Quilo3Server(std::unique_ptr<INativeFunctionsWrapper> hooks = nullptr,
                          QObject *parent = nullptr);
    ~Quilo3Server() override;

    WebSocketClient *client() const { return m_client.get(); }
    bool isConnected() const;

    bool fileUploadIsActive() const;
    double fileUploadProgress() const;
    QTime fileUploadEstimatedTime() const;
    int fileUploadType() const;
    bool fileDownloadIsActive() const;
    double fileDownloadProgress() const;
    int fileDownloadType() const;
    // Whether an upload exists, running or not yet started: a further one would be dropped.
    bool hasFileUpload() const { return bool(m_upload); }

    void connectToHost(const QString &host, const QString &port, bool encrypted);
    // The requests of the pages say whether the request went out: one that did not (the
    // generator is gone) will never be answered.
    bool requestChronoListOrFiles();
    void requestDeviceInformation();
    void sendUserLoginLogInfo(const QString &userName, int role);
    void uploadUserSet(const QString &id, const QString &remoteName, const QString &localPath);
    void uploadDeviceSoftware(const QString &remoteName, const QString &localPath);
    void queueFileDownload(const QString &fileName);
    QStringList downloadQueue() const { return m_downloadQueue; }
    // Gives up the downloads of a request that ended (cancelled or failed): the queued names of
    // these file types are dropped, and a running download of one of them is cancelled and
    // its file, should it still arrive, is not passed on; the list requests of these kinds
    // still unanswered are given up, but not the set fetched back after an upload.
    void abandonDownloads(const QList<int> &fileTypes);
    // Called for each file list the generator sends (LIST_USERSETS or LIST_DEVICEFILES). A
    // list serves the oldest list request of its kind still wanted; it is false only when no
    // request waits for it and requests given up since are still unanswered, so that the
    // names a given-up request would have fetched are not fetched. A list nobody asked for
    // is taken.
    bool takeFileList(int listFileType);

    void setDeviceData(const DeviceData &data);
    DeviceData deviceData() const { return m_deviceData; }
    void setLastReceivedDeviceData(const DeviceData &data) { m_lastReceivedDeviceData = data; }
    DeviceData lastReceivedDeviceData() const { return m_lastReceivedDeviceData; }

    int peerProtocolVersion() const { return m_peerProtocolVersion; }
    // A generator that speaks protocol version 5 or more lists its files and sends them in
    // chunks; before its first record a generator counts as old.
    bool isNewGenerator() const { return m_peerProtocolVersion > 4; }

    // Whether a record from the generator is part of a chunked transfer (start, data, end
    // or acknowledgement): those belong to the transfer workers, not to the dispatch.
    static bool isChunkRecord(const QByteArray &record);

    // Where downloads are written (the application's temporary folder unless set), the
    // transfer time-outs and the wait before the user set is fetched again after an upload.
    void setDownloadFolder(const QString &folder) { m_downloadFolder = folder; }
    QString downloadFolder() const { return m_downloadFolder; }
    void setTimeouts(int uploadMs, int downloadMs);
    void setRequestAfterUploadDelay(int milliseconds) { m_requestAfterUploadDelay = milliseconds; }

signals:
    void isConnectedChanged();
    void deviceDataChanged();
    void fileUploadTypeChanged(int type);
    void fileUploadIsActiveChanged(int type);
    void fileUploadProgressChanged();
    void fileUploadEstimatedTimeChanged(QTime time);
    void fileUploadCanceled(int type);
    void fileUploadErrorOccured(int type);
    void fileUploadSuccessfullyFinished(int type);
    void fileDownloadIsActiveChanged(int type);
    void fileDownloadProgressChanged(int type);
    void fileDownloadTypeChanged(int type);
    void fileDownloadCanceled(int type);
    void fileDownloadErrorOccured(int type);
    // A download ended without its file (time-out, connection lost, a record it could not
    // take, or a file it could not write, the download having logged why) while its request
    // still waits; a download given up by abandonDownloads is not told.
    void fileDownloadFailed(int type);
    void fileDownloadSuccessfullyFinished(int type);
    void fileReceived(FileTransfer msg);

public slots:
    void fileUploadDoCancel();
    void fileDownloadDoCancel();
    bool requestUserSet();

private slots:
    void deleteFileUpload();
    void deleteFileDownload();
    void onDownloadFileReceived(const FileTransfer &msg);
    void onDownloadErrorOccured(int type);
    void afterFileUpload(int type);
    void onRequestStartPreventLock();
    void onRequestEndPreventLock();
    void onBinaryMessageReceived(const QByteArray &byteArray);

private:
    // A list request the generator has been sent and not yet answered.
    enum class ListRequest {
        Wanted, // for a request that still waits for its files
        AfterUpload, // the set fetched back after an upload: no page's cancel gives it up
        GivenUp, // for a request that has ended since
    };

    bool sendUserSetRequest(ListRequest kind);
    void requestUserSetAfterUpload() { sendUserSetRequest(ListRequest::AfterUpload); }
    QList<ListRequest> *listRequestsOf(int listFileType);
    void startUpload(const QString &remoteName, const QString &localPath, int fileType);
    void startNextDownload();
    // False when the client is missing or dropped the record.
    bool send(const QByteArray &record);
    int nextMessageId() { return ++m_messageCounter; }

    std::unique_ptr<INativeFunctionsWrapper> m_hooks;
    std::unique_ptr<WebSocketClient> m_client;
    std::unique_ptr<FileUpload> m_upload;
    std::unique_ptr<FileDownload> m_download;
    // The running download's file type, and whether its request has ended meanwhile.
    int m_downloadFileType = 0;
    bool m_downloadAbandoned = false;
    // The list requests sent and not yet answered, oldest first, per kind of list.
    QList<ListRequest> m_userSetLists;
    QList<ListRequest> m_chronoLists;
    QStringList m_downloadQueue;
    DeviceData m_deviceData;
    DeviceData m_lastReceivedDeviceData;
    QString m_downloadFolder;
    int m_messageCounter = 0;
    int m_peerProtocolVersion = 0;
    int m_uploadTimeout = UploadTimeout;
    int m_downloadTimeout = DownloadTimeout;
    int m_requestAfterUploadDelay = RequestAfterUploadDelay;
};
