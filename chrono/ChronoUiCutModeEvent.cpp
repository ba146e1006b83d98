/*
 * Builds the detail text of a cut mode record from exactly five fields, reading field 4 as a
 * number. A number with no key in CutModes::CutMode is shown as -1, as in "Source:A Slot:2
 * Mode:-1". Other counts skip setValid and leave the detail empty.
 */
#include "chrono/ChronoUiCutModeEvent.h"

#include "chrono/ChronoEventTypes.h"
#include "chrono/CutModes.h"

#include <QStringBuilder>

ChronoUiCutModeEvent::ChronoUiCutModeEvent(const QStringList &fields)
    : ChronoEventBase(fields, ChronoEventTypes::UI_CUTMODE)
{
    if (fields.size() != 5)
        return;
    const int mode = number(fields.at(4));
    const int shown = BasicEnum::keyOf<CutModes::CutMode>(mode).isEmpty() ? -1 : mode;
    m_detail = QLatin1String("Source:") % fields.at(2) % QLatin1String(" Slot:") % fields.at(3)
        % QLatin1String(" Mode:") % QString::number(shown);
    setValid(true);
}

QString ChronoUiCutModeEvent::detailString() const
{
    return m_detail;
}
