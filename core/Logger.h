#pragma once

#include <QString>
#include <QtGlobal>

class QMessageLogContext;

// The application log: one formatted line per call, to standard output and appended to
// "OstrelLog.txt". Safe to call from any thread; lines never tear or interleave.
class Logger
{
public:
    Logger() = delete;

    static void initialize(const QString &versionText);
    static bool isInitialized();

    static void error(const QString &text);
    static void warn(const QString &text);
    static void info(const QString &text);
    static void trace(const QString &text);

    static void messageHandler(QtMsgType type, const QMessageLogContext &context,
                               const QString &message);

    static QString formatLine(const QString &tag, const QString &text);

private:
    static void write(const QString &tag, const QString &text);
    static void writeLine(const QString &line);
    static void writeToStdout(const QString &line);
    static void appendToFile(const QString &line);
};
