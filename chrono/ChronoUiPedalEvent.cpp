/*
 * Builds the detail text of a pedal record. Exactly four fields give "Type:f2 Connected:f3" and
 * mark it valid; other counts return with an empty detail.
 */
#include "chrono/ChronoUiPedalEvent.h"

#include "chrono/ChronoEventTypes.h"

#include <QStringBuilder>

ChronoUiPedalEvent::ChronoUiPedalEvent(const QStringList &fields)
    : ChronoEventBase(fields, ChronoEventTypes::UI_PEDAL)
{
    if (fields.size() != 4)
        return;
    m_detail = QLatin1String("Type:") % fields.at(2) % QLatin1String(" Connected:") % fields.at(3);
    setValid(true);
}

QString ChronoUiPedalEvent::detailString() const
{
    return m_detail;
}
