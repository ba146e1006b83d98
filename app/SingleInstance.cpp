/*
 * Keeps one running instance per user by taking a non-blocking flock on a per-user lock file, and
 * lets a later start reach the holder over a per-user local socket. lock() must succeed before
 * listen(), which is refused without the lock and then clears any socket file an ended holder left
 * behind. The lock lasts until the object is destroyed and the descriptor closed, which the system
 * also does when the process dies. A second start calls requestRaise() to send one request line;
 * the listener emits raiseRequested for an exact match, and raiseWindow does the window work by
 * title.
 */
#include "app/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QWindow>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray kRaiseRequest("raise\n");

// The user's runtime folder; Qt makes and checks a private one (mode 0700) when the
// session has none, so other local users cannot plant files in it.
QString defaultFolder()
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? QDir::tempPath() : runtime;
}

} // namespace

SingleInstance::SingleInstance(const QString &name, const QString &folder, QObject *parent)
    : QObject(parent)
    , m_name(name)
    , m_folder(folder.isEmpty() ? defaultFolder() : folder)
{
    // UserAccessOption limits who may connect to the socket to the current user.
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, &SingleInstance::onNewConnection);
}

SingleInstance::~SingleInstance()
{
    m_server.close();
    if (m_lockFd >= 0)
        ::close(m_lockFd);
}

QString SingleInstance::lockFilePath() const
{
    // The user id keeps users who share the temporary folder apart: name "ostrel" and uid 1000
    // give "ostrel-1000.lock".
    return m_folder + QStringLiteral("/%1-%2.lock").arg(m_name).arg(::getuid());
}

QString SingleInstance::socketPath() const
{
    return m_folder + QStringLiteral("/%1-%2.socket").arg(m_name).arg(::getuid());
}

SingleInstance::LockResult SingleInstance::lock()
{
    if (m_lockFd >= 0)
        return LockResult::Acquired;
    const QByteArray path = QFile::encodeName(lockFilePath());
    // O_NOFOLLOW: a link planted under our name must not redirect the lock.
    const int fd
        = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, S_IRUSR | S_IWUSR);
    if (fd < 0)
        return LockResult::Unavailable;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        // Only EWOULDBLOCK means another descriptor holds the lock; any other flock error makes
        // the lock unusable.
        return error == EWOULDBLOCK ? LockResult::HeldByOther : LockResult::Unavailable;
    }
    m_lockFd = fd;
    return LockResult::Acquired;
}

bool SingleInstance::listen()
{
    if (m_lockFd < 0)
        return false;
    // We hold the lock, so a socket file left there belongs to a process that has ended.
    QLocalServer::removeServer(socketPath());
    return m_server.listen(socketPath());
}

bool SingleInstance::requestRaise(int timeoutMs) const
{
    QLocalSocket socket;
    socket.connectToServer(socketPath());
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(kRaiseRequest);
    const bool written = socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    return written;
}

bool SingleInstance::raiseWindow(const QString &title)
{
    const QWindowList windows = QGuiApplication::topLevelWindows();
    for (QWindow *window : windows) {
        if (window->title() == title && window->isVisible()) {
            window->raise();
            window->requestActivate();
            return true;
        }
    }
    return false;
}

void SingleInstance::onNewConnection()
{
    while (QLocalSocket *socket = m_server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // Only a complete first line equal to the request emits the signal; the connection is
            // closed after that read either way.
            if (socket->canReadLine() && socket->readLine() == kRaiseRequest)
                emit raiseRequested();
            socket->disconnectFromServer();
        });
    }
}
