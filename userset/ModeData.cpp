/*
 * Holds one mode parameter as doubles and converts it between typed QVariants, display text and
 * stored text according to its kind. The three constructors fix the kind, range and step.
 * asVariant turns any stored double into the variant that kind uses. valueText and
 * setValueFromText form a pair, in which a decimal written without a point is read in tenths.
 */
#include "userset/ModeData.h"

#include <QCoreApplication>
#include <QtMath>

// A switch is held as 0 or 1, with range 0 to 1 and step 1; decimals stays at its default 0.
ModeData::ModeData(const QString &name, bool value)
    : m_name(name)
    , m_valueType(Switch)
    , m_min(0)
    , m_max(1)
    , m_step(1)
    , m_value(value ? 1 : 0)
    , m_initial(m_value)
{ }

ModeData::ModeData(const QString &name, int min, int max, int step, int value)
    : m_name(name)
    , m_valueType(Integer)
    , m_min(min)
    , m_max(max)
    , m_step(step)
    , m_value(value)
    , m_initial(value)
{ }

ModeData::ModeData(const QString &name, double min, double max, double step, double value,
                   int decimals)
    : m_name(name)
    , m_valueType(Decimal)
    , m_decimals(decimals)
    , m_min(min)
    , m_max(max)
    , m_step(step)
    , m_value(value)
    , m_initial(value)
{ }

QString ModeData::displayName() const
{
    // The name is the translation source in the QObject context, and Qt returns that source text
    // itself when no translation exists.
    return QCoreApplication::translate("QObject", m_name.toUtf8().constData());
}

QVariant ModeData::asVariant(double stored) const
{
    switch (m_valueType) {
    case Switch:
        // Switches become the strings "EIN" or "AUS", so value(), min() and max() of a switch are
        // text, not numbers.
        return stored != 0 ? QStringLiteral("EIN") : QStringLiteral("AUS");
    case Integer:
        return int(stored);
    case Decimal:
        return stored;
    default:
        return {};
    }
}

QString ModeData::minText() const
{
    return asVariant(m_min).toString();
}

QString ModeData::valueText(bool tenths) const
{
    switch (m_valueType) {
    case Switch:
        return m_value != 0 ? QStringLiteral("EIN") : QStringLiteral("AUS");
    case Integer:
        return QString::number(int(m_value));
    case Decimal:
        if (tenths)
            return QString::number(qRound64(m_value * 10.0));
        return QString::number(m_value, 'f', m_decimals);
    default:
        return {};
    }
}

bool ModeData::setValueFromText(const QString &text)
{
    bool ok = false;
    switch (m_valueType) {
    case Switch:
        // Any other text returns false and still stores 0.
        ok = text == QLatin1String("EIN") || text == QLatin1String("AUS");
        m_value = text == QLatin1String("EIN") ? 1 : 0;
        return ok;
    case Integer: {
        const int parsed = text.toInt(&ok, 10);
        m_value = ok ? parsed : 0;
        return ok;
    }
    case Decimal: {
        const double parsed = text.toDouble(&ok);
        m_value = ok ? parsed : 0;
        if (ok && !text.contains(QLatin1Char('.')))
            m_value /= 10.0;
        return ok;
    }
    default:
        return false;
    }
}

void ModeData::setValue(const QVariant &value)
{
    switch (m_valueType) {
    case Integer:
        m_value = value.toInt();
        break;
    case Decimal:
        m_value = value.toDouble();
        break;
    case Switch:
        if (value.userType() == QMetaType::QString)
            m_value = value.toString() == QLatin1String("EIN") ? 1 : 0;
        else if (value.userType() == QMetaType::Int)
            m_value = value.toInt() != 0 ? 1 : 0;
        else if (value.userType() == QMetaType::Bool)
            m_value = value.toBool() ? 1 : 0;
        break;
    default:
        break;
    }
}
