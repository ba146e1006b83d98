// A chronicle file imported as the page and the platform hand it over: the controller files
// it into the user's generator folders, unpacking archives (nested ones too), and parses the
// selected files. The first byte picks the name the bytes arrive under: an archive, an event
// file, a totals file or an event file of an unknown generator; the rest is the file. Whatever
// it holds, the import ends and its parse finishes; the chronicle folders hold only plain
// event and totals files with bare names; nothing is left of the unpacking but the archives
// that could not be read; the imported file and everything outside the user's folder stay as
// they were.
#include "FuzzSupport.h"
#include "TestTime.h"

#include "RecordingNativeFunctions.h"
#include "chrono/ChronoFileService.h"
#include "chrono/ChronoViewController.h"
#include "core/FileSystem.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <memory>

namespace {

const QString kUser = QStringLiteral("fuzz@demo.test");
// Only a guard against a parse that never ends.
const int kHangGuardMs = TestTime::guard(60000);

const QStringList &importNames()
{
    static const QStringList names{
        QStringLiteral("QUILO3_100234_1.flex.zip"), QStringLiteral("QUILO3_100234_1.flex"),
        QStringLiteral("QUILO3_100234_250501.fix"), QStringLiteral("QUILO3_A0000_1.flex")};
    return names;
}

QString inbox()
{
    return QDir::homePath() + QStringLiteral("/inbox");
}

QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Below the chronicle root: generator folders holding plain event and totals files.
void checkChronicleFolders(const QString &root)
{
    for (const QString &folder : entriesOf(root)) {
        const QFileInfo folderInfo(root + QLatin1Char('/') + folder);
        FUZZ_CHECK(folderInfo.isDir() && !folderInfo.isSymLink());
        FUZZ_CHECK(FileSystem::isBareFileName(folder));
        for (const QString &name : entriesOf(folderInfo.filePath())) {
            const QFileInfo info(folderInfo.filePath() + QLatin1Char('/') + name);
            FUZZ_CHECK(info.isFile() && !info.isSymLink());
            FUZZ_CHECK(FileSystem::isBareFileName(name));
            FUZZ_CHECK(name.endsWith(QLatin1String(".flex"))
                       || name.endsWith(QLatin1String(".fix")));
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::initializeApplication(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const QString name = importNames().at(data[0] % importNames().size());
    const QByteArray bytes = Fuzz::bytesOf(data + 1, size - 1);

    QDir(FileSystem::getUsersFolderPath()).removeRecursively();
    QDir(inbox()).removeRecursively();
    FileSystem::createUserFolders(kUser);
    FUZZ_CHECK(QDir().mkpath(inbox()));
    const QString path = inbox() + QLatin1Char('/') + name;
    {
        QFile file(path);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly));
        FUZZ_CHECK(file.write(bytes) == bytes.size());
    }
    const QStringList home = entriesOf(QDir::homePath());

    auto controller = std::make_unique<ChronoViewController>(nullptr, nullptr);
    controller->setNativeFunctions(
        std::make_unique<RecordingNativeFunctions>(std::make_shared<QStringList>()));
    ChronoArchiveUnpacker::Limits limits;
    limits.maxInflatedBytes = qint64(64) << 20;
    limits.maxArchiveBytes = qint64(1) << 20;
    limits.maxEntries = 64;
    controller->setArchiveLimits(limits);
    controller->setUserDirectory(kUser);
    const QString root = controller->chronoRoot();
    FUZZ_CHECK(!root.isEmpty());

    FUZZ_CHECK(controller->importChronoFile(path));
    ChronoFileService &service = *controller->fileService();
    // The parse's end arrives as an event; the guard's time-out wakes the loop otherwise.
    QTimer guard;
    guard.setSingleShot(true);
    guard.start(kHangGuardMs);
    while (service.isParsing() && guard.isActive())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    FUZZ_CHECK(!service.isParsing());
    FUZZ_CHECK(service.progress() == 100);

    checkChronicleFolders(root);
    // Nothing is left of the unpacking but the archives that could not be read, kept as
    // plain files.
    const QString importFolder = FileSystem::getUserFolderPath(
        kUser, QStringLiteral("ostrel_configFiles/chrono/temp_QUILO3"));
    for (const QString &kept : entriesOf(importFolder)) {
        const QFileInfo info(importFolder + QLatin1Char('/') + kept);
        FUZZ_CHECK(name.endsWith(QLatin1String(".zip")));
        FUZZ_CHECK(info.isFile() && !info.isSymLink());
        FUZZ_CHECK(FileSystem::isBareFileName(kept) && kept.endsWith(QLatin1String(".zip")));
    }
    // The imported file is untouched, and nothing appeared beside the user's folders.
    QFile source(path);
    FUZZ_CHECK(source.open(QIODevice::ReadOnly) && source.readAll() == bytes);
    FUZZ_CHECK(entriesOf(inbox()) == QStringList{name});
    FUZZ_CHECK(entriesOf(QDir::homePath()) == home);

    // The selected event file is one of the filed files and outlives the controller.
    const QString selected = service.selectedFlexFile();
    controller.reset();
    if (!selected.isEmpty())
        FUZZ_CHECK(QFileInfo(selected).isFile());
    return 0;
}
