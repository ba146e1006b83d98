#pragma once

#include "userset/UserSetInfo.h"

#include <QByteArray>
#include <QString>
#include <QVector>

// The synchronisation's reading of the server's lists and its planning of a run against the
// user's folder. Plain functions of their inputs and the files on disk, so that they can be
// checked without a server.
class SynchronizePlanning
{
public:
    struct Plan
    {
        QVector<UserSetInfo> uploads;
        QVector<UserSetInfo> logs;
        QVector<UserSetInfo> firmware;
        QVector<UserSetInfo> templates;
        QVector<UserSetInfo> downloads;
    };

    // Far above any real list. Each description is fetched in turn (about 0.2 s apiece), so
    // the descriptions of a run take at most some 40 s; a longer list would keep the user
    // behind the synchronisation page for hours. A run fetches no template and no server
    // download (each is fetched when the user selects it): those limits only bound the rows
    // of the server view and the planning's comparison; the copy module reloads 1 000
    // template rows in a few milliseconds.
    static constexpr int MaxFirmwareRecords = 200;
    static constexpr int MaxTemplateRecords = 1000;
    static constexpr int MaxDownloadRecords = 20000;

    SynchronizePlanning() = delete;

    // The lines readList would read (empty ones skipped), counted without reading them and
    // only up to one past max: enough to tell a list over its limit.
    static int countLines(const QByteArray &data, int max);

    // One record per "name:stamp" line (CR LF separated, empty lines skipped, split at the
    // last colon; a line without a colon is all name). Names that are not bare file names
    // are dropped with an error line: their answers would never reach the run.
    static QVector<UserSetInfo> readList(const QByteArray &data);

    // The work of a run for this user (an encoded folder name) once the three lists are in.
    // logsOnFile: the activity log is already written to its file, so no logs go up.
    static Plan plan(const QString &user, const QVector<UserSetInfo> &firmware,
                     const QVector<UserSetInfo> &templates, const QVector<UserSetInfo> &downloads,
                     bool logsOnFile);
};
