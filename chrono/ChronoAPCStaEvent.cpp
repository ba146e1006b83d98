/*
 * Builds an argon start event. Exactly three fields make it valid, with the third field as the
 * flow in the detail.
 */
#include "chrono/ChronoAPCStaEvent.h"

#include "chrono/ChronoEventTypes.h"

#include <QStringBuilder>

ChronoAPCStaEvent::ChronoAPCStaEvent(const QStringList &fields)
    : ChronoEventBase(fields, ChronoEventTypes::APC_STA)
{
    if (fields.size() != 3)
        return;
    m_detail = QLatin1String("Flow:") % fields.at(2) % QLatin1String("[l/min]");
    setValid(true);
}

QString ChronoAPCStaEvent::detailString() const
{
    return m_detail;
}
