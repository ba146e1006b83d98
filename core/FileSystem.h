#pragma once

#include <QByteArray>
#include <QDir>
#include <QFileInfoList>
#include <QString>
#include <QStringList>

// File and folder helpers shared by every module, and the getters of the folder layout
// below Documents. Failures are reported by a log line and a false or empty result.
class FileSystem
{
public:
    FileSystem() = delete;

    // Folder layout
    static QString getAppFolderPath();
    static QString getUsersFolderPath();
    static QString getUserFolderPath(const QString &user, const QString &subPath);
    static QStringList getUserFolderNames();
    static void createUserFolders(const QString &user);
    static QString getUserSetDirectory(const QString &user, int userSetType);
    static QString getUserSettingsPath(const QString &user);
    static QString getUpdateLogPath(const QString &user);
    static QString getUserLogFileName(const QString &user, const QString &roleText);
    static QString getLatestInstrumentCatalogFile(const QString &user);
    static QString getLatestServiceCenterFile(const QString &user);
    static QString getAuthorizationMatrixPath();
    static QString getLogFilePath();
    static QString getTempFolderPath();

    // Names
    // A name from a peer, an archive or a list that stands for one file in a folder on every
    // platform the product runs on: no separators, no leading dot, none of the characters
    // Windows forbids in names (drive and stream ":", wildcards, control characters), no
    // trailing blank or dot (Windows drops them). Leading blanks are fine.
    static bool isBareFileName(const QString &name);
    // A user's folder name as it stands on disk: no separators, no leading dot. Older folder
    // names keep characters the stricter check refuses, and must still open.
    static bool isBareUserFolderName(const QString &name);
    // The file of that name in the folder, with or without its trailing "/"; "" when the
    // folder is "" (a refused user folder), so nothing lands in the working folder or at "/".
    static QString filePathIn(const QString &folder, const QString &name);
    static bool isValidUserFolderName(const QString &user);
    static QString getFileName(const QString &path);
    static QString removeFromFileName(const QString &name, const QString &part);
    static QString replaceInFileName(const QString &name, const QString &before,
                                     const QString &after);

    // Files and folders
    static bool copyFile(const QString &source, const QString &target);
    static bool moveFile(const QString &source, const QString &target);
    // The whole file; empty with an ERROR line, and ok false, when it cannot be opened or
    // read whole (a file too large for one byte array included).
    static QByteArray getFileContents(const QString &path, bool *ok = nullptr);
    static bool saveByteArrayToFile(const QString &path, const QByteArray &bytes);
    static void removeFile(const QString &path);
    static void removeAllFiles(const QString &folder);
    static bool fileExists(const QString &path);
    static bool createDirectory(const QString &path);
    static QString getLatestFile(const QString &folder, const QStringList &nameFilters);
    // Owner-only (0600, a folder 0700) for what stands at path itself; a link is left alone,
    // never its target changed.
    static void setOwnerOnly(const QString &path);

    static QString copyFolderForUserSetType(int userSetType);

    // Readers and listers take regular files (or links to them) only; what else stands under
    // a name is refused with an ERROR line under origin and passed over like an unreadable
    // file, never waited on.
    // The files of folder matching nameFilters; "" lists nothing.
    static QFileInfoList listRegularFiles(const QString &folder, const QStringList &nameFilters,
                                          QDir::SortFlags sort, const QString &origin,
                                          QDir::Filters extra = {});
    // The name a QSettings object is given for path (SafeFile::settingsFileName).
    static QString settingsFileName(const QString &path, const QString &origin);
};
