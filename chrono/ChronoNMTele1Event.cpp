/*
 * Accepts six-field records only and labels fields 2 to 5 as C, R, X and Z; fields 0 and 1 do not
 * appear in the detail.
 */
#include "chrono/ChronoNMTele1Event.h"

#include "chrono/ChronoEventTypes.h"

#include <QStringBuilder>

ChronoNMTele1Event::ChronoNMTele1Event(const QStringList &fields)
    : ChronoEventBase(fields, ChronoEventTypes::NM_TELE1)
{
    if (fields.size() != 6)
        return;
    m_detail = QLatin1String("C:") % fields.at(2) % QLatin1String(" R:") % fields.at(3)
        % QLatin1String(" X:") % fields.at(4) % QLatin1String(" Z:") % fields.at(5);
    setValid(true);
}

QString ChronoNMTele1Event::detailString() const
{
    return m_detail;
}
