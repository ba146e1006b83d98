#include "core/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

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

// Opens a new file of a name nobody else uses, hidden so that no folder scan takes it for
// one of ours while it is being written.
int createTemporary(const QString &folder, const QString &name, mode_t mode, QByteArray &tempPath)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString candidate = QDir(folder).filePath(
            QStringLiteral(".%1.%2.tmp")
                .arg(name)
                .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0')));
        tempPath = QFile::encodeName(candidate);
        const int fd = ::open(tempPath.constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

bool writeAll(int fd, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            if (written == 0)
                errno = ENOSPC;
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}

} // namespace

SafeFile::Outcome SafeFile::write(const QString &path, const QByteArray &bytes, Access access,
                                  QString *error)
{
    const QFileInfo info(path);
    if (path.isEmpty() || info.fileName().isEmpty()) {
        setError(error, QStringLiteral("no file name"));
        return Outcome::NotOpened;
    }
    const mode_t mode = access == Access::OwnerOnly
        ? S_IRUSR | S_IWUSR
        : S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH;
    QByteArray tempPath;
    const int fd = createTemporary(info.path(), info.fileName(), mode, tempPath);
    if (fd < 0) {
        setError(error, QStringLiteral("cannot create a file beside it: ") + errnoText());
        return Outcome::NotOpened;
    }
    QString failure;
    if (!writeAll(fd, bytes))
        failure = QStringLiteral("write failed: ") + errnoText();
    else if (::fsync(fd) != 0)
        failure = QStringLiteral("fsync failed: ") + errnoText();
    // close reports what a file system kept back until now.
    if (::close(fd) != 0 && failure.isEmpty())
        failure = QStringLiteral("close failed: ") + errnoText();
    // rename(2) replaces the name itself: a link there is replaced, never followed.
    if (failure.isEmpty()
        && ::rename(tempPath.constData(), QFile::encodeName(path).constData()) != 0)
        failure = QStringLiteral("rename failed: ") + errnoText();
    if (failure.isEmpty())
        return Outcome::Written;
    ::unlink(tempPath.constData());
    setError(error, failure);
    return Outcome::NotWritten;
}

bool SafeFile::openRegular(const QString &path, QFile &file, QString *error)
{
    return openRegular(path, file, QIODevice::ReadOnly, error);
}

bool SafeFile::openRegular(const QString &path, QFile &file, QIODevice::OpenMode mode,
                           QString *error)
{
    // The compiled-in resources hold only regular files.
    if (path.startsWith(QLatin1Char(':'))) {
        file.setFileName(path);
        if (file.open(mode))
            return true;
        setError(error, file.errorString());
        return false;
    }
    // Without O_NONBLOCK, opening a FIFO waits for a writer for ever.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        setError(error, errnoText());
        return false;
    }
    struct stat status = {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        setError(error, QStringLiteral("not a regular file"));
        return false;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    if (!file.open(fd, mode, QFileDevice::AutoCloseHandle)) {
        setError(error, file.errorString());
        return false;
    }
    return true;
}

bool SafeFile::isRegularOrMissing(const QString &path)
{
    if (path.startsWith(QLatin1Char(':')))
        return true;
    struct stat status = {};
    // stat follows a link: a link to a regular file reads as before; a dangling link is
    // not missing, as writing by its name would create its target.
    if (::stat(QFile::encodeName(path).constData(), &status) == 0)
        return S_ISREG(status.st_mode);
    return errno == ENOENT && ::lstat(QFile::encodeName(path).constData(), &status) != 0;
}

QString SafeFile::settingsFileName(const QString &path)
{
    if (isRegularOrMissing(path))
        return path;
    // Nothing can stand below a device: the name is never found and its folder never made.
    return QStringLiteral("/dev/null/") + QFileInfo(path).fileName();
}

QFileInfoList SafeFile::regularFiles(const QDir &dir, const QStringList &nameFilters,
                                     QDir::SortFlags sort, QFileInfoList *refused,
                                     QDir::Filters extra)
{
    // System brings the FIFOs, sockets, devices and dangling links into view, to be refused
    // by name rather than passed over in silence.
    const QFileInfoList entries
        = dir.entryInfoList(nameFilters, QDir::Files | QDir::System | extra, sort);
    QFileInfoList files;
    for (const QFileInfo &entry : entries) {
        // A fresh look, following a link to what it names.
        if (QFileInfo(entry.filePath()).isFile())
            files.append(entry);
        else if (refused)
            refused->append(entry);
    }
    return files;
}

bool SafeFile::openForAppend(const QString &path, QFile &file, QString *error)
{
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC,
                          S_IRUSR | S_IWUSR);
    if (fd < 0) {
        setError(error, errnoText());
        return false;
    }
    struct stat status = {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        setError(error, QStringLiteral("not a regular file"));
        return false;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::WriteOnly | QIODevice::Append, QFileDevice::AutoCloseHandle)) {
        setError(error, file.errorString());
        return false;
    }
    return true;
}
