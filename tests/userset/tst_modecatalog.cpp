/*
 * Checks how ModeCatalog, ModeData and ModeType turn stored mode values into text and back, and
 * how CutCoag::setModeValue routes a value to a mode parameter or to the side's flow. initTestCase
 * loads the shipped catalogue once, and every later slot reads template counts, limits and
 * defaults from it through the ModeCatalog::instance() singleton. Data-driven slots take their
 * rows from the matching _data function through QFETCH. Texts are compared in German, the source
 * language, except in englishTexts. That slot switches the TranslationService to English and back
 * to German at its end.
 */
#include "TestMain.h"

#include "ShippedCatalog.h"
#include "TreeBuilder.h"
#include "core/TranslationService.h"
#include "userset/CutCoag.h"
#include "userset/ModeCatalog.h"
#include "userset/ModeData.h"
#include "userset/ModeType.h"

class TestModeCatalog : public QObject
{
    Q_OBJECT

private slots:
    // If this QVERIFY fails, Qt Test skips every other slot, because they all depend on the
    // shipped catalogue being loaded.
    void initTestCase() { QVERIFY(loadShippedCatalog()); }

    // kind picks the ModeData constructor: 0 is a switch, 1 an integer and 2 a decimal with one
    // decimal place. tenths is the stored rendering, valueText(true), and plain is the displayed
    // one, valueText(false). Example: both "23" and "2.3" end as stored "23" and shown "2.3", so a
    // decimal text without a point is read as tenths.
    void modeDataText_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("tenths");
        QTest::addColumn<QString>("plain");
        QTest::newRow("decimal tenths") << 2 << "23" << true << "23"
                                        << "2.3";
        QTest::newRow("decimal point") << 2 << "2.3" << true << "23"
                                       << "2.3";
        // A refused text leaves the value reading as zero in both renderings, not as the value
        // passed to the constructor.
        QTest::newRow("decimal garbage") << 2 << "abc" << false << "0"
                                         << "0.0";
        QTest::newRow("integer") << 1 << "7" << true << "7"
                                 << "7";
        QTest::newRow("integer garbage") << 1 << "x" << false << "0"
                                         << "0";
        QTest::newRow("switch on") << 0 << "EIN" << true << "EIN"
                                   << "EIN";
        // Only the exact upper-case switch text is accepted, so "ein" is refused and the switch
        // reads "AUS".
        QTest::newRow("switch lower case") << 0 << "ein" << false << "AUS"
                                           << "AUS";
    }

    void modeDataText()
    {
        QFETCH(int, kind);
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(QString, tenths);
        QFETCH(QString, plain);
        // The unique_ptr holds whichever of the three constructors the row's kind selects.
        std::unique_ptr<ModeData> data;
        if (kind == 0)
            data = std::make_unique<ModeData>(QStringLiteral("s"), true);
        else if (kind == 1)
            data = std::make_unique<ModeData>(QStringLiteral("i"), 1, 10, 1, 5);
        else
            data = std::make_unique<ModeData>(QStringLiteral("d"), 0.1, 10.0, 0.1, 5.0, 1);
        QCOMPARE(data->setValueFromText(text), ok);
        QCOMPARE(data->valueText(true), tenths);
        QCOMPARE(data->valueText(false), plain);
    }

    // A switch accepts an int (1 gives "EIN") and a string that must match exactly ("ein" gives
    // "AUS"). A double is ignored and leaves the previous value in place.
    void modeDataVariants()
    {
        ModeData flag(QStringLiteral("s"), false);
        QCOMPARE(flag.value(), QVariant(QStringLiteral("AUS")));
        flag.setValue(QVariant(1));
        QCOMPARE(flag.value(), QVariant(QStringLiteral("EIN")));
        flag.setValue(QVariant(2.5)); // a double changes nothing
        QCOMPARE(flag.value(), QVariant(QStringLiteral("EIN")));
        flag.setValue(QVariant(QStringLiteral("ein")));
        QCOMPARE(flag.value(), QVariant(QStringLiteral("AUS")));
        ModeData number(QStringLiteral("i"), 1, 10, 1, 1);
        // An integer template keeps its limits as QMetaType::Int rather than widening them to
        // double.
        QCOMPARE(number.max().userType(), int(QMetaType::Int));
        QCOMPARE(number.minText(), QStringLiteral("1"));
    }

    // The second argument changes the name: "COAG_B" with true reads "coagB argon". A trailing
    // "_EX" is dropped from the bipolar key, and an unknown key comes back unchanged. CLASSIC_E is
    // displayed as "cutE" yet is not one of the 9 cut-mode keys of the shipped catalogue. Flow is
    // the last of CUT_D1's 4 templates.
    void displayNames()
    {
        QCOMPARE(ModeCatalog::getModeDisplayName("COAG_B", true), QStringLiteral("coagB argon"));
        QCOMPARE(ModeCatalog::getModeDisplayName("ARGON_A", true), QStringLiteral("argonA"));
        QCOMPARE(ModeCatalog::getModeDisplayName("CUT_AUS", true), QStringLiteral("CUT aus"));
        QCOMPARE(ModeCatalog::getModeDisplayName("COAG_B_BIPOLAR_EX", false),
                 QStringLiteral("coagB bipolar"));
        QCOMPARE(ModeCatalog::getModeDisplayName("CLASSIC_E", false), QStringLiteral("cutE"));
        QCOMPARE(ModeCatalog::getModeDisplayName("WHATEVER", false), QStringLiteral("WHATEVER"));
        ModeCatalog &catalog = ModeCatalog::instance();
        QVERIFY(!catalog.isCutMode("CLASSIC_E"));
        QCOMPARE(catalog.cutModeKeys().size(), 9);
        QVERIFY(catalog.templatesOf("XYZ").isEmpty());
        QCOMPARE(catalog.templatesOf("CUT_D1").size(), 4);
        QCOMPARE(catalog.templatesOf("CUT_D1").last()->name(), QStringLiteral("Flow"));
    }

    // Each field of the ModeType is filled with a distinct tag, so the returned text shows which
    // field an index reads for a mode. "?" marks an index with no field (COAG_C index 1) or an
    // unknown key. CUT_AUS gives an empty text.
    void parameterTexts_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("stored");
        QTest::newRow("COAG_C effect") << "COAG_C" << 0 << "e";
        QTest::newRow("COAG_C index 1") << "COAG_C" << 1 << "?";
        QTest::newRow("CUT_AUS") << "CUT_AUS" << 0 << "";
        QTest::newRow("CUT_B miC") << "CUT_B" << 1 << "m";
        QTest::newRow("CUT_D2 duration") << "CUT_D2" << 1 << "d";
        QTest::newRow("CUT_D2 interval") << "CUT_D2" << 2 << "i";
        QTest::newRow("COAG_B_BIPOLAR APP") << "COAG_B_BIPOLAR" << 1 << "a";
        QTest::newRow("SEAL_B modulation") << "SEAL_B" << 1 << "mod";
        QTest::newRow("ARGON_C fast") << "ARGON_C" << 1 << "f";
        QTest::newRow("unknown key") << "XYZ" << 0 << "?";
    }

    void parameterTexts()
    {
        QFETCH(QString, mode);
        QFETCH(int, index);
        QFETCH(QString, stored);
        ModeType type(mode);
        type.effect = "e";
        type.mic = "m";
        type.cutDuration = "d";
        type.cutInterval = "i";
        type.app = "a";
        type.modulation = "mod";
        type.fast = "f";
        QCOMPARE(ModeCatalog::instance().getParameterText(type, index), stored);
    }

    // setParameterText returns true only when the text actually changes. On CUT_D1, index 2 is
    // cutInterval. Writing "3" a second time, or writing to index 5, which has no field, returns
    // false.
    void setParameterReportsChange()
    {
        ModeCatalog &catalog = ModeCatalog::instance();
        ModeType mode(QStringLiteral("CUT_D1"));
        QVERIFY(catalog.setParameterText(mode, 2, QStringLiteral("3")));
        QCOMPARE(mode.cutInterval, QStringLiteral("3"));
        QVERIFY(!catalog.setParameterText(mode, 2, QStringLiteral("3")));
        QVERIFY(!catalog.setParameterText(mode, 5, QStringLiteral("3")));
    }

    // Worked rows: for COAG_B, effect "35" and app "EIN" give "3.5/ein", so the effect is shown in
    // tenths. CUT_D1 gives "35/2/5": effect, duration and interval are joined unscaled. An off
    // mode gives an empty summary and an unknown key gives "?".
    void summaries_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("summary");
        QTest::newRow("COAG_B") << "COAG_B"
                                << "3.5/on";
        QTest::newRow("CUT_D1") << "CUT_D1"
                                << "35/2/5";
        QTest::newRow("COAG_C") << "COAG_C"
                                << "3.5";
        QTest::newRow("off") << "COAG_AUS"
                             << "";
        QTest::newRow("unknown") << "XYZ"
                                 << "?";
    }

    void summaries()
    {
        QFETCH(QString, mode);
        QFETCH(QString, summary);
        ModeType type(mode);
        type.effect = "35";
        type.app = "EIN";
        type.cutDuration = "2";
        type.cutInterval = "5";
        // Source texts are German; the test runs without a catalogue, so "ein" is shown.
        QCOMPARE(ModeCatalog::instance().getModeValuesSummary(type),
                 QString(summary).replace("on", "ein"));
    }

    // setModeDefaults takes the effect from the catalogue entry for the mode and instrument type,
    // for example 35 for COAG_B on Monopolar_Handgriff. SEAL_B's modulation varies with the type:
    // 50 for Bipolar_Pinzette, "0" when the type has no entry and "5" for "Nothing". Modes without
    // modulation leave it empty. Every row expects fast and app to be "AUS".
    void defaults_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("effect");
        QTest::addColumn<QString>("modulation");
        QTest::newRow("CUT_G plain") << "CUT_G"
                                     << "Nothing"
                                     << "0.1"
                                     << "";
        QTest::newRow("COAG_B from catalogue") << "COAG_B"
                                               << "Monopolar_Handgriff"
                                               << "35"
                                               << "";
        QTest::newRow("SEAL_B modulation 50") << "SEAL_B"
                                              << "Bipolar_Pinzette"
                                              << "1"
                                              << "50";
        QTest::newRow("SEAL_B key missing") << "SEAL_B"
                                            << "Bipolar_Schere"
                                            << "1"
                                            << "0";
        QTest::newRow("SEAL_B no type") << "SEAL_B"
                                        << "Nothing"
                                        << "1"
                                        << "5";
        QTest::newRow("SEAL_A") << "SEAL_A"
                                << "Nothing"
                                << "1"
                                << "";
    }

    void defaults()
    {
        QFETCH(QString, mode);
        QFETCH(QString, type);
        QFETCH(QString, effect);
        QFETCH(QString, modulation);
        ModeType created(mode);
        ModeCatalog::instance().setModeDefaults(created, type);
        QCOMPARE(created.effect, effect);
        QCOMPARE(created.modulation, modulation);
        QCOMPARE(created.fast, QStringLiteral("AUS"));
        QCOMPARE(created.app, QStringLiteral("AUS"));
    }

    // The index that addresses the side's flow depends on the mode: 3 for CUT_D1, 1 for COAG_H and
    // 2 for SEAL_B. Any other index writes a parameter of the mode itself.
    void setModeValueIndexes_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("setsFlow");
        QTest::newRow("CUT_D1 flow") << "CUT_D1" << 3 << true;
        QTest::newRow("CUT_D1 duration") << "CUT_D1" << 1 << false;
        QTest::newRow("COAG_H flow") << "COAG_H" << 1 << true;
        QTest::newRow("SEAL_B flow") << "SEAL_B" << 2 << true;
        QTest::newRow("SEAL_B modulation") << "SEAL_B" << 1 << false;
    }

    void setModeValueIndexes()
    {
        QFETCH(QString, mode);
        QFETCH(int, index);
        QFETCH(bool, setsFlow);
        // flow starts at "1.0", so a write of "2.0" shows whether the value reached the side's
        // flow or a mode parameter.
        CutCoag side;
        side.flow = QStringLiteral("1.0");
        QVERIFY(side.setModeValue(mode, index, QStringLiteral("2.0"))); // adds the mode
        QVERIFY(side.findMode(mode));
        QCOMPARE(side.flow, setsFlow ? QStringLiteral("2.0") : QStringLiteral("1.0"));
        // The same value again reports no change for a parameter.
        QCOMPARE(side.setModeValue(mode, index, QStringLiteral("2.0")), setsFlow);
    }

    // With the English catalogue installed, the user-set texts read in English.
    void englishTexts()
    {
        // The English catalogue translates the display names and the switch texts in summaries. A
        // template's displayName follows the language, while name() stays the German key "Effekt".
        TranslationService translation;
        QVERIFY(translation.switchLanguage(QStringLiteral("English")));
        QCOMPARE(translation.currentLanguage(), QStringLiteral("English"));

        QCOMPARE(ModeCatalog::getModeDisplayName("CUT_AUS", false), QStringLiteral("CUT off"));
        QCOMPARE(ModeCatalog::getModeDisplayName("COAG_AUS", true), QStringLiteral("COAG off"));
        ModeType coagB(QStringLiteral("COAG_B"));
        coagB.effect = QStringLiteral("35");
        coagB.app = QStringLiteral("EIN");
        QCOMPARE(ModeCatalog::instance().getModeValuesSummary(coagB), QStringLiteral("3.5/on"));
        coagB.app = QStringLiteral("AUS");
        QCOMPARE(ModeCatalog::instance().getModeValuesSummary(coagB), QStringLiteral("3.5/off"));

        QStringList names;
        for (const ModeData *data : ModeCatalog::instance().templatesOf("CUT_D1"))
            names << data->displayName();
        QCOMPARE(names, (QStringList{"Effect", "Duration", "Interval", "Flow"}));
        QCOMPARE(ModeCatalog::instance().templatesOf("CUT_D1").first()->name(),
                 QStringLiteral("Effekt"));

        // The unique names number from one more than the current count. The set holds one group,
        // the group one program and the program one level, which gives the suffix 2. There is no
        // instrument yet, which gives the suffix 1.
        UserSet set(UserSetTypeEnum::USER_TEMPLATE);
        ProgramGroup *group = addGroup(set, QStringLiteral("G"));
        UserProgram *program = addProgram(*group, QStringLiteral("P"), 1, {});
        QCOMPARE(set.uniqueProgramGroupName(nullptr, QString(), false, false),
                 QStringLiteral("New program group2"));
        QCOMPARE(group->uniqueProgramName(nullptr, QString(), false, false),
                 QStringLiteral("New program2"));
        QCOMPARE(program->uniqueLevelName(QString(), QString(), false),
                 QStringLiteral("New subprogram2"));
        QCOMPARE(program->uniqueInstrumentName(QString(), QString(), false, 0),
                 QStringLiteral("New instrument1"));

        // After switching back to German, the display names and template display names return to
        // the German source texts.
        QVERIFY(translation.switchLanguage(QStringLiteral("Deutsch")));
        QCOMPARE(ModeCatalog::getModeDisplayName("CUT_AUS", false), QStringLiteral("CUT aus"));
        QCOMPARE(ModeCatalog::instance().templatesOf("CUT_D1").first()->displayName(),
                 QStringLiteral("Effekt"));
    }
};

OSTREL_TEST_MAIN(TestModeCatalog)
#include "tst_modecatalog.moc"
