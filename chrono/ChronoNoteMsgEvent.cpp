/*
 * Builds a module note's detail from a seven-field record; the formatting lives in the static
 * noteText so that another record kind can reuse it.
 */
#include "chrono/ChronoNoteMsgEvent.h"

#include "chrono/ChronoEventTypes.h"
#include "chrono/ModuleStates.h"
#include "chrono/ModuleTypes.h"

#include <QStringBuilder>

ChronoNoteMsgEvent::ChronoNoteMsgEvent(const QStringList &fields)
    : ChronoEventBase(fields, ChronoEventTypes::NOTE_MSG)
{
    if (fields.size() != 7)
        return;
    m_detail = noteText(fields);
    setValid(true);
}

QString ChronoNoteMsgEvent::detailString() const
{
    return m_detail;
}

// Reads fields 2 to 6 with at(), so a caller must pass at least seven fields. Output order is
// module (2), error (5), state (4), hint (3), info (6). Fields 2 and 6 are shown as ModuleType key
// names and field 4 as a ModuleState key.
QString ChronoNoteMsgEvent::noteText(const QStringList &fields)
{
    return QLatin1String("Module:")
        % BasicEnum::keyOf<ModuleTypes::ModuleType>(number(fields.at(2))) % QLatin1String(" Error:")
        % QString::number(number(fields.at(5))) % QLatin1String(" State:")
        % BasicEnum::keyOf<ModuleStates::ModuleState>(number(fields.at(4)))
        % QLatin1String(" Hint:") % QString::number(number(fields.at(3))) % QLatin1String(" Info:")
        % BasicEnum::keyOf<ModuleTypes::ModuleType>(number(fields.at(6)));
}
