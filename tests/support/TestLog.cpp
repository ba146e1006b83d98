/*
 * Starts the application logger and reads its log file back, found through
 * FileSystem::getLogFilePath, so tests can clear it and then assert what a behaviour wrote.
 */
#include "TestLog.h"

#include "core/FileSystem.h"
#include "core/Logger.h"

#include <QFile>

void TestLog::initialize()
{
    // The application folder is made before Logger starts.
    FileSystem::createDirectory(FileSystem::getAppFolderPath());
    Logger::initialize(QStringLiteral("test"));
}

void TestLog::clear()
{
    QFile file(FileSystem::getLogFilePath());
    if (file.exists())
        file.resize(0);
}

QStringList TestLog::lines()
{
    QFile file(FileSystem::getLogFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // SkipEmptyParts drops the empty piece after the last newline.
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QStringList TestLog::entries()
{
    QStringList result;
    const QStringList all = lines();
    for (const QString &line : all) {
        // "yyyy.MM.dd hh:mm:ss.zzz: " is 25 characters.
        result.append(line.size() > 25 && line.at(23) == QLatin1Char(':') ? line.mid(25) : line);
    }
    return result;
}

bool TestLog::contains(const QString &text)
{
    const QStringList all = lines();
    for (const QString &line : all) {
        // Substring match on the whole line, time stamp included.
        if (line.contains(text))
            return true;
    }
    return false;
}
