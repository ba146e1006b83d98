#pragma once

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QString>

// Builds zip archives in tests with libzip, entry names stored exactly as given.
struct ChronoTestEntry
{
    QByteArray name;
    QByteArray content;
    // Unix mode bits for the entry's attributes; 0 leaves libzip's default.
    unsigned mode = 0;
};

Q_DECLARE_METATYPE(ChronoTestEntry)

bool writeTestArchive(const QString &path, const QList<ChronoTestEntry> &entries);
QByteArray testArchiveBytes(const QList<ChronoTestEntry> &entries);
// The archive with its first entry's uncompressed size replaced in both of its headers.
QByteArray withDeclaredSize(QByteArray archive, quint32 size);
// The archive with its first entry's CRC-32 replaced in both of its headers.
QByteArray withCrc(QByteArray archive, quint32 crc);
