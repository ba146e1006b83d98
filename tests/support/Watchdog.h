#pragma once

#include <QByteArray>

#include <condition_variable>
#include <mutex>
#include <thread>

// Ends the whole test process when the code it guards has not finished in time. A reader
// blocked in open() on a FIFO, or reading a device without end, cannot be stopped from
// outside: the hang fails the test at once with a line naming it, instead of holding up the
// run until the test's time-out.
class Watchdog
{
public:
    Watchdog(const QByteArray &what, int milliseconds);
    ~Watchdog();
    Watchdog(const Watchdog &) = delete;
    Watchdog &operator=(const Watchdog &) = delete;

private:
    void watch(int milliseconds);

    const QByteArray m_what;
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    std::thread m_thread;
};
