// The server's three synchronisation lists (descriptions, templates, downloads kept on the
// server) and the planning of a run against a user folder that holds a few local files. The
// input is the three list bodies joined by NUL bytes.
#include "FuzzSupport.h"

#include "core/FileSystem.h"
#include "modules/SynchronizePlanning.h"

#include <QDir>

#include <climits>

namespace {

const QString kUser = QStringLiteral("fuzz#40user");

// Local generator downloads, a log file and a description, so that planning compares and
// filters against real files.
void makeUserFolder()
{
    const QString downloads = FileSystem::getUserFolderPath(
        kUser, QStringLiteral("device_dataFiles/QUILO3/copy/local_downloads"));
    const QString logs = FileSystem::getUserFolderPath(kUser, QStringLiteral("ostrel_logFiles"));
    const QString descriptions = FileSystem::getUserFolderPath(
        kUser, QStringLiteral("device_dataFiles/QUILO3/update_deviceSoftware/temp_server"));
    for (const QString &folder : {downloads, logs, descriptions})
        FUZZ_CHECK(FileSystem::createDirectory(folder));
    const QStringList files{
        downloads + QStringLiteral("/QUILO3_Set_100234_250520_100000_V1.xml"),
        downloads + QStringLiteral("/QUILO3_Other_100234_250601_080000_V1.xml"),
        downloads + QStringLiteral("/no-stamp.xml"),
        logs + QStringLiteral("/ostrel_log.xml"),
        descriptions + QStringLiteral("/QUILO3_Firmware_Pack_1_6_0__250615_120000.esb"),
    };
    for (const QString &file : files)
        FUZZ_CHECK(FileSystem::saveByteArrayToFile(file, QByteArrayLiteral("x")));
}

void checkRecords(const QVector<UserSetInfo> &records)
{
    for (const UserSetInfo &record : records)
        FUZZ_CHECK(FileSystem::isBareFileName(record.fileName()));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::initializeApplication();
    makeUserFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QList<QByteArray> parts = Fuzz::bytesOf(data, size).split('\0');
    const QVector<UserSetInfo> firmware = SynchronizePlanning::readList(parts.value(0));
    const QVector<UserSetInfo> templates = SynchronizePlanning::readList(parts.value(1));
    const QVector<UserSetInfo> downloads = SynchronizePlanning::readList(parts.value(2));
    for (const auto *list : {&firmware, &templates, &downloads})
        checkRecords(*list);
    // The count that decides whether a list is read at all holds every line read.
    FUZZ_CHECK(SynchronizePlanning::countLines(parts.value(0), INT_MAX) >= firmware.size());
    FUZZ_CHECK(SynchronizePlanning::countLines(parts.value(1), INT_MAX) >= templates.size());
    FUZZ_CHECK(SynchronizePlanning::countLines(parts.value(2), INT_MAX) >= downloads.size());

    const SynchronizePlanning::Plan plan
        = SynchronizePlanning::plan(kUser, firmware, templates, downloads, false);
    // Whatever the server lists, a run only ever uploads files from the user's own folder.
    // Ends with a separator.
    const QString userFolder = FileSystem::getUserFolderPath(kUser, QString());
    FUZZ_CHECK(userFolder.endsWith(QLatin1Char('/')));
    for (const auto *list : {&plan.uploads, &plan.logs})
        for (const UserSetInfo &record : *list)
            FUZZ_CHECK(record.path().startsWith(userFolder));
    FUZZ_CHECK(plan.firmware.size() <= firmware.size());
    FUZZ_CHECK(plan.templates.size() == templates.size());
    FUZZ_CHECK(plan.downloads.size() == downloads.size());
    return 0;
}
