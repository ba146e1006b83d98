#pragma once

// Complete, not declared: callers own the parsed events and must free them through their
// destructors. A delete where the type is only declared frees the memory alone, and the linker
// may pick that copy of the freeing template for the whole program.
#include "chrono/ChronoEventBase.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QList>
#include <QObject>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <mutex>

class ChronoEventListModel;
class ChronoFixData;
class QFile;

// Reads the selected chronicle files: the event file on the global thread pool into the
// event list (filtered by type, description and date, with an error statistic), the totals
// file at once into the totals data.
class ChronoFileService : public QObject
{
    Q_OBJECT
    Q_PROPERTY(ChronoFixData *fixData READ fixData NOTIFY fixDataChanged)
    Q_PROPERTY(ChronoEventListModel *flexData READ flexData CONSTANT)
    Q_PROPERTY(QString flexDataEventFilter READ flexDataEventFilter WRITE setFlexEventFilter NOTIFY
                   flexDataEventFilterChanged)
    Q_PROPERTY(QString flexDataDateFilter READ flexDataDateFilter WRITE setFlexDateFilter NOTIFY
                   flexDataDateFilterChanged)
    Q_PROPERTY(QString flexDataDescriptionFilter READ flexDataDescriptionFilter WRITE
                   setFlexDescriptionFilter NOTIFY flexDataDescriptionFilterChanged)
    Q_PROPERTY(QString selectedFlexFile READ selectedFlexFile WRITE setSelectedFlexFile NOTIFY
                   selectedFlexFileChanged)
    Q_PROPERTY(QString selectedFixFile READ selectedFixFile WRITE setSelectedFixFile NOTIFY
                   selectedFixFileChanged)
    Q_PROPERTY(QStringList errorList READ errorList NOTIFY errorListChanged)
    Q_PROPERTY(int progress READ progress NOTIFY progressChanged)
    Q_PROPERTY(bool flexListCapped READ flexListCapped NOTIFY flexParseStatusChanged)
    Q_PROPERTY(int flexListLimit READ flexListLimit NOTIFY flexParseStatusChanged)
    Q_PROPERTY(bool flexParseFailed READ flexParseFailed NOTIFY flexParseStatusChanged)

public:
    // The scan reads the file from its end and stops once this many events are listed, or
    // once the listed events hold DefaultMaxListedTextBytes of text, whichever comes first: the
    // list, not the file, sets the memory. Two lists live at a time, the one shown and the one
    // a filter change makes beside it. Lines of the longest detail text a record can give (an
    // "Upgrade" record of empty fields, some 390 KB of text each) took the controller alone to
    // some 800 MiB at the count bound and the application past 1 GB; at the text bound the
    // controller peaks near 560 MiB, which leaves the page its room below 1 GB. Other shapes
    // stay at the count bound (the bench "chrono peak" measures each).
    static constexpr int DefaultMaxListedEvents = 1000;
    static constexpr qint64 DefaultMaxListedTextBytes = 256 * 1024 * 1024;
    // A record is some tens of bytes; of a longer line only this many first bytes are read as
    // its record, so that no line's fields alone outgrow the list.
    static constexpr int MaxFlexLineBytes = 64 * 1024;

    explicit ChronoFileService(QObject *parent = nullptr);
    // Waits for a running parse: its task reads and signals this object.
    ~ChronoFileService() override;

    ChronoFixData *fixData() const { return m_fixData; }
    ChronoEventListModel *flexData() const { return m_flexData; }
    QString flexDataEventFilter() const;
    QString flexDataDateFilter() const;
    QString flexDataDescriptionFilter() const;
    QString selectedFlexFile() const { return m_selectedFlexFile; }
    QString selectedFixFile() const { return m_selectedFixFile; }
    QStringList errorList() const;
    int progress() const;
    // The outcome of the last parse shown: the list reached its bound (count or text) while an
    // event that passes the filters was left above its oldest one (the list holds the newest
    // events, flexListLimit of them: the number listed), or the parse failed (out of memory),
    // which leaves the event list empty.
    bool flexListCapped() const { return m_shownStatus == ParseStatus::Capped; }
    int flexListLimit() const { return m_shownLimit; }
    bool flexParseFailed() const { return m_shownStatus == ParseStatus::Failed; }
    int maxListedEvents() const { return m_maxListedEvents.load(); }
    void setMaxListedEvents(int events) { m_maxListedEvents.store(std::max(1, events)); }
    qint64 maxListedTextBytes() const { return m_maxListedTextBytes.load(); }
    void setMaxListedTextBytes(qint64 bytes)
    {
        m_maxListedTextBytes.store(std::max<qint64>(1, bytes));
    }

    void clearSelection();
    // Selects the event file; the same path parses it again, as its content may be new.
    void reloadFlexFile(const QString &path);
    void parseFixFile(const QString &path);
    // The parse task; runs on the caller's thread. The caller owns the events. Throws nothing:
    // a failed allocation gives an empty list and an ERROR line.
    QList<ChronoEventBase *> parseFlexFile(const QString &path);
    static int quiloModeFromKey(const QString &key);
    // A totals file is a few KB. Its parse runs on the GUI thread, so a larger file is refused
    // before it is read: one at this bound still parses in well under 100 ms.
    static constexpr qint64 MaxFixFileBytes = 64 * 1024;

    // True from the start of a parse until its list is handed to the model or dropped.
    bool isParsing() const { return !m_resultTaken; }

signals:
    void selectedFolderChanged();
    void fixDataChanged();
    void flexDataEventFilterChanged(QString);
    void flexDataDateFilterChanged(QString);
    void flexDataDescriptionFilterChanged(QString);
    void progressChanged();
    void selectedFlexFileChanged(QString);
    void selectedFixFileChanged(QString);
    void errorListChanged(QStringList);
    void flexParseStatusChanged();

private slots:
    void handleBackroundParsingFinished();

public slots:
    void setFlexEventFilter(const QString &filter);
    void setFlexDateFilter(const QString &filter);
    void setFlexDescriptionFilter(const QString &filter);
    void setSelectedFlexFile(const QString &path);
    void setSelectedFixFile(const QString &path);

private:
    enum class ParseStatus { Parsed, Capped, Failed };

    struct Filters
    {
        QString event;
        QString date;
        QString description;
    };

    void setFilter(QString Filters::*filter, const QString &text);
    void startFlexParsing();
    void setProgress(int progress);
    QList<ChronoEventBase *> parseLines(QFile &file, const QString &path);
    void setTaskStatus(ParseStatus status, int limit = 0);
    void showStatus(ParseStatus status, int limit = 0);
    static ChronoEventBase *createEvent(int type, QStringList &fields);

    ChronoEventListModel *m_flexData;
    ChronoFixData *m_fixData;
    QFuture<QList<ChronoEventBase *>> m_future;
    QFutureWatcher<QList<ChronoEventBase *>> m_watcher;
    // Guards the filters, the progress and the error list, which the parse task reads and
    // writes while the GUI thread may read them or change the filters. A standard mutex, not
    // Qt's: the thread sanitizer sees the order it makes.
    mutable std::mutex m_lock;
    Filters m_filters;
    int m_progress = 100;
    QStringList m_errorList;
    // Written by the task, under the lock.
    ParseStatus m_taskStatus = ParseStatus::Parsed;
    int m_taskLimit = 0;
    // GUI thread.
    ParseStatus m_shownStatus = ParseStatus::Parsed;
    int m_shownLimit = 0;
    std::atomic<int> m_maxListedEvents{DefaultMaxListedEvents};
    std::atomic<qint64> m_maxListedTextBytes{DefaultMaxListedTextBytes};
    QString m_selectedFlexFile;
    QString m_selectedFixFile;
    // Counts changes of the file and the filters; a parse that began under an older count is
    // not shown.
    quint64 m_generation = 0;
    quint64 m_parsedGeneration = 0;
    bool m_resultTaken = true;
};
