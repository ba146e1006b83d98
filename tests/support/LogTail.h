#pragma once

#include <QString>
#include <QtGlobal>

// Reads what the application log gained since the tail was made (or last reset). Starts
// the log below the test's temporary home when it is not running yet.
class LogTail
{
public:
    LogTail();

    void reset();
    QString text() const;
    int count(const QString &part) const;

private:
    qint64 m_start = 0;
};
