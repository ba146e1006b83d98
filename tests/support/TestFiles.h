#pragma once

#include <QByteArray>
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
};
