/*
 * Tests how InstrumentActivation turns the cut and coag activation-source texts into activation
 * bits and back, how it handles autostop, which activation menu entries it offers for each
 * instrument type and setup, and how choosing an activation on one instrument changes the others
 * in the same level. initTestCase loads the shipped catalogue first, because instrument types are
 * looked up in it and the finger-switch bit comes from it. The user sets are built with the
 * TreeBuilder helpers, so each level holds fresh instruments of the listed types.
 */
#include "TestMain.h"

#include "ShippedCatalog.h"
#include "TreeBuilder.h"
#include "core/StringListModel.h"
#include "userset/InstrumentActivation.h"

#include <QSignalSpy>

using IA = InstrumentActivation;

class TestActivation : public QObject
{
    Q_OBJECT

private:
    // Collects the ids of the menu rows in their order, so a whole menu can be compared as one
    // list; a null instrument gives a menu with no rows.
    static QStringList menuIds(const Instrument *instrument)
    {
        const StringListModel *menu = IA::getActivationMenuItems(instrument);
        QStringList ids;
        for (int row = 0; row < menu->rowCount(); ++row)
            ids << menu->elementAt(row)->id();
        return ids;
    }

private slots:
    // Every later test depends on the catalogue; if it fails to load, type lookups and menu
    // contents would be meaningless.
    void initTestCase() { QVERIFY(loadShippedCatalog()); }

    // Each row gives a cut source, a coag source and the bits they should read as. The two halves
    // combine: DOUBLE on cut with SINGLE on coag gives OneFoot plus TwoFootCut, and DOUBLE on both
    // gives the whole TwoFoot. DOUBLE/AUTOSTART and AUS/AUS read as no bits at all.
    void sourcesToBits_data()
    {
        QTest::addColumn<QString>("cut");
        QTest::addColumn<QString>("coag");
        QTest::addColumn<int>("bits");
        QTest::newRow("AUS/AUTOSTART") << "AUS"
                                       << "AUTOSTART" << int(IA::Autostart);
        QTest::newRow("AUS/SINGLE") << "AUS"
                                    << "SINGLE" << int(IA::OneFoot);
        QTest::newRow("AUS/DOUBLE") << "AUS"
                                    << "DOUBLE" << int(IA::TwoFootCoag);
        QTest::newRow("DOUBLE/AUS") << "DOUBLE"
                                    << "AUS" << int(IA::TwoFootCut);
        QTest::newRow("DOUBLE/SINGLE") << "DOUBLE"
                                       << "SINGLE" << int(IA::OneFoot | IA::TwoFootCut);
        QTest::newRow("DOUBLE/DOUBLE") << "DOUBLE"
                                       << "DOUBLE" << int(IA::TwoFoot);
        QTest::newRow("DOUBLE/AUTOSTART") << "DOUBLE"
                                          << "AUTOSTART" << 0;
        QTest::newRow("AUS/AUS") << "AUS"
                                 << "AUS" << 0;
    }

    void sourcesToBits()
    {
        QFETCH(QString, cut);
        QFETCH(QString, coag);
        QFETCH(int, bits);
        // An instrument with no level and no catalogue type, so only the two source texts decide
        // the bits.
        Instrument instrument(nullptr);
        instrument.cut().activationSource = cut;
        instrument.coag().activationSource = coag;
        IA::setActivationFromSources(&instrument);
        QCOMPARE(instrument.activations(), bits);
        // Writing back gives the same pair for every pattern that reads; never DOUBLE/AUTOSTART.
        const IA::Sources sources = IA::sourcesFor(instrument);
        // Zero bits cannot tell which pair produced them, so only the neutral pair is expected
        // when writing back.
        if (bits != 0) {
            QCOMPARE(sources.cut, cut);
            QCOMPARE(sources.coag, coag);
        } else {
            QCOMPARE(sources.cut, QStringLiteral("AUS"));
            QCOMPARE(sources.coag, QStringLiteral("AUS"));
        }
    }

    // Checks that the catalogue's finger-switch bit and the coag autostop text add to the
    // foot-switch bits, and that writing back only changes the autostop text when the selected
    // coag mode allows autostop.
    void autostopAndHand()
    {
        UserSet set(UserSetTypeEnum::USER_TEMPLATE);
        UserProgram *program = addProgram(*addGroup(set, "G"), "P", 1, {"Monopolar_Handgriff"});
        Instrument *hand = instrumentAt(*program, 0, 0);
        QCOMPARE(hand->activations(), int(IA::Hand)); // finger switch from the catalogue
        hand->coag().selectedMode = QStringLiteral("COAG_B");
        hand->coag().autostop = QStringLiteral("EIN");
        hand->coag().activationSource = QStringLiteral("AUS");
        hand->cut().activationSource = QStringLiteral("AUS");
        // Both sources are AUS, so no foot-switch bit is set; Hand stays and Autostop is added
        // because the autostop text is EIN with COAG_B.
        IA::setActivationFromSources(hand);
        QCOMPARE(hand->activations(), int(IA::Hand | IA::Autostop));

        // Bit 64 with a mode that does not allow autostop leaves the stored text alone.
        hand->coag().selectedMode = QStringLiteral("COAG_H");
        hand->coag().autostop = QStringLiteral("EIN");
        hand->setActivations(IA::Autostop);
        IA::setSourcesFromActivation(hand);
        QCOMPARE(hand->coag().autostop, QStringLiteral("EIN"));
        // COAG_C allows autostop, so with no Autostop bit the stored text is rewritten to AUS.
        hand->coag().selectedMode = QStringLiteral("COAG_C");
        hand->setActivations(0);
        IA::setSourcesFromActivation(hand);
        QCOMPARE(hand->coag().autostop, QStringLiteral("AUS"));
    }

    // Each row gives the instrument type, its coag mode, the setup's two-pedal divisible flag, the
    // setup's autostart permission and the expected menu ids in order. The split two-pedal entries
    // appear only in the row with divisible EIN, the Bipolar_Schere row offers no foot-switch
    // entries, and an unknown type gets the same menu as the monopolar row.
    void menuItems_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("coagMode");
        QTest::addColumn<QString>("divisible");
        QTest::addColumn<QString>("autostart");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("monopolar")
            << "Monopolar_Fussschalter"
            << "COAG_B"
            << "AUS"
            << "EIN" << QStringList{"ACTIVATION_1FUSS", "ACTIVATION_2FUSS", "ACTIVATION_AUTOSTOP"};
        QTest::newRow("bipolar divisible autostart")
            << "Bipolar_Pinzette"
            << "COAG_B_BIPOLAR"
            << "EIN"
            << "EIN"
            << QStringList{"ACTIVATION_1FUSS",      "ACTIVATION_2FUSS",     "ACTIVATION_2FUSS_CUT",
                           "ACTIVATION_2FUSS_COAG", "ACTIVATION_AUTOSTART", "ACTIVATION_AUTOSTOP"};
        QTest::newRow("autostart not allowed by set")
            << "Bipolar_Pinzette"
            << "SEAL_A"
            << "AUS"
            << "AUS" << QStringList{"ACTIVATION_1FUSS", "ACTIVATION_2FUSS"};
        QTest::newRow("prevented autostart, hidden autostop")
            << "Bipolar_Klemme"
            << "COAG_B_BIPOLAR"
            << "AUS"
            << "EIN" << QStringList{"ACTIVATION_1FUSS", "ACTIVATION_2FUSS"};
        QTest::newRow("no foot switch")
            << "Bipolar_Schere"
            << "COAG_C_BIPOLAR"
            << "EIN"
            << "EIN" << QStringList{"ACTIVATION_AUTOSTART", "ACTIVATION_AUTOSTOP"};
        QTest::newRow("unknown type counts as monopolar")
            << "NotInCatalog"
            << "COAG_B_BIPOLAR"
            << "AUS"
            << "EIN" << QStringList{"ACTIVATION_1FUSS", "ACTIVATION_2FUSS", "ACTIVATION_AUTOSTOP"};
    }

    void menuItems()
    {
        QFETCH(QString, type);
        QFETCH(QString, coagMode);
        QFETCH(QString, divisible);
        QFETCH(QString, autostart);
        QFETCH(QStringList, expected);
        // The setup must be in place before the menu is asked for, since its flags decide which
        // entries are offered.
        UserSet set(UserSetTypeEnum::USER_TEMPLATE);
        UserSet::Setup setup;
        setup[UserSet::ZweiPedalFussschalterTeilbar] = divisible;
        setup[UserSet::AutostartErlaubt] = autostart;
        set.setSetup(setup);
        UserProgram *program = addProgram(*addGroup(set, "G"), "P", 1, {type});
        Instrument *instrument = instrumentAt(*program, 0, 0);
        instrument->coag().selectedMode = coagMode;
        QCOMPARE(menuIds(instrument), expected);
        // The menu is built while the bits say OneFoot and is then re-marked after they change to
        // TwoFoot. Only the ACTIVATION_2FUSS row may stay selected, so an outdated selection must
        // be cleared. In the row without foot-switch entries, no row ends up selected.
        instrument->setActivations(IA::OneFoot);
        StringListModel *menu = IA::getActivationMenuItems(instrument);
        instrument->setActivations(IA::TwoFoot);
        IA::markSelectedItems(instrument, menu);
        for (int row = 0; row < menu->rowCount(); ++row)
            QCOMPARE(menu->elementAt(row)->isSelected(),
                     menu->elementAt(row)->id() == QLatin1String("ACTIVATION_2FUSS"));
        QVERIFY(menuIds(nullptr).isEmpty());
    }

    // The setup allows dividing the two-pedal switch, so the cut and coag parts can be chosen on
    // their own. Instrument b and c are of the same type in rows 1 and 2.
    void choosingKinds()
    {
        UserSet set(UserSetTypeEnum::USER_TEMPLATE);
        UserSet::Setup setup;
        setup[UserSet::ZweiPedalFussschalterTeilbar] = QStringLiteral("EIN");
        set.setSetup(setup);
        UserProgram *program
            = addProgram(*addGroup(set, "G"), "P", 1,
                         {"Monopolar_Handgriff", "Bipolar_Pinzette", "Bipolar_Pinzette"});
        Instrument *a = instrumentAt(*program, 0, 0);
        Instrument *b = instrumentAt(*program, 0, 1);
        Instrument *c = instrumentAt(*program, 0, 2);

        IA::setActivation(b, QStringLiteral("ACTIVATION_1FUSS"), true, 1);
        QSignalSpy aChanged(a, &Instrument::dataChanged);
        // A foot-switch kind is held by one instrument of a level: a taking the one-pedal switch
        // takes it away from b.
        IA::setActivation(a, QStringLiteral("ACTIVATION_1FUSS"), true, 0);
        QCOMPARE(a->activations(), int(IA::Hand | IA::OneFoot)); // hand bit survives
        QCOMPARE(b->activations(), 0);

        // The cut part turns another instrument's whole two-pedal switch into its coag part.
        IA::setActivation(c, QStringLiteral("ACTIVATION_2FUSS"), true, 2);
        QSignalSpy cChanged(c, &Instrument::dataChanged);
        IA::setActivation(b, QStringLiteral("ACTIVATION_2FUSS_CUT"), true, 1);
        QCOMPARE(b->activations(), int(IA::TwoFootCut));
        QCOMPARE(c->activations(), int(IA::TwoFootCoag));
        QCOMPARE(cChanged.count(), 1);
        QCOMPARE(cChanged.at(0).at(0).toInt(), 2); // its row in the level

        // Autostart drops every foot-switch bit and switches cut off.
        b->cut().selectedMode = QStringLiteral("CUT_BIPOLAR");
        // Besides setting Autostart, choosing it clears the foot-switch bits and sets the cut mode
        // to CUT_AUS.
        IA::setActivation(b, QStringLiteral("ACTIVATION_AUTOSTART"), true, 1);
        QCOMPARE(b->activations(), int(IA::Autostart));
        QCOMPARE(b->cut().selectedMode, QStringLiteral("CUT_AUS"));
        // Choosing a cut mode again removes Autostart, leaving no bits at all.
        b->setCutMode(QStringLiteral("CUT_BIPOLAR"), 1);
        QCOMPARE(b->activations(), 0);
        b->setActivations(IA::Autostart | IA::Autostop);
        // Picking the coag mode SEAL_B clears both Autostart and Autostop.
        b->setCoagMode(QStringLiteral("SEAL_B"), 1);
        QCOMPARE(b->activations(), 0);
        // These changes through the activation and mode setters mark the set as modified.
        QVERIFY(set.isModified());

        // Taking back the one-pedal choice leaves the catalogue's Hand bit, which shows as the
        // single hand image; an instrument with no bits gets the no-activation image.
        IA::setActivation(a, QStringLiteral("ACTIVATION_1FUSS"), false, 0);
        QCOMPARE(a->activations(), int(IA::Hand));
        QCOMPARE(IA::getActivationImages(a).size(), 1);
        QVERIFY(IA::getActivationImages(a).first().endsWith("aktivierungsart_weiss_hand.png"));
        QVERIFY(IA::getActivationImages(b).first().endsWith("no_activation.png"));
    }
};

OSTREL_TEST_MAIN(TestActivation)
#include "tst_activation.moc"
