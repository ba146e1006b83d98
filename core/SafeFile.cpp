#include "core/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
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
        tempPath = QFile::encodeName(QDir(folder).filePath(
            SafeFile::temporaryName(name, QRandomGenerator::global()->generate64())));
        const int fd = ::open(tempPath.constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

// Hands a descriptor opened with O_NONBLOCK to file when it is a regular file, in blocking
// mode again; otherwise closes it.
bool adoptRegular(int fd, QFile &file, QIODevice::OpenMode mode, QString *error)
{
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
        ::close(fd);
        setError(error, file.errorString());
        return false;
    }
    return true;
}

bool isAllZeros(const char *data, qint64 size)
{
    return size > 0 && data[0] == 0 && std::memcmp(data, data + 1, size_t(size - 1)) == 0;
}

// Small enough to keep a copy's memory flat, large enough that a copy of gigabytes makes few
// system calls.
constexpr qint64 kBlockSize = 64 * 1024;

// The longest name, in encoded bytes, that the file systems we write to take.
constexpr int kNameMax = 255;

const QRegularExpression kTemporaryName(QStringLiteral("\\A\\..+\\.[0-9a-f]{16}\\.tmp\\z"));

// Fills the new file; returns Written, or NotWritten / NotRead with the reason in failure.
using Fill = std::function<SafeFile::Outcome(int fd, QString &failure)>;

// Creates a hidden new file beside path, fills it, syncs it and renames it over path; on any
// failure the new file is removed and path is left as it was.
SafeFile::Outcome replace(const QString &path, SafeFile::Access access, QString *error,
                          const Fill &fill)
{
    const QFileInfo info(path);
    if (path.isEmpty() || info.fileName().isEmpty()) {
        setError(error, QStringLiteral("no file name"));
        return SafeFile::Outcome::NotOpened;
    }
    const mode_t mode = access == SafeFile::Access::OwnerOnly
        ? S_IRUSR | S_IWUSR
        : S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH;
    QByteArray tempPath;
    const int fd = createTemporary(info.path(), info.fileName(), mode, tempPath);
    if (fd < 0) {
        setError(error, QStringLiteral("cannot create a file beside it: ") + errnoText());
        return SafeFile::Outcome::NotOpened;
    }
    QString failure;
    SafeFile::Outcome outcome = fill(fd, failure);
    if (outcome == SafeFile::Outcome::Written && ::fsync(fd) != 0) {
        failure = QStringLiteral("fsync failed: ") + errnoText();
        outcome = SafeFile::Outcome::NotWritten;
    }
    // close reports what a file system kept back until now.
    if (::close(fd) != 0 && outcome == SafeFile::Outcome::Written) {
        failure = QStringLiteral("close failed: ") + errnoText();
        outcome = SafeFile::Outcome::NotWritten;
    }
    // rename(2) replaces the name itself: a link there is replaced, never followed.
    if (outcome == SafeFile::Outcome::Written
        && ::rename(tempPath.constData(), QFile::encodeName(path).constData()) != 0) {
        failure = QStringLiteral("rename failed: ") + errnoText();
        outcome = SafeFile::Outcome::NotWritten;
    }
    if (outcome == SafeFile::Outcome::Written)
        return outcome;
    ::unlink(tempPath.constData());
    setError(error, failure);
    return outcome;
}

} // namespace

bool SafeFile::writeDescriptor(int fd, const char *data, qint64 size, qint64 offset)
{
    qint64 left = size;
    while (left > 0) {
        const ssize_t written = offset < 0 ? ::write(fd, data, size_t(left))
                                           : ::pwrite(fd, data, size_t(left), off_t(offset));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            if (written == 0)
                errno = ENOSPC;
            return false;
        }
        data += written;
        left -= written;
        if (offset >= 0)
            offset += written;
    }
    return true;
}

SafeFile::Outcome SafeFile::write(const QString &path, const QByteArray &bytes, Access access,
                                  QString *error)
{
    return replace(path, access, error, [&bytes](int fd, QString &failure) {
        if (SafeFile::writeDescriptor(fd, bytes.constData(), bytes.size()))
            return Outcome::Written;
        failure = QStringLiteral("write failed: ") + errnoText();
        return Outcome::NotWritten;
    });
}

SafeFile::Outcome SafeFile::writeFrom(const QString &path, QIODevice &source, qint64 size,
                                      Access access, QString *error)
{
    return replace(path, access, error, [&source, size](int fd, QString &failure) {
        QByteArray block(int(kBlockSize), Qt::Uninitialized);
        qint64 total = 0;
        bool endsInHole = false;
        for (;;) {
            const qint64 got = source.read(block.data(), kBlockSize);
            if (got < 0) {
                failure = QStringLiteral("read failed: ") + source.errorString();
                return Outcome::NotRead;
            }
            if (got == 0)
                break;
            total += got;
            if (total > size)
                break;
            endsInHole = isAllZeros(block.constData(), got);
            if (endsInHole ? ::lseek(fd, off_t(got), SEEK_CUR) < 0
                           : !SafeFile::writeDescriptor(fd, block.constData(), got)) {
                failure = QStringLiteral("write failed: ") + errnoText();
                return Outcome::NotWritten;
            }
        }
        if (total != size) {
            failure = QStringLiteral("read %1 bytes of %2: the source changed while it was read")
                          .arg(total)
                          .arg(size);
            return Outcome::NotRead;
        }
        // A hole at the end gives the file no length of its own.
        if (endsInHole && ::ftruncate(fd, off_t(total)) != 0) {
            failure = QStringLiteral("write failed: ") + errnoText();
            return Outcome::NotWritten;
        }
        return Outcome::Written;
    });
}

bool SafeFile::writeFully(QIODevice &device, const char *data, qint64 size, QString *error)
{
    errno = 0;
    const qint64 written = device.write(data, size);
    if (written == size)
        return true;
    const int systemError = errno;
    QString reason = QStringLiteral("wrote %1 of %2 bytes").arg(qMax<qint64>(written, 0)).arg(size);
    if (systemError != 0)
        reason += QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(systemError));
    else if (written < 0)
        reason += QStringLiteral(": ") + device.errorString();
    setError(error, reason);
    return false;
}

QString SafeFile::temporaryName(const QString &targetName, quint64 number)
{
    const QString suffix = QStringLiteral(".%1.tmp").arg(number, 16, 16, QLatin1Char('0'));
    // "." and the suffix take their bytes from the limit; the target's name gets the rest,
    // whole characters only.
    const int room = kNameMax - 1 - int(QFile::encodeName(suffix).size());
    QString kept;
    int used = 0;
    for (int i = 0; i < targetName.size();) {
        const int length = targetName.at(i).isHighSurrogate() && i + 1 < targetName.size() ? 2 : 1;
        const QString character = targetName.mid(i, length);
        used += int(QFile::encodeName(character).size());
        if (used > room)
            break;
        kept += character;
        i += length;
    }
    return QLatin1Char('.') + kept + suffix;
}

bool SafeFile::isTemporaryName(const QString &fileName)
{
    return kTemporaryName.match(fileName).hasMatch();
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
    return adoptRegular(fd, file, mode, error);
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
    return adoptRegular(fd, file, QIODevice::WriteOnly | QIODevice::Append, error);
}
