/*
 * Gives tests a tiny tmpfs to run out of space on. enterPrivateMounts, which needs root, must
 * succeed once per process before any SmallDisk can mount. fill() then writes a filler file until
 * writes fail and trims it to leave the requested bytes free, release() deletes the filler, and
 * the destructor detaches the mount.
 */
#include "SmallDisk.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

QString &namespaceProblem()
{
    // This is the reason reported until enterPrivateMounts succeeds or records a more specific
    // one.
    static QString problem = QStringLiteral("the private mount namespace was not entered");
    return problem;
}

bool &inPrivateNamespace()
{
    static bool entered = false;
    return entered;
}

QString errnoText(const char *what)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(what),
                                        QString::fromLocal8Bit(std::strerror(errno)));
}

const QString kFiller = QStringLiteral(".filler");

} // namespace

bool SmallDisk::enterPrivateMounts()
{
    if (::unshare(CLONE_NEWNS) != 0) {
        namespaceProblem() = errnoText("unshare(CLONE_NEWNS) (needs root)");
        return false;
    }
    // Mounts made here must not propagate back to the machine's namespace.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        namespaceProblem() = errnoText("making / private");
        return false;
    }
    inPrivateNamespace() = true;
    return true;
}

SmallDisk::SmallDisk(const QString &folder, int kibibytes)
    : m_folder(folder)
{
    // Without the private namespace no mount is tried, and the stored reason explains why.
    if (!inPrivateNamespace()) {
        m_reason = namespaceProblem();
        return;
    }
    QDir().mkpath(folder);
    // For example, 64 KiB gives "size=64k,mode=0700".
    const QByteArray options = QByteArrayLiteral("size=") + QByteArray::number(kibibytes)
        + QByteArrayLiteral("k,mode=0700");
    if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, options.constData())
        != 0) {
        m_reason = errnoText("mounting a tmpfs");
        return;
    }
    m_mounted = true;
}

SmallDisk::~SmallDisk()
{
    // MNT_DETACH unmounts lazily, even while files inside are still open.
    if (m_mounted)
        ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
}

bool SmallDisk::fill(qint64 leaveFree)
{
    if (!m_mounted)
        return false;
    const QByteArray path = QFile::encodeName(QDir(m_folder).filePath(kFiller));
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const QByteArray block(4096, 'f');
    // Whole blocks are written until a write fails or writes nothing, which is the case when the
    // disk is full.
    while (::write(fd, block.constData(), size_t(block.size())) > 0) { }
    // Whatever is left below one block.
    while (::write(fd, block.constData(), 1) > 0) { }
    const off_t size = ::lseek(fd, 0, SEEK_END);
    // For example, 65536 bytes filled with leaveFree 1024 truncates the filler to 64512 bytes; a
    // leaveFree larger than the filler fails.
    const bool ok = size >= leaveFree && ::ftruncate(fd, size - off_t(leaveFree)) == 0;
    ::close(fd);
    return ok;
}

void SmallDisk::release()
{
    // Deleting the filler gives all of its space back.
    QFile::remove(QDir(m_folder).filePath(kFiller));
}
