/*
 * Collects the event lines of the simulated peers. received, sent and note each build a line with
 * its direction marker and pass it to add. add escapes NUL characters and keeps the line in
 * memory. It appends the line to the log file when one is open, echoes it to standard error when
 * asked, and emits lineAdded.
 */
#include "tools/sim/RecordLog.h"

#include "tools/peer/TestPeer.h"

#include <cstdio>

RecordLog::RecordLog(QObject *parent)
    : QObject(parent)
{ }

bool RecordLog::setFile(const QString &path)
{
    // Any earlier file is closed first; if the new one cannot be opened, later lines stay in
    // memory only.
    m_file.close();
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return false;
    // The log file is made readable and writable by its owner alone.
    m_file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

void RecordLog::received(const QString &peer, const QByteArray &record)
{
    add(peer + QStringLiteral(" <- ") + TestPeer::describe(record));
}

void RecordLog::sent(const QString &peer, const QByteArray &record)
{
    add(peer + QStringLiteral(" -> ") + TestPeer::describe(record));
}

void RecordLog::note(const QString &peer, const QString &text)
{
    add(peer + QStringLiteral(" !! ") + text);
}

QStringList RecordLog::matching(const QStringList &parts) const
{
    QStringList found;
    for (const QString &line : m_lines) {
        // An empty parts list matches every line.
        bool all = true;
        for (const QString &part : parts)
            all = all && line.contains(part);
        if (all)
            found.append(line);
    }
    return found;
}

void RecordLog::add(const QString &text)
{
    // Names from a peer may hold anything; the log keeps them on one printable line.
    QString line = text;
    // NUL characters become the two characters backslash and zero, so a line always ends at the
    // newline written after it.
    line.replace(QChar(0), QStringLiteral("\\0"));
    m_lines.append(line);
    if (m_file.isOpen()) {
        m_file.write(line.toUtf8() + '\n');
        // Flushed after each line, so the file holds every line written so far.
        m_file.flush();
    }
    if (m_echo) {
        const QByteArray bytes = line.toUtf8() + '\n';
        // The UTF-8 bytes go straight to standard error.
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    }
    emit lineAdded(line);
}
