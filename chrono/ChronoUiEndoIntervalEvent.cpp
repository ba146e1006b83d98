/*
 * Builds the detail text of an endoscopic cut interval record. Exactly five fields give "Source:f2
 * Slot:f3 Interval:f4" and mark it valid; any other count returns before setValid with an empty
 * detail.
 */
#include "chrono/ChronoUiEndoIntervalEvent.h"

#include "chrono/ChronoEventTypes.h"

#include <QStringBuilder>

ChronoUiEndoIntervalEvent::ChronoUiEndoIntervalEvent(const QStringList &fields)
    : ChronoEventBase(fields, ChronoEventTypes::UI_ENDOINTERVAL)
{
    if (fields.size() != 5)
        return;
    m_detail = QLatin1String("Source:") % fields.at(2) % QLatin1String(" Slot:") % fields.at(3)
        % QLatin1String(" Interval:") % fields.at(4);
    setValid(true);
}

QString ChronoUiEndoIntervalEvent::detailString() const
{
    return m_detail;
}
