/*
 * Accepts six-field records only and shows fields 2 to 5 under the labels "Quelle", "Cut/Coag",
 * "Buchse" and "APC_Flow". Unlike most other records' labels, each of these has a space after its
 * colon.
 */
#include "chrono/ChronoUiAPCFlowEvent.h"

#include "chrono/ChronoEventTypes.h"

#include <QStringBuilder>

ChronoUiAPCFlowEvent::ChronoUiAPCFlowEvent(const QStringList &fields)
    : ChronoEventBase(fields, ChronoEventTypes::UI_APCFLOW)
{
    if (fields.size() != 6)
        return;
    m_detail = QLatin1String("Quelle: ") % fields.at(2) % QLatin1String(" Cut/Coag: ")
        % fields.at(3) % QLatin1String(" Buchse: ") % fields.at(4) % QLatin1String(" APC_Flow: ")
        % fields.at(5);
    setValid(true);
}

QString ChronoUiAPCFlowEvent::detailString() const
{
    return m_detail;
}
