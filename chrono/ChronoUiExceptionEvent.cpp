/*
 * Builds the detail text of a user-interface exception. Exactly four fields give "Type:f2 Info:f3"
 * and mark it valid; any other count returns with an empty detail.
 */
#include "chrono/ChronoUiExceptionEvent.h"

#include "chrono/ChronoEventTypes.h"

#include <QStringBuilder>

ChronoUiExceptionEvent::ChronoUiExceptionEvent(const QStringList &fields)
    : ChronoEventBase(fields, ChronoEventTypes::UI_EXCEPTION)
{
    if (fields.size() != 4)
        return;
    m_detail = QLatin1String("Type:") % fields.at(2) % QLatin1String(" Info:") % fields.at(3);
    setValid(true);
}

QString ChronoUiExceptionEvent::detailString() const
{
    return m_detail;
}
