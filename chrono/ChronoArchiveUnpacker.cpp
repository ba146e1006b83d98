/*
 * Extracts a zip archive with libzip into its own folder and recurses into entries whose names end
 * in .zip. One instance keeps running totals of entries and inflated bytes across every level and
 * archive, so the caps apply to the whole import. Each entry streams through a QSaveFile, so a
 * cancelled or failed entry does not replace its target. An archive whose entries were all handled
 * without a refusal is deleted afterwards.
 */
#include "chrono/ChronoArchiveUnpacker.h"

#include "core/FileSystem.h"
#include "core/Logger.h"
#include "core/SafeFile.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <sys/stat.h>
#include <zip.h>

#include <algorithm>

namespace {

const QLatin1String kOrigin("ChronoViewController::unzipInPlace");

// Closes the reader however the entry loop ends.
struct ArchiveReader
{
    zip_t *archive = nullptr;
    // zip_discard closes the archive without writing anything back, which suits the read-only
    // open.
    ~ArchiveReader()
    {
        if (archive)
            zip_discard(archive);
    }
};

// Closes the entry on every exit from an iteration, whether continue, return or the end of the
// loop.
struct EntryReader
{
    zip_file_t *file = nullptr;
    ~EntryReader()
    {
        if (file)
            zip_fclose(file);
    }
};

// Directories and symbolic links, as the archive's attributes mark them.
bool isLinkOrDirectory(zip_t *archive, zip_uint64_t index, const QString &name)
{
    // A trailing slash marks a folder even when the attributes say nothing about it.
    if (name.endsWith(QLatin1Char('/')))
        return true;
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    // Attributes that cannot be read count as neither a folder nor a link, so the entry goes on to
    // the name check.
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0)
        return false;
    if (system == ZIP_OPSYS_UNIX) {
        // Unix archives keep the file mode in the upper 16 bits of the external attributes.
        const mode_t mode = attributes >> 16;
        return S_ISLNK(mode) || S_ISDIR(mode);
    }
    // The DOS attribute byte.
    return (attributes & 0x10) != 0;
}

} // namespace

ChronoArchiveUnpacker::ChronoArchiveUnpacker(const Limits &limits)
    : m_limits(limits)
{ }

bool ChronoArchiveUnpacker::unpack(const QString &archivePath)
{
    // An empty path counts as nothing to do and as success.
    if (archivePath.isEmpty())
        return true;
    return unpackLevel(archivePath, 1);
}

bool ChronoArchiveUnpacker::refuse(const QString &archivePath, const QString &cap)
{
    Logger::error(kOrigin + QStringLiteral(": archive refused, %1: %2").arg(cap, archivePath));
    return false;
}

bool ChronoArchiveUnpacker::unpackLevel(const QString &archivePath, int level)
{
    // With maxDepth 3, an archive four levels deep is refused. The false passes up through every
    // caller, so none of the enclosing archives is removed.
    if (level > m_limits.maxDepth)
        return refuse(archivePath,
                      QStringLiteral("nested deeper than %1 levels").arg(m_limits.maxDepth));
    const QFileInfo info(archivePath);
    // A missing path or one that is not a regular file returns true. Nothing is unpacked, and the
    // path is not listed as unreadable.
    if (!info.isFile())
        return true;
    if (info.size() > m_limits.maxArchiveBytes)
        return refuse(archivePath,
                      QStringLiteral("archive file over %1 bytes").arg(m_limits.maxArchiveBytes));

    const QString folder = info.absolutePath();
    {
        // The reader lives in the inner block so that the archive is closed before it is removed
        // below.
        ArchiveReader reader;
        int error = 0;
        reader.archive = zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY, &error);
        const zip_int64_t count = reader.archive ? zip_get_num_entries(reader.archive, 0) : 0;
        zip_stat_t first;
        zip_stat_init(&first);
        // The count is 0 when the open failed, and the short-circuit keeps zip_stat_index from
        // seeing a null archive. An unreadable archive is listed once and left in place, and
        // returning true lets the outer levels go on.
        if (count <= 0 || zip_stat_index(reader.archive, 0, 0, &first) != 0) {
            if (!m_unreadable.contains(archivePath))
                m_unreadable.append(archivePath);
            return true;
        }
        // The whole level is counted before any of it is written: an archive over the cap
        // costs no extraction.
        if (count > qint64(m_limits.maxEntries) - m_entries)
            return refuse(archivePath, QStringLiteral("over %1 entries").arg(m_limits.maxEntries));
        // The whole count is charged, including entries that are skipped later. For example, with
        // 990 already counted and a cap of 1000, an archive of 11 entries is refused.
        m_entries += int(count);
        for (zip_uint64_t index = 0; index < zip_uint64_t(count); ++index) {
            const char *rawName = zip_get_name(reader.archive, index, ZIP_FL_ENC_RAW);
            if (!rawName) {
                Logger::warn(kOrigin
                             + QStringLiteral(": skipped entry %1 of %2: no name")
                                   .arg(index)
                                   .arg(archivePath));
                continue;
            }
            // fromLatin1 maps each byte to one character, so no name fails to decode.
            const QString name = QString::fromLatin1(rawName);
            if (isLinkOrDirectory(reader.archive, index, name)) {
                Logger::warn(kOrigin
                             + QStringLiteral(": skipped a folder or link entry <%1>").arg(name));
                continue;
            }
            if (!FileSystem::isBareFileName(name)) {
                Logger::warn(kOrigin + QStringLiteral(": skipped entry <%1>").arg(name));
                continue;
            }

            // An entry that cannot be read is skipped; the rest of the archive is still good.
            const auto skipped = [&](const char *reason) {
                Logger::warn(kOrigin
                             + QStringLiteral(": skipped entry <%1>: %2")
                                   .arg(name, QString::fromUtf8(reason)));
            };
            zip_stat_t stat;
            zip_stat_init(&stat);
            if (zip_stat_index(reader.archive, index, 0, &stat) != 0
                || !(stat.valid & ZIP_STAT_SIZE)) {
                skipped(zip_strerror(reader.archive));
                continue;
            }
            EntryReader entry;
            entry.file = zip_fopen_index(reader.archive, index, 0);
            if (!entry.file) {
                skipped(zip_strerror(reader.archive));
                continue;
            }
            const QString target = folder + QLatin1Char('/') + name;
            // A part of the archive is worth nothing: a failed write refuses all of it.
            const auto unwritten = [&](const QString &why) {
                return refuse(
                    archivePath,
                    QStringLiteral("entry <%1> could not be written (%2)").arg(name, why));
            };
            QSaveFile output(target);
            // Unbuffered: a write the disk cuts short fails where it happens, and says how far
            // it got; a buffered one would fail later, in a flush that cannot tell.
            if (!output.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
                return unwritten(output.errorString());
            char buffer[64 * 1024];
            bool complete = true;
            // The declared size bounds the reading: an entry that inflates past it, or ends
            // short of it, lies about itself, and so does its archive.
            zip_uint64_t remaining = stat.size;
            // The loop reads at most the remaining declared bytes, then asks for one more byte.
            // For a declared 100000 bytes it reads 65536, then 34464, then 1. A zero from that
            // last read means the entry ended exactly, and any byte means it is too long.
            for (;;) {
                const zip_uint64_t wanted
                    = remaining ? std::min<zip_uint64_t>(remaining, sizeof buffer) : 1;
                const zip_int64_t read = zip_fread(entry.file, buffer, wanted);
                // A negative read skips only this entry. It is not a refusal.
                if (read < 0) {
                    complete = false;
                    break;
                }
                if (read == 0) {
                    if (remaining == 0)
                        break;
                    output.cancelWriting();
                    return refuse(archivePath,
                                  QStringLiteral("entry <%1> shorter than its declared %2 bytes")
                                      .arg(name)
                                      .arg(stat.size));
                }
                if (remaining == 0) {
                    output.cancelWriting();
                    return refuse(archivePath,
                                  QStringLiteral("entry <%1> longer than its declared %2 bytes")
                                      .arg(name)
                                      .arg(stat.size));
                }
                remaining -= zip_uint64_t(read);
                // m_inflated accumulates across all archives and levels of this unpacker, so two
                // inner archives of 600 MiB each exceed the default 1 GiB cap.
                m_inflated += read;
                if (m_inflated > m_limits.maxInflatedBytes) {
                    output.cancelWriting();
                    return refuse(
                        archivePath,
                        QStringLiteral("over %1 bytes inflated").arg(m_limits.maxInflatedBytes));
                }
                QString why;
                if (!SafeFile::writeFully(output, buffer, read, &why)) {
                    output.cancelWriting();
                    return unwritten(why);
                }
            }
            if (!complete) {
                // A CRC mismatch shows here, when the entry has been read to its end.
                skipped(zip_file_strerror(entry.file));
                output.cancelWriting();
                continue;
            }
            if (!output.commit())
                return unwritten(output.errorString());
            // Runs only after a successful commit, so only complete files have their permissions
            // changed.
            FileSystem::setOwnerOnly(target);
            ++m_written;
            qDebug().noquote() << target;
            // Nested archives share the folder and go one level deeper. They are left out of
            // files(), and a refusal inside one aborts every outer level.
            if (name.endsWith(QLatin1String(".zip"))) {
                if (!unpackLevel(target, level + 1))
                    return false;
            } else if (!m_files.contains(name)) {
                m_files.append(name);
            }
        }
    }
    // Skipped entries do not prevent removal. Only a refusal does, and that returns before this
    // line.
    QFile::remove(archivePath);
    qDebug().noquote() << QLatin1Char('\n') + archivePath
            + QStringLiteral(" uncompressed!!!!!!!!!!!!!!!!!!!!!!!\n");
    return true;
}
