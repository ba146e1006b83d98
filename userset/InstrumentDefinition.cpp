/*
 * Holds one catalogue entry's properties, filled key by key through setPropertyValue, and answers
 * flow-range and maximum-effect queries from them. Most values stay text. Effect values are
 * rescaled by convertToScale, and flows and maximum effects are also parsed through readNumber,
 * with UnsetValue marking a missing number. List properties accumulate across calls while scalar
 * ones are overwritten.
 */
#include "userset/InstrumentDefinition.h"

#include "core/Logger.h"

#include <cmath>

namespace {

// The one reading of every number in the catalogue: "nan" and "inf" convert, but no limit or
// effect can be either, and every comparison with them fails, so they count as no number.
bool readNumber(const QString &text, double &value)
{
    bool ok = false;
    value = text.toDouble(&ok);
    return ok && std::isfinite(value);
}

// Appends the texts but rebuilds values from the whole text list, dropping unreadable ones, so
// indices can differ: texts "10", "x", "30" give values 10 and 30, and value index 1 holds 30.
void appendNumbers(const QStringList &texts, QStringList &targetTexts, QList<double> &targetValues)
{
    targetTexts += texts;
    targetValues.clear();
    for (const QString &text : qAsConst(targetTexts)) {
        double value = 0;
        if (readNumber(text, value))
            targetValues.append(value);
    }
}

// An out-of-range index sets UnsetValue and returns false.
bool valueAt(const QList<double> &values, int index, double &value)
{
    if (index < 0 || index >= values.size()) {
        value = InstrumentDefinition::UnsetValue;
        return false;
    }
    value = values.at(index);
    return true;
}

// Reads the text at the mode's own position, so texts line up with modes: modes "A","B" with texts
// "0","40" give 40 for "B". Position 0, a missing text or an unreadable one gives false and
// UnsetValue.
bool maxEffectAt(const QStringList &modes, const QStringList &texts, const QString &modeKey,
                 double &value)
{
    value = InstrumentDefinition::UnsetValue;
    const int position = modes.indexOf(modeKey);
    if (position < 1 || position >= texts.size())
        return false;
    double parsed = 0;
    if (!readNumber(texts.at(position), parsed))
        return false;
    value = parsed;
    return true;
}

} // namespace

InstrumentDefinition::InstrumentDefinition(const QString &type)
    : type(type)
{ }

// The names and order the loader reads per group; each needs a branch in setPropertyValue or it
// ends in the warning.
QStringList InstrumentDefinition::getPropertyNames()
{
    static const QStringList names{
        QStringLiteral("Datensatznummer"),
        QStringLiteral("Name_en"),
        QStringLiteral("Name_de"),
        QStringLiteral("NameMussTypnameEnthalten"),
        QStringLiteral("Modepolaritaet"),
        QStringLiteral("Icon"),
        QStringLiteral("FingerschalterVorhanden"),
        QStringLiteral("Gaskanal"),
        QStringLiteral("DefaultCutMode"),
        QStringLiteral("DefaultCutEffekt"),
        QStringLiteral("DefaultCutFlow"),
        QStringLiteral("DefaultCoagMode"),
        QStringLiteral("DefaultCoagEffekt"),
        QStringLiteral("DefaultCoagFlow"),
        QStringLiteral("DefaultModulation"),
        QStringLiteral("MinFlow"),
        QStringLiteral("MaxFlow"),
        QStringLiteral("KaddoAllowed"),
        QStringLiteral("CutModes"),
        QStringLiteral("CoagModes"),
        QStringLiteral("SubinstrumentVon"),
        QStringLiteral("MaxCoagEffektValue"),
        QStringLiteral("MaxCutEffektValue"),
        QStringLiteral("IsParentInstrument"),
        QStringLiteral("PreventAutostart"),
        QStringLiteral("HideAutostop"),
        QStringLiteral("PreventFussschalter"),
        QStringLiteral("IsIOSKInstrument"),
    };
    return names;
}

// Text without a dot passes unchanged, so "30" stays "30" while "3.0" becomes "30" and "1.25"
// becomes "13". Unreadable dotted text logs an error and gives "0".
QString InstrumentDefinition::convertToScale(const QString &text)
{
    if (!text.contains(QLatin1Char('.')))
        return text;
    double value = 0;
    if (!readNumber(text, value)) {
        Logger::error(QStringLiteral("InstrumentDefinition::convertToScale: Couldn't convert %1 "
                                     "to multiply by 10 scale.")
                          .arg(text));
        return QStringLiteral("0");
    }
    // Halves round upwards; the small bias keeps decimal halves such as 0.15 from falling
    // below .5 in binary.
    return QString::number(qint64(std::floor(value * 10.0 + 0.5 + 1e-9)));
}

// DefaultCoagMode, DefaultCoagEffekt, CutModes, CoagModes and both maximum-effect lists append, so
// a key given twice adds its entries again; every other key overwrites. Unknown keys only warn.
void InstrumentDefinition::setPropertyValue(const QString &key, const QVariant &value)
{
    const QString text = value.toString();
    const auto scaledList = [&value] {
        QStringList result;
        const QStringList entries = value.toStringList();
        for (const QString &entry : entries)
            result.append(convertToScale(entry));
        return result;
    };
    // Unreadable or non-finite text yields UnsetValue, as an absent key does.
    const auto number = [&text] {
        double parsed = 0;
        return readNumber(text, parsed) ? parsed : UnsetValue;
    };

    if (key == QLatin1String("Datensatznummer"))
        datensatzNummer = text;
    else if (key == QLatin1String("Name_en"))
        nameEn = text;
    else if (key == QLatin1String("Name_de"))
        nameDe = text;
    else if (key == QLatin1String("NameMussTypnameEnthalten"))
        nameMussTypnameEnthalten = text;
    else if (key == QLatin1String("Modepolaritaet"))
        modepolaritaet = text;
    else if (key == QLatin1String("Icon"))
        icon = text;
    else if (key == QLatin1String("FingerschalterVorhanden"))
        fingerschalterVorhanden = text;
    else if (key == QLatin1String("Gaskanal"))
        gaskanal = text;
    else if (key == QLatin1String("DefaultCutMode"))
        defaultCutMode = text;
    else if (key == QLatin1String("DefaultCutEffekt"))
        defaultCutEffekt = convertToScale(text);
    else if (key == QLatin1String("DefaultCutFlow"))
        defaultCutFlow = text;
    else if (key == QLatin1String("DefaultCoagMode"))
        defaultCoagMode += scaledList();
    else if (key == QLatin1String("DefaultCoagEffekt"))
        defaultCoagEffekt += scaledList();
    else if (key == QLatin1String("DefaultCoagFlow"))
        defaultCoagFlow = text;
    else if (key == QLatin1String("DefaultModulation"))
        defaultModulation = text;
    else if (key == QLatin1String("MinFlow")) {
        // Both the raw text and the parsed number are kept.
        minFlowText = text;
        minFlow = number();
    } else if (key == QLatin1String("MaxFlow")) {
        maxFlowText = text;
        maxFlow = number();
    } else if (key == QLatin1String("KaddoAllowed"))
        kaddoAllowed = text;
    else if (key == QLatin1String("CutModes"))
        cutModes += value.toStringList();
    else if (key == QLatin1String("CoagModes"))
        coagModes += value.toStringList();
    else if (key == QLatin1String("SubinstrumentVon"))
        subinstrumentVon = text;
    else if (key == QLatin1String("MaxCoagEffektValue"))
        appendNumbers(value.toStringList(), maxCoagEffektTexts, maxCoagEffektValues);
    else if (key == QLatin1String("MaxCutEffektValue"))
        appendNumbers(value.toStringList(), maxCutEffektTexts, maxCutEffektValues);
    else if (key == QLatin1String("IsParentInstrument"))
        isParentInstrument = text;
    else if (key == QLatin1String("PreventAutostart"))
        preventAutostart = text;
    else if (key == QLatin1String("HideAutostop"))
        hideAutostop = text;
    else if (key == QLatin1String("PreventFussschalter"))
        preventFussschalter = text;
    else if (key == QLatin1String("IsIOSKInstrument"))
        isIOSKInstrument = text;
    else
        Logger::warn(QStringLiteral("InstrumentDefinition::setPropertyValue: Invalid property"));
}

// Both limits are output only when both parsed; otherwise both are UnsetValue and the result is
// false. For "ID_APC_Applikator_bendable" with "ARGON_E" the minimum becomes 0.1 even then, while
// the result still reports the stored range.
bool InstrumentDefinition::getFlowRange(const QString &modeKey, double &minFlowOut,
                                        double &maxFlowOut) const
{
    const bool complete = minFlow != UnsetValue && maxFlow != UnsetValue;
    minFlowOut = complete ? minFlow : UnsetValue;
    maxFlowOut = complete ? maxFlow : UnsetValue;
    if (type == QLatin1String("ID_APC_Applikator_bendable") && modeKey == QLatin1String("ARGON_E"))
        minFlowOut = 0.1;
    return complete;
}

// The index counts readable entries only; see appendNumbers.
bool InstrumentDefinition::getMaxCoagEffekt(int index, double &value) const
{
    return valueAt(maxCoagEffektValues, index, value);
}

bool InstrumentDefinition::getMaxCutEffekt(int index, double &value) const
{
    return valueAt(maxCutEffektValues, index, value);
}

// A mode listed in coagModes is looked up only among the coag maxima, even if cutModes also lists
// it; any other mode goes to the cut lists.
bool InstrumentDefinition::maxEffectOfMode(const QString &modeKey, double &value) const
{
    if (coagModes.contains(modeKey))
        return maxEffectAt(coagModes, maxCoagEffektTexts, modeKey, value);
    return maxEffectAt(cutModes, maxCutEffektTexts, modeKey, value);
}

// Only the exact text "Deutsch" picks nameDe; any other language gets nameEn.
QString InstrumentDefinition::getName(const QString &languageName) const
{
    return languageName == QLatin1String("Deutsch") ? nameDe : nameEn;
}
