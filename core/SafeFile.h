#pragma once

#include <QByteArray>
#include <QString>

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

    // Whether fileName is the hidden name a write gives its new file ("." + target name + "."
    // + 16 lower-case hex digits + ".tmp"): one that a killed process leaves behind.
    static bool isTemporaryName(const QString &fileName);

    // Opens path for reading when it is, or links to, a regular file; a FIFO, device or
    // folder is refused without blocking on it.
    static bool openRegular(const QString &path, QFile &file, QString *error = nullptr);
};
