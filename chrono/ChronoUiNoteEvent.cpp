/*
 * Joins every field from field 2 on with single blanks and marks the note valid; two fields or
 * fewer give an empty detail.
 */
#include "chrono/ChronoUiNoteEvent.h"

#include "chrono/ChronoEventTypes.h"

ChronoUiNoteEvent::ChronoUiNoteEvent(const QStringList &fields)
    : ChronoEventBase(fields, ChronoEventTypes::UI_NOTE)
{
    m_detail = fields.mid(2).join(QLatin1Char(' '));
    setValid(true);
}

QString ChronoUiNoteEvent::detailString() const
{
    return m_detail;
}
