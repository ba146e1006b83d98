#pragma once

#include <QString>
#include <QStringList>

// Unpacks a chronicle archive into the folder it lies in, archives inside it into the same
// folder. Archives come from generators and from the user's disk: every entry name must be a
// bare file name, links and folders are skipped, and the caps below refuse an archive that
// would flood the disk. Files are written owner-only.
class ChronoArchiveUnpacker
{
public:
    struct Limits
    {
        qint64 maxInflatedBytes = qint64(1) << 30; // in one import, counted while inflating
        qint64 maxArchiveBytes = qint64(1) << 30; // one archive file
        int maxEntries = 1000; // across all levels
        int maxDepth = 3; // the imported archive is level 1
    };

    explicit ChronoArchiveUnpacker(const Limits &limits);

    // False when a cap refused the archive (an ERROR line names it); the caller then files
    // nothing. An archive that cannot be read (at any level) is no refusal: it yields no files
    // and is left where it lies, listed in unreadable().
    bool unpack(const QString &archivePath);

    // The names of the files written, archives excluded, in the order they were written.
    QStringList files() const { return m_files; }
    // The archives that could not be opened or hold no entry, in the order they were met.
    QStringList unreadable() const { return m_unreadable; }
    // Every entry written, archives included.
    int written() const { return m_written; }

private:
    bool unpackLevel(const QString &archivePath, int level);
    bool refuse(const QString &archivePath, const QString &cap);

    Limits m_limits;
    qint64 m_inflated = 0;
    int m_entries = 0;
    int m_written = 0;
    QStringList m_files;
    QStringList m_unreadable;
};
