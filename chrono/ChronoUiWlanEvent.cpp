/*
 * Builds the detail text of a wireless state record. Exactly four fields give "State:f2 Tries:f3"
 * and mark it valid; other counts return with an empty detail.
 */
#include "chrono/ChronoUiWlanEvent.h"

#include "chrono/ChronoEventTypes.h"

#include <QStringBuilder>

ChronoUiWlanEvent::ChronoUiWlanEvent(const QStringList &fields)
    : ChronoEventBase(fields, ChronoEventTypes::UI_WLAN)
{
    if (fields.size() != 4)
        return;
    m_detail = QLatin1String("State:") % fields.at(2) % QLatin1String(" Tries:") % fields.at(3);
    setValid(true);
}

QString ChronoUiWlanEvent::detailString() const
{
    return m_detail;
}
