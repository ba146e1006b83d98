/*
 * Sends the file at m_localPath as a chunked transfer driven by the peer's acknowledgements.
 * beginTransfer checks the file and the connection, sends a start record with ChunkStartProgress
 * and reads the first chunk ahead. Each later acknowledgement of a file record of this worker's
 * type reaches sendNextChunk, which sizes the chunk from the time the previous one took, sends it
 * and reads the following chunk ahead. When every byte has gone, the next acknowledgement is
 * answered with an end record carrying ChunkEndProgress. The read-ahead buffer m_next is already a
 * serialized record with room for data, so a chunk normally goes from disk into the sent bytes
 * without another copy.
 */
#include "communication/FileUpload.h"

#include "communication/ConnectionState.h"
#include "communication/FileTransfer.h"
#include "communication/ProtocolTypes.h"
#include "communication/WebSocketClient.h"
#include "core/Logger.h"
#include "core/SafeFile.h"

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
    // The value -1, the initial one, means no estimate yet and gives an invalid QTime.
    const int milliseconds = m_estimatedTime.load();
    return milliseconds < 0 ? QTime() : QTime::fromMSecsSinceStartOfDay(milliseconds);
}

int FileUpload::nextChunkSize(int chunkSize, qint64 elapsedMs)
{
    // Example: 1024 bytes acknowledged after 10 ms is 102400 bytes/s, nine tenths is 92160, so the
    // limit 3072 wins; 100000 bytes after 1000 ms gives 90000, which is under the limit of 300000.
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
    // Nothing has been made active yet, so a refused start only reports an error and run skips the
    // event loop.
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
    // Cannot overflow: sizes above MaxFileSize were refused just before.
    m_fileSize = qint32(info.size());
    setActive(true);
    emit isActiveChanged(fileType());
    emit fileTypeChanged(fileType());

    // Both are undone in cleanUp: pings resume and the end of the lock prevention is requested.
    m_state->setPingSuspended(true);
    emit requestStartPreventLock();
    m_totalStopwatch.start();

    // The start record carries no data, only the remote name and ChunkedSelector.
    const FileTransfer start(nextMessageId(), false, fileType(), QStringLiteral(""), m_remoteName,
                             Protocol::ChunkedSelector, QByteArray(""),
                             Protocol::ChunkStartProgress);
    emit sendMessage(start.toByteArray());
    startTimeout();
    // The chunk stopwatch is not running yet, so this first read asks for exactly InitialChunkSize
    // bytes.
    readAhead(start);
    return true;
}

void FileUpload::onMessageReceived(const QByteArray &byteArray)
{
    // Acknowledgements arriving before the start or after the end are dropped.
    if (!isActive())
        return;
    const MessageBase header(byteArray);
    // Other traffic on the shared client, including non-acknowledgements and other commands, is
    // ignored here.
    if (!header.IsAck || header.CommandType != Protocol::FILE_TRANSFER)
        return;
    const FileTransfer ack(byteArray);
    if (ack.FileType != fileType()) {
        finish(WrongFileType);
        return;
    }
    stopTimeout();
    // For an empty file this is already true at the acknowledgement of the start record, so only
    // start and end records are sent.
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
    // The stopwatch runs from the previous chunk's send to its acknowledgement; it is not valid
    // before the first chunk, which therefore keeps InitialChunkSize.
    if (m_chunkStopwatch.isValid()) {
        m_chunkSize = nextChunkSize(m_chunkSize, m_chunkStopwatch.elapsed());
        m_chunkStopwatch.restart();
    }

    // The chunk was normally read ahead while the previous record was on its way; it is read
    // now when that read failed or may have fallen short of this chunk.
    const bool readAheadFits
        = m_nextRead >= 0 && (m_nextRead >= m_chunkSize || m_nextRead < m_nextWanted);
    if (!readAheadFits && !readChunk(ack, m_chunkSize)) {
        finish(FileUnreadable);
        return;
    }
    const int chunkSize = std::min(m_chunkSize, m_nextRead);
    // A short chunk is only accepted when it ends exactly at the file size: a 1500-byte file with
    // 1024 sent, where 476 were read, passes because 1024 + 476 = 1500.
    if (chunkSize != m_chunkSize && qint64(m_bytesSent) + chunkSize != m_fileSize) {
        finish(FileUnreadable);
        return;
    }

    m_bytesSent += chunkSize;
    // With those numbers it is 100.0; with 1024 of 1500 it is 68.27, sent as Progress 68.
    const double sentPercent = double(m_bytesSent) / double(m_fileSize) * 100.0;

    // The data record takes the acknowledgement's type, directory, name and selector.
    FileTransfer record(ack);
    record.MessageId = nextMessageId();
    record.IsAck = false;
    record.Progress = int(sentPercent);
    QByteArray bytes;
    // fillRoom is only valid for bytes serialized with the same head; otherwise the read data is
    // copied into a newly built record.
    if (sameHead(record, m_nextHead)) {
        record.fillRoom(m_next, m_nextDataOffset, chunkSize);
        bytes = std::move(m_next);
    } else {
        bytes = record.toByteArray(m_next.constData() + m_nextDataOffset, chunkSize);
    }
    // Cleared so the chunk just sent cannot be used again as a read-ahead.
    m_next = QByteArray();
    m_nextRead = -1;
    emit sendMessage(bytes);
    startTimeout();
    m_chunkStopwatch.start();

    // Reported once the record, which the peer is waiting for, is on its way.
    setProgress(sentPercent);
    const qint64 elapsed = m_totalStopwatch.elapsed();
    // The average rate so far is extrapolated: 10000 ms at 25 percent gives (4 × 10000 − 10000) /
    // 1000 = 30 seconds left.
    const double remaining = ((100.0 / progress()) * double(elapsed) - double(elapsed)) / 1000.0;
    setEstimatedTime(QTime(0, 0).addSecs(int(remaining + 0.5)).msecsSinceStartOfDay());
    readAhead(record);
}

bool FileUpload::sameHead(const FileTransfer &a, const FileTransfer &b)
{
    // The null checks matter because QString equality treats null and empty as equal, while the
    // stream writes them differently, so the serialized head would differ.
    return a.FileType == b.FileType && a.Selector == b.Selector && a.Directory == b.Directory
        && a.Directory.isNull() == b.Directory.isNull() && a.Filename == b.Filename
        && a.Filename.isNull() == b.Filename.isNull();
}

void FileUpload::readAhead(const FileTransfer &head)
{
    // The next chunk is at most three times this one (the first one is InitialChunkSize).
    if (m_bytesSent >= m_fileSize)
        return;
    // After the first chunk, nextChunkSize never returns more than three times the current size or
    // more than MaxChunkSize, so this read covers any next size.
    readChunk(head,
              m_chunkStopwatch.isValid() ? std::min(3 * m_chunkSize, MaxChunkSize) : m_chunkSize);
}

bool FileUpload::readChunk(const FileTransfer &head, int size)
{
    // Straight into the next record, which takes the fields of the record before it, as the
    // peer normally acknowledges them.
    m_nextHead = head;
    // The kept head carries no data bytes of the acknowledgement it came from.
    m_nextHead.Data = QByteArray();
    m_next = m_nextHead.toByteArrayWithRoom(size, &m_nextDataOffset);
    // m_nextWanted lets sendNextChunk tell a read cut short by the end of the file from one that
    // asked for too little.
    m_nextWanted = size;
    // Stays -1 when opening or seeking fails, which makes sendNextChunk read again.
    m_nextRead = -1;
    // The file is opened for each read only, so it is not held open between records.
    QFile file;
    if (!SafeFile::openRegular(m_localPath, file, QIODevice::ReadOnly | QIODevice::Unbuffered)
        || !file.seek(m_bytesSent))
        return false;
    // A read near the end returns fewer bytes than size; -1 on error leaves m_nextRead at -1 and
    // returns false, which readAhead ignores.
    const qint64 read = file.read(m_next.data() + m_nextDataOffset, size);
    m_nextRead = int(read);
    return read >= 0;
}

void FileUpload::setProgress(double progress)
{
    // exchange stores and compares in one step, so progressChanged fires only when the value
    // changed.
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
    m_next = QByteArray();
    m_nextRead = -1;
    // After cleanUp the estimate reads 00:00, not the invalid time of a fresh worker.
    setActive(false);
    setFileType(0);
    emit isActiveChanged(0);
    emit fileTypeChanged(0);
    setProgress(0.0);
    setEstimatedTime(0);
    emit requestEndPreventLock();
    m_state->setPingSuspended(false);
}
