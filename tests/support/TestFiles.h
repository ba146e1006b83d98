#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

// Files a test lays out and reads back as they are on disk.
class TestFiles
{
public:
    // Writes the bytes, making the folders on the way; a failure to open fails the test.
    static void put(const QString &path, const QByteArray &bytes);
    // The file's bytes; empty where it cannot be read.
    static QByteArray contents(const QString &path);
    // The file's SHA-256 in hex, to compare files that travelled through the application.
    static QByteArray sha256Of(const QString &path);
    // A zero device for links that must never be written through: as root a device node of
    // its own in the folder (a fault that writes through the link then replaces only that
    // node, never the system's /dev/zero); otherwise /dev/zero, which nobody else can replace.
    static QString zeroDevice(const QString &folder);
    // A file of size bytes that takes no disk space but for the marks (offset -> bytes):
    // zeros everywhere else. False when it could not be made.
    static bool putSparse(const QString &path, qint64 size, const QMap<qint64, QByteArray> &marks);
    // length bytes of the file from offset; fewer at its end, empty where it cannot be read.
    static QByteArray bytesAt(const QString &path, qint64 offset, qint64 length);
    // The disk space the file takes.
    static qint64 allocatedBytes(const QString &path);
};
