/*
 * Builds the detail text of a mode-additions record. Exactly five fields give "Source:f2 Slot:f3
 * ModeAdditions:f4" and mark it valid; any other count returns with an empty detail.
 */
#include "chrono/ChronoUiInfoEvent.h"

#include "chrono/ChronoEventTypes.h"

#include <QStringBuilder>

ChronoUiInfoEvent::ChronoUiInfoEvent(const QStringList &fields)
    : ChronoEventBase(fields, ChronoEventTypes::UI_INFO)
{
    if (fields.size() != 5)
        return;
    m_detail = QLatin1String("Source:") % fields.at(2) % QLatin1String(" Slot:") % fields.at(3)
        % QLatin1String(" ModeAdditions:") % fields.at(4);
    setValid(true);
}

QString ChronoUiInfoEvent::detailString() const
{
    return m_detail;
}
