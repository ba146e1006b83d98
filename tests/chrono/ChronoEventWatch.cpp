/*
 * Counts how many of the given events are still alive: each is held by a QPointer, and alive
 * counts those not yet null.
 */
#include "ChronoEventWatch.h"

#include "chrono/ChronoEventBase.h"

#include <algorithm>

ChronoEventWatch::ChronoEventWatch(const QList<ChronoEventBase *> &events)
{
    m_events.reserve(events.size());
    for (ChronoEventBase *event : events)
        m_events.append(event);
}

int ChronoEventWatch::alive() const
{
    return int(std::count_if(m_events.cbegin(), m_events.cend(),
                             [](const QPointer<QObject> &event) { return !event.isNull(); }));
}
