#include "chrono/ChronoUndefinedEvent.h"

#include "chrono/ChronoEventTypes.h"

ChronoUndefinedEvent::ChronoUndefinedEvent(const QStringList &fields)
    : ChronoEventBase(fields, ChronoEventTypes::UNDEFINED)
{
    // Exactly the text's length: a list holds many of these, and a guessed reserve per field
    // outweighed the text of short fields many times.
    int length = 0;
    for (const QString &field : fields)
        length += field.size() + 2;
    m_detail.reserve(length);
    for (const QString &field : fields) {
        m_detail += field;
        m_detail += QLatin1String("; ");
    }
}

QString ChronoUndefinedEvent::detailString() const
{
    return m_detail;
}
