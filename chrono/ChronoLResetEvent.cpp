/*
 * Valid only for a record of exactly two fields; its detail is always empty.
 */
#include "chrono/ChronoLResetEvent.h"

#include "chrono/ChronoEventTypes.h"

ChronoLResetEvent::ChronoLResetEvent(const QStringList &fields)
    : ChronoEventBase(fields, ChronoEventTypes::L_RESET)
{
    if (fields.size() == 2)
        setValid(true);
}

QString ChronoLResetEvent::detailString() const
{
    return QString();
}
