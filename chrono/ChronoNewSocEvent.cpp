/*
 * Accepts four-field records only; the detail shows field 2 as the slot and field 3 as the socket,
 * as raw text.
 */
#include "chrono/ChronoNewSocEvent.h"

#include "chrono/ChronoEventTypes.h"

#include <QStringBuilder>

ChronoNewSocEvent::ChronoNewSocEvent(const QStringList &fields)
    : ChronoEventBase(fields, ChronoEventTypes::NEW_SOC)
{
    if (fields.size() != 4)
        return;
    m_detail = QLatin1String("Slot:") % fields.at(2) % QLatin1String(" Socket:") % fields.at(3);
    setValid(true);
}

QString ChronoNewSocEvent::detailString() const
{
    return m_detail;
}
