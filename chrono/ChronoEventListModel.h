#pragma once

#include <QAbstractListModel>
#include <QList>

class ChronoEventBase;

// The parsed events the chronicle page lists. Owns its events and deletes those it drops.
class ChronoEventListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum ChronoEventRole {
        EventType = Qt::UserRole + 1,
        Date,
        Time,
        DetailString,
        CHRONOEVENTROLES_COUNT,
    };
    Q_ENUM(ChronoEventRole)

    explicit ChronoEventListModel(QObject *parent = nullptr);
    ~ChronoEventListModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    QHash<int, QByteArray> roleNames() const override;

    // One reset with the whole list. The previous events are freed on the thread pool, so
    // a long list never holds up the window.
    void setEvents(const QList<ChronoEventBase *> &events);
    void clear();
    const ChronoEventBase *eventAt(int row) const { return m_events.value(row); }

    // Waits until the lists handed to the pool are freed; for tests and measurements.
    static void waitForFreedLists();
    // How many lists are still to be freed.
    static int listsBeingFreed();

private:
    QList<ChronoEventBase *> m_events;
};
