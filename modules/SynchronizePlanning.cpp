#include "modules/SynchronizePlanning.h"

#include "core/FileSystem.h"
#include "core/Logger.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

namespace {

const QLatin1String kLocalDownloads("device_dataFiles/QUILO3/copy/local_downloads");
const QLatin1String kLogFiles("ostrel_logFiles");
const QLatin1String kDescriptions("device_dataFiles/QUILO3/update_deviceSoftware/temp_server");
constexpr int kTemplateType = 4;
constexpr int kServerDownloadType = 5;

// The regular files directly in a folder (links to them included), by name; anything else
// is skipped with an ERROR line, as it could never be sent or stand for a file. An empty path
// lists nothing.
QFileInfoList filesIn(const QString &folder)
{
    return FileSystem::listRegularFiles(folder, {}, QDir::Name,
                                        QStringLiteral("SynchronizeService::plan"));
}

QString userSubFolder(const QString &user, const QString &subPath)
{
    return FileSystem::getUserFolderPath(user, subPath);
}

// Marks the records that have a file of the same name in the folder: state 1 and the file's
// modification time; the others state 0.
void markLocal(QVector<UserSetInfo> *records, const QString &folder)
{
    QHash<QString, QDateTime> local;
    for (const QFileInfo &file : filesIn(folder))
        local.insert(file.fileName(), file.lastModified());
    for (UserSetInfo &record : *records) {
        record.setLoadState(UserSetInfo::NotLoaded);
        const auto found = local.constFind(record.fileName());
        if (found != local.constEnd()) {
            record.setLoadState(UserSetInfo::ServerSetLocal);
            record.setTimestamp(*found);
        }
    }
}

} // namespace

int SynchronizePlanning::countLines(const QByteArray &data, int max)
{
    int lines = 0;
    bool inLine = false;
    for (const char c : data) {
        if (c == '\r' || c == '\n') {
            inLine = false;
        } else if (!inLine) {
            inLine = true;
            if (++lines > max)
                break;
        }
    }
    return lines;
}

QVector<UserSetInfo> SynchronizePlanning::readList(const QByteArray &data)
{
    QVector<UserSetInfo> records;
    // With its byte count, so that a NUL reaches the name check instead of ending the list.
    const QStringList lines
        = QString::fromUtf8(data.constData(), data.size())
              .split(QRegularExpression(QStringLiteral("[\r\n]")), Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        const int colon = line.lastIndexOf(QLatin1Char(':'));
        const QString name = colon < 0 ? line : line.left(colon);
        if (!FileSystem::isBareFileName(name)) {
            Logger::error(QStringLiteral("SynchronizeService::listReceived")
                          + QStringLiteral(": dropped the list line <%1>").arg(line));
            continue;
        }
        records.append(UserSetInfo(name, QString()));
    }
    return records;
}

SynchronizePlanning::Plan SynchronizePlanning::plan(const QString &user,
                                                    const QVector<UserSetInfo> &firmware,
                                                    const QVector<UserSetInfo> &templates,
                                                    const QVector<UserSetInfo> &downloads,
                                                    bool logsOnFile)
{
    Plan plan;

    // Uploads: per identifying part, the newest local download the server lacks or holds
    // in an older version. The server's last line of a key is its record.
    QHash<QString, QDateTime> serverStamps;
    for (const UserSetInfo &record : downloads)
        serverStamps.insert(record.name().idPart(), record.name().timestamp());
    QMap<QString, std::pair<QDateTime, QString>> candidates;
    for (const QFileInfo &file : filesIn(userSubFolder(user, kLocalDownloads))) {
        const UserSetName name(file.fileName());
        const QDateTime stamp = name.timestamp();
        if (!stamp.isValid())
            continue;
        const QString key = name.idPart();
        const auto server = serverStamps.constFind(key);
        if (server != serverStamps.constEnd() && UserSetName::heldByServer(stamp, *server))
            continue;
        const auto known = candidates.constFind(key);
        if (known == candidates.constEnd() || known->first < stamp)
            candidates.insert(key, {stamp, file.filePath()});
    }
    for (const auto &candidate : candidates) {
        UserSetInfo record(candidate.second);
        record.setLoadState(UserSetInfo::ServerSetLocal);
        plan.uploads.append(record);
    }

    if (!logsOnFile) {
        for (const QFileInfo &file : filesIn(userSubFolder(user, kLogFiles))) {
            UserSetInfo record(file.filePath());
            record.setLoadState(UserSetInfo::ServerSetLocal);
            plan.logs.append(record);
        }
    }

    QSet<QString> descriptions;
    for (const QFileInfo &file : filesIn(userSubFolder(user, kDescriptions)))
        descriptions.insert(file.fileName());
    for (const UserSetInfo &record : firmware) {
        if (!descriptions.contains(record.fileName()))
            plan.firmware.append(record);
    }

    plan.templates = templates;
    markLocal(&plan.templates, FileSystem::getUserSetDirectory(user, kTemplateType));
    plan.downloads = downloads;
    markLocal(&plan.downloads, FileSystem::getUserSetDirectory(user, kServerDownloadType));
    return plan;
}
