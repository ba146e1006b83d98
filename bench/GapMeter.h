#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>

// A 1 ms timer on the GUI thread that keeps the largest gap between its firings while a window
// is open; the window's close counts as a firing, so a stretch blocked at the end is seen too.
class GapMeter
{
public:
    // Where a window's first gap starts: at begin(), or at the timer's last firing before it,
    // so that a stretch already blocked when the window opens is seen whole.
    enum class Start { AtBegin, AtLastFiring };

    explicit GapMeter(Start start)
        : m_start(start)
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { fired(); });
        m_clock.start();
        m_last = m_clock.nsecsElapsed();
        m_timer.start();
    }
    void begin()
    {
        if (m_start == Start::AtBegin)
            m_last = m_clock.nsecsElapsed();
        m_largest = 0;
        m_open = true;
    }
    // The largest gap in ms since begin, counting the one still open.
    double end()
    {
        fired();
        m_open = false;
        return m_largest / 1e6;
    }

private:
    void fired()
    {
        const qint64 now = m_clock.nsecsElapsed();
        if (m_open)
            m_largest = std::max(m_largest, now - m_last);
        m_last = now;
    }

    const Start m_start;
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_largest = 0;
    bool m_open = false;
};
