/*
 * Fronts one WebSocketClient: wraps requests, login, logout and whole files into records and sends
 * them through it, and relays its protocol-connected changes. Device software is fetched by at
 * most one FileDownload at a time, owned in m_download, whose signals are relayed and which is
 * dropped by a queued slot when its thread finishes. Lock-prevention requests from the download go
 * to the native hooks, which default to the Linux wrapper. isChunkRecord picks out chunked
 * device-software records from other traffic.
 */
#include "communication/KelvroServer.h"

#include "communication/FileDownload.h"
#include "communication/GetRequest.h"
#include "communication/ProtocolTypes.h"
#include "communication/UserLoginRequest.h"
#include "communication/UserLogoutRequest.h"
#include "communication/WebSocketClient.h"
#include "core/FileSystem.h"
#include "core/INativeFunctionsWrapper.h"
#include "core/Logger.h"
#include "core/NativeFunctionsWrapperLinux.h"

#include <QCoreApplication>

namespace {

QString origin(const char *method)
{
    // Gives the log prefix "KelvroServer::<method>: ".
    return QStringLiteral("KelvroServer::") + QLatin1String(method) + QStringLiteral(": ");
}

} // namespace

KelvroServer::KelvroServer(std::unique_ptr<INativeFunctionsWrapper> hooks, QObject *parent)
    : QObject(parent)
    , m_hooks(hooks ? std::move(hooks) : std::make_unique<NativeFunctionsWrapperLinux>())
    , m_client(std::make_unique<WebSocketClient>())
    , m_downloadFolder(FileSystem::getTempFolderPath())
{
    connect(m_client.get(), &WebSocketClient::isProtocolConnectedChanged, this,
            &KelvroServer::isConnectedChanged);
}

KelvroServer::~KelvroServer()
{
    // The download is stopped while its client still exists; what it reports on the way
    // out reaches nobody.
    if (m_download)
        m_download->disconnect(this);
    m_download.reset();
    m_client.reset();
}

bool KelvroServer::isConnected() const
{
    // False once the destructor has reset the client.
    return m_client && m_client->isProtocolConnected();
}

bool KelvroServer::fileDownloadIsActive() const
{
    return m_download && m_download->isActive();
}

double KelvroServer::fileDownloadProgress() const
{
    return m_download ? m_download->progress() : 0.0;
}

int KelvroServer::fileDownloadType() const
{
    return m_download ? m_download->fileType() : 0;
}

void KelvroServer::connectToHost(const QString &host, const QString &port, bool encrypted)
{
    // m_client is null only after the destructor reset it.
    if (!m_client)
        return;
    const QString name = QLatin1String(PeerName);
    if (encrypted)
        m_client->connectToHostEncrypted(name, host, port);
    else
        m_client->connectToHostUnencrypted(name, host, port);
}

void KelvroServer::send(const QByteArray &record)
{
    if (m_client)
        m_client->sendMessage(record);
}

void KelvroServer::sendRequest(int requestType, int selector, const QString &additionalInfo)
{
    if (!m_client)
        return;
    // Each request takes a fresh message id.
    send(GetRequest(nextMessageId(), false, requestType, selector, additionalInfo).toByteArray());
}

void KelvroServer::sendConnectRequest()
{
    sendRequest(Protocol::GET_ON_CONNECT, 0, QStringLiteral(""));
}

void KelvroServer::requestUpdateInfo()
{
    // The application's version travels as the request's text.
    sendRequest(Protocol::GET_UPDATEINFO, 0, QCoreApplication::applicationVersion());
}

void KelvroServer::sendUserLoginRequest(const QString &accessToken)
{
    if (!m_client)
        return;
    send(UserLoginRequest(nextMessageId(), false, accessToken).toByteArray());
}

void KelvroServer::sendUserLogoutRequest()
{
    if (!m_client)
        return;
    send(UserLogoutRequest(nextMessageId(), false).toByteArray());
}

void KelvroServer::requestUserSetList(int selector)
{
    sendRequest(Protocol::GET_USERSET_LIST, selector, QStringLiteral(""));
}

void KelvroServer::requestUserSet(int selector, const QString &fileName)
{
    // The server knows its sets by name; a local path would tell it our folder layout.
    const QString bareName = FileSystem::getFileName(fileName);
    // Names that still fail the bare-name check are logged and never sent.
    if (!FileSystem::isBareFileName(bareName)) {
        Logger::error(origin("requestUserSet")
                      + QStringLiteral("Refused the file name <%1>").arg(fileName));
        return;
    }
    sendRequest(Protocol::GET_USERSET, selector, bareName);
}

void KelvroServer::requestInstrumentCatalog()
{
    sendRequest(Protocol::GET_INSTRUMENTCATALOG, 0, QStringLiteral(""));
}

void KelvroServer::requestServiceCenterList()
{
    sendRequest(Protocol::GET_SERVICECENTER, 0, QStringLiteral(""));
}

void KelvroServer::requestFirmwareList()
{
    sendRequest(Protocol::GET_FIRMWARE_LIST, 0, QStringLiteral(""));
}

void KelvroServer::requestFirmwareInfoFile(const QString &fileName)
{
    sendRequest(Protocol::GET_FIRMWARE_FILE, 1, fileName);
}

void KelvroServer::putFile(int fileType, const QString &directory, const QString &fileName,
                           const QByteArray &bytes)
{
    if (!m_client)
        return;
    // Whole-file records go with Selector 0 and Progress 0, unlike the chunked ones.
    send(FileTransfer(nextMessageId(), false, fileType, directory, fileName, 0, bytes, 0)
             .toByteArray());
}

void KelvroServer::uploadUserSet(const QString &directory, const QString &fileName,
                                 const QByteArray &bytes)
{
    putFile(Protocol::USERSET, directory, fileName, bytes);
}

void KelvroServer::uploadLogFile(const QString &directory, const QString &fileName,
                                 const QByteArray &bytes)
{
    putFile(Protocol::FILE_LOG, directory, fileName, bytes);
}

void KelvroServer::putContactMessage(const QByteArray &bytes, const QString &fileName)
{
    if (!m_client)
        return;
    Logger::info(QStringLiteral("KelvroServer::putContactMessage")
                 + QStringLiteral(": Sending contact message (size = %1) as file %2")
                       .arg(QString::number(bytes.size()), fileName));
    putFile(Protocol::FILE_CONTACTMESSAGE, QStringLiteral(""), fileName, bytes);
}

QString KelvroServer::containerName(const QString &descriptionName)
{
    // Every "esb" becomes "esc", not only the ending's: that is the server's own rule.
    QString name = descriptionName;
    // Example: "fw.esb" gives "fw.esc", and "esb1.esb" gives "esc1.esc".
    return name.replace(QLatin1String("esb"), QLatin1String("esc"), Qt::CaseSensitive);
}

void KelvroServer::downloadDeviceSoftware(const QString &descriptionName)
{
    // A download that has finished still blocks a new one until deleteFileDownload has reset it.
    if (!m_client || m_download)
        return;
    const QString name = containerName(descriptionName);
    // Checked after the conversion, because the converted name is what becomes part of a local
    // path.
    if (!FileSystem::isBareFileName(name)) {
        Logger::error(origin("downloadDeviceSoftware")
                      + QStringLiteral("Refused the description name <%1>").arg(descriptionName));
        return;
    }
    // The download receives the raw client pointer, which is why the destructor resets m_download
    // before m_client.
    m_download = std::make_unique<FileDownload>(m_client.get(), name, m_downloadFolder,
                                                Protocol::FILE_DEVICESOFTWARE,
                                                Protocol::GET_FIRMWARE_FILE, m_downloadTimeout);
    FileDownload *download = m_download.get();
    connect(download, &FileDownload::isActiveChanged, this,
            &KelvroServer::fileDownloadIsActiveChanged);
    connect(download, &FileDownload::progressChanged, this,
            &KelvroServer::fileDownloadProgressChanged);
    connect(download, &FileDownload::fileTypeChanged, this, &KelvroServer::fileDownloadTypeChanged);
    connect(download, &FileDownload::canceled, this, &KelvroServer::fileDownloadCanceled);
    connect(download, &FileDownload::errorOccured, this, &KelvroServer::fileDownloadErrorOccured);
    connect(download, &FileDownload::successfullyFinished, this,
            &KelvroServer::fileDownloadSuccessfullyFinished);
    connect(download, &FileDownload::fileReceived, this, &KelvroServer::fileReceived);
    connect(download, &FileDownload::requestStartPreventLock, this,
            &KelvroServer::onRequestStartPreventLock);
    connect(download, &FileDownload::requestEndPreventLock, this,
            &KelvroServer::onRequestEndPreventLock);
    // Queued so the download is not destroyed while its finished signal is still being delivered,
    // and the reset runs in this object's thread.
    connect(download, &QThread::finished, this, &KelvroServer::deleteFileDownload,
            Qt::QueuedConnection);
    download->start(QThread::InheritPriority);
}

void KelvroServer::deleteFileDownload()
{
    // A finished signal from anything other than the current download is ignored; a direct call
    // without a sender always resets.
    if (sender() && sender() != m_download.get())
        return;
    m_download.reset();
}

void KelvroServer::fileDownloadDoCancel()
{
    // Cancel is only requested while the download is active.
    if (fileDownloadIsActive())
        m_download->requestCancel();
}

void KelvroServer::onRequestStartPreventLock()
{
    if (!m_hooks)
        return;
    m_hooks->startPreventLock();
    Logger::info(QStringLiteral("StartPreventLock Kelvro"));
}

void KelvroServer::onRequestEndPreventLock()
{
    if (!m_hooks)
        return;
    m_hooks->endPreventLock();
    Logger::info(QStringLiteral("EndPreventLock Kelvro"));
}

bool KelvroServer::isChunkRecord(const QByteArray &record)
{
    // Both stay unread when readKind fails, which already makes the result false.
    int fileType = 0;
    int selector = 0;
    // Lists of templates also travel with Selector 2, but whole and with their own type.
    return FileTransfer::readKind(record, &fileType, &selector)
        && selector == Protocol::ChunkedSelector && fileType == Protocol::FILE_DEVICESOFTWARE;
}
