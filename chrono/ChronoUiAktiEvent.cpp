/*
 * Builds the detail text of an activation record. A line of exactly five fields gives "Source:f2
 * Slot:f3 Assignment:f4" and is marked valid; any other count returns with an empty detail.
 */
#include "chrono/ChronoUiAktiEvent.h"

#include "chrono/ChronoEventTypes.h"

#include <QStringBuilder>

ChronoUiAktiEvent::ChronoUiAktiEvent(const QStringList &fields)
    : ChronoEventBase(fields, ChronoEventTypes::UI_AKTI)
{
    if (fields.size() != 5)
        return;
    m_detail = QLatin1String("Source:") % fields.at(2) % QLatin1String(" Slot:") % fields.at(3)
        % QLatin1String(" Assignment:") % fields.at(4);
    setValid(true);
}

QString ChronoUiAktiEvent::detailString() const
{
    return m_detail;
}
