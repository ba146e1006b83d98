#include "chrono/ChronoUniversalEvent.h"

#include "chrono/ChronoEventTypes.h"

ChronoUniversalEvent::ChronoUniversalEvent(const QStringList &fields)
    : ChronoEventBase(fields,
                      BasicEnum::valueOf<ChronoEventTypes::ChronoEventType>(fields.value(0)))
{
    for (int i = 2; i < fields.size(); ++i) {
        m_detail += fields.at(i);
        m_detail += QLatin1String("  ");
    }
    setValid(true);
}

QString ChronoUniversalEvent::detailString() const
{
    return m_detail;
}
