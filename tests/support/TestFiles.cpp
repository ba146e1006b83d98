/*
 * Lays out and inspects test files directly through QFile and stat(2); only the hash reads through
 * the application's FileSystem. The sparse and allocation helpers work as a pair: putSparse makes
 * a large file of holes, and allocatedBytes shows how little of it is on disk.
 */
#include "TestFiles.h"

#include "core/FileSystem.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

void TestFiles::put(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // QVERIFY returns from put on failure and fails the running test; the result of the write
    // itself is not checked.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray TestFiles::contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray TestFiles::sha256Of(const QString &path)
{
    return QCryptographicHash::hash(FileSystem::getFileContents(path), QCryptographicHash::Sha256)
        .toHex();
}

QString TestFiles::zeroDevice(const QString &folder)
{
    // Without root mknod cannot make a character device, so the system's node is used instead.
    if (::geteuid() != 0)
        return QStringLiteral("/dev/zero");
    const QString node = folder + QStringLiteral("/zero-device");
    // A node left by an earlier run would make mknod fail, and that would stop the process.
    QFile::remove(node);
    const int created
        = ::mknod(QFile::encodeName(node).constData(), S_IFCHR | 0666, ::makedev(1, 5));
    // qFatal aborts the whole process, not just the current test.
    if (created != 0)
        qFatal("TestFiles::zeroDevice: cannot make a device node in %s", qPrintable(folder));
    return node;
}

bool TestFiles::putSparse(const QString &path, qint64 size, const QMap<qint64, QByteArray> &marks)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // Growing the file with resize leaves a hole, so the zeros take no blocks.
    if (!file.open(QIODevice::WriteOnly) || !file.resize(size))
        return false;
    for (auto mark = marks.cbegin(); mark != marks.cend(); ++mark) {
        // Marks are written in order of their offsets. One that reaches past size grows the file:
        // for a size of 100 and a 4-byte mark at 98 the file ends at 102, and the final check
        // returns false.
        if (!file.seek(mark.key()) || file.write(mark.value()) != mark.value().size())
            return false;
    }
    return file.size() == size;
}

QByteArray TestFiles::bytesAt(const QString &path, qint64 offset, qint64 length)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(offset))
        return QByteArray();
    return file.read(length);
}

qint64 TestFiles::allocatedBytes(const QString &path)
{
    struct stat status = {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return -1;
    // st_blocks counts 512-byte units whatever the file system's block size is; -1 when stat
    // fails.
    return qint64(status.st_blocks) * 512;
}
