#include "chrono/ChronoUniversalEvent.h"

#include "chrono/ChronoEventTypes.h"

ChronoUniversalEvent::ChronoUniversalEvent(const QStringList &fields)
    : ChronoEventBase(fields,
                      BasicEnum::valueOf<ChronoEventTypes::ChronoEventType>(fields.value(0)))
{
    // Exactly the text's length: appending alone leaves the growth reserve in every event.
    int length = 0;
    for (int i = 2; i < fields.size(); ++i)
        length += fields.at(i).size() + 2;
    m_detail.reserve(length);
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
