#include "core/ActivityLogFile.h"

#include "core/SafeFile.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString errnoText()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// How much of the file's end is compared before adding to it: more than a few entries.
constexpr int kComparedEnd = 4096;

// Closes fd on every way out.
class Descriptor
{
public:
    explicit Descriptor(int fd)
        : m_fd(fd)
    { }
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;

    int fd() const { return m_fd; }
    // Closes now; close reports what a file system kept back until then.
    bool close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

} // namespace

ActivityLogFile::ActivityLogFile(const QByteArray &head, const QByteArray &tail)
    : m_head(head)
    , m_tail(tail)
{ }

void ActivityLogFile::forget()
{
    m_path.clear();
}

ActivityLogFile::Outcome ActivityLogFile::writeWhole(const QString &path, const QByteArray &entries,
                                                     QString *error)
{
    forget();
    const QByteArray bytes = m_head + entries + m_tail;
    if (SafeFile::write(path, bytes, SafeFile::Access::OwnerOnly, error)
        != SafeFile::Outcome::Written)
        return Outcome::NotWritten;
    // The file just renamed into place; what later stands there is checked against it.
    struct stat status = {};
    if (::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISREG(status.st_mode)
        && status.st_size == bytes.size()) {
        m_path = path;
        m_device = quint64(status.st_dev);
        m_inode = quint64(status.st_ino);
        m_size = bytes.size();
        m_end = bytes.right(kComparedEnd);
    }
    return Outcome::Written;
}

ActivityLogFile::Outcome ActivityLogFile::append(const QString &path, const QByteArray &entries,
                                                 QString *error)
{
    if (m_path.isEmpty() || path != m_path)
        return Outcome::NotTheSameFile;
    // O_NOFOLLOW: a link put in the file's place is replaced by the whole write, never
    // written through.
    Descriptor file(
        ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat status = {};
    if (file.fd() < 0 || ::fstat(file.fd(), &status) != 0 || !S_ISREG(status.st_mode)
        || quint64(status.st_dev) != m_device || quint64(status.st_ino) != m_inode
        || status.st_size != m_size)
        return Outcome::NotTheSameFile;
    QByteArray end(m_end.size(), Qt::Uninitialized);
    if (::pread(file.fd(), end.data(), size_t(end.size()), off_t(m_size - end.size())) != end.size()
        || end != m_end)
        return Outcome::NotTheSameFile;

    const qint64 at = m_size - m_tail.size();
    const QByteArray added = entries + m_tail;
    if (SafeFile::writeDescriptor(file.fd(), added.constData(), added.size(), at)
        && ::fsync(file.fd()) == 0) {
        const bool closed = file.close();
        if (closed) {
            m_size = at + entries.size() + m_tail.size();
            m_end
                = (m_end.left(m_end.size() - m_tail.size()) + entries + m_tail).right(kComparedEnd);
            return Outcome::Written;
        }
        setError(error, QStringLiteral("close failed: ") + errnoText());
        forget();
        return Outcome::NotWritten;
    }
    setError(error, QStringLiteral("write failed: ") + errnoText());
    // The tail goes back into bytes the file held before, which need no new room on the
    // disk, and what the write added is cut off: the file reads as it did. Where even that
    // fails, the next write puts the whole file in place.
    if (!SafeFile::writeDescriptor(file.fd(), m_tail.constData(), m_tail.size(), at)
        || ::ftruncate(file.fd(), off_t(m_size)) != 0 || ::fsync(file.fd()) != 0 || !file.close())
        forget();
    return Outcome::NotWritten;
}
