/*
 * Builds the detail text of an endoscopic cut duration record. Exactly five fields give "Source:f2
 * Slot:f3 Duration:f4" and mark it valid; any other count returns with an empty detail.
 */
#include "chrono/ChronoUiEndoDauerEvent.h"

#include "chrono/ChronoEventTypes.h"

#include <QStringBuilder>

ChronoUiEndoDauerEvent::ChronoUiEndoDauerEvent(const QStringList &fields)
    : ChronoEventBase(fields, ChronoEventTypes::UI_ENDODAUER)
{
    if (fields.size() != 5)
        return;
    m_detail = QLatin1String("Source:") % fields.at(2) % QLatin1String(" Slot:") % fields.at(3)
        % QLatin1String(" Duration:") % fields.at(4);
    setValid(true);
}

QString ChronoUiEndoDauerEvent::detailString() const
{
    return m_detail;
}
