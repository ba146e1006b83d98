#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <memory>

class ConnectionState;
class WebSocketClient;

// Common ground of the chunked upload and download: a thread with its own event loop that
// the worker object itself lives in, a per-record time-out, and the connection to one
// client. The worker talks to the client only through queued signals and the client's
// shared ConnectionState, so it never touches the client object from its own thread.
// Cancelling is a queued call into the worker's thread; destroying a running worker
// cancels it and waits for its thread to end. When the thread ends, the object belongs to
// its creator's thread again.
class TransferWorker : public QThread
{
    Q_OBJECT
    Q_PROPERTY(bool isActive READ isActive NOTIFY isActiveChanged)
    Q_PROPERTY(int fileType READ fileType NOTIFY fileTypeChanged)

public:
    static constexpr int NoExitCode = -1;

    ~TransferWorker() override;

    bool isActive() const { return m_isActive.load(); }
    int fileType() const { return m_fileType.load(); }
    // The exit code of the worker's event loop once it has ended, else NoExitCode.
    int exitCode() const { return m_exitCode.load(); }

signals:
    void isActiveChanged(int type);
    void fileTypeChanged(int type);
    void canceled(int type);
    void errorOccured(int type);
    void successfullyFinished(int type);
    void sendMessage(QByteArray byteArray);
    void requestTimerStop();
    void requestStartPreventLock();
    void requestEndPreventLock();

public slots:
    // Safe from any thread: the cancel runs in the worker's own thread.
    void requestCancel();

protected:
    // A null client stops the program: a worker without a connection is a programming error.
    TransferWorker(WebSocketClient *client, int fileType, int timeout, const char *fatalMessage);

    // The transfer-specific part of ending the loop; called before exit.
    virtual void cleanUp() = 0;
    // Cancels a running transfer and waits for the thread to end. Every derived destructor
    // calls it first, while the derived part that the clean-up needs still exists.
    void stopAndWait();
    // Ends the transfer with code; codes other than 0 and 1 emit errorOccured first.
    void finish(int code);
    void setActive(bool active);
    void setFileType(int type);
    bool isConnected() const;
    int nextMessageId();
    void startTimeout();
    void stopTimeout();
    // Called last in run(): hands the object back to the thread that created it, so that
    // its owner can delete it there, directly or later, once the thread has finished.
    void returnToOwnerThread();

    std::shared_ptr<ConnectionState> m_state;
    bool m_clientGone = false;
    QTimer m_timeoutTimer;
    int m_timeout = 0;
    QDeadlineTimer m_deadline{QDeadlineTimer::Forever};

private slots:
    void onClientConnectionChanged();
    void onClientDestroyed();
    void onTimeoutTimerTimeout();
    void onCancelRequested();

private:
    QThread *m_ownerThread = nullptr;
    std::atomic<bool> m_isActive{false};
    std::atomic<int> m_fileType{0};
    std::atomic<int> m_exitCode{NoExitCode};
    // Set last in run() and read by stopAndWait(): the owner's wait for the thread happens
    // inside Qt, where the thread sanitizer cannot see it order the two.
    std::atomic<bool> m_runReturned{false};
};
