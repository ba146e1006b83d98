#pragma once

#include <QString>
#include <QStringList>

// Removes what a process of ours that was killed while writing can leave in its own folders:
// the lock file of a settings file (left empty, it holds every later write of that file for
// half a minute), the temporary copy "<name>.XXXXXX" that a replaced file is linked to just
// before it is renamed over the original, the hidden new file of the shared writer
// (".<name>.<16 hex digits>.tmp", up to the size of its file) and the folder an archive
// import unpacks into. Only names of files we write are touched, never anything else in those
// folders, and never a folder outside them (such as one picked for an export). Meant to run
// at start while this is the only instance, so that none of these can belong to a write in
// progress.
class StaleFileCleaner
{
public:
    StaleFileCleaner() = delete;

    // baseFolder is Documents + "/Ostrel": its "application" folder and every user folder
    // below "users". Returns the number of files removed.
    static int clean(const QString &baseFolder);

    // Removes settingsFile + ".lock" unless a live process holds that lock.
    static bool removeStaleLock(const QString &settingsFile);

    // Removes the temporary leftovers in folder of the files whose names match one of
    // namePatterns (wildcards); returns how many.
    static int removeTemporaryLeftovers(const QString &folder, const QStringList &namePatterns);

    // Removes the shared writer's hidden new files in folder and below it, without following
    // links; returns how many.
    static int removeWriterLeftovers(const QString &folder);

    // Removes the archive import folders ("import-XXXXXX") left in a user's chronicle import
    // folder; returns how many.
    static int removeImportLeftovers(const QString &userFolder);

    // Whether fileName is "<name>.XXXXXX" as a replaced file's temporary copy is named, with
    // <name> matching one of namePatterns.
    static bool isTemporaryLeftover(const QString &fileName, const QStringList &namePatterns);
};
