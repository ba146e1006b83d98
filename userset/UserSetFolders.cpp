/*
 * Caches each set type's folder, with a trailing "/", after its first look-up. filePath then
 * checks the folder once per type, creates it when missing and joins the file name to it. The
 * check and creation happen at most once per type for the object's life.
 */
#include "userset/UserSetFolders.h"

#include "core/FileSystem.h"

#include <QFileInfo>

UserSetFolders::UserSetFolders(const QString &userName)
    : m_userName(userName)
{ }

QString UserSetFolders::folderOf(int type)
{
    const auto known = m_folders.constFind(type);
    if (known != m_folders.constEnd())
        return *known;
    QString folder = FileSystem::getUserSetDirectory(m_userName, type);
    // An empty result is cached too, so a type without a folder stays empty and filePath returns
    // empty for it.
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    m_folders.insert(type, folder);
    return folder;
}

QString UserSetFolders::filePath(int type, const QString &fileName)
{
    const QString folder = folderOf(type);
    if (folder.isEmpty())
        return QString();
    if (!m_checked.contains(type)) {
        if (!QFileInfo::exists(folder))
            FileSystem::createDirectory(folder);
        m_checked.insert(type);
    }
    return folder + fileName;
}
