#pragma once

// Complete, not declared: callers own the parsed events and must free them through their
// destructors. A delete where the type is only declared frees the memory alone, and the linker
// may pick that copy of the freeing template for the whole program.
#include "chrono/ChronoEventBase.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QStringList>

#include <atomic>

class ChronoEventListModel;
class ChronoFixData;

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
    Q_PROPERTY(bool flexFileTooLarge READ flexFileTooLarge NOTIFY flexParseStatusChanged)
    Q_PROPERTY(bool flexParseFailed READ flexParseFailed NOTIFY flexParseStatusChanged)

public:
    // The parse holds the file and one event per line, each many times the size of a short
    // line: a file over either bound is refused before any event is made, which keeps the
    // largest accepted file well below 2 GB of memory, also while a new parse of it runs
    // beside the list shown.
    static constexpr qint64 DefaultMaxFlexFileBytes = 32 * 1024 * 1024;
    static constexpr qint64 DefaultMaxFlexFileLines = 500 * 1000;
    // A record is some tens of bytes; a longer line is no record and is skipped, so that no
    // line's fields alone outgrow the bound.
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
    // The outcome of the last parse shown: the file was over the limit, or the parse failed
    // (out of memory); both leave the event list empty.
    bool flexFileTooLarge() const { return m_shownStatus == ParseStatus::TooLarge; }
    bool flexParseFailed() const { return m_shownStatus == ParseStatus::Failed; }
    qint64 maxFlexFileBytes() const { return m_maxFlexFileBytes.load(); }
    void setMaxFlexFileBytes(qint64 bytes) { m_maxFlexFileBytes.store(bytes); }
    qint64 maxFlexFileLines() const { return m_maxFlexFileLines.load(); }
    void setMaxFlexFileLines(qint64 lines) { m_maxFlexFileLines.store(lines); }

    void clearSelection();
    // Selects the event file; the same path parses it again, as its content may be new.
    void reloadFlexFile(const QString &path);
    void parseFixFile(const QString &path);
    // The parse task; runs on the caller's thread. The caller owns the events. Throws nothing:
    // a file over the limit or a failed allocation gives an empty list and an ERROR line.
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
    enum class ParseStatus { Parsed, TooLarge, Failed };

    struct Filters
    {
        QString event;
        QString date;
        QString description;
    };

    void setFilter(QString Filters::*filter, const QString &text);
    void startFlexParsing();
    void setProgress(int progress);
    QList<ChronoEventBase *> parseContent(const QByteArray &content, const QString &path);
    void setTaskStatus(ParseStatus status);
    void showStatus(ParseStatus status);
    static ChronoEventBase *createEvent(int type, QStringList &fields);

    ChronoEventListModel *m_flexData;
    ChronoFixData *m_fixData;
    QFuture<QList<ChronoEventBase *>> m_future;
    QFutureWatcher<QList<ChronoEventBase *>> m_watcher;
    // Guards the filters, the progress and the error list, which the parse task reads and
    // writes while the GUI thread may read them or change the filters.
    mutable QMutex m_lock;
    Filters m_filters;
    int m_progress = 100;
    QStringList m_errorList;
    ParseStatus m_taskStatus = ParseStatus::Parsed; // written by the task, under the lock
    ParseStatus m_shownStatus = ParseStatus::Parsed; // GUI thread
    std::atomic<qint64> m_maxFlexFileBytes{DefaultMaxFlexFileBytes};
    std::atomic<qint64> m_maxFlexFileLines{DefaultMaxFlexFileLines};
    QString m_selectedFlexFile;
    QString m_selectedFixFile;
    // Counts changes of the file and the filters; a parse that began under an older count is
    // not shown.
    quint64 m_generation = 0;
    quint64 m_parsedGeneration = 0;
    bool m_resultTaken = true;
};
