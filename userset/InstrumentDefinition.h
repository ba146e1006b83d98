#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// The catalogue record of one instrument type: one member per catalogue key, with the
// defaults a type gets for keys its entry lacks. A plain record owned by the catalogue.
class InstrumentDefinition
{
public:
    // Marks a limit the catalogue does not set; always compared exactly.
    static constexpr double UnsetValue = 9218868437227405312.0;

    explicit InstrumentDefinition(const QString &type);

    static QStringList getPropertyNames();
    static QString convertToScale(const QString &text);

    void setPropertyValue(const QString &key, const QVariant &value);
    bool getFlowRange(const QString &modeKey, double &minFlow, double &maxFlow) const;
    // index is the mode's position in "CoagModes" / "CutModes" minus 1.
    bool getMaxCoagEffekt(int index, double &value) const;
    bool getMaxCutEffekt(int index, double &value) const;
    // The maximum effect of a mode key, found by its position in the type's mode list, so
    // that an entry that is not a number never shifts the limits of the modes behind it.
    bool maxEffectOfMode(const QString &modeKey, double &value) const;
    QString getName(const QString &languageName) const;

    bool isMonopolar() const { return modepolaritaet == QLatin1String("Monopolar"); }
    bool hasFingerSwitch() const { return fingerschalterVorhanden == QLatin1String("EIN"); }
    bool hasGasChannel() const { return gaskanal == QLatin1String("EIN"); }
    bool isParent() const { return isParentInstrument == QLatin1String("true"); }
    bool isIOSK() const { return isIOSKInstrument == QLatin1String("true"); }
    bool preventsAutostart() const { return preventAutostart.toLower() == QLatin1String("true"); }
    bool hidesAutostop() const { return hideAutostop.toLower() == QLatin1String("true"); }
    bool preventsFootswitch() const
    {
        return preventFussschalter.toLower() == QLatin1String("true");
    }

    QString type;
    QString datensatzNummer = QStringLiteral("0");
    QString nameEn = QStringLiteral("Name_en");
    QString nameDe = QStringLiteral("Name_de");
    QString nameMussTypnameEnthalten = QStringLiteral("AUS");
    QString modepolaritaet = QStringLiteral("Monopolar");
    QString icon = QStringLiteral("monopolar.png");
    QString fingerschalterVorhanden = QStringLiteral("AUS");
    QString gaskanal = QStringLiteral("AUS");
    QString defaultCutMode = QStringLiteral("CUT_AUS");
    QString defaultCutEffekt = QStringLiteral("0");
    QString defaultCutFlow = QStringLiteral("0");
    QStringList defaultCoagMode{QStringLiteral("COAG_AUS")};
    QStringList defaultCoagEffekt{QStringLiteral("0")};
    QString defaultCoagFlow = QStringLiteral("0");
    QString defaultModulation = QStringLiteral("0");
    QString minFlowText;
    double minFlow = UnsetValue;
    QString maxFlowText;
    double maxFlow = UnsetValue;
    QString kaddoAllowed = QStringLiteral("EIN");
    QStringList cutModes{QStringLiteral("CUT_AUS")};
    QStringList coagModes{QStringLiteral("COAG_AUS")};
    QString subinstrumentVon;
    // Text position n belongs to mode position n; the empty text in front stands for off.
    QStringList maxCoagEffektTexts{QString()};
    QList<double> maxCoagEffektValues;
    QStringList maxCutEffektTexts{QString()};
    QList<double> maxCutEffektValues;
    QString isParentInstrument = QStringLiteral("false");
    QString preventAutostart = QStringLiteral("false");
    QString hideAutostop = QStringLiteral("false");
    QString preventFussschalter = QStringLiteral("false");
    QString isIOSKInstrument = QStringLiteral("false");
};
