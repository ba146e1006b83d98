#include "communication/FileDownload.h"

#include "communication/ConnectionState.h"
#include "communication/GetRequest.h"
#include "communication/ProtocolTypes.h"
#include "communication/WebSocketClient.h"
#include "core/FileSystem.h"
#include "core/Logger.h"
#include "core/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

// A file is reported only once every byte is on disk and it closed without an error.
bool syncAndClose(QFile &file, QString *reason)
{
    bool synced = file.flush();
    if (!synced)
        *reason = file.errorString();
    else if (::fsync(file.handle()) != 0) {
        synced = false;
        *reason = QString::fromLocal8Bit(std::strerror(errno));
    }
    file.close();
    if (synced && file.error() != QFileDevice::NoError) {
        synced = false;
        *reason = file.errorString();
    }
    return synced;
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
            failWrite(m_target->errorString());
            return;
        }
        FileSystem::setOwnerOnly(m_targetPath);
    } else if (record.Progress == Protocol::ChunkEndProgress) {
        // An end without a start wrote nothing: there is no file to report.
        if (!m_target) {
            failWrite(QStringLiteral("the end record came before a start record"));
            return;
        }
        onFileTransferComplete();
        return;
    } else {
        QString reason;
        if (!writeChunk(record, &reason)) {
            failWrite(reason);
            return;
        }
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

bool FileDownload::writeChunk(const FileTransfer &record, QString *reason)
{
    // The file stays open from the start record on; it must still be there, under its name.
    if (!m_target || !m_target->isOpen()) {
        *reason = QStringLiteral("a data record came before a start record");
        return false;
    }
    if (record.Data.isEmpty()) {
        *reason = QStringLiteral("a data record without data");
        return false;
    }
    if (!QFile::exists(m_targetPath)) {
        *reason = QStringLiteral("the file was removed while it was written");
        return false;
    }
    if (!SafeFile::writeFully(*m_target, record.Data.constData(), record.Data.size(), reason))
        return false;
    m_progress = record.Progress;
    return true;
}

void FileDownload::failWrite(const QString &reason)
{
    Logger::error(
        QStringLiteral("FileDownload: could not write <%1>: %2").arg(m_targetPath, reason));
    finish(WriteFailed);
}

void FileDownload::removePartialFile()
{
    // Only a file this download opened is ours to remove; a folder or link in its place
    // (the old target could not be removed) is left alone.
    m_target.reset();
    const QFileInfo info(m_targetPath);
    if (info.isFile() && !info.isSymLink())
        QFile::remove(m_targetPath);
}

void FileDownload::onFileTransferComplete()
{
    if (!isActive())
        return;
    QString reason;
    if (m_target && !syncAndClose(*m_target, &reason)) {
        failWrite(reason);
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
    // A completed file has given up its handle by now: one still held is incomplete, and a
    // part of a file must not pass for the file in the download folder.
    if (m_target)
        removePartialFile();
    emit requestTimerStop();
    setActive(false);
    m_progress = 0;
    setFileType(0);
    emit progressChanged(0);
    emit isActiveChanged(0);
    emit fileTypeChanged(0);
    emit requestEndPreventLock();
}
