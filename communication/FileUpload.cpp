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
    m_chunk.reserve(MaxChunkSize);
    readAhead();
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

    // The chunk was normally read ahead while the previous record was on its way; it is read
    // now when that read failed or may have fallen short of this chunk.
    const bool readAheadFits
        = m_readAheadValid && (m_chunk.size() >= m_chunkSize || m_chunk.size() < m_readAheadWanted);
    if (!readAheadFits && !readChunk(m_chunkSize)) {
        finish(FileUnreadable);
        return;
    }
    m_readAheadValid = false;
    const int chunkSize = std::min(m_chunkSize, int(m_chunk.size()));
    if (chunkSize != m_chunkSize && qint64(m_bytesSent) + chunkSize != m_fileSize) {
        finish(FileUnreadable);
        return;
    }

    m_bytesSent += chunkSize;
    setProgress(double(m_bytesSent) / double(m_fileSize) * 100.0);

    const qint64 elapsed = m_totalStopwatch.elapsed();
    const double remaining = ((100.0 / progress()) * double(elapsed) - double(elapsed)) / 1000.0;
    setEstimatedTime(QTime(0, 0).addSecs(int(remaining + 0.5)).msecsSinceStartOfDay());

    FileTransfer record(ack);
    record.MessageId = nextMessageId();
    record.IsAck = false;
    record.Progress = int(progress());
    emit sendMessage(record.toByteArray(m_chunk.constData(), chunkSize));
    startTimeout();
    m_chunkStopwatch.start();
    readAhead();
}

void FileUpload::readAhead()
{
    // The next chunk is at most three times this one (the first one is InitialChunkSize).
    if (m_bytesSent >= m_fileSize)
        return;
    m_readAheadWanted
        = m_chunkStopwatch.isValid() ? std::min(3 * m_chunkSize, MaxChunkSize) : m_chunkSize;
    m_readAheadValid = readChunk(m_readAheadWanted);
}

bool FileUpload::readChunk(int size)
{
    // The file is opened for each read only, so it is not held open between records.
    QFile file(m_localPath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered) || !file.seek(m_bytesSent))
        return false;
    m_chunk.resize(size);
    const qint64 read = file.read(m_chunk.data(), size);
    m_chunk.resize(int(std::max<qint64>(read, 0)));
    return read >= 0;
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
    m_readAheadValid = false;
    m_chunk = QByteArray();
    setActive(false);
    setFileType(0);
    emit isActiveChanged(0);
    emit fileTypeChanged(0);
    setProgress(0.0);
    setEstimatedTime(0);
    emit requestEndPreventLock();
    m_state->setPingSuspended(false);
}
