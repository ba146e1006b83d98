/*
 * Accepts six-field records only and labels fields 2 to 5 as t, I, U and Phi; fields 0 and 1 do
 * not appear in the detail.
 */
#include "chrono/ChronoNMTele2Event.h"

#include "chrono/ChronoEventTypes.h"

#include <QStringBuilder>

ChronoNMTele2Event::ChronoNMTele2Event(const QStringList &fields)
    : ChronoEventBase(fields, ChronoEventTypes::NM_TELE2)
{
    if (fields.size() != 6)
        return;
    m_detail = QLatin1String("t:") % fields.at(2) % QLatin1String(" I:") % fields.at(3)
        % QLatin1String(" U:") % fields.at(4) % QLatin1String(" Phi: ") % fields.at(5);
    setValid(true);
}

QString ChronoNMTele2Event::detailString() const
{
    return m_detail;
}
