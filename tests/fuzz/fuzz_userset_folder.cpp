// A user-set folder as the storage scans it at every login and synchronisation: it reads each
// file, saves again what the reader repaired and what had invalid flows. The first byte picks
// the folder (its low bits) and whether the last file is a link to a file outside the user's
// folders (bit 7); the rest is split at "\0--\0" into up to four files. Whatever they hold, the
// scan ends, keeps the folder's names, writes only regular owner-only files inside it, never
// writes through the link, and what it accepted it accepts again on the next scan.
#include "FuzzSupport.h"

#include "ShippedCatalog.h"
#include "TestEnvironment.h"
#include "core/FileSystem.h"
#include "core/UserSetTypeEnum.h"
#include "userset/UserSetStorage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>

namespace {

const QString kUser = QStringLiteral("fuzz@demo.test");
constexpr int kMaxFiles = 4;

const QStringList &fileNames()
{
    static const QStringList names{QStringLiteral("A_Gen_240101_120000_V150.xml"),
                                   QStringLiteral("mine.xml"), QStringLiteral("Same.xml"),
                                   QStringLiteral("no suffix")};
    return names;
}

QString victimPath()
{
    return QDir::homePath() + QStringLiteral("/outside.xml");
}

QStringList loadedNames(const UserSetStorage &storage, int type)
{
    QStringList names;
    for (const UserSet *set : storage.userSetsOfType(type))
        names << set->fileName();
    names.sort();
    return names;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::initializeApplication();
    if (!loadShippedCatalog()) {
        std::fprintf(stderr, "the shipped instrument catalogue did not load\n");
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    // The three local folders: recommended settings, own templates, generator downloads.
    const int type = UserSetTypeEnum::GENERAL_TEMPLATE + data[0] % 3;
    const bool link = data[0] & 0x80U;
    const QByteArray rest = Fuzz::bytesOf(data + 1, size - 1);
    const QList<QByteArray> files = Fuzz::splitParts(rest, kMaxFiles);

    QDir(FileSystem::getUsersFolderPath()).removeRecursively();
    FileSystem::createUserFolders(kUser);
    const QString folder = FileSystem::getUserSetDirectory(kUser, type);
    FUZZ_CHECK(QDir().mkpath(folder));
    QFile::remove(victimPath());
    for (int i = 0; i < files.size(); ++i) {
        const QString path = QDir(folder).filePath(fileNames().at(i));
        QFile file(link && i == files.size() - 1 ? victimPath() : path);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly));
        FUZZ_CHECK(file.write(files.at(i)) == files.at(i).size());
        file.close();
        if (link && i == files.size() - 1)
            FUZZ_CHECK(QFile::link(victimPath(), path));
    }
    const QByteArray victim = link ? files.last() : QByteArray();
    const QMap<QString, QByteArray> before = Fuzz::folderContents(folder);

    UserSetStorage storage;
    storage.setUser(kUser, nullptr);
    storage.loadLocalUserSets();
    const QStringList loaded = loadedNames(storage, type);
    for (int other = UserSetTypeEnum::GENERAL_TEMPLATE; other <= UserSetTypeEnum::QUILO3_DOWNLOAD;
         ++other)
        FUZZ_CHECK(other == type || storage.userSetsOfType(other).isEmpty());

    // The same names, nothing new; what changed is a regular file for the owner alone.
    const QMap<QString, QByteArray> after = Fuzz::folderContents(folder);
    FUZZ_CHECK(after.keys() == before.keys());
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        if (it.value() == before.value(it.key()))
            continue;
        const QFileInfo info(QDir(folder).filePath(it.key()));
        FUZZ_CHECK(info.isFile() && !info.isSymLink());
        FUZZ_CHECK(TestEnvironment::modeOf(info.filePath()) == 0600);
    }
    if (link) {
        QFile outside(victimPath());
        FUZZ_CHECK(outside.open(QIODevice::ReadOnly) && outside.readAll() == victim);
    }
    for (const QString &name : loaded)
        FUZZ_CHECK(fileNames().contains(name));

    // A second scan accepts what the first accepted (the repaired files included).
    UserSetStorage again;
    again.setUser(kUser, nullptr);
    again.loadLocalUserSets();
    FUZZ_CHECK(loadedNames(again, type) == loaded);
    FUZZ_CHECK(Fuzz::folderContents(folder).keys() == before.keys());
    return 0;
}
