/*
 * Builds the paths of the application folder and of each user's folders under the writable
 * location, creates a user's folder tree owner-only, and reads, writes, copies, moves and lists
 * files. Writes go through SafeFile with owner-only access, and failed reads and writes are logged
 * and reported as false or an empty result. User names are checked before they enter a path. An
 * existing user folder whose name differs only in case is reused, so later calls for one user
 * reach the same folder.
 */
#include "core/FileSystem.h"

#include "core/Logger.h"
#include "core/ResourceHelper.h"
#include "core/SafeFile.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Both are appended to the writable location as they stand; the users folder ends in a slash, so a
// user folder name follows it directly.
const QLatin1String kAppFolder("/Ostrel/application");
const QLatin1String kUsersFolder("/Ostrel/users/");

// Relative to the user's folder and created in this order, each parent before its children;
// createDirectory would make missing parents anyway.
const char *const kUserSubFolders[] = {
    "device_dataFiles",
    "release_region",
    "ostrel_configFiles",
    "ostrel_logFiles",
    "device_dataFiles/QUILO3",
    "device_dataFiles/QUILO3/chrono",
    "device_dataFiles/QUILO3/contact",
    "device_dataFiles/QUILO3/copy",
    "device_dataFiles/QUILO3/update_deviceSoftware",
    "device_dataFiles/QUILO3/update_deviceSoftware/temp_server",
    "device_dataFiles/QUILO3/copy/local_copy_recommendedSetting",
    "device_dataFiles/QUILO3/copy/local_downloads",
    "device_dataFiles/QUILO3/copy/local_user_templates",
    "device_dataFiles/QUILO3/copy/temp_server_copy_recommendedSetting",
    "device_dataFiles/QUILO3/copy/temp_server_downloads",
    "release_region/copy_configFiles",
    "ostrel_configFiles/basic",
    "ostrel_configFiles/chrono",
    "ostrel_configFiles/chrono/temp_QUILO3",
    "ostrel_configFiles/contact",
    "ostrel_configFiles/contact/temp_QUILO3",
    "ostrel_configFiles/copy",
    "ostrel_configFiles/update",
};

// rwx for the owner alone, set on each folder createDirectory makes.
constexpr QFileDevice::Permissions kOwnerFolder
    = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

// The lines a failed write of path logs, the same for a save and for a copy's target.
bool reportWrite(const QString &path, SafeFile::Outcome outcome, const QString &reason)
{
    switch (outcome) {
    case SafeFile::Outcome::Written:
        return true;
    case SafeFile::Outcome::NotOpened:
        Logger::error(QStringLiteral("FileSystem::saveByteArrayToFile")
                      + QStringLiteral(": file.open() failed: fullPathname=%1").arg(path));
        return false;
    // Both land on the one line below, which carries SafeFile's reason text.
    case SafeFile::Outcome::NotWritten:
    case SafeFile::Outcome::NotRead:
        break;
    }
    Logger::error(QStringLiteral("FileSystem::saveByteArrayToFile")
                  + QStringLiteral(": write failed: fullPathname=%1 (%2)").arg(path, reason));
    return false;
}

// SafeFile::write with owner-only access; the outcome becomes true or false, and failures are
// logged by reportWrite.
bool writeWhole(const QString &path, const QByteArray &bytes)
{
    QString reason;
    const SafeFile::Outcome outcome
        = SafeFile::write(path, bytes, SafeFile::Access::OwnerOnly, &reason);
    return reportWrite(path, outcome, reason);
}

// What one byte array can hold in Qt 5 (its allocation, header included, stays below 2 GiB),
// with room to spare.
constexpr qint64 kMaxWholeFile = std::numeric_limits<int>::max() - 4096;

// Failures are logged under getFileContents' name, whichever caller opened the file.
bool openForReading(const QString &path, QFile &file)
{
    if (SafeFile::openRegular(path, file))
        return true;
    Logger::error(QStringLiteral("FileSystem::getFileContents")
                  + QStringLiteral(": file.open() failed: fullPathname=%1").arg(path));
    return false;
}

} // namespace

QString FileSystem::getAppFolderPath()
{
    return ResourceHelper::getWritableLocation() + kAppFolder;
}

QString FileSystem::getUsersFolderPath()
{
    return ResourceHelper::getWritableLocation() + kUsersFolder;
}

// A refused name gives "", which the path getters below pass on. Otherwise the result is base +
// folder + '/' + subPath, so an empty subPath leaves a trailing slash.
QString FileSystem::getUserFolderPath(const QString &user, const QString &subPath)
{
    if (!isValidUserFolderName(user)) {
        Logger::error(QStringLiteral("FileSystem::getUserFolderPath")
                      + QStringLiteral(": refused user folder name <%1>").arg(user));
        return QString();
    }
    const QString base = getUsersFolderPath();
    QString folder = user;
    const QString lowerUser = user.toLower();
    const QStringList existing = getUserFolderNames();
    // Case-insensitive match against the existing folders; when several match, the last in the
    // listing wins, and NoSort leaves that order to the file system.
    for (const QString &name : existing) {
        if (name.toLower() == lowerUser)
            folder = name;
    }
    // Example: user "UserA" with an existing folder "usera" and subPath "ostrel_logFiles" gives
    // <users folder>usera/ostrel_logFiles.
    return base + folder + QLatin1Char('/') + subPath;
}

QStringList FileSystem::getUserFolderNames()
{
    return QDir(getUsersFolderPath()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::NoSort);
}

void FileSystem::createUserFolders(const QString &user)
{
    if (!isValidUserFolderName(user)) {
        Logger::error(QStringLiteral("FileSystem::createUserFolders")
                      + QStringLiteral(": refused user folder name <%1>").arg(user));
        return;
    }
    // Each sub-path goes through getUserFolderPath again, which lists the users folder each time;
    // once the first entry has made the user's folder, it is found there like any other.
    for (const char *subPath : kUserSubFolders)
        createDirectory(getUserFolderPath(user, QLatin1String(subPath)));
}

// Maps the numbers 1 to 5 to copy folders; any other number, 0 included, gives "", which
// getUserSetDirectory passes on.
QString FileSystem::copyFolderForUserSetType(int userSetType)
{
    switch (userSetType) {
    case 1:
        return QStringLiteral("device_dataFiles/QUILO3/copy/local_copy_recommendedSetting");
    case 2:
        return QStringLiteral("device_dataFiles/QUILO3/copy/local_user_templates");
    case 3:
        return QStringLiteral("device_dataFiles/QUILO3/copy/local_downloads");
    case 4:
        return QStringLiteral("device_dataFiles/QUILO3/copy/temp_server_copy_recommendedSetting");
    case 5:
        return QStringLiteral("device_dataFiles/QUILO3/copy/temp_server_downloads");
    default:
        return QString();
    }
}

QString FileSystem::getUserSetDirectory(const QString &user, int userSetType)
{
    const QString subPath = copyFolderForUserSetType(userSetType);
    if (subPath.isEmpty())
        return QString();
    return getUserFolderPath(user, subPath);
}

QString FileSystem::getUserSettingsPath(const QString &user)
{
    const QString folder = getUserFolderPath(user, QString());
    // The empty subPath left a trailing slash, so the file name is appended without one; a refused
    // user gives "".
    return folder.isEmpty() ? QString() : folder + QStringLiteral("UserSettings.ini");
}

QString FileSystem::getUpdateLogPath(const QString &user)
{
    const QString folder = getUserFolderPath(user, QStringLiteral("ostrel_logFiles"));
    // Here subPath has no trailing slash, hence the leading slash of the file name.
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/UpdateLog.xml");
}

QString FileSystem::getUserLogFileName(const QString &user, const QString &roleText)
{
    const QString folder = getUserFolderPath(user, QStringLiteral("ostrel_logFiles"));
    if (folder.isEmpty())
        return QString();
    // The stamp is local time to the second, so two calls in one second for the same user and role
    // give the same name.
    return folder + QLatin1Char('/')
        + QStringLiteral("ostrel_%1_%2_%3.%4")
              .arg(user, roleText,
                   QDateTime::currentDateTime().toString(QStringLiteral("yyMMdd_hhmmss")),
                   QStringLiteral("xml"));
}

QString FileSystem::getLatestInstrumentCatalogFile(const QString &user)
{
    return getLatestFile(getUserFolderPath(user, QStringLiteral("release_region/copy_configFiles")),
                         {QStringLiteral("*.ini")});
}

QString FileSystem::getLatestServiceCenterFile(const QString &user)
{
    return getLatestFile(getUserFolderPath(user, QStringLiteral("ostrel_configFiles/contact")),
                         {QStringLiteral("*.xml")});
}

QString FileSystem::getAuthorizationMatrixPath()
{
    return getAppFolderPath() + QStringLiteral("/AuthorizationMatrix");
}

QString FileSystem::getLogFilePath()
{
    return getAppFolderPath() + QStringLiteral("/OstrelLog.txt");
}

QString FileSystem::getTempFolderPath()
{
    return getAppFolderPath() + QStringLiteral("/temp");
}

// Guards against QDir(""), which would stand for the working folder.
QString FileSystem::filePathIn(const QString &folder, const QString &name)
{
    return folder.isEmpty() ? QString() : QDir(folder).filePath(name);
}

// Adds to the folder-name rules: control characters below 0x20 and the characters Windows refuses
// in names, so "a:b.esb" and "x?.esb" are refused.
bool FileSystem::isBareFileName(const QString &name)
{
    if (!isBareUserFolderName(name))
        return false;
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || QStringView(u"<>:\"|?*").contains(c))
            return false;
    }
    // Windows drops trailing blanks and dots, so "a.esb " would land on "a.esb".
    return !name.endsWith(QLatin1Char(' ')) && !name.endsWith(QLatin1Char('.'));
}

// Rejects the empty name, any leading dot (so ".", ".." and hidden names), slashes of either kind
// and NUL; the characters isBareFileName adds are not checked here.
bool FileSystem::isBareUserFolderName(const QString &name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')))
        return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() == 0)
            return false;
    }
    return true;
}

// Looser than isBareUserFolderName: among dotted names only "." and ".." are refused, so ".hidden"
// passes.
bool FileSystem::isValidUserFolderName(const QString &user)
{
    if (user.isEmpty() || user == QLatin1String(".") || user == QLatin1String(".."))
        return false;
    for (const QChar c : user) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() == 0)
            return false;
    }
    return true;
}

// Takes what follows the last backslash or, when there is none, the last slash: "C:\x\a.esb" and
// "/x/a.esb" both give "a.esb", and a name without either comes back whole.
QString FileSystem::getFileName(const QString &path)
{
    int index = path.lastIndexOf(QLatin1Char('\\'));
    if (index < 0)
        index = path.lastIndexOf(QLatin1Char('/'));
    return index < 0 ? path : path.mid(index + 1);
}

// Both work on copies and affect every case-sensitive occurrence, not only the first.
QString FileSystem::removeFromFileName(const QString &name, const QString &part)
{
    return QString(name).remove(part, Qt::CaseSensitive);
}

QString FileSystem::replaceInFileName(const QString &name, const QString &before,
                                      const QString &after)
{
    return QString(name).replace(before, after, Qt::CaseSensitive);
}

bool FileSystem::copyFile(const QString &source, const QString &target)
{
    // The checks come before anything is opened, so a refused copy leaves the target untouched.
    if (source == target) {
        Logger::warn(QStringLiteral("FileSystem::copyFile")
                     + QStringLiteral(": Failed: cannot copy a file onto itself."));
        return false;
    }
    if (!QFileInfo(source).isFile()) {
        Logger::warn(QStringLiteral("FileSystem::copyFile")
                     + QStringLiteral(": Failed: sourceFile does not exist."));
        return false;
    }
    QFile file;
    // The target is kept: replacing it with nothing would lose it for no gain.
    if (!openForReading(source, file))
        return false;
    QString reason;
    // The source's size at opening is passed with the open file; NotRead is reported against the
    // source, every other failure against the target through reportWrite.
    const SafeFile::Outcome outcome
        = SafeFile::writeFrom(target, file, file.size(), SafeFile::Access::OwnerOnly, &reason);
    if (outcome == SafeFile::Outcome::NotRead) {
        Logger::error(QStringLiteral("FileSystem::copyFile")
                      + QStringLiteral(": read failed: fullPathname=%1 (%2)").arg(source, reason));
        return false;
    }
    return reportWrite(target, outcome, reason);
}

bool FileSystem::moveFile(const QString &source, const QString &target)
{
    if (!QFileInfo(source).isFile()) {
        Logger::warn(QStringLiteral("FileSystem::moveFile")
                     + QStringLiteral(": Failed: sourceFile does not exist."));
        return false;
    }
    // rename(2) replaces the target atomically, so the target is never lost midway.
    if (std::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData())
        == 0)
        return true;
    // Across file systems: copy, then remove the source only once the copy is complete.
    if (!copyFile(source, target))
        return false;
    QFile::remove(source);
    return true;
}

QByteArray FileSystem::getFileContents(const QString &path, bool *ok)
{
    // Cleared first so every early return below reports failure; only a complete read sets it
    // true, an empty file included.
    if (ok)
        *ok = false;
    const QLatin1String origin("FileSystem::getFileContents");
    QFile file;
    if (!openForReading(path, file))
        return QByteArray();
    // QIODevice::readAll gives an empty array, and no error, for a file it cannot hold.
    const qint64 size = file.size();
    if (size > kMaxWholeFile) {
        Logger::error(origin
                      + QStringLiteral(": file too large to read whole: fullPathname=%1 (%2 bytes)")
                            .arg(path, QString::number(size)));
        return QByteArray();
    }
    QByteArray bytes;
    // Reserving the size found at opening spares regrowth for a file that does not change; the 64
    // KiB block bounds each read.
    bytes.reserve(int(size));
    QByteArray block(64 * 1024, Qt::Uninitialized);
    for (;;) {
        const qint64 got = file.read(block.data(), block.size());
        if (got < 0) {
            Logger::error(origin
                          + QStringLiteral(": read failed: fullPathname=%1 (%2)")
                                .arg(path, file.errorString()));
            return QByteArray();
        }
        // A read of 0 ends the loop, also when fewer bytes came than the size promised.
        if (got == 0)
            break;
        // A file that grows while it is read.
        if (bytes.size() + got > kMaxWholeFile) {
            Logger::error(
                origin
                + QStringLiteral(": file too large to read whole: fullPathname=%1").arg(path));
            return QByteArray();
        }
        bytes.append(block.constData(), int(got));
    }
    if (ok)
        *ok = true;
    return bytes;
}

bool FileSystem::saveByteArrayToFile(const QString &path, const QByteArray &bytes)
{
    return writeWhole(path, bytes);
}

void FileSystem::removeFile(const QString &path)
{
    QFile::remove(path);
}

// Only files, hidden and system entries included, are removed; subfolders stay, a missing folder
// is left alone, and failed removals are not reported.
void FileSystem::removeAllFiles(const QString &folder)
{
    QDir dir(folder);
    if (!dir.exists())
        return;
    const QStringList files = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : files)
        dir.remove(name);
}

// QFileInfo follows links, so a link to a regular file counts as existing.
bool FileSystem::fileExists(const QString &path)
{
    return QFileInfo(path).isFile();
}

// True when the folder exists at the end, whether made now or before; "" gives false.
bool FileSystem::createDirectory(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QString cleaned = QDir::cleanPath(QDir(path).absolutePath());
    if (QFileInfo(cleaned).isDir())
        return true;
    // Create the missing parents one by one so each new folder can be made owner-only.
    QStringList missing;
    QString current = cleaned;
    // Walks up from the target to the first existing ancestor, prepending each missing level;
    // parent == current stops at the root. Example: for "/a/b/c" with only "/a" present, missing
    // is ["/a/b", "/a/b/c"], made in that order.
    while (!current.isEmpty() && !QFileInfo::exists(current)) {
        missing.prepend(current);
        const QString parent = QFileInfo(current).path();
        if (parent == current)
            break;
        current = parent;
    }
    for (const QString &folder : qAsConst(missing)) {
        // A mkdir that fails because the folder appeared meanwhile still counts, as long as a
        // folder stands there.
        if (!QDir().mkdir(folder) && !QFileInfo(folder).isDir())
            return false;
        QFile::setPermissions(folder, kOwnerFolder);
    }
    return QFileInfo(cleaned).isDir();
}

QString FileSystem::getLatestFile(const QString &folder, const QStringList &nameFilters)
{
    if (folder.isEmpty())
        return QString();
    QStringList names;
    for (const QFileInfo &file : listRegularFiles(folder, nameFilters, QDir::NoSort,
                                                  QStringLiteral("FileSystem::getLatestFile")))
        names.append(file.fileName());
    if (names.isEmpty())
        return QString();
    // The latest is the last name in case-insensitive text order, not by time: of "cat_2.ini" and
    // "Cat_10.ini", "cat_2.ini" wins because '2' sorts after '1'.
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    return folder + QLatin1Char('/') + names.constLast();
}

void FileSystem::setOwnerOnly(const QString &path)
{
    // Changed through a descriptor of what stands at path itself: a link there is left as it
    // is, never its target; a FIFO is not waited on.
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat status = {};
    if (fd < 0) {
        // Unreadable to its owner: taken by name once it is known to be no link.
        if (errno == EACCES && ::lstat(name.constData(), &status) == 0 && S_ISREG(status.st_mode))
            ::chmod(name.constData(), S_IRUSR | S_IWUSR);
        return;
    }
    // Directories get rwx and regular files rw for the owner only; other kinds are left as they
    // are.
    if (::fstat(fd, &status) == 0) {
        if (S_ISDIR(status.st_mode))
            ::fchmod(fd, S_IRWXU);
        else if (S_ISREG(status.st_mode))
            ::fchmod(fd, S_IRUSR | S_IWUSR);
    }
    ::close(fd);
}

// Whatever SafeFile refuses as not a regular file is left out of the result and logged once each
// under origin.
QFileInfoList FileSystem::listRegularFiles(const QString &folder, const QStringList &nameFilters,
                                           QDir::SortFlags sort, const QString &origin,
                                           QDir::Filters extra)
{
    // QDir would take "" for the working folder.
    if (folder.isEmpty())
        return {};
    QFileInfoList refused;
    const QFileInfoList files
        = SafeFile::regularFiles(QDir(folder), nameFilters, sort, &refused, extra);
    for (const QFileInfo &entry : qAsConst(refused)) {
        Logger::error(origin
                      + QStringLiteral(": skipped %1: not a regular file").arg(entry.filePath()));
    }
    return files;
}

QString FileSystem::settingsFileName(const QString &path, const QString &origin)
{
    const QString name = SafeFile::settingsFileName(path);
    // When SafeFile hands back a different name, path is logged as refused; the caller gets that
    // name either way.
    if (name != path) {
        Logger::error(origin + QStringLiteral(": refused %1: not a regular file").arg(path));
    }
    return name;
}
