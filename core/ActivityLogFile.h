#pragma once

#include <QByteArray>
#include <QString>

// One activity-log file: a fixed head, the entries, a fixed tail that closes the document.
// The first write puts the whole file in place (SafeFile: a new file renamed over the name).
// Later entries go in where the tail stands, followed by the tail again, so an entry costs
// the same however long the log has grown. Before adding, the file must still be the one
// this object left (same file and size, ending in the same bytes); anything else there (a
// link, a file the upload removed, another one, even under a reused inode) is written whole
// anew. A write reports success only once every byte
// is synced; one that fails half-way puts the tail back, so the file reads as before.
class ActivityLogFile
{
public:
    ActivityLogFile(const QByteArray &head, const QByteArray &tail);

    enum class Outcome {
        // the bytes stand in the file, before its tail, and are synced
        Written,
        // nothing was added; the file reads as before (the reason in error)
        NotWritten,
        // path does not hold the file this object left: write it whole instead
        NotTheSameFile,
    };

    // Puts head + entries + tail at path, replacing what stands there.
    Outcome writeWhole(const QString &path, const QByteArray &entries, QString *error = nullptr);
    // Adds entries before the tail of the file the last write left at path.
    Outcome append(const QString &path, const QByteArray &entries, QString *error = nullptr);
    // Forgets the file; the next write is whole.
    void forget();

private:
    QByteArray m_head;
    QByteArray m_tail;
    QString m_path; // empty: no file known
    quint64 m_device = 0;
    quint64 m_inode = 0;
    qint64 m_size = 0;
    // The file's last bytes as this object left them, a bounded number.
    QByteArray m_end;
};
