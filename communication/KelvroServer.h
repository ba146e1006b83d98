#pragma once

#include "communication/FileTransfer.h"
#include "core/INativeFunctionsWrapper.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>

class FileDownload;
class WebSocketClient;

// The application's side of the connection to the maker's server: builds every record sent
// there (requests for lists and files, whole-file puts, login and logout) and runs the one
// chunked download, used for device-software containers. Received records are read by the
// dispatch directly from the client.
class KelvroServer : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isConnected READ isConnected NOTIFY isConnectedChanged)
    Q_PROPERTY(
        bool fileDownloadIsActive READ fileDownloadIsActive NOTIFY fileDownloadIsActiveChanged)
    Q_PROPERTY(
        double fileDownloadProgress READ fileDownloadProgress NOTIFY fileDownloadProgressChanged)
    Q_PROPERTY(int fileDownloadType READ fileDownloadType NOTIFY fileDownloadTypeChanged)

public:
    static constexpr const char *PeerName = "KelvroServer";
    static constexpr int DownloadTimeout = 10000;

    // hooks null means the platform's own.
    explicit KelvroServer(std::unique_ptr<INativeFunctionsWrapper> hooks = nullptr,
                          QObject *parent = nullptr);
    ~KelvroServer() override;

    WebSocketClient *client() const { return m_client.get(); }
    bool isConnected() const;

    bool fileDownloadIsActive() const;
    double fileDownloadProgress() const;
    int fileDownloadType() const;
    // Whether a download exists, running or not yet started: a further one would be dropped.
    bool hasFileDownload() const { return bool(m_download); }

    void connectToHost(const QString &host, const QString &port, bool encrypted);
    void sendConnectRequest();
    void requestUpdateInfo();
    void sendUserLoginRequest(const QString &accessToken);
    void sendUserLogoutRequest();
    void requestUserSetList(int selector);
    void requestUserSet(int selector, const QString &fileName);
    void requestInstrumentCatalog();
    void requestServiceCenterList();
    void requestFirmwareList();
    void requestFirmwareInfoFile(const QString &fileName);
    void uploadUserSet(const QString &directory, const QString &fileName, const QByteArray &bytes);
    void uploadLogFile(const QString &directory, const QString &fileName, const QByteArray &bytes);
    void putContactMessage(const QByteArray &bytes, const QString &fileName);
    void downloadDeviceSoftware(const QString &descriptionName);
    // The name under which the server keeps, and sends, the container of a description.
    static QString containerName(const QString &descriptionName);

    // Whether a record from the server is part of the chunked container download.
    static bool isChunkRecord(const QByteArray &record);

    // Where the container is written (the application's temporary folder unless set) and
    // the time-out per record.
    void setDownloadFolder(const QString &folder) { m_downloadFolder = folder; }
    QString downloadFolder() const { return m_downloadFolder; }
    void setDownloadTimeout(int milliseconds) { m_downloadTimeout = milliseconds; }

signals:
    void isConnectedChanged();
    void fileDownloadIsActiveChanged(int type);
    void fileDownloadProgressChanged(int type);
    void fileDownloadTypeChanged(int type);
    void fileDownloadCanceled(int type);
    void fileDownloadErrorOccured(int type);
    void fileDownloadSuccessfullyFinished(int type);
    void fileReceived(FileTransfer msg);

public slots:
    void fileDownloadDoCancel();

private slots:
    void deleteFileDownload();
    void onRequestStartPreventLock();
    void onRequestEndPreventLock();

private:
    void sendRequest(int requestType, int selector, const QString &additionalInfo);
    void putFile(int fileType, const QString &directory, const QString &fileName,
                 const QByteArray &bytes);
    void send(const QByteArray &record);
    int nextMessageId() { return ++m_messageCounter; }

    std::unique_ptr<INativeFunctionsWrapper> m_hooks;
    std::unique_ptr<WebSocketClient> m_client;
    std::unique_ptr<FileDownload> m_download;
    QString m_downloadFolder;
    int m_messageCounter = 0;
    int m_downloadTimeout = DownloadTimeout;
};
