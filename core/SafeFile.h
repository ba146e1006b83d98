#pragma once

#include <QByteArray>
#include <QString>

class QFile;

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
    };

    // The reason of a failure goes to error.
    static Outcome write(const QString &path, const QByteArray &bytes, Access access,
                         QString *error = nullptr);

    // Opens path for reading when it is, or links to, a regular file; a FIFO, device or
    // folder is refused without blocking on it.
    static bool openRegular(const QString &path, QFile &file, QString *error = nullptr);
};
