#pragma once

#include "communication/FileTransfer.h"
#include "communication/TransferWorker.h"

#include <QElapsedTimer>
#include <QString>
#include <QTime>

// Sends one local file to the generator in chunks, each after the peer has acknowledged the
// previous record, with a chunk size that follows the measured throughput. Runs in its own
// thread; its exit code is one of ExitCode.
class FileUpload : public TransferWorker
{
    Q_OBJECT
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)
    Q_PROPERTY(QTime estimatedTime READ estimatedTime NOTIFY estimatedTimeChanged)

public:
    enum ExitCode {
        Finished = 0,
        Canceled = 1,
        ConnectionLost = 2,
        ClientDestroyed = 3,
        WrongFileType = 4,
        TimedOut = 7,
        FileUnreadable = 8,
    };
    static constexpr int InitialChunkSize = 1024;
    static constexpr int MinChunkSize = 32;
    static constexpr int MaxChunkSize = 110000;
    // Sizes and offsets on the wire are 32-bit.
    static constexpr qint64 MaxFileSize = 0x7FFFFFFF;

    FileUpload(WebSocketClient *client, const QString &remoteName, const QString &localPath,
               int fileType, int timeout);
    ~FileUpload() override;

    double progress() const { return m_progress.load(); }
    QTime estimatedTime() const;

    // The next chunk size after a chunk of chunkSize bytes was acknowledged elapsedMs after
    // it was sent: nine tenths of the measured rate, at most three times the previous size,
    // within MinChunkSize and MaxChunkSize. An acknowledgement within the same millisecond
    // counts as the fastest possible one.
    static int nextChunkSize(int chunkSize, qint64 elapsedMs);

signals:
    void progressChanged();
    void estimatedTimeChanged(QTime estimatedTime);

protected:
    void run() override;
    void cleanUp() override;

private slots:
    void onMessageReceived(const QByteArray &byteArray);

private:
    bool beginTransfer();
    void sendNextChunk(const FileTransfer &ack);
    // Reads the next chunk while the record before it travels, so that the acknowledgement
    // finds it at hand.
    void readAhead(const FileTransfer &head);
    // Reads up to size bytes at the offset of the next chunk into m_next, a record with the
    // fields of head.
    bool readChunk(const FileTransfer &head, int size);
    static bool sameHead(const FileTransfer &a, const FileTransfer &b);
    void setProgress(double progress);
    void setEstimatedTime(int milliseconds);

    const QString m_remoteName;
    const QString m_localPath;
    qint32 m_fileSize = 0;
    qint32 m_bytesSent = 0;
    int m_chunkSize = InitialChunkSize;
    // The next data record, read ahead: m_nextRead bytes (-1: none) of the m_nextWanted asked
    // for, at m_nextDataOffset, in a record with the fields of m_nextHead.
    QByteArray m_next;
    FileTransfer m_nextHead;
    int m_nextDataOffset = 0;
    int m_nextRead = -1;
    int m_nextWanted = 0;
    QElapsedTimer m_totalStopwatch;
    QElapsedTimer m_chunkStopwatch;
    std::atomic<double> m_progress{0.0};
    std::atomic<int> m_estimatedTime{-1};
};
