/*
 * Valid only for a record of exactly two fields; m_detail is set to an empty string, so the detail
 * is empty whether the record is valid or not.
 */
#include "chrono/ChronoPOnEvent.h"

#include "chrono/ChronoEventTypes.h"

ChronoPOnEvent::ChronoPOnEvent(const QStringList &fields)
    : ChronoEventBase(fields, ChronoEventTypes::P_ON)
{
    if (fields.size() != 2)
        return;
    m_detail = QString();
    setValid(true);
}

QString ChronoPOnEvent::detailString() const
{
    return m_detail;
}
