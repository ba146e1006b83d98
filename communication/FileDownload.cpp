#include "communication/FileDownload.h"

#include "communication/ConnectionState.h"
#include "communication/GetRequest.h"
#include "communication/ProtocolTypes.h"
#include "communication/WebSocketClient.h"
#include "core/FileSystem.h"
#include "core/Logger.h"

#include <QDir>
#include <QFile>

#include <unistd.h>

namespace {

// A file is reported only once every byte is on disk and it closed without an error.
bool syncAndClose(QFile &file)
{
    const bool synced = file.flush() && ::fsync(file.handle()) == 0;
    file.close();
    return synced && file.error() == QFileDevice::NoError;
}

} // namespace

FileDownload::FileDownload(WebSocketClient *client, const QString &remoteName,
                           const QString &localDirectory, int fileType, int requestType,
                           int timeout)
    : TransferWorker(client, fileType, timeout, "FileDownload::FileDownload")
    , m_localDirectory(localDirectory)
    , m_requestType(requestType)
{
    setRemoteName(remoteName);
    FileTransfer::registerMetaType();
    connect(client, &WebSocketClient::binaryMessageReceived, this,
            &FileDownload::onMessageReceived);
}

FileDownload::~FileDownload()
{
    stopAndWait();
}

void FileDownload::setRemoteName(const QString &name)
{
    m_remoteName = name;
    m_targetPath = QStringLiteral("%1/%2").arg(m_localDirectory, m_remoteName);
}

void FileDownload::run()
{
    if (beginTransfer())
        exec();
    returnToOwnerThread();
}

bool FileDownload::beginTransfer()
{
    if (!isConnected()) {
        emit errorOccured(fileType());
        return false;
    }
    if (!m_remoteName.isEmpty() && !FileSystem::isBareFileName(m_remoteName)) {
        Logger::error(QStringLiteral("FileDownload::run")
                      + QStringLiteral(": refused the remote name <%1>").arg(m_remoteName));
        emit errorOccured(fileType());
        return false;
    }
    if (m_remoteName.isEmpty() || !QFile::exists(m_targetPath)) {
        QDir().mkpath(m_localDirectory);
    } else if (!QFile::remove(m_targetPath)) {
        finish(ConnectionLost);
        return false;
    }
    setActive(true);
    emit isActiveChanged(fileType());
    emit fileTypeChanged(fileType());
    emit requestStartPreventLock();

    emit sendMessage(
        GetRequest(nextMessageId(), false, m_requestType, Protocol::ChunkedSelector, m_remoteName)
            .toByteArray());
    startTimeout();
    return true;
}

bool FileDownload::adoptRemoteName(const QString &name)
{
    if (!FileSystem::isBareFileName(name)) {
        Logger::error(QStringLiteral("FileDownload::onMessageReceived")
                      + QStringLiteral(": refused the file name <%1>").arg(name));
        return false;
    }
    setRemoteName(name);
    // A file left from an earlier download of the same name must not be appended to.
    return !QFile::exists(m_targetPath) || QFile::remove(m_targetPath);
}

void FileDownload::onMessageReceived(const QByteArray &byteArray)
{
    if (!isActive())
        return;
    const MessageBase header(byteArray);
    if (header.CommandType != Protocol::FILE_TRANSFER || header.IsAck)
        return;
    // The chunk is written straight from the message, which outlives the record.
    FileTransfer record;
    record.readSharingData(byteArray);
    // Whole files and list answers share the connection; only chunk records are ours.
    if (record.Selector != Protocol::ChunkedSelector)
        return;

    if (m_remoteName.isEmpty() && !adoptRemoteName(record.Filename)) {
        finish(WrongFile);
        return;
    }
    // Neither our type nor our name: a whole file or list the server sends with the same
    // selector (its templates), not part of this download.
    if (record.FileType != fileType() && record.Filename != m_remoteName)
        return;
    if (record.FileType != fileType() || record.Filename != m_remoteName) {
        finish(WrongFile);
        return;
    }
    stopTimeout();

    if (record.Progress == Protocol::ChunkStartProgress) {
        m_target = std::make_unique<QFile>(m_targetPath);
        // Unbuffered: every chunk is in the file when its write returns, before it is
        // acknowledged; a buffered file would hold small chunks back.
        if (!m_target->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
            finish(WriteFailed);
            return;
        }
        FileSystem::setOwnerOnly(m_targetPath);
    } else if (record.Progress == Protocol::ChunkEndProgress) {
        // An end without a start wrote nothing: there is no file to report.
        if (!m_target) {
            finish(WriteFailed);
            return;
        }
        onFileTransferComplete();
        return;
    } else if (!writeChunk(record)) {
        finish(WriteFailed);
        return;
    }
    const bool wroteData = record.Progress != Protocol::ChunkStartProgress;

    record.Data.clear();
    record.IsAck = true;
    if (!isConnected()) {
        if (wroteData)
            emit progressChanged(fileType());
        finish(AckNotSent);
        return;
    }
    emit sendMessage(record.toByteArray());
    startTimeout();
    // Reported after the acknowledgement, which the peer is waiting for, is on its way.
    if (wroteData)
        emit progressChanged(fileType());
}

bool FileDownload::writeChunk(const FileTransfer &record)
{
    // The file stays open from the start record on; it must still be there, under its name.
    if (!m_target || !m_target->isOpen() || record.Data.isEmpty() || !QFile::exists(m_targetPath))
        return false;
    if (m_target->write(record.Data) != record.Data.size())
        return false;
    m_progress = record.Progress;
    return true;
}

void FileDownload::onFileTransferComplete()
{
    if (!isActive())
        return;
    if (m_target && !syncAndClose(*m_target)) {
        finish(WriteFailed);
        return;
    }
    m_target.reset();
    emit fileReceived(
        FileTransfer(0, false, fileType(), m_localDirectory, m_remoteName, 0, QByteArray(""), 0));
    emit successfullyFinished(fileType());
    finish(Finished);
}

void FileDownload::cleanUp()
{
    m_target.reset();
    emit requestTimerStop();
    setActive(false);
    m_progress = 0;
    setFileType(0);
    emit progressChanged(0);
    emit isActiveChanged(0);
    emit fileTypeChanged(0);
    emit requestEndPreventLock();
}
