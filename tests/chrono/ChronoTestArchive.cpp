#include "ChronoTestArchive.h"

#include <QFile>
#include <QTemporaryDir>

#include <zip.h>

bool writeTestArchive(const QString &path, const QList<ChronoTestEntry> &entries)
{
    int error = 0;
    zip_t *archive
        = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        return false;
    for (const ChronoTestEntry &entry : entries) {
        // The buffer must live until the close: libzip takes it and frees it (freep set). An
        // empty entry has no buffer; libzip would not free one of length 0.
        const size_t size = size_t(entry.content.size());
        void *copy = size ? malloc(size) : nullptr;
        if (size)
            memcpy(copy, entry.content.constData(), size);
        zip_source_t *source = zip_source_buffer(archive, copy, zip_uint64_t(size), size ? 1 : 0);
        const zip_int64_t index
            = zip_file_add(archive, entry.name.constData(), source, ZIP_FL_ENC_RAW);
        if (index < 0) {
            zip_source_free(source);
            zip_discard(archive);
            return false;
        }
        if (entry.mode)
            zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                             zip_uint32_t(entry.mode) << 16);
    }
    return zip_close(archive) == 0;
}

QByteArray testArchiveBytes(const QList<ChronoTestEntry> &entries)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.zip"));
    if (!writeTestArchive(path, entries))
        return {};
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

namespace {

// Replaces a little-endian field of the first entry in its local header and in the central
// directory, at the given offsets from each header's signature.
QByteArray withFirstEntryField(QByteArray archive, int localOffset, int centralOffset,
                               quint32 value)
{
    const auto patch = [&](const QByteArray &signature, int offset) {
        const int at = archive.indexOf(signature);
        if (at < 0 || at + offset + 4 > archive.size())
            return false;
        for (int i = 0; i < 4; ++i)
            archive[at + offset + i] = char((value >> (8 * i)) & 0xFF);
        return true;
    };
    if (!patch(QByteArray("PK\x03\x04", 4), localOffset)
        || !patch(QByteArray("PK\x01\x02", 4), centralOffset))
        return {};
    return archive;
}

} // namespace

QByteArray withDeclaredSize(QByteArray archive, quint32 size)
{
    return withFirstEntryField(std::move(archive), 22, 24, size);
}

QByteArray withCrc(QByteArray archive, quint32 crc)
{
    return withFirstEntryField(std::move(archive), 14, 16, crc);
}
