#pragma once

#include <QByteArray>
#include <QDir>
#include <QFileInfoList>
#include <QIODevice>
#include <QString>
#include <QStringList>

class QFile;
class QIODevice;

// Whole-file writes that never report success for a short file, and reads that touch only
// regular files. A write goes to a new file beside the target and is renamed over it, so the
// old content stays until every byte is on disk, and a link in the last path component is
// replaced rather than followed.
class SafeFile
{
public:
    enum class Access {
        // 0600: the application's own files
        OwnerOnly,
        // what the process's umask gives: files written to a folder of the user's choice
        FolderDefault,
    };

    SafeFile() = delete;

    enum class Outcome {
        // the file at path holds exactly the bytes
        Written,
        // no file could be created beside it; nothing changed
        NotOpened,
        // writing, syncing or the rename failed; the old file is untouched
        NotWritten,
        // the source of a streamed write could not be read whole; the old file is untouched
        NotRead,
    };

    // The reason of a failure goes to error.
    static Outcome write(const QString &path, const QByteArray &bytes, Access access,
                         QString *error = nullptr);

    // The same write, streamed: the rest of source goes to path in bounded blocks, so a file
    // of any size is copied without holding it in memory. Written only when the source
    // yielded exactly size bytes up to its end. Runs of zeros become holes, as the source's
    // own holes would be: the file reads the same and takes no disk space for them.
    static Outcome writeFrom(const QString &path, QIODevice &source, qint64 size, Access access,
                             QString *error = nullptr);

    // Writes size bytes of data to an open device. When fewer reach it, error says how far it
    // got, "wrote N of M bytes", and adds the system's error when there is one: a write cut
    // short (a full disk, a file size limit) sets none, and the device's own text then says
    // nothing but "Unknown error".
    static bool writeFully(QIODevice &device, const char *data, qint64 size,
                           QString *error = nullptr);

    // Writes size bytes to an open descriptor, at its position or, with an offset, there;
    // false with errno set when not all of them got there (ENOSPC for a write that takes none).
    static bool writeDescriptor(int fd, const char *data, qint64 size, qint64 offset = -1);

    // The hidden name a write of a file named targetName gives its new file: "." + the
    // target's name + "." + number in 16 lower-case hex digits + ".tmp". The target's name is
    // cut, on a character boundary, where the whole would pass the 255 bytes a file name may
    // take, so every name the file system takes can be written.
    static QString temporaryName(const QString &targetName, quint64 number);
    // Whether fileName is such a hidden name: one that a killed process leaves behind.
    static bool isTemporaryName(const QString &fileName);

    // Opens path for reading when it is, or links to, a regular file; a FIFO, device or
    // folder is refused without blocking on it.
    static bool openRegular(const QString &path, QFile &file, QString *error = nullptr);
    // The same with the read mode given, ReadOnly with Text or Unbuffered for instance.
    static bool openRegular(const QString &path, QFile &file, QIODevice::OpenMode mode,
                            QString *error = nullptr);

    // Whether path is, or links to, a regular file, or nothing stands there yet: a path
    // that may be read or written by name, as QSettings does.
    static bool isRegularOrMissing(const QString &path);

    // The name to give QSettings for path: path itself when isRegularOrMissing, otherwise a
    // name below a device, which can be neither read nor created, so the settings object
    // holds no keys and every sync fails instead of blocking on, or writing through, what
    // stands at path.
    static QString settingsFileName(const QString &path);

    // The entries of dir that match nameFilters and are, or link to, regular files, sorted
    // by sort. QDir::Files alone also offers links to FIFOs, devices and folders' stand-ins;
    // those, FIFOs, sockets, devices and dangling links go to refused when it is given.
    static QFileInfoList regularFiles(const QDir &dir, const QStringList &nameFilters,
                                      QDir::SortFlags sort, QFileInfoList *refused = nullptr,
                                      QDir::Filters extra = {});

    // Opens path for appending, created owner-only when missing. Only a regular file that
    // is not a link is taken, without ever blocking: lines never go through a link.
    static bool openForAppend(const QString &path, QFile &file, QString *error = nullptr);
};
