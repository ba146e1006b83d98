/*
 * Holds one busy flag for the whole process. start turns it on at once or after a single-shot
 * delay, tick ends a process and runs pending events every so many calls, and end clears it
 * outright. Listeners follow the changes through deviceBusyChanged and processFinished.
 */
#include "core/Processing.h"

#include <QCoreApplication>
#include <QTimer>

Processing::Processing()
{
    // Registers the enum under this name so queued connections can carry the argument of
    // processFinished.
    qRegisterMetaType<Processing::EProcessType>("Processing::EProcessType");
}

Processing::~Processing() = default;

Processing &Processing::instance()
{
    static Processing processing;
    return processing;
}

void Processing::dropDelayTimer()
{
    if (m_delayTimer) {
        m_delayTimer->stop();
        m_delayTimer.reset();
    }
}

void Processing::start(unsigned delayMs, EProcessType type)
{
    dropDelayTimer();
    // A restart begins not busy and drops any pending delay, so only the newest delay can turn
    // busy on.
    m_busy = false;
    m_processType = type;
    m_ticks = 0;
    if (delayMs == 0) {
        m_busy = true;
        emit deviceBusyChanged(true);
        return;
    }
    // A delayed start stays not busy until the timer reaches onExpired; end, or a finishing tick
    // before then, cancels the timer.
    m_delayTimer = std::make_unique<QTimer>();
    m_delayTimer->setSingleShot(true);
    connect(m_delayTimer.get(), &QTimer::timeout, this, &Processing::onExpired);
    m_delayTimer->start(int(delayMs));
}

void Processing::onExpired()
{
    // Deleting the sender inside its own signal is unsafe; let it go later.
    if (m_delayTimer)
        m_delayTimer.release()->deleteLater();
    m_busy = true;
    emit deviceBusyChanged(true);
}

void Processing::tick(bool finished, quint16 every)
{
    if (finished) {
        m_busy = false;
        dropDelayTimer();
        emit processFinished(m_processType);
    }
    // Every call counts, the finishing one included; with every 4, events run on the fourth,
    // eighth and later calls.
    ++m_ticks;
    if (every == 0 || m_ticks % every != 0)
        return;
    m_ticks = 0;
    const bool wasBusy = m_busy;
    QCoreApplication::processEvents();
    // If something handled during processEvents cleared busy, false is announced here as well,
    // even when end already emitted it.
    if (wasBusy && !m_busy)
        emit deviceBusyChanged(false);
}

void Processing::end()
{
    dropDelayTimer();
    m_busy = false;
    emit deviceBusyChanged(false);
}
