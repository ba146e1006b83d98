/*
 * Accepts only three-field records and shows the third as a percentage, e.g. "Flow:40[%]".
 */
#include "chrono/ChronoKADDOStaEvent.h"

#include "chrono/ChronoEventTypes.h"

#include <QStringBuilder>

ChronoKADDOStaEvent::ChronoKADDOStaEvent(const QStringList &fields)
    : ChronoEventBase(fields, ChronoEventTypes::KADDO_STA)
{
    if (fields.size() != 3)
        return;
    m_detail = QLatin1String("Flow:") % fields.at(2) % QLatin1String("[%]");
    setValid(true);
}

QString ChronoKADDOStaEvent::detailString() const
{
    return m_detail;
}
