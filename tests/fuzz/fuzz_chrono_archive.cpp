// A chronicle archive unpacked with small caps into a fresh folder: whatever it holds, only
// plain files with bare names appear, inside that folder, within the caps.
#include "FuzzSupport.h"

#include "chrono/ChronoArchiveUnpacker.h"
#include "core/FileSystem.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace {

QString base()
{
    return QDir::homePath() + QStringLiteral("/unpack");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::initializeApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QDir(base()).removeRecursively();
    const QString folder = base() + QStringLiteral("/import");
    FUZZ_CHECK(QDir().mkpath(folder));
    const QString archive = folder + QStringLiteral("/input.flex.zip");
    QFile file(archive);
    FUZZ_CHECK(file.open(QIODevice::WriteOnly));
    file.write(Fuzz::bytesOf(data, size));
    file.close();

    ChronoArchiveUnpacker::Limits limits;
    limits.maxInflatedBytes = 4 << 20;
    limits.maxArchiveBytes = 4 << 20;
    limits.maxEntries = 64;
    ChronoArchiveUnpacker unpacker(limits);
    const bool accepted = unpacker.unpack(archive);

    // Nothing beside the import folder, nothing below it but plain files.
    FUZZ_CHECK(QDir(base()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                      | QDir::NoDotAndDotDot)
               == QStringList{QStringLiteral("import")});
    qint64 total = 0;
    int count = 0;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        FUZZ_CHECK(info.isFile() && !info.isSymLink());
        FUZZ_CHECK(FileSystem::isBareFileName(info.fileName()));
        total += info.size();
        ++count;
    }
    if (accepted) {
        FUZZ_CHECK(count <= limits.maxEntries + 1);
        FUZZ_CHECK(total <= limits.maxInflatedBytes + limits.maxArchiveBytes);
    }
    for (const QString &name : unpacker.files())
        FUZZ_CHECK(FileSystem::isBareFileName(name));
    // Entries are counted before a level is written: never more written than the cap.
    FUZZ_CHECK(unpacker.written() <= limits.maxEntries);
    for (const QString &archivePath : unpacker.unreadable())
        FUZZ_CHECK(QFileInfo(archivePath).absolutePath() == folder);
    return 0;
}
