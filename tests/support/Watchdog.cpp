/*
 * Runs a thread that waits on the condition variable for the given time. The destructor sets the
 * flag under the mutex, wakes the thread and joins it, so code that finishes in time ends the
 * watch quietly.
 */
#include "Watchdog.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

Watchdog::Watchdog(const QByteArray &what, int milliseconds)
    : m_what(what)
    , m_thread([this, milliseconds] { watch(milliseconds); })
{ }

Watchdog::~Watchdog()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_finished = true;
    }
    m_done.notify_all();
    m_thread.join();
}

void Watchdog::watch(int milliseconds)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The predicate covers spurious wakeups and a destructor that set the flag before the wait
    // began.
    if (m_done.wait_for(lock, std::chrono::milliseconds(milliseconds),
                        [this] { return m_finished; }))
        return;
    std::fprintf(stderr, "FAIL!  : %s did not finish within %d ms\n", m_what.constData(),
                 milliseconds);
    std::fflush(stderr);
    // _Exit skips destructors and atexit handlers, which could block on the hung code.
    std::_Exit(EXIT_FAILURE);
}
