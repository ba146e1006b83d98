/*
 * Copies files and folder trees out of the resources into writable places, limiting each target
 * folder and each new file to its owner. Anything that already exists is never replaced. Failures
 * are logged and returned as false without stopping the rest of a tree copy, and the path getters
 * pass through to the standard paths and FileSystem.
 */
#include "core/ResourceHelper.h"

#include "core/FileSystem.h"
#include "core/Logger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// Copies without ever replacing the target; the copy is the owner's alone (a copy out
// of the read-only resources would otherwise stay read-only).
bool copyNoOverwrite(const QString &source, const QString &target)
{
    // An existing target counts as a failure, so callers cannot tell it from a failed copy; only
    // files created by this call get owner-only access.
    if (QFileInfo::exists(target) || !QFile::copy(source, target))
        return false;
    FileSystem::setOwnerOnly(target);
    return true;
}

} // namespace

QString ResourceHelper::getWritableLocation()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString ResourceHelper::getResourcePath(const QString &relativePath)
{
    // Resource paths start with ":/", and cleanPath folds doubled slashes and "..", so "sets//x"
    // becomes ":/sets/x".
    const QString path = QDir::cleanPath(QStringLiteral(":/") + relativePath);
    if (!QFileInfo::exists(path)) {
        Logger::error(QStringLiteral("ResourceHelper::getResourcePath")
                      + QStringLiteral(": resource does not exist: path=%1").arg(path));
    }
    // The path is returned even when it is missing; the check only logs.
    return path;
}

bool ResourceHelper::copyFile(const QString &sourceFolder, const QString &targetFolder,
                              const QString &fileName)
{
    // A failed create is only warned about; the copy is still tried and fails on its own if the
    // folder is absent.
    if (!FileSystem::createDirectory(targetFolder)) {
        Logger::warn(
            QStringLiteral("ResourceHelper::copyFile")
            + QStringLiteral(": Could not create directory: targetDirectory%1").arg(targetFolder));
    }
    // This applies whether or not the folder is new, so an existing folder is restricted too.
    FileSystem::setOwnerOnly(targetFolder);
    const QString source = sourceFolder + QLatin1Char('/') + fileName;
    const QString target = targetFolder + QLatin1Char('/') + fileName;
    if (!copyNoOverwrite(source, target)) {
        Logger::warn(QStringLiteral("ResourceHelper::copyFile")
                     + QStringLiteral(": Did not copy <%1> to <%2>: file already exists")
                           .arg(source, target));
        // Every copy failure is logged as an existing file, even when the copy itself failed.
        return false;
    }
    return true;
}

bool ResourceHelper::copyDirectory(const QString &source, const QString &target)
{
    const QDir sourceDir(source);
    if (!sourceDir.exists()) {
        Logger::error(QStringLiteral("ResourceHelper::copyDirectory")
                      + QStringLiteral(": source directory does not exist: source=%1").arg(source));
        return false;
    }
    // A failed create marks the result false, but the loop still runs.
    bool result = FileSystem::createDirectory(target);
    FileSystem::setOwnerOnly(target);
    const QFileInfoList entries = sourceDir.entryInfoList(
        QDir::Dirs | QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QFileInfo &entry : entries) {
        const QString sourceEntry = source + QLatin1Char('/') + entry.fileName();
        const QString targetEntry = target + QLatin1Char('/') + entry.fileName();
        // Links, even links to folders, take the file branch below rather than being walked.
        if (entry.isDir() && !entry.isSymLink()) {
            if (!copyDirectory(sourceEntry, targetEntry)) {
                Logger::warn(QStringLiteral("ResourceHelper::copyDirectory")
                             + QStringLiteral(": Failed to copy directory <%1> to <%2>")
                                   .arg(sourceEntry, targetEntry));
                // One failing subtree marks the whole result false while its siblings are still
                // copied.
                result = false;
            }
        } else if (!copyNoOverwrite(sourceEntry, targetEntry)) {
            Logger::warn(QStringLiteral("ResourceHelper::copyDirectory")
                         + QStringLiteral(": Did not copy <%1> to <%2>: file already exists")
                               .arg(sourceEntry, targetEntry));
            result = false;
        }
    }
    return result;
}

QString ResourceHelper::getUserSetDirectory(const QString &user, int userSetType)
{
    // This is a plain pass-through to FileSystem.
    return FileSystem::getUserSetDirectory(user, userSetType);
}
