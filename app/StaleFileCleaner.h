#pragma once

#include <QString>
#include <QStringList>

// Removes what a process of ours that was killed while writing can leave in its own folders:
// the lock file of a settings file (left empty, it holds every later write of that file for
// half a minute) and the temporary copy "<name>.XXXXXX" that a replaced file is linked to
// just before it is renamed over the original. Only names of files we write are touched,
// never anything else in those folders. Meant to run at start while this is the only
// instance, so that none of these files can belong to a write in progress.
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

    // Whether fileName is "<name>.XXXXXX" as a replaced file's temporary copy is named, with
    // <name> matching one of namePatterns.
    static bool isTemporaryLeftover(const QString &fileName, const QStringList &namePatterns);
};
