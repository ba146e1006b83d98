#include "core/Logger.h"

#include "core/FileSystem.h"
#include "core/SafeFile.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cstdio>
#include <mutex>

namespace {

std::atomic_bool s_initialized{false};

// Guards the log path and every write, so lines from the GUI thread, pool tasks and
// transfer workers come out whole and in one order on both outputs. A standard mutex, not
// Qt's: the thread sanitizer sees the order it makes.
std::mutex &logMutex()
{
    static std::mutex mutex;
    return mutex;
}

QString &logFilePath()
{
    static QString path;
    return path;
}

// One call, one line: texts from peers must not be able to start lines of their own.
QString singleLine(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('\n'))
            result += QLatin1String("\\n");
        else if (c == QLatin1Char('\r'))
            result += QLatin1String("\\r");
        else if (c.unicode() < 0x20 && c != QLatin1Char('\t'))
            result += QLatin1Char('?');
        else
            result += c;
    }
    return result;
}

} // namespace

void Logger::initialize(const QString &versionText)
{
    {
        const std::lock_guard<std::mutex> locker(logMutex());
        if (s_initialized)
            return;
        logFilePath() = FileSystem::getLogFilePath();
        // Emptied in place only as a regular file of its own: never through a link.
        const QFileInfo info(logFilePath());
        if (info.isFile() && !info.isSymLink())
            QFile(info.filePath()).resize(0);
        qInstallMessageHandler(&Logger::messageHandler);
        s_initialized = true;
    }
    info(QStringLiteral("Logger::initialize")
         + QStringLiteral(": Ostrel Version %1").arg(versionText));
}

bool Logger::isInitialized()
{
    return s_initialized;
}

void Logger::error(const QString &text)
{
    write(QStringLiteral("ERROR"), text);
}

void Logger::warn(const QString &text)
{
    write(QStringLiteral("WARN "), text);
}

void Logger::info(const QString &text)
{
    write(QStringLiteral("INFO "), text);
}

void Logger::trace(const QString &text)
{
    write(QStringLiteral("TRACE"), text);
}

QString Logger::formatLine(const QString &tag, const QString &text)
{
    return QStringLiteral("%1: %2 %3")
        .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy.MM.dd hh:mm:ss.zzz")), tag,
             text);
}

void Logger::messageHandler(QtMsgType, const QMessageLogContext &, const QString &message)
{
    if (message.contains(QLatin1String("Failed to read DnsConfig")))
        return;
    writeLine(message);
}

void Logger::write(const QString &tag, const QString &text)
{
    if (!s_initialized)
        return;
    const std::lock_guard<std::mutex> locker(logMutex());
    const QString line = formatLine(tag, singleLine(text));
    writeToStdout(line);
    appendToFile(line);
}

void Logger::writeLine(const QString &line)
{
    const std::lock_guard<std::mutex> locker(logMutex());
    writeToStdout(line);
    if (s_initialized)
        appendToFile(line);
}

void Logger::writeToStdout(const QString &line)
{
    const QByteArray bytes = line.toLatin1() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

void Logger::appendToFile(const QString &line)
{
    // Created owner-only; a link, FIFO or device there takes no line and holds up no thread.
    QFile file;
    if (!SafeFile::openForAppend(logFilePath(), file))
        return;
    file.write(line.toUtf8() + '\n');
}
