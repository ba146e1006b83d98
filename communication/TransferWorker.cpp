#include "communication/TransferWorker.h"

#include "communication/ConnectionState.h"
#include "communication/WebSocketClient.h"

TransferWorker::TransferWorker(WebSocketClient *client, int fileType, int timeout,
                               const char *fatalMessage)
{
    if (!client)
        qFatal("%s", fatalMessage);
    m_ownerThread = thread();
    m_state = client->connectionState();
    m_fileType = fileType;
    m_timeout = timeout;
    m_timeoutTimer.setInterval(timeout);

    connect(client, &QObject::destroyed, this, &TransferWorker::onClientDestroyed);
    connect(client, &WebSocketClient::isProtocolConnectedChanged, this,
            &TransferWorker::onClientConnectionChanged);
    connect(this, &TransferWorker::sendMessage, client, &WebSocketClient::sendMessage);
    connect(this, &TransferWorker::requestTimerStop, &m_timeoutTimer, &QTimer::stop);
    connect(&m_timeoutTimer, &QTimer::timeout, this, &TransferWorker::onTimeoutTimerTimeout);

    // From here on the slots run in the worker's own event loop.
    moveToThread(this);
    m_timeoutTimer.moveToThread(this);
}

TransferWorker::~TransferWorker()
{
    Q_ASSERT(!isRunning());
}

void TransferWorker::stopAndWait()
{
    if (isRunning()) {
        requestCancel();
        wait();
    }
    // Pairs with the end of run(), before the derived members that the thread's clean-up
    // wrote are destroyed; the base destructor would come too late for them.
    [[maybe_unused]] const bool returned = m_runReturned.load(std::memory_order_acquire);
}

void TransferWorker::requestCancel()
{
    QMetaObject::invokeMethod(this, &TransferWorker::onCancelRequested, Qt::QueuedConnection);
}

void TransferWorker::onCancelRequested()
{
    if (isActive())
        finish(1);
    else
        quit();
}

void TransferWorker::onClientConnectionChanged()
{
    if (isActive() && !isConnected())
        finish(2);
}

void TransferWorker::onClientDestroyed()
{
    m_clientGone = true;
    if (isActive())
        finish(3);
}

void TransferWorker::onTimeoutTimerTimeout()
{
    if (!isActive())
        return;
    if (m_deadline.isForever()) {
        m_timeoutTimer.stop();
        return;
    }
    const qint64 remaining = m_deadline.remainingTime();
    if (remaining > 0) {
        m_timeoutTimer.start(int(remaining));
        return;
    }
    finish(7);
}

void TransferWorker::finish(int code)
{
    if (code == 1)
        emit canceled(fileType());
    else if (code != 0)
        emit errorOccured(fileType());
    cleanUp();
    m_exitCode = code;
    exit(code);
}

void TransferWorker::setActive(bool active)
{
    m_isActive = active;
}

void TransferWorker::setFileType(int type)
{
    m_fileType = type;
}

bool TransferWorker::isConnected() const
{
    return !m_clientGone && m_state->isProtocolConnected();
}

int TransferWorker::nextMessageId()
{
    return m_state->nextTransferMessageId();
}

void TransferWorker::startTimeout()
{
    // The timer runs on from record to record, and the deadline says when one is late:
    // re-arming the timer for every record costs more than needed at hundreds of records a
    // second.
    m_deadline.setRemainingTime(m_timeout);
    if (!m_timeoutTimer.isActive())
        m_timeoutTimer.start(m_timeout);
}

void TransferWorker::stopTimeout()
{
    m_deadline = QDeadlineTimer(QDeadlineTimer::Forever);
}

void TransferWorker::returnToOwnerThread()
{
    m_timeoutTimer.stop();
    m_timeoutTimer.moveToThread(m_ownerThread);
    moveToThread(m_ownerThread);
    m_runReturned.store(true, std::memory_order_release);
}
