#include "chrono/ChronoEventListModel.h"

#include "chrono/ChronoEventBase.h"
#include "chrono/ChronoEventTypes.h"

#include <QAtomicInt>
#include <QThread>
#include <QThreadPool>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// Frees event lists one after another, off the GUI thread.
QThreadPool &freeingPool()
{
    struct Pool
    {
        Pool() { threads.setMaxThreadCount(1); }
        QThreadPool threads;
    };
    static Pool pool;
    return pool.threads;
}

QAtomicInt pendingLists;

// Frees the events and hands their memory back to the system: the allocator keeps freed
// small blocks for reuse, and a dropped list would otherwise stay in the process's memory.
void freeEvents(const QList<ChronoEventBase *> &events)
{
    qDeleteAll(events);
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

} // namespace

ChronoEventListModel::ChronoEventListModel(QObject *parent)
    : QAbstractListModel(parent)
{ }

ChronoEventListModel::~ChronoEventListModel()
{
    qDeleteAll(m_events);
}

int ChronoEventListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_events.size();
}

QVariant ChronoEventListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_events.size())
        return QVariant();
    const ChronoEventBase *event = m_events.at(index.row());
    switch (role) {
    case EventType:
        return BasicEnum::keyOf<ChronoEventTypes::ChronoEventType>(event->type());
    case Date:
        return event->date();
    case Time:
        return event->time();
    case DetailString:
        return event->detailString();
    default:
        return QVariant();
    }
}

bool ChronoEventListModel::setData(const QModelIndex &, const QVariant &, int)
{
    return true;
}

QHash<int, QByteArray> ChronoEventListModel::roleNames() const
{
    return {
        {EventType, "eventType"},
        {Date, "date"},
        {Time, "time"},
        {DetailString, "detailString"},
    };
}

void ChronoEventListModel::setEvents(const QList<ChronoEventBase *> &events)
{
    beginResetModel();
    QList<ChronoEventBase *> previous = m_events;
    m_events = events;
    endResetModel();
    if (previous.isEmpty())
        return;
    pendingLists.ref();
    freeingPool().start([previous] {
        // Freeing can wait; it must not take the processor from the window or the parse.
        QThread::currentThread()->setPriority(QThread::IdlePriority);
        freeEvents(previous);
        pendingLists.deref();
    });
}

void ChronoEventListModel::clear()
{
    if (m_events.isEmpty())
        return;
    beginRemoveRows(QModelIndex(), 0, m_events.size() - 1);
    const QList<ChronoEventBase *> previous = m_events;
    m_events.clear();
    endRemoveRows();
    freeEvents(previous);
}

void ChronoEventListModel::waitForFreedLists()
{
    freeingPool().waitForDone();
}

int ChronoEventListModel::listsBeingFreed()
{
    return pendingLists.loadAcquire();
}
