/*
 * Sweeps the application folder and every user folder for what an interrupted write leaves: stale
 * settings locks, temporary copies named after known files, the shared writer's hidden new files
 * and unpacked import folders. clean() runs the removers for each kind over fixed tables of
 * folders and name patterns and adds up their counts. Listings skip symbolic links, so only
 * entries that lie in these folders are touched. Each removal is logged, as info when it succeeds
 * and as a warning when it fails, and a failure leaves that entry and moves on.
 */
#include "app/StaleFileCleaner.h"

#include "core/Logger.h"
#include "core/SafeFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>

namespace {

// The settings files of the application folder; each user folder has "UserSettings.ini".
const char *const kAppSettingsFiles[] = {"OstrelConfig.ini", "Credentials.ini"};
const char kUserSettingsFile[] = "UserSettings.ini";

// The files each folder holds that are written by replacing them whole.
const QStringList kAppFiles
    = {QStringLiteral("OstrelConfig.ini"), QStringLiteral("Credentials.ini"),
       QStringLiteral("AuthorizationMatrix"), QStringLiteral("UnsentAnalytics.xml")};

struct UserFolderFiles
{
    const char *subFolder;
    QStringList patterns;
};

// Names with at least five underscores that end in ".xml", such as "a_b_c_d_e_f.xml".
const QStringList kUserSetFiles = {QStringLiteral("*_*_*_*_*_*.xml")};

// For each user folder, a subfolder (an empty string meaning the user folder itself) and the name
// patterns whose temporary copies may be removed there; a subfolder that does not exist lists no
// files.
const UserFolderFiles kUserFiles[] = {
    {"", {QLatin1String(kUserSettingsFile)}},
    {"ostrel_logFiles", {QStringLiteral("UpdateLog.xml"), QStringLiteral("ostrel_*.xml")}},
    {"device_dataFiles/QUILO3/copy/local_copy_recommendedSetting", kUserSetFiles},
    {"device_dataFiles/QUILO3/copy/local_user_templates", kUserSetFiles},
    {"device_dataFiles/QUILO3/copy/local_downloads", kUserSetFiles},
    {"device_dataFiles/QUILO3/copy/temp_server_copy_recommendedSetting", kUserSetFiles},
    {"device_dataFiles/QUILO3/copy/temp_server_downloads", kUserSetFiles},
    {"ostrel_configFiles/chrono/temp_QUILO3", {QStringLiteral("*.flex"), QStringLiteral("*.fix")}},
};

// The chronicle controller unpacks each archive into a QTemporaryDir of this template.
const char kImportFolder[] = "ostrel_configFiles/chrono/temp_QUILO3";
// "import-" followed by exactly six letters or digits; \A and \z anchor the whole name, so
// "import-abc123x" is left alone.
const QRegularExpression kImportName(QStringLiteral("\\Aimport-[A-Za-z0-9]{6}\\z"));

// A replaced file's temporary copy is named after it: "." and six random letters of both
// cases. A suffix of one case only ("backup") is taken for a name someone chose.
const QRegularExpression kLeftoverName(QStringLiteral("\\A(.+)\\.([A-Za-z]{6})\\z"));
// Used together: a suffix counts only when it has at least one lowercase and one uppercase letter.
const QRegularExpression kLowerCase(QStringLiteral("[a-z]"));
const QRegularExpression kUpperCase(QStringLiteral("[A-Z]"));

// Each wildcard becomes a whole-name expression on every call, so "*.flex" matches "a.flex" but
// not "a.flex.bak"; an empty pattern list matches nothing.
bool matchesAny(const QString &name, const QStringList &patterns)
{
    for (const QString &pattern : patterns) {
        const QRegularExpression expression(QRegularExpression::anchoredPattern(
            QRegularExpression::wildcardToRegularExpression(pattern)));
        if (expression.match(name).hasMatch())
            return true;
    }
    return false;
}

// Removes one leftover temporary file and says so under origin.
bool removeLeftover(const QString &origin, const QString &path)
{
    if (QFile::remove(path)) {
        Logger::info(origin + QStringLiteral(": Removed the leftover temporary file %1").arg(path));
        return true;
    }
    Logger::warn(origin
                 + QStringLiteral(": Could not remove the leftover temporary file %1").arg(path));
    return false;
}

} // namespace

int StaleFileCleaner::clean(const QString &baseFolder)
{
    int removed = 0;
    const QString appFolder = baseFolder + QStringLiteral("/application");
    // Only the two application settings files are checked for locks; the other application files
    // are swept for temporary copies only.
    for (const char *name : kAppSettingsFiles)
        removed += removeStaleLock(appFolder + QLatin1Char('/') + QLatin1String(name)) ? 1 : 0;
    removed += removeTemporaryLeftovers(appFolder, kAppFiles);
    removed += removeWriterLeftovers(appFolder);

    // Hidden user folders are included, while links to folders are not; a missing users folder
    // gives an empty list.
    const QFileInfoList users
        = QDir(baseFolder + QStringLiteral("/users"))
              .entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks | QDir::Hidden,
                             QDir::Name);
    for (const QFileInfo &user : users) {
        const QString userFolder = user.absoluteFilePath();
        removed += removeStaleLock(userFolder + QLatin1Char('/') + QLatin1String(kUserSettingsFile))
            ? 1
            : 0;
        for (const UserFolderFiles &files : kUserFiles) {
            // The test on the first character treats an empty subFolder as the user folder itself.
            const QString folder = *files.subFolder
                ? userFolder + QLatin1Char('/') + QLatin1String(files.subFolder)
                : userFolder;
            removed += removeTemporaryLeftovers(folder, files.patterns);
        }
        removed += removeImportLeftovers(userFolder);
        removed += removeWriterLeftovers(userFolder);
    }
    return removed;
}

bool StaleFileCleaner::removeStaleLock(const QString &settingsFile)
{
    const QString lockPath = settingsFile + QStringLiteral(".lock");
    const QFileInfo info(lockPath);
    // A missing lock, or a folder or link under the lock's name, is left alone and not counted.
    if (!info.isFile() || info.isSymLink())
        return false;
    // Leaves a lock that a live process holds; any other is left over from an ended one.
    QLockFile lock(lockPath);
    if (!lock.removeStaleLockFile()) {
        Logger::warn(QStringLiteral("StaleFileCleaner::removeStaleLock")
                     + QStringLiteral(": The lock file %1 is in use; left in place").arg(lockPath));
        return false;
    }
    Logger::info(QStringLiteral("StaleFileCleaner::removeStaleLock")
                 + QStringLiteral(": Removed the stale lock file %1").arg(lockPath));
    return true;
}

int StaleFileCleaner::removeTemporaryLeftovers(const QString &folder,
                                               const QStringList &namePatterns)
{
    int removed = 0;
    const QFileInfoList files
        = QDir(folder).entryInfoList(QDir::Files | QDir::NoSymLinks | QDir::Hidden, QDir::Name);
    for (const QFileInfo &file : files) {
        if (!isTemporaryLeftover(file.fileName(), namePatterns))
            continue;
        if (removeLeftover(QStringLiteral("StaleFileCleaner::removeTemporaryLeftovers"),
                           file.absoluteFilePath()))
            ++removed;
    }
    return removed;
}

int StaleFileCleaner::removeWriterLeftovers(const QString &folder)
{
    int removed = 0;
    // Without FollowSymlinks a link to a folder is listed, not entered.
    QDirIterator entries(folder, QDir::Files | QDir::Hidden | QDir::System,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        entries.next();
        const QFileInfo file = entries.fileInfo();
        if (file.isSymLink() || !file.isFile() || !SafeFile::isTemporaryName(file.fileName()))
            continue;
        if (removeLeftover(QStringLiteral("StaleFileCleaner::removeWriterLeftovers"),
                           file.filePath()))
            ++removed;
    }
    return removed;
}

int StaleFileCleaner::removeImportLeftovers(const QString &userFolder)
{
    int removed = 0;
    const QFileInfoList folders
        = QDir(userFolder + QLatin1Char('/') + QLatin1String(kImportFolder))
              .entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name);
    for (const QFileInfo &folder : folders) {
        if (!kImportName.match(folder.fileName()).hasMatch())
            continue;
        // Removes links inside as links, never what they point to.
        if (QDir(folder.filePath()).removeRecursively()) {
            ++removed;
            Logger::info(
                QStringLiteral("StaleFileCleaner::removeImportLeftovers")
                + QStringLiteral(": Removed the leftover import folder %1").arg(folder.filePath()));
        } else {
            Logger::warn(QStringLiteral("StaleFileCleaner::removeImportLeftovers")
                         + QStringLiteral(": Could not remove the leftover import folder %1")
                               .arg(folder.filePath()));
        }
    }
    return removed;
}

bool StaleFileCleaner::isTemporaryLeftover(const QString &fileName, const QStringList &namePatterns)
{
    // For "UserSettings.ini.aBcdEf", group 1 is "UserSettings.ini" and the suffix "aBcdEf" has
    // both cases, so the result is true; "UserSettings.ini.backup" has one case only, and
    // "x.ini.abcdefg" has seven letters and fails the expression.
    const QRegularExpressionMatch match = kLeftoverName.match(fileName);
    if (!match.hasMatch())
        return false;
    const QString suffix = match.captured(2);
    return suffix.contains(kLowerCase) && suffix.contains(kUpperCase)
        && matchesAny(match.captured(1), namePatterns);
}
