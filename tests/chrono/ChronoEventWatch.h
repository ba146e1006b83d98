#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QVector>

class ChronoEventBase;

// Tells how many of the given events still live. Kept in its own file, so that a test can free
// events knowing only what the chronicle headers it includes declare, as the application does.
class ChronoEventWatch
{
public:
    explicit ChronoEventWatch(const QList<ChronoEventBase *> &events);

    int alive() const;

private:
    // A guard, not a connection: an event freed without its destructor leaves no dangling
    // receiver behind.
    QVector<QPointer<QObject>> m_events;
};
