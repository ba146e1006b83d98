#include "chrono/ChronoUndefinedEvent.h"

#include "chrono/ChronoEventTypes.h"

ChronoUndefinedEvent::ChronoUndefinedEvent(const QStringList &fields)
    : ChronoEventBase(fields, ChronoEventTypes::UNDEFINED)
{
    m_detail.reserve(fields.size() * 8);
    for (const QString &field : fields) {
        m_detail += field;
        m_detail += QLatin1String("; ");
    }
}

QString ChronoUndefinedEvent::detailString() const
{
    return m_detail;
}
