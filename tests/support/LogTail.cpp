/*
 * Remembers the log file's size as a start offset. text() reads everything written after that
 * offset, and count() counts the occurrences of a string in it.
 */
#include "LogTail.h"

#include "core/FileSystem.h"
#include "core/Logger.h"

#include <QFile>

LogTail::LogTail()
{
    // The logger is initialised once per process, after its folder is created so that the log file
    // can be opened.
    if (!Logger::isInitialized()) {
        FileSystem::createDirectory(FileSystem::getAppFolderPath());
        Logger::initialize(QStringLiteral("test"));
    }
    reset();
}

void LogTail::reset()
{
    // A missing log file has size 0, so the tail then covers the whole log once it appears.
    m_start = QFile(FileSystem::getLogFilePath()).size();
}

QString LogTail::text() const
{
    QFile file(FileSystem::getLogFilePath());
    // A log that cannot be opened or positioned yields an empty string.
    if (!file.open(QIODevice::ReadOnly) || !file.seek(m_start))
        return QString();
    return QString::fromUtf8(file.readAll());
}

int LogTail::count(const QString &part) const
{
    return text().count(part);
}
