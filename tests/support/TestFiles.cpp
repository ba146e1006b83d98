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
    if (::geteuid() != 0)
        return QStringLiteral("/dev/zero");
    const QString node = folder + QStringLiteral("/zero-device");
    QFile::remove(node);
    const int created
        = ::mknod(QFile::encodeName(node).constData(), S_IFCHR | 0666, ::makedev(1, 5));
    if (created != 0)
        qFatal("TestFiles::zeroDevice: cannot make a device node in %s", qPrintable(folder));
    return node;
}
