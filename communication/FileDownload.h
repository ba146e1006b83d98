#pragma once

#include "communication/FileTransfer.h"
#include "communication/TransferWorker.h"

#include <QFile>
#include <QString>

#include <memory>

// Fetches one named file from a peer: asks for it in chunked form, appends every data record
// to the local file and acknowledges every record but the last. Runs in its own thread; its
// exit code is one of ExitCode. The remote name becomes part of a local path, so it must be
// a bare file name; records that belong to something else on the same connection
// (acknowledgements, whole-file records) are left alone.
class FileDownload : public TransferWorker
{
    Q_OBJECT
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)

public:
    enum ExitCode {
        Finished = 0,
        Canceled = 1,
        ConnectionLost = 2,
        ClientDestroyed = 3,
        WrongFile = 4,
        AckNotSent = 5,
        WriteFailed = 6,
        TimedOut = 7,
    };

    FileDownload(WebSocketClient *client, const QString &remoteName, const QString &localDirectory,
                 int fileType, int requestType, int timeout);
    ~FileDownload() override;

    double progress() const { return m_progress.load(); }

signals:
    void progressChanged(int type);
    void fileReceived(FileTransfer msg);

protected:
    void run() override;
    void cleanUp() override;

private slots:
    void onMessageReceived(const QByteArray &byteArray);
    void onFileTransferComplete();

private:
    bool beginTransfer();
    bool adoptRemoteName(const QString &name);
    bool writeChunk(const FileTransfer &record, QString *reason);
    // Logs why the file could not be written and ends the download; the clean-up removes
    // what was written of it.
    void failWrite(const QString &reason);
    void removePartialFile();
    void setRemoteName(const QString &name);

    std::unique_ptr<QFile> m_target;
    QString m_remoteName;
    QString m_targetPath;
    const QString m_localDirectory;
    const int m_requestType;
    std::atomic<int> m_progress{0};
};
