/*
 * Turns SIGINT and SIGTERM into the terminationRequested signal through a socket pair held in a
 * file-scope array. The handler writes the signal number as one byte into one end, and a
 * QSocketNotifier on the other end calls onReadable in the event loop, which reads the byte and
 * emits it. Because the pair is file-scope, only the first constructed object installs; later ones
 * stay uninstalled while it exists. The destructor restores default handling and closes the pair.
 */
#include "tools/sim/TerminationSignals.h"

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int s_pair[2] = {-1, -1};

void onTerminationSignal(int signalNumber)
{
    const char byte = char(signalNumber);
    // A one-byte write is the only work done in the handler; its result is ignored because nothing
    // more can be done there.
    [[maybe_unused]] const ssize_t written = ::write(s_pair[0], &byte, 1);
}

bool installHandler(int signalNumber, void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // SA_RESTART resumes system calls the signal interrupted instead of failing them.
    action.sa_flags = SA_RESTART;
    return ::sigaction(signalNumber, &action, nullptr) == 0;
}

} // namespace

TerminationSignals::TerminationSignals(QObject *parent)
    : QObject(parent)
{
    // An already open pair or a failed socketpair leaves m_notifier null, so isInstalled reports
    // false.
    if (s_pair[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, s_pair) != 0)
        return;
    m_notifier = new QSocketNotifier(s_pair[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::onReadable);
    installHandler(SIGINT, onTerminationSignal);
    installHandler(SIGTERM, onTerminationSignal);
}

TerminationSignals::~TerminationSignals()
{
    if (!m_notifier)
        return;
    // Default handling is restored before the descriptors close, so a late signal never writes
    // into a closed end.
    installHandler(SIGINT, SIG_DFL);
    installHandler(SIGTERM, SIG_DFL);
    delete m_notifier;
    m_notifier = nullptr;
    ::close(s_pair[0]);
    ::close(s_pair[1]);
    s_pair[0] = s_pair[1] = -1;
}

void TerminationSignals::onReadable()
{
    char byte = 0;
    // Each activation reads one byte, so two signals in a row give two activations and two emits.
    if (::read(s_pair[1], &byte, 1) == 1)
        emit terminationRequested(int(byte));
}
