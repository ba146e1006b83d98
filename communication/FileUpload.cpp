#include "communication/FileUpload.h"

#include "communication/ConnectionState.h"
#include "communication/FileTransfer.h"
#include "communication/ProtocolTypes.h"
#include "communication/WebSocketClient.h"
#include "core/Logger.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

FileUpload::FileUpload(WebSocketClient *client, const QString &remoteName, const QString &localPath,
                       int fileType, int timeout)
    : TransferWorker(client, fileType, timeout, "FileUpload::FileUpload")
    , m_remoteName(remoteName)
    , m_localPath(localPath)
{
    connect(client, &WebSocketClient::binaryMessageReceived, this, &FileUpload::onMessageReceived);
}

FileUpload::~FileUpload()
{
    stopAndWait();
}

QTime FileUpload::estimatedTime() const
{
    const int milliseconds = m_estimatedTime.load();
    return milliseconds < 0 ? QTime() : QTime::fromMSecsSinceStartOfDay(milliseconds);
}

int FileUpload::nextChunkSize(int chunkSize, qint64 elapsedMs)
{
    const qint64 limit = 3 * qint64(chunkSize);
    qint64 next = limit;
    if (elapsedMs > 0) {
        const double rate = chunkSize / (double(elapsedMs) / 1000.0);
        next = std::min(qint64(0.9 * rate), limit);
    }
    return int(std::clamp<qint64>(next, MinChunkSize, MaxChunkSize));
}

void FileUpload::run()
{
    if (beginTransfer())
        exec();
    returnToOwnerThread();
}

bool FileUpload::beginTransfer()
{
    const QFileInfo info(m_localPath);
    if (!isConnected() || !info.isFile()) {
        emit errorOccured(fileType());
        return false;
    }
    if (info.size() > MaxFileSize) {
        Logger::error(QStringLiteral("FileUpload::run")
                      + QStringLiteral(": %1 has %2 bytes; files of 2 GiB or more cannot be sent")
                            .arg(m_localPath)
                            .arg(info.size()));
        emit errorOccured(fileType());
        return false;
    }
    m_fileSize = qint32(info.size());
    setActive(true);
    emit isActiveChanged(fileType());
    emit fileTypeChanged(fileType());

    m_state->setPingSuspended(true);
    emit requestStartPreventLock();
    m_totalStopwatch.start();

    emit sendMessage(FileTransfer(nextMessageId(), false, fileType(), QStringLiteral(""),
                                  m_remoteName, Protocol::ChunkedSelector, QByteArray(""),
                                  Protocol::ChunkStartProgress)
                         .toByteArray());
    startTimeout();
    return true;
}

void FileUpload::onMessageReceived(const QByteArray &byteArray)
{
    if (!isActive())
        return;
    const MessageBase header(byteArray);
    if (!header.IsAck || header.CommandType != Protocol::FILE_TRANSFER)
        return;
    const FileTransfer ack(byteArray);
    if (ack.FileType != fileType()) {
        finish(WrongFileType);
        return;
    }
    stopTimeout();
    if (m_bytesSent >= m_fileSize) {
        emit sendMessage(FileTransfer(nextMessageId(), false, fileType(), QStringLiteral(""),
                                      m_remoteName, Protocol::ChunkedSelector, QByteArray(""),
                                      Protocol::ChunkEndProgress)
                             .toByteArray());
        emit successfullyFinished(fileType());
        finish(Finished);
        return;
    }
    sendNextChunk(ack);
}

void FileUpload::sendNextChunk(const FileTransfer &ack)
{
    if (m_chunkStopwatch.isValid()) {
        m_chunkSize = nextChunkSize(m_chunkSize, m_chunkStopwatch.elapsed());
        m_chunkStopwatch.restart();
    }

    // The file is opened for each chunk only, so it is not held open between records.
    QFile file(m_localPath);
    QByteArray chunk;
    bool good = file.open(QIODevice::ReadOnly) && file.seek(m_bytesSent);
    if (good) {
        chunk = file.read(m_chunkSize);
        good = chunk.size() == m_chunkSize || qint64(m_bytesSent) + chunk.size() == m_fileSize;
    }
    file.close();
    if (!good) {
        finish(FileUnreadable);
        return;
    }

    m_bytesSent += chunk.size();
    setProgress(double(m_bytesSent) / double(m_fileSize) * 100.0);

    const qint64 elapsed = m_totalStopwatch.elapsed();
    const double remaining = ((100.0 / progress()) * double(elapsed) - double(elapsed)) / 1000.0;
    setEstimatedTime(QTime(0, 0).addSecs(int(remaining + 0.5)).msecsSinceStartOfDay());

    FileTransfer record(ack);
    record.MessageId = nextMessageId();
    record.IsAck = false;
    record.Data = chunk;
    record.Progress = int(progress());
    emit sendMessage(record.toByteArray());
    startTimeout();
    m_chunkStopwatch.start();
}

void FileUpload::setProgress(double progress)
{
    if (m_progress.exchange(progress) != progress)
        emit progressChanged();
}

void FileUpload::setEstimatedTime(int milliseconds)
{
    if (m_estimatedTime.exchange(milliseconds) != milliseconds)
        emit estimatedTimeChanged(estimatedTime());
}

void FileUpload::cleanUp()
{
    emit requestTimerStop();
    m_chunkSize = InitialChunkSize;
    setActive(false);
    setFileType(0);
    emit isActiveChanged(0);
    emit fileTypeChanged(0);
    setProgress(0.0);
    setEstimatedTime(0);
    emit requestEndPreventLock();
    m_state->setPingSuspended(false);
}
