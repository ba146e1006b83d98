/*
 * Builds the detail line of a high-frequency stop record, which must have exactly eleven fields;
 * unit letters are stripped from the record in place first.
 */
#include "chrono/ChronoHFStoEvent.h"

#include "chrono/ChronoEventTypes.h"

#include <QStringBuilder>

ChronoHFStoEvent::ChronoHFStoEvent(QStringList &fields)
    : ChronoEventBase(fields, ChronoEventTypes::HF_STO)
{
    if (fields.size() != 11)
        return;
    // The generator writes units after some values; they are stripped from the record and
    // the labels add them again.
    QString &duration = fields[2];
    // Any 's' in the duration drops its last character, taken to be the trailing unit: "12,5s"
    // becomes "12,5" and then "12.5".
    if (duration.contains(QLatin1Char('s')))
        duration.chop(1);
    duration.replace(QLatin1Char(','), QLatin1Char('.'));
    const std::pair<int, const char *> units[]
        = {{5, "W"}, {6, "W"}, {7, "V"}, {8, "mA"}, {9, "J"}};
    // Each unit is chopped only when its field contains it, and the chop removes that many
    // characters from the end: "120mA" becomes "120".
    for (const auto &[index, unit] : units) {
        const QLatin1String text(unit);
        if (fields.at(index).contains(text))
            fields[index].chop(text.size());
    }
    m_detail = QLatin1String("Duration:") % fields.at(2) % QLatin1String("[s]")
        % QLatin1String(" PSU:") % fields.at(3) % celsius() % QLatin1String(" UGM:") % fields.at(4)
        % celsius() % QLatin1String(" P_MAX:") % fields.at(5) % QLatin1String("[dW]")
        % QLatin1String(" P_AVG:") % fields.at(6) % QLatin1String("[dW]") % QLatin1String(" U_MAX:")
        % fields.at(7) % QLatin1String("[V]") % QLatin1String(" I_MAX:") % fields.at(8)
        % QLatin1String("[mA]") % QLatin1String(" Energy:") % fields.at(9) % QLatin1String("[J]")
        % QLatin1String(" Fan:") % fields.at(10) % QLatin1String("[1/s]");
    setValid(true);
}

QString ChronoHFStoEvent::detailString() const
{
    return m_detail;
}
