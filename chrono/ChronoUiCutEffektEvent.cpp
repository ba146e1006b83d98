/*
 * Builds the detail text of a cut effect record. Exactly five fields give "Source:f2 Slot:f3
 * Effect:f4" and mark it valid; any other count returns before setValid, leaving the detail empty.
 */
#include "chrono/ChronoUiCutEffektEvent.h"

#include "chrono/ChronoEventTypes.h"

#include <QStringBuilder>

ChronoUiCutEffektEvent::ChronoUiCutEffektEvent(const QStringList &fields)
    : ChronoEventBase(fields, ChronoEventTypes::UI_CUTEFFEKT)
{
    if (fields.size() != 5)
        return;
    m_detail = QLatin1String("Source:") % fields.at(2) % QLatin1String(" Slot:") % fields.at(3)
        % QLatin1String(" Effect:") % fields.at(4);
    setValid(true);
}

QString ChronoUiCutEffektEvent::detailString() const
{
    return m_detail;
}
