/*
 * Valid only for a record of exactly two fields; detailString always returns an empty string.
 */
#include "chrono/ChronoPOffEvent.h"

#include "chrono/ChronoEventTypes.h"

ChronoPOffEvent::ChronoPOffEvent(const QStringList &fields)
    : ChronoEventBase(fields, ChronoEventTypes::P_OFF)
{
    if (fields.size() == 2)
        setValid(true);
}

QString ChronoPOffEvent::detailString() const
{
    return QString();
}
