#pragma once

#include <QObject>
#include <QVariant>

// One mode parameter: a switch, an integer or a decimal with its range and step.
class ModeData : public QObject
{
    Q_OBJECT

public:
    enum ValueType { Switch = 0, Integer = 1, Decimal = 2 };

    ModeData(const QString &name, bool value);
    ModeData(const QString &name, int min, int max, int step, int value);
    ModeData(const QString &name, double min, double max, double step, double value, int decimals);

    // The German source text; displayName is what the user reads.
    QString name() const { return m_name; }
    QString displayName() const;
    int type() const { return m_valueType; }
    int decimals() const { return m_decimals; }
    QVariant min() const { return asVariant(m_min); }
    QVariant max() const { return asVariant(m_max); }
    QVariant step() const { return asVariant(m_step); }
    QVariant value() const { return asVariant(m_value); }
    // The value the template was created with; an edit starts every row from it.
    QVariant initialValue() const { return asVariant(m_initial); }
    void resetToInitial() { m_value = m_initial; }
    // The lower limit as stored text: switches "EIN"/"AUS", integers decimal, decimals shortest.
    QString minText() const;

    // With tenths a decimal is written as ten times its value without a point (2.3 -> "23").
    QString valueText(bool tenths) const;
    // A decimal text without a point counts in tenths.
    bool setValueFromText(const QString &text);
    void setValue(const QVariant &value);

private:
    QVariant asVariant(double stored) const;

    QString m_name;
    int m_valueType = Switch;
    int m_decimals = 0;
    // Held as double; asVariant gives each kind its own variant type.
    double m_min = 0;
    double m_max = 0;
    double m_step = 0;
    double m_value = 0;
    double m_initial = 0;
};
