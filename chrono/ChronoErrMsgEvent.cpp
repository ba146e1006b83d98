/*
 * Builds a generator error event. Four fields give two function fields, seven give the note text,
 * and any other count leaves the event invalid.
 */
#include "chrono/ChronoErrMsgEvent.h"

#include "chrono/ChronoEventTypes.h"
#include "chrono/ChronoNoteMsgEvent.h"

#include <QStringBuilder>

ChronoErrMsgEvent::ChronoErrMsgEvent(const QStringList &fields)
    : ChronoEventBase(fields, ChronoEventTypes::ERR_MSG)
{
    if (fields.size() == 4)
        m_detail = QLatin1String("Function:") % fields.at(2) % QLatin1String(" Function:")
            % fields.at(3);
    else if (fields.size() == 7)
        m_detail = ChronoNoteMsgEvent::noteText(fields);
    else
        return;
    setValid(true);
}

QString ChronoErrMsgEvent::detailString() const
{
    return m_detail;
}
