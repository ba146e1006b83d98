#pragma once

#include <QSettings>
#include <QString>
#include <QVariant>

// One settings file in the enciphered format, held in memory: read whole, and again whenever
// another writer has replaced it, and written whole through the shared writer, so a write
// never goes through a link and leaves an owner-only regular file in its place. Keys are
// settings paths ("Group/Key").
class SettingsFile
{
public:
    // Reads path (a compiled-in resource, a regular file or a link to one). Anything else
    // standing there is refused with an ERROR line under origin: the file holds no keys and
    // is never written.
    SettingsFile(const QString &path, const QString &origin);

    QString fileName() const { return m_path; }
    bool contains(const QString &key) const;
    QVariant value(const QString &key, const QVariant &defaultValue = QVariant()) const;
    // Changes the values held; write() puts them on disk.
    void setValue(const QString &key, const QVariant &value);
    // Removes the key and every key below it; true when one was there.
    bool remove(const QString &key);

    // Writes every value held, whole, replacing what stands at the path. A failure is one
    // ERROR line under origin with the file and the reason; the values stay held and go to
    // disk with the next write.
    bool write(const QString &origin);

    // What a file on disk is; another when it was replaced or changed.
    struct Identity
    {
        bool exists = false;
        quint64 device = 0;
        quint64 inode = 0;
        qint64 size = 0;
        qint64 modified = 0; // nanoseconds
        bool operator==(const Identity &other) const;
    };

private:
    void read(const QString &origin) const;
    // Reads the file again when it is not the one last read or written.
    void refresh() const;

    QString m_path;
    QString m_origin;
    mutable QSettings::SettingsMap m_values;
    mutable Identity m_identity;
    bool m_refused = false;
};
