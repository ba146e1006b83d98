/*
 * Builds the detail text of a KADDO flow record. Exactly four fields give, for example,
 * "Parameter: X Flow:40[%]" (note the blank after the first colon); other counts stay unmarked and
 * empty.
 */
#include "chrono/ChronoUiKADDOFlowEvent.h"

#include "chrono/ChronoEventTypes.h"

#include <QStringBuilder>

ChronoUiKADDOFlowEvent::ChronoUiKADDOFlowEvent(const QStringList &fields)
    : ChronoEventBase(fields, ChronoEventTypes::UI_KADDOFLOW)
{
    if (fields.size() != 4)
        return;
    m_detail = QLatin1String("Parameter: ") % fields.at(2) % QLatin1String(" Flow:") % fields.at(3)
        % QLatin1String("[%]");
    setValid(true);
}

QString ChronoUiKADDOFlowEvent::detailString() const
{
    return m_detail;
}
