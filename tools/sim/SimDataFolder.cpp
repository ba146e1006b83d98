/*
 * Maps area names to folders under one root, and reads, writes and lists files there by bare name.
 * prepare seeds an empty root from a demo tree and creates every area in kAreas. The other methods
 * build paths with folder and filePath and then go through QDir or FileSystem. Each folder created
 * here gets owner-only permissions.
 */
#include "tools/sim/SimDataFolder.h"

#include "core/FileSystem.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

// The areas prepare creates on every call, whether or not the demo tree supplied them.
const char *const kAreas[] = {
    SimDataFolder::GeneratorUserSets, SimDataFolder::GeneratorIncoming,
    SimDataFolder::GeneratorChrono,   SimDataFolder::GeneratorSoftware,
    SimDataFolder::ServerDownloads,   SimDataFolder::ServerTemplates,
    SimDataFolder::ServerCatalog,     SimDataFolder::ServerServiceCenters,
    SimDataFolder::ServerFirmware,    SimDataFolder::ServerLogs,
    SimDataFolder::ServerContact,     SimDataFolder::IdentityProvider,
};

bool makeFolder(const QString &path)
{
    if (!QDir().mkpath(path))
        return false;
    // Only the path's last folder is restricted here; folders mkpath made above it keep the
    // process's default rights.
    QFile::setPermissions(path,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return true;
}

} // namespace

SimDataFolder::SimDataFolder(const QString &root)
    : m_root(QDir::cleanPath(root))
{ }

QString SimDataFolder::demoRoot()
{
    // Registers the demo resource compiled into the binary, which Qt needs before the ':/' path
    // can be read when that resource is linked from a library.
    Q_INIT_RESOURCE(ostrelsim_demo);
    return QStringLiteral(":/ostrel-sim/demo");
}

QString SimDataFolder::folder(const QString &area) const
{
    return m_root + QLatin1Char('/') + area;
}

bool SimDataFolder::prepare(const QString &demoSource, QString *error) const
{
    const QDir root(m_root);
    // Emptiness is judged before makeFolder runs, since afterwards the root always exists; hidden
    // and system entries count, so a folder holding only a dot file is not seeded.
    const bool empty = !root.exists()
        || root.isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    if (!makeFolder(m_root)) {
        *error = QStringLiteral("cannot create %1").arg(m_root);
        return false;
    }
    if (empty && !demoSource.isEmpty()) {
        const QDir source(demoSource);
        QDirIterator files(demoSource, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString from = files.next();
            const QString relative = source.relativeFilePath(from);
            // The demo's own README is skipped; every other file keeps its relative path, so
            // server/catalog/x in the demo becomes <root>/server/catalog/x.
            if (relative == QLatin1String("README.md"))
                continue;
            const QString to = m_root + QLatin1Char('/') + relative;
            QFile in(from);
            if (!makeFolder(QFileInfo(to).path()) || !in.open(QIODevice::ReadOnly)
                || !FileSystem::saveByteArrayToFile(to, in.readAll())) {
                *error = QStringLiteral("cannot copy %1 to %2").arg(from, to);
                return false;
            }
        }
    }
    for (const char *area : kAreas) {
        if (!makeFolder(folder(QLatin1String(area)))) {
            *error = QStringLiteral("cannot create %1").arg(folder(QLatin1String(area)));
            return false;
        }
    }
    // mkpath leaves the folders between the root and an area to the process's umask.
    QDirIterator folders(m_root, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (folders.hasNext())
        makeFolder(folders.next());
    return true;
}

QString SimDataFolder::filePath(const QString &area, const QString &name) const
{
    // Every read and store goes through here, so a name the bare-name check rejects ends as an
    // empty path and the call fails.
    if (!FileSystem::isBareFileName(name))
        return QString();
    return folder(area) + QLatin1Char('/') + name;
}

QStringList SimDataFolder::fileNames(const QString &area, const QStringList &filters) const
{
    return QDir(folder(area)).entryList(filters, QDir::Files, QDir::Name);
}

QString SimDataFolder::latestFileName(const QString &area, const QStringList &filters) const
{
    QStringList names = fileNames(area, filters);
    // QDir::Name sorts upper case before lower case; re-sorting case-insensitively makes "a.log"
    // and "B.log" end with B.log rather than a.log.
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return names.isEmpty() ? QString() : names.constLast();
}

QString SimDataFolder::lastModifiedFileName(const QString &area, const QStringList &filters) const
{
    const QFileInfoList files
        = QDir(folder(area)).entryInfoList(filters, QDir::Files, QDir::Time | QDir::Reversed);
    return files.isEmpty() ? QString() : files.constLast().fileName();
}

QByteArray SimDataFolder::timestampedList(const QString &area, const QStringList &filters) const
{
    QStringList lines;
    const QFileInfoList files = QDir(folder(area)).entryInfoList(filters, QDir::Files, QDir::Name);
    for (const QFileInfo &file : files)
        lines.append(file.fileName() + QLatin1Char(':')
                     + file.lastModified().toUTC().toString(QStringLiteral("yyyyMMddHHmmss")));
    return joinLines(lines);
}

bool SimDataFolder::read(const QString &area, const QString &name, QByteArray *bytes) const
{
    const QString path = filePath(area, name);
    if (path.isEmpty())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    *bytes = file.readAll();
    return true;
}

bool SimDataFolder::store(const QString &area, const QString &name, const QByteArray &bytes) const
{
    const QString path = filePath(area, name);
    // makeFolder recreates the area and resets its rights if it has gone since prepare.
    return !path.isEmpty() && makeFolder(folder(area))
        && FileSystem::saveByteArrayToFile(path, bytes);
}

QByteArray SimDataFolder::joinLines(const QStringList &lines)
{
    // No trailing line break: ["a:1","b:2"] becomes "a:1\r\nb:2", and an empty list gives an empty
    // array.
    return lines.join(QStringLiteral("\r\n")).toUtf8();
}
