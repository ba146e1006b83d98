#include "app/MessageDispatcher.h"

#include "app/IDispatchHandlers.h"
#include "communication/AuthorizationMatrix.h"
#include "communication/FileTransfer.h"
#include "communication/KelvroServer.h"
#include "communication/ProtocolTypes.h"
#include "communication/Quilo3DeviceInformation.h"
#include "communication/Quilo3Server.h"
#include "communication/UpdateInfoReply.h"
#include "communication/UserLoginReply.h"
#include "core/FileSystem.h"
#include "core/Logger.h"
#include "core/LoggingService.h"
#include "userset/UserSetName.h"

#include <QDir>

namespace {

const QString kServerMessageOrigin = QStringLiteral("Manager::onKelvroServerBinaryMessageReceived");
const QString kServerFileOrigin = QStringLiteral("Manager::processKelvroServerFileTransferMessage");
const QString kGeneratorMessageOrigin
    = QStringLiteral("Manager::onQuilo3ServerBinaryMessageReceived");
const QString kGeneratorFileOrigin = QStringLiteral("Manager::processQuilo3FileTransfer");
const QString kFileReceivedOrigin = QStringLiteral("Manager::onFileReceived");
const QString kChronoTempFolder = QStringLiteral("ostrel_configFiles/chrono/temp_QUILO3");
constexpr int kNoNoticeUpdateTyp = 2;

// A peer's text as it may appear in a log line: control characters become '?'.
QString printable(QString text)
{
    for (QChar &c : text) {
        if (!c.isPrint())
            c = QLatin1Char('?');
    }
    return text;
}

// Names from a peer that become part of a local path or a rename must be bare.
bool acceptName(const QString &origin, const QString &name)
{
    if (FileSystem::isBareFileName(name))
        return true;
    Logger::error(
        origin
        + QStringLiteral(": Dropped a file with the unusable name <%1>").arg(printable(name)));
    return false;
}

// A record whose body ends early is still processed: its missing trailing fields keep their
// defaults (0, false, empty), as a peer's shorter form of the record would have them.
template<typename Record> void read(Record &record, const QByteArray &bytes, const QString &origin)
{
    if (record.fromByteArray(bytes))
        return;
    Logger::warn(origin
                 + QStringLiteral(": Incomplete record, its missing fields read as defaults: %1")
                       .arg(MessageBase(bytes).toString()));
}

QString fileNamePart(const QString &line)
{
    const int separator = qMax(line.lastIndexOf(QLatin1Char('/')), line.lastIndexOf('\\'));
    return line.mid(separator + 1);
}

} // namespace

MessageDispatcher::MessageDispatcher(IDispatchHandlers &handlers)
    : m_handlers(handlers)
{ }

// Server

void MessageDispatcher::loadMainWindowOnce()
{
    // Without the server the last user is logged in offline before the login controller
    // hears of anything.
    if (m_mainWindowLoaded)
        return;
    m_mainWindowLoaded = true;
    m_handlers.loadMainWindow();
    if (!m_handlers.isKelvroServerConnected())
        m_handlers.tryOfflineLogin();
}

void MessageDispatcher::kelvroServerAttemptFailed()
{
    loadMainWindowOnce();
}

void MessageDispatcher::kelvroServerConnectionChanged()
{
    loadMainWindowOnce();
    // A connection is logged, greeted and told only when it goes up or down.
    const bool up = m_handlers.isKelvroServerConnected();
    if (up == m_kelvroServerUp)
        return;
    m_kelvroServerUp = up;
    if (up) {
        m_handlers.sendConnectRequest();
        m_handlers.onKelvroServerConnected();
        m_handlers.retrySendingUnsentTrackings();
    } else {
        m_handlers.onKelvroServerDisconnected();
    }
}

void MessageDispatcher::kelvroServerMessage(const QByteArray &bytes)
{
    MessageBase header;
    header.fromByteArray(bytes);
    switch (header.CommandType) {
    case Protocol::FILE_TRANSFER: {
        // The container download reads its own records; they are not parsed twice.
        if (KelvroServer::isChunkRecord(bytes))
            return;
        FileTransfer record;
        read(record, bytes, kServerMessageOrigin);
        kelvroServerFileTransfer(record);
        return;
    }
    case Protocol::USER_LOGIN_REPLY: {
        UserLoginReply reply;
        read(reply, bytes, kServerMessageOrigin);
        m_handlers.userLoginReplyReceived(reply);
        return;
    }
    case Protocol::AUTHORIZATION_MATRIX: {
        // The one record taken only whole: a matrix that is short or holds another number of
        // roles than there are is refused by its reader with an error, and the rights stay.
        AuthorizationMatrix matrix;
        if (matrix.fromByteArray(bytes))
            m_handlers.onAuthorizationMatrixReceived(matrix);
        m_handlers.requestUpdateInfo();
        return;
    }
    case Protocol::UPDATE_INFO_REPLY: {
        UpdateInfoReply reply;
        read(reply, bytes, kServerMessageOrigin);
        if (reply.UpdateTyp != kNoNoticeUpdateTyp)
            m_handlers.onUpdateInfoReply(reply);
        return;
    }
    case Protocol::GET_REQUEST:
    case Protocol::USER_LOGIN_REQUEST:
    case Protocol::USER_LOGIN_LOG_INFO:
    case Protocol::DEVICE_INFORMATION:
    case Protocol::USER_LOGOUT_REQUEST:
        return;
    default:
        Logger::warn(kServerMessageOrigin + QStringLiteral(": Unknown command received!"));
        return;
    }
}

void MessageDispatcher::kelvroServerFileTransfer(const FileTransfer &record)
{
    switch (record.FileType) {
    case Protocol::USERSET:
        if (record.IsAck) {
            m_handlers.syncFileAckReceived(record.FileType, record.Filename);
            return;
        }
        if (!acceptName(kServerFileOrigin, record.Filename))
            return;
        m_handlers.logDownload(QLatin1String(LoggingService::UserSetFileType),
                               QLatin1String(LoggingService::KelvroServerSystem), record.Filename);
        m_handlers.kelvroServerUserSetReceived(record);
        m_handlers.syncFileReceived(record.Filename);
        return;
    case Protocol::LIST_USERSETS:
    case Protocol::LIST_FIRMWARE:
        m_handlers.syncListReceived(record);
        return;
    case Protocol::FILE_FIRMWAREINFO:
        if (!acceptName(kServerFileOrigin, record.Filename))
            return;
        m_handlers.saveServerUpdateInfo(record);
        m_handlers.syncFileReceived(record.Filename);
        return;
    case Protocol::FILE_SERVICECENTER:
        if (!acceptName(kServerFileOrigin, record.Filename))
            return;
        m_handlers.onServiceCenterFileReceived(record, m_handlers.loginFolderName(),
                                               m_handlers.isAllowedContactAllServiceCenters());
        m_handlers.syncFileReceived(QStringLiteral("FILE_SERVICECENTER"));
        return;
    case Protocol::FILE_INSTRUMENTCATALOG:
        if (!acceptName(kServerFileOrigin, record.Filename))
            return;
        m_handlers.instrumentCatalogReceived(record, m_handlers.loginFolderName());
        m_handlers.syncFileReceived(QStringLiteral("FILE_INSTRUMENTCATALOG"));
        return;
    case Protocol::FILE_LOG:
        if (record.IsAck)
            m_handlers.syncFileAckReceived(record.FileType, record.Filename);
        return;
    case Protocol::FILE_CONTACTMESSAGE:
        m_handlers.onContactMessageAckReceived(record);
        return;
    case Protocol::FILE_DEVICESOFTWARE:
    case Protocol::FILE_CHRONOFIX:
    case Protocol::FILE_CHRONOFLEXZIP:
    case Protocol::FILE_CHRONOFLEX:
    case 12:
        return;
    default:
        Logger::warn(
            kServerFileOrigin
            + QStringLiteral(": Invalid file type received! FileType=%1").arg(record.FileType));
        return;
    }
}

void MessageDispatcher::kelvroServerSslErrors(const QList<QSslError> &errors)
{
    const QString origin = QStringLiteral("Manager::onKelvroServerSslErrors");
    Logger::trace(origin);
    reportSslErrors(origin, errors);
}

// Generator

void MessageDispatcher::quilo3ServerConnectionChanged()
{
    const bool up = m_handlers.isQuilo3Connected();
    if (up == m_quilo3Up)
        return;
    m_quilo3Up = up;
    if (up) {
        m_handlers.requestDeviceInformation();
        m_handlers.onQuilo3ServerConnected();
        return;
    }
    m_handlers.onQuilo3ServerDisconnected();
    // The last received data stay: the update history still needs them.
    m_handlers.setDeviceData(Quilo3Server::DeviceData());
    // Nothing more comes for the requests that wait; the chronicle is asked first, as for the
    // files.
    m_handlers.chronoRequestLost();
    m_handlers.contactRequestLost();
    m_handlers.quilo3UserSetFailed();
}

void MessageDispatcher::quilo3ServerMessage(const QByteArray &bytes)
{
    MessageBase header;
    header.fromByteArray(bytes);
    switch (header.CommandType) {
    case Protocol::FILE_TRANSFER: {
        // Records of a chunked transfer belong to its worker; they are not parsed twice.
        if (Quilo3Server::isChunkRecord(bytes))
            return;
        FileTransfer record;
        read(record, bytes, kGeneratorMessageOrigin);
        quilo3FileTransfer(record);
        return;
    }
    case Protocol::DEVICE_INFORMATION: {
        Quilo3DeviceInformation information(0, false, QString(), QString(), QString(), QString());
        read(information, bytes, kGeneratorMessageOrigin);
        const Quilo3Server::DeviceData data{information.Name, information.Type,
                                            information.SerialNumber, information.SoftwareVersion,
                                            QStringLiteral("")};
        Logger::info(
            kGeneratorMessageOrigin
            + QStringLiteral(": Device information received: type=%1 serial=%2 version=%3")
                  .arg(information.Type, information.SerialNumber, information.SoftwareVersion));
        m_handlers.setDeviceData(data);
        m_handlers.setLastReceivedDeviceData(data);
        m_handlers.onQuilo3DeviceInformation(data);
        return;
    }
    default:
        Logger::warn(kGeneratorMessageOrigin
                     + QStringLiteral(": Invalid CommandType received from QUILO3! "
                                      "message.CommandType=%1")
                           .arg(header.CommandType));
        return;
    }
}

void MessageDispatcher::quilo3FileTransfer(const FileTransfer &record)
{
    const bool isOld = !m_handlers.isNewGenerator();
    switch (record.FileType) {
    case Protocol::USERSET:
        // A new generator's sets come through the download and its second slot.
        if (!record.IsAck && isOld)
            quilo3UserSetPushed(record);
        return;
    case Protocol::LIST_USERSETS:
    case Protocol::LIST_DEVICEFILES:
        queueListedFiles(record);
        return;
    case Protocol::FILE_CHRONOFIX:
    case Protocol::FILE_CHRONOFLEXZIP:
        if (isOld)
            quilo3ChronoPushed(record);
        return;
    case Protocol::FILE_CHRONOFLEX:
        if (isOld && m_handlers.contactDataRequested() && m_handlers.contactChronoFlexAwaited()
            && acceptName(kGeneratorFileOrigin, record.Filename))
            m_handlers.contactChronoFlexReceived(record, m_handlers.loginFolderName());
        return;
    case Protocol::FILE_DEVICESOFTWARE:
    case 10:
        return;
    default:
        Logger::warn(QStringLiteral("Invalid file type being received from QUILO3"));
        return;
    }
}

void MessageDispatcher::queueListedFiles(const FileTransfer &record)
{
    // The answer to a list request whose request has been given up names nothing to fetch.
    if (!m_handlers.takeFileList(record.FileType))
        return;
    // With its byte count, so that a NUL reaches the name check instead of ending the list.
    const QStringList lines = QString::fromUtf8(record.Data.constData(), record.Data.size())
                                  .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    bool queued = false;
    for (const QString &line : lines) {
        const QString name = fileNamePart(line);
        if (acceptName(kGeneratorFileOrigin, name)) {
            m_handlers.queueFileDownload(name);
            queued = true;
        }
    }
    // A user-set list that names nothing to fetch (the generator holds no set) ends the copy
    // page's fetch now, as a failed download does, instead of leaving it to wait for a set
    // that will not come. A contact request that waits for a set is left as it is.
    if (queued || record.FileType != Protocol::LIST_USERSETS
        || (m_handlers.contactDataRequested() && m_handlers.contactUserSetAwaited()))
        return;
    Logger::info(kGeneratorFileOrigin + QStringLiteral(": The generator listed no user set"));
    m_handlers.quilo3UserSetFailed();
}

void MessageDispatcher::quilo3UserSetPushed(const FileTransfer &record)
{
    if (!acceptName(kGeneratorFileOrigin, record.Filename))
        return;
    m_handlers.logDownload(QLatin1String(LoggingService::UserSetFileType),
                           QLatin1String(LoggingService::Quilo3System), record.Filename);
    if (m_handlers.contactDataRequested() && m_handlers.contactUserSetAwaited())
        m_handlers.contactUserSetReceived(record, m_handlers.loginFolderName());
    else
        m_handlers.quilo3UserSetReceived(record);
}

void MessageDispatcher::quilo3ChronoPushed(const FileTransfer &record)
{
    const bool isFix = record.FileType == Protocol::FILE_CHRONOFIX;
    const bool contactAwaits = m_handlers.contactDataRequested()
        && (isFix ? m_handlers.contactChronoFixAwaited() : m_handlers.contactChronoFlexAwaited());
    const bool chronoAwaits
        = isFix ? m_handlers.chronoFixAwaited() : m_handlers.chronoFlexAwaited();
    if (!(contactAwaits || chronoAwaits) || !acceptName(kGeneratorFileOrigin, record.Filename))
        return;
    if (contactAwaits) {
        if (isFix)
            m_handlers.contactChronoFixReceived(record, m_handlers.loginFolderName());
        else
            m_handlers.contactChronoFlexReceived(record, m_handlers.loginFolderName());
        return;
    }
    const QString folder
        = FileSystem::getUserFolderPath(m_handlers.loginFolderName(), kChronoTempFolder);
    if (folder.isEmpty() || !FileSystem::createDirectory(folder))
        return;
    const QString path = folder + QLatin1Char('/') + record.Filename;
    // Nothing to import when the file could not be stored; the page stops waiting for it.
    if (FileSystem::saveByteArrayToFile(path, record.Data))
        m_handlers.importChronoFile(path);
    else
        m_handlers.chronoDownloadFailed();
}

void MessageDispatcher::quilo3FileReceived(const FileTransfer &record)
{
    // Every downloaded file passes here: a trace of its way, no fault.
    Logger::trace(kFileReceivedOrigin);
    switch (record.FileType) {
    case Protocol::USERSET:
        quilo3UserSetDownloaded(record);
        return;
    case Protocol::FILE_CHRONOFIX:
    case Protocol::FILE_CHRONOFLEXZIP:
        quilo3ChronoDownloaded(record);
        return;
    default:
        return;
    }
}

void MessageDispatcher::quilo3UserSetDownloaded(const FileTransfer &record)
{
    if (!acceptName(kFileReceivedOrigin, record.Filename))
        return;
    UserSetName name(record.Filename);
    const QString version
        = m_handlers.isQuilo3Connected() ? m_handlers.deviceData().softwareVersion : QString('-');
    name.appendVersion(QLatin1Char('V') + version);
    const QString newName = name.fullFileName();
    // The version comes from the generator as well.
    if (!acceptName(kFileReceivedOrigin, newName))
        return;

    const QString directory = record.Directory + QLatin1Char('/');
    const bool renamed = FileSystem::moveFile(directory + record.Filename, directory + newName);
    FileTransfer copy(record);
    copy.Filename = renamed ? newName : record.Filename;
    bool read = false;
    copy.Data = FileSystem::getFileContents(directory + copy.Filename, &read);
    // Handed on empty, it would pass for a set the generator sent without content.
    if (!read)
        return;
    m_handlers.logDownload(QLatin1String(LoggingService::UserSetFileType),
                           QLatin1String(LoggingService::Quilo3System), copy.Filename);
    if (m_handlers.contactDataRequested() && m_handlers.contactUserSetAwaited())
        m_handlers.contactUserSetReceived(copy, m_handlers.userFolder());
    else
        m_handlers.quilo3UserSetReceived(copy);
}

void MessageDispatcher::quilo3ChronoDownloaded(const FileTransfer &record)
{
    const bool isFix = record.FileType == Protocol::FILE_CHRONOFIX;
    // Unlike a pushed file, the chronicle page is asked first and the contact page is asked
    // whether or not it collects.
    const bool chronoAwaits
        = isFix ? m_handlers.chronoFixAwaited() : m_handlers.chronoFlexAwaited();
    const bool contactAwaits
        = isFix ? m_handlers.contactChronoFixAwaited() : m_handlers.contactChronoFlexAwaited();
    if (!(chronoAwaits || contactAwaits) || !acceptName(kFileReceivedOrigin, record.Filename))
        return;
    const QString path = record.Directory + QDir::separator() + record.Filename;
    if (chronoAwaits) {
        m_handlers.importChronoFile(path);
        return;
    }
    FileTransfer copy(record);
    bool read = false;
    copy.Data = FileSystem::getFileContents(path, &read);
    // Not collected: the contact page waits on, as for a file that never came.
    if (!read)
        return;
    if (isFix)
        m_handlers.contactChronoFixReceived(copy, m_handlers.userFolder());
    else
        m_handlers.contactChronoFlexReceived(copy, m_handlers.userFolder());
}

void MessageDispatcher::quilo3DownloadFailed(int fileType)
{
    // The same controllers as for a file that arrived: the one that waits for this kind.
    switch (fileType) {
    case Protocol::USERSET:
        if (m_handlers.contactDataRequested() && m_handlers.contactUserSetAwaited())
            m_handlers.contactDownloadFailed();
        else
            m_handlers.quilo3UserSetFailed();
        return;
    case Protocol::FILE_CHRONOFIX:
    case Protocol::FILE_CHRONOFLEXZIP:
    case Protocol::FILE_CHRONOFLEX:
        if (m_handlers.chronoFixAwaited() || m_handlers.chronoFlexAwaited())
            m_handlers.chronoDownloadFailed();
        else if (m_handlers.contactChronoFixAwaited() || m_handlers.contactChronoFlexAwaited())
            m_handlers.contactDownloadFailed();
        return;
    default:
        return;
    }
}

void MessageDispatcher::quilo3ServerSslErrors(const QList<QSslError> &errors)
{
    const QString origin = QStringLiteral("Manager::onQuilo3ServerSslErrors");
    Logger::error(origin);
    reportSslErrors(origin, errors);
}

void MessageDispatcher::reportSslErrors(const QString &origin, const QList<QSslError> &errors)
{
    // The client has decided whether the connection goes on; these are reported only.
    for (const QSslError &error : errors) {
        Logger::error(origin + QStringLiteral(": =%1").arg(error.errorString()));
        m_handlers.logError(error.errorString());
    }
}
