/*
 * Joins every field from field 2 on with " - " and marks the upgrade valid; two fields or fewer
 * give an empty detail.
 */
#include "chrono/ChronoUpgradeEvent.h"

#include "chrono/ChronoEventTypes.h"

ChronoUpgradeEvent::ChronoUpgradeEvent(const QStringList &fields)
    : ChronoEventBase(fields, ChronoEventTypes::Upgrade)
{
    m_detail = fields.mid(2).join(QLatin1String(" - "));
    setValid(true);
}

QString ChronoUpgradeEvent::detailString() const
{
    return m_detail;
}
