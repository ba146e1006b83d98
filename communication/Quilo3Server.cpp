/*
 * Drives the connection to the generator: it sends get requests and login records through the
 * WebSocket client, runs one FileUpload and one FileDownload worker thread at a time, and relays
 * their state as its own signals. File names to fetch wait in a queue; each worker's finished
 * signal, delivered queued, deletes it and starts the next name. For a generator of protocol
 * version 5 or more each list request is remembered per kind, so that takeFileList can refuse
 * lists of requests given up by abandonDownloads. The protocol version is taken from the header of
 * every binary message received.
 */
#include "communication/Quilo3Server.h"

#include "communication/FileDownload.h"
#include "communication/FileUpload.h"
#include "communication/GetRequest.h"
#include "communication/ProtocolTypes.h"
#include "communication/UserLoginLogInfo.h"
#include "communication/WebSocketClient.h"
#include "core/FileSystem.h"
#include "core/INativeFunctionsWrapper.h"
#include "core/Logger.h"
#include "core/NativeFunctionsWrapperLinux.h"

#include <QFile>
#include <QTimer>

#include <algorithm>

namespace {

// Prefix for log lines: origin("takeFileList") gives "Quilo3Server::takeFileList: ".
QString origin(const char *method)
{
    return QStringLiteral("Quilo3Server::") + QLatin1String(method) + QStringLiteral(": ");
}

// What a file ending means for a download: the file type the worker reports and the get request
// type it asks with.
struct DownloadKind
{
    const char *ending;
    int fileType;
    int requestType;
};

// The endings the generator's files are fetched by, tested in this order and case-sensitively.
constexpr DownloadKind kDownloadKinds[] = {
    {".flex.zip", Protocol::FILE_CHRONOFLEXZIP, Protocol::GET_CHRONO_FILES},
    {".flex", Protocol::FILE_CHRONOFLEX, Protocol::GET_CHRONO_FILES},
    {".fix", Protocol::FILE_CHRONOFIX, Protocol::GET_CHRONO_FILES},
    {".xml", Protocol::USERSET, Protocol::GET_USERSET},
};

// For example "run.fix" gives FILE_CHRONOFIX with GET_CHRONO_FILES, while "set.XML" gives null and
// is dropped by startNextDownload.
const DownloadKind *downloadKindOf(const QString &name)
{
    for (const DownloadKind &candidate : kDownloadKinds) {
        if (name.endsWith(QLatin1String(candidate.ending), Qt::CaseSensitive))
            return &candidate;
    }
    return nullptr;
}

} // namespace

// Equal only when all five texts match, the fifth included.
bool Quilo3Server::DeviceData::operator==(const DeviceData &other) const
{
    return name == other.name && type == other.type && serialNumber == other.serialNumber
        && softwareVersion == other.softwareVersion && fifth == other.fifth;
}

Quilo3Server::Quilo3Server(std::unique_ptr<INativeFunctionsWrapper> hooks, QObject *parent)
    : QObject(parent)
    , m_hooks(hooks ? std::move(hooks) : std::make_unique<NativeFunctionsWrapperLinux>())
    , m_client(std::make_unique<WebSocketClient>())
    , m_downloadFolder(FileSystem::getTempFolderPath())
{
    connect(m_client.get(), &WebSocketClient::isProtocolConnectedChanged, this,
            &Quilo3Server::isConnectedChanged);
    connect(m_client.get(), &WebSocketClient::binaryMessageReceived, this,
            &Quilo3Server::onBinaryMessageReceived);
    // Requests made before a drop are never answered.
    connect(m_client.get(), &WebSocketClient::isProtocolConnectedChanged, this, [this] {
        if (!isConnected()) {
            m_userSetLists.clear();
            m_chronoLists.clear();
        }
    });
}

Quilo3Server::~Quilo3Server()
{
    // The workers are stopped while the client they talk to still exists; what they report
    // on the way out reaches nobody.
    if (m_upload)
        m_upload->disconnect(this);
    if (m_download)
        m_download->disconnect(this);
    m_downloadQueue.clear();
    m_upload.reset();
    m_download.reset();
    // The client goes last, since each worker was given its raw pointer.
    m_client.reset();
}

bool Quilo3Server::isConnected() const
{
    return m_client && m_client->isProtocolConnected();
}

bool Quilo3Server::fileUploadIsActive() const
{
    return m_upload && m_upload->isActive();
}

// With no worker the transfer getters report 0, an invalid QTime or type 0.
double Quilo3Server::fileUploadProgress() const
{
    return m_upload ? m_upload->progress() : 0.0;
}

QTime Quilo3Server::fileUploadEstimatedTime() const
{
    return m_upload ? m_upload->estimatedTime() : QTime();
}

int Quilo3Server::fileUploadType() const
{
    return m_upload ? m_upload->fileType() : 0;
}

bool Quilo3Server::fileDownloadIsActive() const
{
    return m_download && m_download->isActive();
}

double Quilo3Server::fileDownloadProgress() const
{
    return m_download ? m_download->progress() : 0.0;
}

int Quilo3Server::fileDownloadType() const
{
    return m_download ? m_download->fileType() : 0;
}

// Only transfers started afterwards use these, as each worker is given its time-out when it is
// created.
void Quilo3Server::setTimeouts(int uploadMs, int downloadMs)
{
    m_uploadTimeout = uploadMs;
    m_downloadTimeout = downloadMs;
}

void Quilo3Server::connectToHost(const QString &host, const QString &port, bool encrypted)
{
    if (!m_client)
        return;
    // The peer name passed to the client is QUILO3, whichever transport is used.
    const QString name = QLatin1String(PeerName);
    if (encrypted)
        m_client->connectToHostEncrypted(name, host, port);
    else
        m_client->connectToHostUnencrypted(name, host, port);
}

bool Quilo3Server::send(const QByteArray &record)
{
    return m_client && m_client->sendMessage(record);
}

bool Quilo3Server::requestUserSet()
{
    // Wanted marks this as a page's request, which abandonDownloads may give up.
    return sendUserSetRequest(ListRequest::Wanted);
}

bool Quilo3Server::sendUserSetRequest(ListRequest kind)
{
    if (!m_client)
        return false;
    // An old generator answers with the set itself, so only the list request of a new one is
    // tracked.
    const int type = isNewGenerator() ? Protocol::GET_USERSET_LIST : Protocol::GET_USERSET;
    // Only a request the generator got is answered.
    if (!send(GetRequest(nextMessageId(), false, type, 0, QStringLiteral("")).toByteArray()))
        return false;
    // Recorded only after the send succeeded, so takeFileList never waits on a request that never
    // left.
    if (isNewGenerator())
        m_userSetLists.append(kind);
    return true;
}

bool Quilo3Server::requestChronoListOrFiles()
{
    if (!m_client)
        return false;
    // As for the set: a new generator gets a list request and is tracked, an old one is asked for
    // the files directly.
    const int type = isNewGenerator() ? Protocol::GET_CHRONO_LIST : Protocol::GET_CHRONO_FILES;
    if (!send(GetRequest(nextMessageId(), false, type, 0, QStringLiteral("")).toByteArray()))
        return false;
    if (isNewGenerator())
        m_chronoLists.append(ListRequest::Wanted);
    return true;
}

void Quilo3Server::requestDeviceInformation()
{
    if (!m_client)
        return;
    // Whether the send succeeded is not reported.
    send(GetRequest(nextMessageId(), false, Protocol::GET_DEVICE_INFORMATION, 0, QStringLiteral(""))
             .toByteArray());
}

void Quilo3Server::sendUserLoginLogInfo(const QString &userName, int role)
{
    if (!m_client)
        return;
    send(UserLoginLogInfo(nextMessageId(), false, userName, role).toByteArray());
}

void Quilo3Server::uploadUserSet(const QString &, const QString &remoteName,
                                 const QString &localPath)
{
    startUpload(remoteName, localPath, Protocol::USERSET);
}

void Quilo3Server::uploadDeviceSoftware(const QString &remoteName, const QString &localPath)
{
    startUpload(remoteName, localPath, Protocol::FILE_DEVICESOFTWARE);
}

void Quilo3Server::startUpload(const QString &remoteName, const QString &localPath, int fileType)
{
    // A second upload is ignored while the first exists, even finished but not yet deleted.
    if (!m_client || m_upload)
        return;
    m_upload = std::make_unique<FileUpload>(m_client.get(), remoteName, localPath, fileType,
                                            m_uploadTimeout);
    FileUpload *upload = m_upload.get();
    connect(upload, &FileUpload::isActiveChanged, this, &Quilo3Server::fileUploadIsActiveChanged);
    connect(upload, &FileUpload::progressChanged, this, &Quilo3Server::fileUploadProgressChanged);
    connect(upload, &FileUpload::estimatedTimeChanged, this,
            &Quilo3Server::fileUploadEstimatedTimeChanged);
    connect(upload, &FileUpload::fileTypeChanged, this, &Quilo3Server::fileUploadTypeChanged);
    connect(upload, &FileUpload::canceled, this, &Quilo3Server::fileUploadCanceled);
    connect(upload, &FileUpload::errorOccured, this, &Quilo3Server::fileUploadErrorOccured);
    connect(upload, &FileUpload::successfullyFinished, this,
            &Quilo3Server::fileUploadSuccessfullyFinished);
    connect(upload, &FileUpload::requestStartPreventLock, this,
            &Quilo3Server::onRequestStartPreventLock);
    connect(upload, &FileUpload::requestEndPreventLock, this,
            &Quilo3Server::onRequestEndPreventLock);
    // Connected after the forwarding, so outside listeners hear of the success before the set is
    // fetched back.
    connect(upload, &FileUpload::successfullyFinished, this, &Quilo3Server::afterFileUpload);
    // Queued because QThread::finished comes from the worker's thread; the worker is then deleted
    // on this object's thread once control returns to its event loop.
    connect(upload, &QThread::finished, this, &Quilo3Server::deleteFileUpload,
            Qt::QueuedConnection);
    upload->start(QThread::InheritPriority);
}

// After a user set upload, the set is asked for again after m_requestAfterUploadDelay (500 ms
// unless set) as an AfterUpload request, which abandonDownloads leaves alone.
void Quilo3Server::afterFileUpload(int type)
{
    // The generator's stored set comes back into the local downloads: a new generator
    // answers with a list that the dispatch queues, an old one pushes the set whole.
    if (type == Protocol::USERSET)
        QTimer::singleShot(m_requestAfterUploadDelay, this,
                           &Quilo3Server::requestUserSetAfterUpload);
}

void Quilo3Server::deleteFileUpload()
{
    // Acts only on a finished signal from the current upload; a direct call, with no sender,
    // always resets.
    if (sender() && sender() != m_upload.get())
        return;
    m_upload.reset();
}

void Quilo3Server::queueFileDownload(const QString &fileName)
{
    // The name becomes part of a local path.
    if (FileSystem::isBareFileName(fileName))
        m_downloadQueue.append(fileName);
    else
        Logger::error(origin("queueFileDownload")
                      + QStringLiteral("Refused the file name <%1>").arg(fileName));
    // Called even for a refused name, so a queue left waiting still gets a chance to start.
    startNextDownload();
}

void Quilo3Server::startNextDownload()
{
    // Only one download runs; the next starts from deleteFileDownload once this one's thread
    // finishes.
    if (!m_client || m_download)
        return;
    // A name that cannot be fetched is dropped and the next one taken at once, so the
    // queue never waits for a call that may not come.
    while (!m_downloadQueue.isEmpty()) {
        const QString name = m_downloadQueue.takeFirst();
        const DownloadKind *kind = downloadKindOf(name);
        if (!kind) {
            Logger::warn(
                origin("startNextDownload")
                + QStringLiteral("Dropped <%1>: no file of this ending is fetched").arg(name));
            continue;
        }
        m_download
            = std::make_unique<FileDownload>(m_client.get(), name, m_downloadFolder, kind->fileType,
                                             kind->requestType, m_downloadTimeout);
        m_downloadFileType = kind->fileType;
        // Each new download starts as wanted, whatever happened to the one before.
        m_downloadAbandoned = false;
        FileDownload *download = m_download.get();
        connect(download, &FileDownload::isActiveChanged, this,
                &Quilo3Server::fileDownloadIsActiveChanged);
        connect(download, &FileDownload::progressChanged, this,
                &Quilo3Server::fileDownloadProgressChanged);
        connect(download, &FileDownload::fileTypeChanged, this,
                &Quilo3Server::fileDownloadTypeChanged);
        connect(download, &FileDownload::canceled, this, &Quilo3Server::fileDownloadCanceled);
        connect(download, &FileDownload::errorOccured, this,
                &Quilo3Server::fileDownloadErrorOccured);
        connect(download, &FileDownload::successfullyFinished, this,
                &Quilo3Server::fileDownloadSuccessfullyFinished);
        // Connected after the forwarding of errorOccured, so fileDownloadFailed follows
        // fileDownloadErrorOccured.
        connect(download, &FileDownload::errorOccured, this, &Quilo3Server::onDownloadErrorOccured);
        // Not forwarded directly: onDownloadFileReceived holds back the file of an abandoned
        // download.
        connect(download, &FileDownload::fileReceived, this, &Quilo3Server::onDownloadFileReceived);
        connect(download, &FileDownload::requestStartPreventLock, this,
                &Quilo3Server::onRequestStartPreventLock);
        connect(download, &FileDownload::requestEndPreventLock, this,
                &Quilo3Server::onRequestEndPreventLock);
        connect(download, &QThread::finished, this, &Quilo3Server::deleteFileDownload,
                Qt::QueuedConnection);
        download->start(QThread::InheritPriority);
        // Returns after starting one; the names behind it wait for the next deleteFileDownload.
        return;
    }
}

void Quilo3Server::deleteFileDownload()
{
    // Same sender rule as deleteFileUpload.
    if (sender() && sender() != m_download.get())
        return;
    m_download.reset();
    m_downloadFileType = 0;
    m_downloadAbandoned = false;
    // Starting the next name here is what moves the queue along after each download.
    startNextDownload();
}

void Quilo3Server::onDownloadFileReceived(const FileTransfer &msg)
{
    // A file that completed just before its request was given up belongs to nobody: it would
    // count for the next request of its kind.
    if (m_downloadAbandoned && sender() == m_download.get()) {
        Logger::info(origin("onDownloadFileReceived")
                     + QStringLiteral("<%1> arrived for a request that has ended; not passed on")
                           .arg(msg.Filename));
        // The file already written is removed from disk as well.
        QFile::remove(msg.Directory + QLatin1Char('/') + msg.Filename);
        return;
    }
    emit fileReceived(msg);
}

QList<Quilo3Server::ListRequest> *Quilo3Server::listRequestsOf(int listFileType)
{
    // Any other file type gives null, which takeFileList treats as a list nobody asked for.
    if (listFileType == Protocol::LIST_USERSETS)
        return &m_userSetLists;
    if (listFileType == Protocol::LIST_DEVICEFILES)
        return &m_chronoLists;
    return nullptr;
}

void Quilo3Server::onDownloadErrorOccured(int type)
{
    // A download given up has no request left to end.
    if (m_downloadAbandoned || sender() != m_download.get())
        return;
    emit fileDownloadFailed(type);
}

// Worked example: for [GivenUp, Wanted] a list erases the Wanted entry and is taken, leaving
// [GivenUp]; the next list finds nothing waiting, removes the GivenUp entry and is refused; a
// third list meets an empty queue and is taken. AfterUpload counts as waiting.
bool Quilo3Server::takeFileList(int listFileType)
{
    QList<ListRequest> *requests = listRequestsOf(listFileType);
    // A list nobody is known to have asked for is taken, as always.
    if (!requests || requests->isEmpty())
        return true;
    // The generator may leave a request unanswered, so the answers cannot be matched to the
    // requests by their order: a request that waits takes the list, whichever it answers.
    const auto wanted = std::find_if(requests->begin(), requests->end(), [](ListRequest request) {
        return request != ListRequest::GivenUp;
    });
    if (wanted != requests->end()) {
        requests->erase(wanted);
        return true;
    }
    requests->removeFirst();
    Logger::info(origin("takeFileList")
                 + QStringLiteral("a file list for a request that has ended is not fetched"));
    return false;
}

void Quilo3Server::abandonDownloads(const QList<int> &fileTypes)
{
    // Names whose ending is not fetched are kept; startNextDownload drops them when their turn
    // comes.
    const auto abandoned = [&fileTypes](const QString &name) {
        const DownloadKind *kind = downloadKindOf(name);
        return kind && fileTypes.contains(kind->fileType);
    };
    const int before = m_downloadQueue.size();
    m_downloadQueue.erase(std::remove_if(m_downloadQueue.begin(), m_downloadQueue.end(), abandoned),
                          m_downloadQueue.end());
    const int dropped = before - m_downloadQueue.size();
    if (dropped > 0)
        Logger::info(
            origin("abandonDownloads")
            + QStringLiteral("%1 queued file(s) of an ended request dropped").arg(dropped));
    // Lists still on their way for the request name files it no longer wants; the set
    // fetched back after an upload is nobody's to give up.
    const auto giveUp = [](QList<ListRequest> &requests) {
        // Only Wanted turns into GivenUp; AfterUpload entries keep waiting and still take their
        // list.
        std::replace(requests.begin(), requests.end(), ListRequest::Wanted, ListRequest::GivenUp);
    };
    if (fileTypes.contains(Protocol::USERSET))
        giveUp(m_userSetLists);
    // Any one of the three chrono file types is enough to give up the chrono lists.
    if (fileTypes.contains(Protocol::FILE_CHRONOFLEXZIP)
        || fileTypes.contains(Protocol::FILE_CHRONOFLEX)
        || fileTypes.contains(Protocol::FILE_CHRONOFIX))
        giveUp(m_chronoLists);
    // The flag is set before the cancel, so an error or file the worker reports while stopping is
    // already filtered; a second call does not cancel again.
    if (m_download && fileTypes.contains(m_downloadFileType) && !m_downloadAbandoned) {
        m_downloadAbandoned = true;
        m_download->requestCancel();
    }
}

void Quilo3Server::fileUploadDoCancel()
{
    if (fileUploadIsActive())
        m_upload->requestCancel();
}

void Quilo3Server::fileDownloadDoCancel()
{
    // A download not yet active is not cancelled, but the queue is emptied in any case.
    if (fileDownloadIsActive())
        m_download->requestCancel();
    m_downloadQueue.clear();
}

void Quilo3Server::setDeviceData(const DeviceData &data)
{
    // deviceDataChanged is emitted even when the data is unchanged.
    m_deviceData = data;
    emit deviceDataChanged();
}

void Quilo3Server::onRequestStartPreventLock()
{
    if (!m_hooks)
        return;
    m_hooks->startPreventLock();
    Logger::info(QStringLiteral("StartPreventLock QUILO3"));
}

void Quilo3Server::onRequestEndPreventLock()
{
    if (!m_hooks)
        return;
    m_hooks->endPreventLock();
    Logger::info(QStringLiteral("EndPreventLock QUILO3"));
}

void Quilo3Server::onBinaryMessageReceived(const QByteArray &byteArray)
{
    // Every binary message the client reports passes through here.
    MessageBase header;
    // Updated only from a whole 16-byte header: a generator sending version 6 then counts as new
    // (6 > 4), and a short message leaves the last version in place.
    if (header.fromByteArray(byteArray))
        m_peerProtocolVersion = header.ProtocolVersion;
}

bool Quilo3Server::isChunkRecord(const QByteArray &record)
{
    int fileType = 0;
    int selector = 0;
    // A record is a chunk when FileTransfer can read its kind and the selector is ChunkedSelector
    // (2); the file type is not looked at.
    return FileTransfer::readKind(record, &fileType, &selector)
        && selector == Protocol::ChunkedSelector;
}
