#pragma once

#include <QFile>
#include <QObject>
#include <QStringList>

// What the stand-in peers received, sent and did, one line per event, for assertions and
// for a person reading along: "<peer> <- <record>" for a received record, "<peer> -> <record>"
// for a sent one and "<peer> !! <text>" for a note (a stored file, a refused name). Kept in
// memory, and appended to a file when one is given.
class RecordLog : public QObject
{
    Q_OBJECT

public:
    explicit RecordLog(QObject *parent = nullptr);

    // Appends every further line to this file too; false when it cannot be opened.
    bool setFile(const QString &path);
    // Echoes every line to standard error as well.
    void setEcho(bool echo) { m_echo = echo; }

    void received(const QString &peer, const QByteArray &record);
    void sent(const QString &peer, const QByteArray &record);
    void note(const QString &peer, const QString &text);

    QStringList lines() const { return m_lines; }
    // The lines that contain every one of the given parts.
    QStringList matching(const QStringList &parts) const;
    void clear() { m_lines.clear(); }

signals:
    void lineAdded(const QString &line);

private:
    void add(const QString &text);

    QStringList m_lines;
    QFile m_file;
    bool m_echo = false;
};
