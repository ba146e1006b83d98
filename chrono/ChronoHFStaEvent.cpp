/*
 * Builds the detail line of a high-frequency start record from its nine-, ten- or eleven-field
 * form; any other length leaves the event invalid with an empty detail.
 */
#include "chrono/ChronoHFStaEvent.h"

#include "chrono/ChronoEventTypes.h"
#include "chrono/SlotTypes.h"

#include <QStringBuilder>

ChronoHFStaEvent::ChronoHFStaEvent(QStringList &fields)
    : ChronoEventBase(fields, ChronoEventTypes::HF_STA)
{
    const int count = fields.size();
    if (count != 9 && count != 10 && count != 11)
        return;
    // The decimal point goes into the record itself, as the event file's readers expect.
    const int effect = count == 11 ? 8 : 7;
    fields[effect] = dot(fields.at(effect));
    // The PSU and UGM temperatures (fields 2 and 3) and the slot (field 4) sit at the same place
    // in all three forms.
    const QString head = QLatin1String("PSU:") % fields.at(2) % celsius() % QLatin1String(" UGM:")
        % fields.at(3) % celsius() % QLatin1String(" Slot:") % fields.at(4);
    // With nine fields the fan is field 8; with ten, field 8 is skipped and the fan is read from
    // field 9. With eleven, the socket number in field 5 is shown as its SlotType key name and the
    // fan comes from field 10.
    if (count == 9)
        m_detail = head % QLatin1String(" Instrument:") % fields.at(5) % QLatin1String(" Mode:")
            % fields.at(6) % QLatin1String(" Effect:") % fields.at(7) % QLatin1String(" Fan:")
            % fields.at(8) % QLatin1String("[1/s]");
    else if (count == 10)
        m_detail = head % QLatin1String(" Instrument:") % fields.at(5) % QLatin1String(" Mode:")
            % fields.at(6) % QLatin1String(" Effect:") % fields.at(7) % QLatin1String(" Fan: ")
            % fields.at(9) % QLatin1String("[1/s]");
    else
        m_detail = head % QLatin1String(" Socket:")
            % BasicEnum::keyOf<SlotTypes::SlotType>(number(fields.at(5)))
            % QLatin1String(" Instrument:") % fields.at(6) % QLatin1String(" Mode:") % fields.at(7)
            % QLatin1String(" Effect:") % fields.at(8) % QLatin1String(" Fan: ") % fields.at(10)
            % QLatin1String("[1/s]");
    setValid(true);
}

QString ChronoHFStaEvent::detailString() const
{
    return m_detail;
}
