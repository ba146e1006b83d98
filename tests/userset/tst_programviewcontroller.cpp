/*
 * Tests ProgramViewController against a user set holding one group and one program, which the
 * Fixture builds and then selects through processProgramSelection. The slots cover the COAG_E
 * rule: at most two instruments of a level hold COAG_E, a third pushes out the oldest and takes
 * over the shared effect. They also cover the flow check on mode change, the mutual exclusion of
 * kaddo and dusso, the level and instrument limits, name checks, and the mode edit that runs
 * editBegin, then getModeModel, then editSave or editCancel. Models the controller hands out are
 * watched with QPointer to show when they are deleted, some only once the event loop runs
 * (QTRY_VERIFY). TestLog captures warnings so slots can assert on their text.
 */
#include "TestMain.h"

#include "ShippedCatalog.h"
#include "TestLog.h"
#include "TreeBuilder.h"
#include "userset/InstrumentListModel.h"
#include "userset/ModeData.h"
#include "userset/ModeListModel.h"
#include "userset/ModeType.h"
#include "userset/ProgramViewController.h"

#include <QAbstractItemModelTester>
#include <QInputMethodQueryEvent>
#include <QPointer>
#include <QQuickItem>
#include <QSignalSpy>
#include <QSortFilterProxyModel>

#include <memory>

namespace {
const QString CoagE = QStringLiteral("COAG_E");
const QString CoagOff = QStringLiteral("COAG_AUS");

// One user set with one program that a controller has selected.
struct Fixture
{
    // Each level gets one instrument per entry of types, in that order. Modification is cleared
    // after the program is selected, so isModified reports only what a slot itself did.
    Fixture(int levels, const QStringList &types)
        : set(UserSetTypeEnum::USER_TEMPLATE)
    {
        group = addGroup(set, QStringLiteral("G"));
        program = addProgram(*group, QStringLiteral("P"), levels, types);
        addTips(*program);
        controller.processProgramSelection(set.id(), group->id(), program->id());
        set.clearModified();
    }
    // at and id address an instrument by level index and instrument index through instrumentAt.
    Instrument *at(int level, int index) const { return instrumentAt(*program, level, index); }
    QString id(int level, int index) const { return at(level, index)->id(); }

    UserSet set;
    ProgramGroup *group = nullptr;
    UserProgram *program = nullptr;
    // The controller gets null for all three constructor arguments, and every slot reaches the
    // tree through processProgramSelection.
    ProgramViewController controller{nullptr, nullptr, nullptr};
};

// Gives an empty string when the instrument has no stored COAG_E mode, so a test can tell a
// missing mode from an effect.
QString coagEffect(const Instrument *instrument)
{
    const ModeType *mode = instrument->coag().findMode(CoagE);
    return mode ? mode->effect : QString();
}

// addMode runs before the lookup, and the tests use the result without a null check, both where
// the mode already exists after setCurrentCoagMode and where it does not.
ModeType *coagMode(Instrument *instrument, const QString &name)
{
    instrument->coag().addMode(name, instrument->effectiveType());
    return instrument->coag().findMode(name);
}
} // namespace

class TestProgramViewController : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        TestLog::initialize();
        QVERIFY(loadShippedCatalog());
    }

    // Trace: instruments 0 and 1 take COAG_E with effects 30 and 45. When instrument 2 takes it,
    // instrument 0, the oldest, drops to COAG_AUS and instrument 2 receives 45 from the remaining
    // holder. The id list keeps the order in which instruments took the mode.
    void coagEKeepsTheLatestTwoAndSharesTheEffect()
    {
        Fixture f(1, {"Monopolar_Handgriff", "Monopolar_Handgriff", "Monopolar_Handgriff"});
        f.controller.setCurrentCoagMode(f.id(0, 0), CoagE, 0);
        f.controller.setCurrentCoagMode(f.id(0, 1), CoagE, 1);
        coagMode(f.at(0, 0), CoagE)->effect = QStringLiteral("30");
        coagMode(f.at(0, 1), CoagE)->effect = QStringLiteral("45");
        QCOMPARE(f.controller.coagEInstrumentIds(), (QStringList{f.id(0, 0), f.id(0, 1)}));

        f.controller.setCurrentCoagMode(f.id(0, 2), CoagE, 2);
        QCOMPARE(f.at(0, 0)->coag().selectedMode, CoagOff);
        QCOMPARE(f.at(0, 1)->coag().selectedMode, CoagE);
        QCOMPARE(f.at(0, 2)->coag().selectedMode, CoagE);
        QCOMPARE(coagEffect(f.at(0, 2)), QStringLiteral("45"));
        QCOMPARE(f.controller.coagEInstrumentIds(), (QStringList{f.id(0, 1), f.id(0, 2)}));
        QVERIFY(f.set.isModified());

        // A coagE parameter reaches every coagE instrument of the level, and only them.
        f.controller.setCoagEffect(f.id(0, 2), CoagE, 0, QStringLiteral("52"), 2);
        QCOMPARE(coagEffect(f.at(0, 1)), QStringLiteral("52"));
        QCOMPARE(coagEffect(f.at(0, 2)), QStringLiteral("52"));
        QCOMPARE(coagEffect(f.at(0, 0)), QStringLiteral("30"));

        // Leaving coagE leaves the list.
        f.controller.setCurrentCoagMode(f.id(0, 1), QStringLiteral("COAG_C"), 1);
        QCOMPARE(f.controller.coagEInstrumentIds(), QStringList{f.id(0, 2)});
    }

    // Level 1's first two instruments hold COAG_E by direct assignment, outside the controller.
    // The call for level 1 rebuilds the list from that level, so (1,0) is pushed out. Instrument
    // (0,0) keeps COAG_E because it is on another level.
    void coagEListIsRebuiltForAnotherLevel()
    {
        Fixture f(2, {"Monopolar_Handgriff", "Monopolar_Handgriff", "Monopolar_Handgriff"});
        f.at(1, 0)->coag().selectedMode = CoagE;
        f.at(1, 1)->coag().selectedMode = CoagE;
        f.controller.setCurrentCoagMode(f.id(0, 0), CoagE, 0);
        f.controller.setCurrentCoagMode(f.id(1, 2), CoagE, 2);
        QCOMPARE(f.controller.coagEInstrumentIds(), (QStringList{f.id(1, 1), f.id(1, 2)}));
        QCOMPARE(f.at(1, 0)->coag().selectedMode, CoagOff);
        QCOMPARE(f.at(0, 0)->coag().selectedMode, CoagE);
    }

    void coagEChoicesOfACancelledEditAreForgotten()
    {
        // C holds coagE; A and B take it and the edit is cancelled, which writes the set
        // back from its snapshot, as leaving the program page without saving does.
        Fixture f(1,
                  {"Monopolar_Handgriff", "Monopolar_Handgriff", "Monopolar_Handgriff",
                   "Monopolar_Handgriff"});
        f.controller.setCurrentCoagMode(f.id(0, 2), CoagE, 2);
        const QString modeOfA = f.at(0, 0)->coag().selectedMode;
        QVERIFY(modeOfA != CoagE);
        const std::unique_ptr<UserSet> snapshot = f.set.clone();
        f.controller.setCurrentCoagMode(f.id(0, 0), CoagE, 0);
        f.controller.setCurrentCoagMode(f.id(0, 1), CoagE, 1);
        QCOMPARE(f.at(0, 2)->coag().selectedMode, CoagOff);
        f.set.copyFromClone(*snapshot);
        QCOMPARE(f.at(0, 0)->coag().selectedMode, modeOfA);
        QCOMPARE(f.at(0, 2)->coag().selectedMode, CoagE);

        // Opened again, D takes coagE beside C: two of them, as the rule allows.
        f.controller.processProgramSelection(f.set.id(), f.group->id(), f.program->id());
        f.controller.setCurrentCoagMode(f.id(0, 3), CoagE, 3);
        QCOMPARE(f.at(0, 2)->coag().selectedMode, CoagE);
        QCOMPARE(f.at(0, 3)->coag().selectedMode, CoagE);
        QCOMPARE(f.controller.coagEInstrumentIds(), (QStringList{f.id(0, 2), f.id(0, 3)}));
    }

    // A tip that takes COAG_E is listed under its parent's root id. A second tip of the same
    // parent adds no entry and pushes nothing out. When the parent is pushed out, all of its tips
    // drop to COAG_AUS.
    void coagEOfSubInstrumentsCountsTheParent()
    {
        Fixture f(1, {"Multi_Griff", "Monopolar_Handgriff", "Monopolar_Handgriff"});
        const Instrument *parent = f.at(0, 0);
        const QString spatula = parent->subInstruments()[0]->id();
        const QString argon = parent->subInstruments()[1]->id();
        f.controller.setCurrentCoagMode(spatula, CoagE, 0);
        QCOMPARE(f.controller.coagEInstrumentIds(), QStringList{parent->id()});
        f.controller.setCurrentCoagMode(f.id(0, 1), CoagE, 1);
        f.controller.setCurrentCoagMode(argon, CoagE, 1);
        // The parent's root id was already there: nothing was pushed out.
        QCOMPARE(f.controller.coagEInstrumentIds(), (QStringList{parent->id(), f.id(0, 1)}));
        QCOMPARE(f.at(0, 1)->coag().selectedMode, CoagE);

        // The third root pushes the parent out, with both of its tips.
        f.controller.setCurrentCoagMode(f.id(0, 2), CoagE, 2);
        QCOMPARE(parent->subInstruments()[0]->coag().selectedMode, CoagOff);
        QCOMPARE(parent->subInstruments()[1]->coag().selectedMode, CoagOff);
        QCOMPARE(f.controller.coagEInstrumentIds(), (QStringList{f.id(0, 1), f.id(0, 2)}));
    }

    // The parent stays listed while it holds COAG_E itself, even after its tip leaves the mode.
    // The list empties only when the parent leaves too.
    void parentHoldingCoagEStaysWhenItsTipLeaves()
    {
        Fixture f(1, {"Multi_Griff"});
        Instrument *parent = f.at(0, 0);
        const QString tip = parent->subInstruments()[0]->id();
        f.controller.setCurrentCoagMode(parent->id(), CoagE, 0);
        f.controller.setCurrentCoagMode(tip, CoagE, 0);
        f.controller.setCurrentCoagMode(tip, QStringLiteral("COAG_C"), 0);
        QCOMPARE(f.controller.coagEInstrumentIds(), QStringList{parent->id()});
        f.controller.setCurrentCoagMode(parent->id(), QStringLiteral("COAG_C"), 0);
        QVERIFY(f.controller.coagEInstrumentIds().isEmpty());
    }

    // Rows: on APC_Sonde with ARGON_B, a flow below 0.1 becomes 0.8, while 0.1 and 2.5 stay. The
    // bendable applicator accepts 0.2 for ARGON_E and turns 0.05 into 0.5. Monopolar_Handgriff
    // with COAG_C resets "3.0" to "0". An unreadable flow, or a type with no catalogue entry, is
    // left as it was and logs the warning in the last column.
    void flowCheck_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("flow");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("warning");
        QTest::newRow("below the minimum") << "APC_Sonde"
                                           << "ARGON_B"
                                           << "0.05"
                                           << "0.8"
                                           << "";
        QTest::newRow("at the minimum") << "APC_Sonde"
                                        << "ARGON_B"
                                        << "0.1"
                                        << "0.1"
                                        << "";
        QTest::newRow("above") << "APC_Sonde"
                               << "ARGON_B"
                               << "2.5"
                               << "2.5"
                               << "";
        QTest::newRow("special minimum for ARGON_E") << "ID_APC_Applikator_bendable"
                                                     << "ARGON_E"
                                                     << "0.2"
                                                     << "0.2"
                                                     << "";
        QTest::newRow("below the special minimum") << "ID_APC_Applikator_bendable"
                                                   << "ARGON_E"
                                                   << "0.05"
                                                   << "0.5"
                                                   << "";
        QTest::newRow("no complete range resets") << "Monopolar_Handgriff"
                                                  << "COAG_C"
                                                  << "3.0"
                                                  << "0"
                                                  << "";
        QTest::newRow("not a number")
            << "APC_Sonde"
            << "ARGON_B"
            << "abc"
            << "abc"
            << "ProgramViewController::ensureMinimumAllowedFlow: Conversion of Flow abc to double "
               "failed.";
        QTest::newRow("no catalogue entry")
            << "Unknown_Type"
            << "COAG_C"
            << "1.0"
            << "1.0"
            << "ProgramViewController::ensureMinimumAllowedFlow: No InstrumentDefinition found "
               "for instrument type Unknown_Type.";
    }

    void flowCheck()
    {
        QFETCH(QString, type);
        QFETCH(QString, mode);
        QFETCH(QString, flow);
        QFETCH(QString, warning);
        Fixture f(1, {type});
        f.at(0, 0)->coag().flow = flow;
        // The log is cleared before the mode change, so only warnings from this setCurrentCoagMode
        // call can match. On failure QVERIFY2 prints every captured line.
        TestLog::clear();
        f.controller.setCurrentCoagMode(f.id(0, 0), mode, 0);
        QTEST(f.at(0, 0)->coag().flow, "expected");
        if (!warning.isEmpty())
            QVERIFY2(TestLog::contains(warning), qPrintable(TestLog::lines().join('\n')));
    }

    // Enabling kaddo turns dusso off and starts its program at "OPEN". toggleKADDO3Programm flips
    // between "OPEN" and "LAP". Enabling dusso again turns kaddo off. A request for the state
    // already held leaves the set unmodified.
    void kaddoAndDussoExcludeEachOther()
    {
        Fixture f(1, {"Monopolar_Handgriff"});
        const QString id = f.id(0, 0);
        const Instrument *instrument = f.at(0, 0);
        f.controller.setDussoEnabled(id, true, 0);
        QVERIFY(f.set.isModified());
        f.controller.setKaddoEnabled(id, true, 0);
        QVERIFY(instrument->kaddo().enabled);
        QVERIFY(!instrument->dusso().enabled);
        QCOMPARE(instrument->kaddo().program, QStringLiteral("OPEN"));
        f.controller.toggleKADDO3Programm(id, 0);
        QCOMPARE(instrument->kaddo().program, QStringLiteral("LAP"));
        f.controller.toggleKADDO3Programm(id, 0);
        QCOMPARE(instrument->kaddo().program, QStringLiteral("OPEN"));
        f.controller.setDussoEnabled(id, true, 0);
        QVERIFY(instrument->dusso().enabled);
        QVERIFY(!instrument->kaddo().enabled);
        // Already so: nothing happens, not even a modification.
        f.set.clearModified();
        f.controller.setDussoEnabled(id, true, 0);
        QVERIFY(!f.set.isModified());
    }

    // Six levels is the maximum. Adding the sixth names it "Neues Subprogramm6", grows the level
    // list model to six rows and emits the enabled signal once, with false. A seventh is refused
    // with a warning and the count stays at six.
    void levelLimit()
    {
        Fixture f(5, {"Monopolar_Handgriff"});
        QVERIFY(f.controller.isAddProgramLevelEnabled());
        QSignalSpy enabled(&f.controller, &ProgramViewController::isAddProgramLevelEnabledChanged);
        f.controller.addProgramLevel(QString());
        QCOMPARE(f.program->levels().size(), size_t(6));
        QCOMPARE(f.program->levels().back()->name(), QStringLiteral("Neues Subprogramm6"));
        QCOMPARE(f.controller.levelList().rowCount(), 6);
        QCOMPARE(enabled.count(), 1);
        QCOMPARE(enabled.first().at(0).toBool(), false);
        QVERIFY(!f.controller.isAddProgramLevelEnabled());

        TestLog::clear();
        f.controller.addProgramLevel(QStringLiteral("Seventh"));
        QCOMPARE(f.program->levels().size(), size_t(6));
        QVERIFY(TestLog::contains(QStringLiteral(
            "ProgramViewController::addProgramLevel: Cannot add new ProgramLevel: Maximum number "
            "of ProgramLevels per UserProgram reached")));
    }

    // Adding an instrument to level 0 also adds it to level 1: at(1, 5) exists afterwards with the
    // default name "Neues Instrument6". Six instruments is the maximum. A seventh is refused on
    // every level and a warning is logged.
    void instrumentLimit()
    {
        Fixture f(2,
                  {"Monopolar_Handgriff", "APC_Sonde", "Bipolar_Klemme", "Bipolar_Schere",
                   "Monopolar_Fussschalter"});
        QVERIFY(f.controller.isAddInstrumentEnabled());
        QSignalSpy enabled(&f.controller, &ProgramViewController::isAddInstrumentEnabledChanged);
        f.controller.addInstrument(QStringLiteral("Bipolar_Pinzette"), QString(), 0, 0);
        QCOMPARE(f.program->levels()[0]->instruments().size(), size_t(6));
        QCOMPARE(f.at(1, 5)->displayName(), QStringLiteral("Neues Instrument6"));
        QCOMPARE(enabled.last().at(0).toBool(), false);

        TestLog::clear();
        f.controller.addInstrument(QStringLiteral("Bipolar_Pinzette"), QString(), 0, 0);
        for (const auto &level : f.program->levels())
            QCOMPARE(level->instruments().size(), size_t(6));
        QVERIFY(TestLog::contains(QStringLiteral(
            "ProgramViewController::addInstrument: Cannot add new Instrument: Maximum number of "
            "Instruments per UserProgram reached")));
    }

    void editOfAnotherInstrumentStartsAfresh_data()
    {
        QTest::addColumn<QString>("effect");
        QTest::addColumn<QString>("app");
        QTest::addColumn<double>("shownEffect");
        QTest::addColumn<QString>("shownApp");
        QTest::newRow("nothing stored") << ""
                                        << "" << 1.0 << "AUS";
        QTest::newRow("effect unreadable") << "x"
                                           << "AUS" << 1.0 << "AUS";
        QTest::newRow("both read") << "25"
                                   << "AUS" << 2.5 << "AUS";
    }

    // The two instruments hold COAG_B with different stored values. The second edit must show only
    // the second instrument's values: effect "70" shows as 7.0, while an empty or unreadable
    // effect shows 1.0 and an empty app shows "AUS". Saving without changes leaves the stored
    // strings exactly as they were.
    void editOfAnotherInstrumentStartsAfresh()
    {
        QFETCH(QString, effect);
        QFETCH(QString, app);
        Fixture f(1, {"Monopolar_Handgriff", "Monopolar_Handgriff"});
        const QString mode = QStringLiteral("COAG_B");
        for (int i = 0; i < 2; ++i)
            f.controller.setCurrentCoagMode(f.id(0, i), mode, i);
        ModeType *x = coagMode(f.at(0, 0), mode);
        x->effect = QStringLiteral("70");
        x->app = QStringLiteral("EIN");
        ModeType *y = coagMode(f.at(0, 1), mode);
        y->effect = effect;
        y->app = app;

        f.controller.editBegin(f.id(0, 0), mode, 0);
        auto *model = qobject_cast<QAbstractListModel *>(f.controller.getModeModel());
        QVERIFY(model);
        QCOMPARE(model->data(model->index(0), ModeListModel::valueRole).toDouble(), 7.0);
        QVERIFY(f.controller.editSave());
        // A successful editSave ends the edit, and getModeModel then returns null.
        QVERIFY(!f.controller.getModeModel());

        f.controller.editBegin(f.id(0, 1), mode, 1);
        model = f.controller.getModeModel();
        QTEST(model->data(model->index(0), ModeListModel::valueRole).toDouble(), "shownEffect");
        QTEST(model->data(model->index(1), ModeListModel::valueRole).toString(), "shownApp");
        QVERIFY(f.controller.editSave());
        QCOMPARE(y->effect, effect);
        QCOMPARE(y->app, app);
        QCOMPARE(x->effect, QStringLiteral("70"));
    }

    // ARGON_C on APC_Sonde gets a third row for flow. 4.5 on the effect row is stored in tenths as
    // "45", and 1.5 on the flow row goes to the side's flow, not into the mode.
    void editWritesWhatTheUserChanged()
    {
        Fixture f(1, {"APC_Sonde"});
        const QString mode = QStringLiteral("ARGON_C");
        f.controller.setCurrentCoagMode(f.id(0, 0), mode, 0);
        ModeType *stored = coagMode(f.at(0, 0), mode);
        stored->effect.clear();
        f.set.clearModified();
        f.controller.editBegin(f.id(0, 0), mode, 0);
        QAbstractListModel *model = f.controller.getModeModel();
        QCOMPARE(model->rowCount(), 3); // with the flow of the gas channel
        QVERIFY(model->setData(model->index(0), 4.5, ModeListModel::valueRole));
        QVERIFY(model->setData(model->index(2), 1.5, ModeListModel::valueRole));
        QVERIFY(f.controller.editSave());
        QCOMPARE(stored->effect, QStringLiteral("45"));
        QCOMPARE(f.at(0, 0)->coag().flow, QStringLiteral("1.5"));
        QVERIFY(f.set.isModified());
    }

    // The effect template is written to 2.0 directly. The second editBegin deletes the old model
    // later (QTRY) and loads the stored "40", so the template reads 4.0. editCancel leaves the
    // stored "40" untouched and brings the template back to 2.0, the value it held when that edit
    // began.
    void editCancelRestoresTheTemplates()
    {
        Fixture f(1, {"Monopolar_Handgriff"});
        const QString mode = QStringLiteral("COAG_C");
        f.controller.setCurrentCoagMode(f.id(0, 0), mode, 0);
        coagMode(f.at(0, 0), mode)->effect = QStringLiteral("40");
        f.controller.editBegin(f.id(0, 0), mode, 0);
        QPointer<QAbstractListModel> model = f.controller.getModeModel();
        ModeData *effect = static_cast<ModeListModel *>(model.data())->templateAt(0);
        effect->setValue(2.0);
        f.controller.editBegin(f.id(0, 0), mode, 0); // a new edit replaces the old model
        QVERIFY(f.controller.getModeModel() != model.data());
        QTRY_VERIFY(!model);
        model = f.controller.getModeModel();
        QCOMPARE(effect->value().toDouble(), 4.0);
        model->setData(model->index(0), 9.0, ModeListModel::valueRole);
        f.controller.editCancel();
        QVERIFY(!f.controller.getModeModel());
        QCOMPARE(coagMode(f.at(0, 0), mode)->effect, QStringLiteral("40"));
        // The templates hold again what they held before this edit began.
        QCOMPARE(effect->value().toDouble(), 2.0);
    }

    // The selected mode COAG_D has no stored ModeType, so editSave fails but still ends the edit.
    // A second editSave with no edit open also returns false.
    void editSaveWithoutTheModeEndsTheEdit()
    {
        Fixture f(1, {"Monopolar_Handgriff"});
        f.controller.editBegin(f.id(0, 0), QStringLiteral("COAG_C"), 0);
        QVERIFY(f.controller.getModeModel());
        f.at(0, 0)->coag().selectedMode = QStringLiteral("COAG_D");
        QVERIFY(!f.at(0, 0)->coag().findMode(QStringLiteral("COAG_D")));
        QVERIFY(!f.controller.editSave());
        QVERIFY(!f.controller.getModeModel());
        QVERIFY(!f.controller.editSave());
    }

    // The effect maximum follows the instrument's effective type: Monopolar_Fussschalter gives 6
    // on its own and 8 when aliased to Monopolar_Handgriff. Handgriff aliased to Fussschalter
    // gives 10 for COAG_E, and CUT_C on Handgriff gives 8.
    void limitsComeFromTheEffectiveType_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("alias");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<double>("maximum");
        QTest::newRow("own type") << "Monopolar_Fussschalter"
                                  << ""
                                  << "COAG_B" << 6.0;
        QTest::newRow("alias type") << "Monopolar_Fussschalter"
                                    << "Monopolar_Handgriff"
                                    << "COAG_B" << 8.0;
        QTest::newRow("mode outside the alias's list") << "Monopolar_Handgriff"
                                                       << "Monopolar_Fussschalter"
                                                       << "COAG_E" << 10.0;
        QTest::newRow("cut maximum") << "Monopolar_Handgriff"
                                     << ""
                                     << "CUT_C" << 8.0;
    }

    void limitsComeFromTheEffectiveType()
    {
        QFETCH(QString, type);
        QFETCH(QString, alias);
        QFETCH(QString, mode);
        Fixture f(1, {type});
        if (!alias.isEmpty())
            f.at(0, 0)->setAlias({alias, QStringLiteral("A")});
        f.controller.editBegin(f.id(0, 0), mode, 0);
        QAbstractListModel *model = f.controller.getModeModel();
        QTEST(model->data(model->index(0), ModeListModel::maxValueRole).toDouble(), "maximum");
        f.controller.editCancel();
    }

    // ARGON_B on APC_Applikator has an effect row and a flow row, and the flow row takes the range
    // 0.3 to 4.0.
    void flowLimitsOfTheEdit()
    {
        Fixture f(1, {"APC_Applikator"});
        f.controller.editBegin(f.id(0, 0), QStringLiteral("ARGON_B"), 0);
        QAbstractListModel *model = f.controller.getModeModel();
        QCOMPARE(model->rowCount(), 2);
        QCOMPARE(model->data(model->index(1), ModeListModel::minValueRole).toDouble(), 0.3);
        QCOMPARE(model->data(model->index(1), ModeListModel::maxValueRole).toDouble(), 4.0);
        f.controller.editCancel();
    }

    // The result never exceeds maxSize: 35 characters become the first 27 plus "...", which is 30.
    // Text at or under the limit is returned unchanged, and a limit of 2 leaves only "..".
    void limitTextSize_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("maxSize");
        QTest::addColumn<QString>("expected");
        const QString text35 = QStringLiteral("abcdefghijklmnopqrstuvwxyz012345678");
        QTest::newRow("35 to 30") << text35 << 30 << text35.left(27) + "...";
        QTest::newRow("exactly 30") << text35.left(30) << 30 << text35.left(30);
        QTest::newRow("short") << "ab" << 30 << "ab";
        QTest::newRow("tiny limit") << "abcdef" << 2 << "..";
    }

    void limitTextSize()
    {
        QFETCH(QString, text);
        QFETCH(int, maxSize);
        ProgramViewController controller(nullptr, nullptr, nullptr);
        QTEST(controller.limitTextSize(text, maxSize), "expected");
    }

    // Every kind of name is limited to 30 characters, and control characters and lone surrogates
    // are refused. A supplementary character, stored as a surrogate pair, is accepted. The last
    // row is 51 characters long (20, one "®", 30) and is accepted, as its name says the brand part
    // is not counted.
    void namesAreCheckedBeforeTheyAreUsed_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("accepted");
        const QString thirty(30, QLatin1Char('n'));
        for (const char *what : {"level", "program", "instrument"}) {
            QTest::addRow("%s: 30 characters", what) << what << thirty << true;
            QTest::addRow("%s: 31 characters", what) << what << thirty + "n" << false;
            QTest::addRow("%s: control character", what) << what
                                                         << "a\x01"
                                                            "b"
                                                         << false;
            QTest::addRow("%s: lone surrogate", what) << what << QString(QChar(0xD800)) << false;
            QTest::addRow("%s: supplementary", what)
                << what << QString::fromUcs4(U"a\U0001F600") << true;
        }
        QTest::newRow("instrument: brand part not counted")
            << "instrument" << QString(20, 'b') + QChar(0x00AE) + QString(30, 'u') << true;
    }

    // An accepted name is stored, marks the set modified and, for a level, shows in the level
    // list. A refused name leaves the old one, leaves the set unmodified and logs a WARN entry
    // containing "Name refused".
    void namesAreCheckedBeforeTheyAreUsed()
    {
        QFETCH(QString, what);
        QFETCH(QString, name);
        QFETCH(bool, accepted);
        Fixture f(2, {"Monopolar_Handgriff"});
        TestLog::clear();
        QString result;
        if (what == "level") {
            f.controller.renameProgramLevel(f.program->levels()[0]->id(), name, 0);
            result = f.program->levels()[0]->name();
            QCOMPARE(f.controller.levelList().elementAt(0)->text(), result);
        } else if (what == "program") {
            f.controller.renameProgram(name);
            result = f.program->name();
        } else {
            f.controller.renameInstrument(f.id(0, 0), name, false);
            result = f.at(0, 0)->displayName();
        }
        QCOMPARE(result == name, accepted);
        QCOMPARE(f.set.isModified(), accepted);
        bool warned = false;
        for (const QString &entry : TestLog::entries())
            warned |= entry.startsWith("WARN") && entry.contains("Name refused");
        QCOMPARE(warned, !accepted);
    }

    // Renaming the second level to "L0" stores "L02", and the level list model shows the same
    // text.
    void renamedLevelIsNumbered()
    {
        Fixture f(2, {"Monopolar_Handgriff"});
        f.controller.renameProgramLevel(f.program->levels()[1]->id(), QStringLiteral("L0"), 1);
        QCOMPARE(f.program->levels()[1]->name(), QStringLiteral("L02"));
        QCOMPARE(f.controller.levelList().elementAt(1)->text(), QStringLiteral("L02"));
    }

    // The first level can be marked for deletion. Marking the second as well is not applied, and
    // its row in the level list reports the level's real state, not the request.
    void levelRowShowsTheRealMark()
    {
        Fixture f(2, {"Monopolar_Handgriff"});
        const QString first = f.program->levels()[0]->id();
        const QString second = f.program->levels()[1]->id();
        f.controller.markForDeleteProgramLevel(first, true, 0);
        QVERIFY(f.controller.levelList().elementAt(0)->markedForDelete());
        f.controller.markForDeleteProgramLevel(second, true, 1);
        QVERIFY(!f.program->levels()[1]->markedForDelete());
        QVERIFY(!f.controller.levelList().elementAt(1)->markedForDelete());
    }

    // Selecting the program again rebuilds the lists. The level model is released through the
    // event loop (QTRY), the sub-instrument model at once, and the controller's model count drops
    // to zero.
    void rebuildReleasesTheOldModels()
    {
        Fixture f(2, {"Multi_Griff"});
        QPointer<InstrumentListModel> levelModel
            = f.controller.getInstrumentListForLevel(f.program->levels()[0]->id());
        QPointer<InstrumentListModel> subModel
            = f.controller.getSubInstrumentListForInstrument(f.id(0, 0));
        QCOMPARE(levelModel->rowCount(), 1);
        QCOMPARE(subModel->rowCount(), 2);
        QCOMPARE(f.controller.instrumentListModelCount(), 2);
        f.controller.processProgramSelection(f.set.id(), f.group->id(), f.program->id());
        // Released later: QML may still be bound to them now.
        QVERIFY(levelModel);
        QTRY_VERIFY(!levelModel);
        QVERIFY(!subModel);
        QCOMPARE(f.controller.instrumentListModelCount(), 0);
    }

    // userHasLoggedOut empties the level list and drops the mode model and the instrument models.
    // The group is deleted while a proxy view is still bound, and QAbstractItemModelTester checks
    // that the model signals stay consistent while the view reaches zero rows.
    void logoutWithModelsBound()
    {
        auto f = std::make_unique<Fixture>(1, QStringList{"Monopolar_Handgriff", "APC_Sonde"});
        QPointer<InstrumentListModel> model
            = f->controller.getInstrumentListForLevel(f->program->levels()[0]->id());
        QSortFilterProxyModel view;
        view.setSourceModel(model);
        QAbstractItemModelTester tester(&view);
        f->controller.editBegin(f->id(0, 1), QStringLiteral("ARGON_B"), 1);
        QPointer<QAbstractListModel> modeModel = f->controller.getModeModel();
        QVERIFY(modeModel);

        f->controller.userHasLoggedOut();
        QCOMPARE(f->controller.levelList().rowCount(), 0);
        QVERIFY(!f->controller.getModeModel());
        QCOMPARE(f->controller.instrumentListModelCount(), 0);
        // The tree goes too, while the view is still bound.
        f->set.deleteProgramGroup(f->group->id());
        QCOMPARE(view.rowCount(), 0);
        QTRY_VERIFY(!model);
        QVERIFY(!modeModel);
        QCOMPARE(view.rowCount(), 0);
    }

    // For APC_Sonde the coag choices come in catalogue order, starting with COAG_AUS. COAG_B is
    // labelled with its argon display name, and the selected row is 1, ARGON_A. An unknown id
    // gives an empty model instead of null.
    void modeChoicesOfTheEffectiveType()
    {
        Fixture f(1, {"APC_Sonde"});
        StringListModel *modes = f.controller.getCoagModes(f.id(0, 0));
        QStringList ids;
        QStringList texts;
        int selected = -1;
        for (int row = 0; row < modes->rowCount(); ++row) {
            ids << modes->elementAt(row)->id();
            texts << modes->elementAt(row)->text();
            if (modes->elementAt(row)->isSelected())
                selected = row;
        }
        QCOMPARE(ids,
                 (QStringList{"COAG_AUS", "ARGON_A", "ARGON_B", "ARGON_C", "ARGON_D", "COAG_B"}));
        QCOMPARE(texts.last(), QStringLiteral("coagB argon"));
        QCOMPARE(selected, 1);
        QCOMPARE(f.controller.getCutModes(QStringLiteral("no-such-id"))->rowCount(), 0);
    }

    // A Multi_Griff with all its tips has nothing left to add, so the button is disabled and the
    // list is empty. The caller owns each list returned by getListOfSubinstruments. Once tip 1 is
    // taken out, the button is enabled and the list offers ID_Multi_Argon.
    void subInstrumentLists()
    {
        Fixture f(1, {"Multi_Griff"});
        Instrument *parent = f.at(0, 0);
        QVERIFY(f.controller.isParentInstrument(parent->id()));
        QVERIFY(f.controller.hasSubInstrument(QStringLiteral("Multi_Griff")));
        QVERIFY(!f.controller.subInstrumentAddButtonEnabled(parent->id()));
        std::unique_ptr<StringListModel> missing(
            f.controller.getListOfSubinstruments(parent->id()));
        QCOMPARE(missing->rowCount(), 0);
        parent->takeSubInstrument(1);
        QVERIFY(f.controller.subInstrumentAddButtonEnabled(parent->id()));
        missing.reset(f.controller.getListOfSubinstruments(parent->id()));
        QCOMPARE(missing->rowCount(), 1);
        QCOMPARE(missing->elementAt(0)->id(), QStringLiteral("ID_Multi_Argon"));
        QVERIFY(f.controller.anySubinstrumentsInProgram(f.program->id()));
    }

    // The value editors' fields answer the cursor-rectangle question with an empty rectangle.
    void inputMethodFilter()
    {
        // Field counts the input method queries that get past the controller's filter to the item
        // itself.
        struct Field : QQuickItem
        {
            int queries = 0;
            bool event(QEvent *event) override
            {
                if (event->type() == QEvent::InputMethodQuery)
                    ++queries;
                return QQuickItem::event(event);
            }
        } field;
        ProgramViewController controller(nullptr, nullptr, nullptr);
        controller.setupImEventFilter(&field);
        QInputMethodQueryEvent cursor(Qt::ImCursorRectangle);
        cursor.setValue(Qt::ImCursorRectangle, QRectF(1, 2, 3, 4));
        // The filter answers the cursor-rectangle query with an empty QRectF and consumes the
        // event, so sendEvent returns true and the field sees no query. An ImEnabled query passes
        // through to the field.
        QVERIFY(QCoreApplication::sendEvent(&field, &cursor));
        QCOMPARE(cursor.value(Qt::ImCursorRectangle).toRectF(), QRectF());
        QCOMPARE(field.queries, 0);
        QInputMethodQueryEvent enabled(Qt::ImEnabled);
        QCoreApplication::sendEvent(&field, &enabled);
        QCOMPARE(field.queries, 1);
    }

    // A type used by another level's instrument returns that instrument's alias name, "Sonde
    // links". Otherwise the type's catalogue name is returned, and an empty instrument id gives
    // "Empty".
    void instrumentNameForAnotherType()
    {
        Fixture f(2, {"Monopolar_Handgriff", "Monopolar_Fussschalter"});
        f.at(1, 0)->setAlias({QStringLiteral("APC_Sonde"), QStringLiteral("Sonde links")});
        QCOMPARE(f.controller.getInstrumentNameCheckingSubprograms(f.id(0, 0), "APC_Sonde"),
                 QStringLiteral("Sonde links"));
        QCOMPARE(f.controller.getInstrumentNameCheckingSubprograms(f.id(0, 0), "Bipolar_Schere"),
                 QStringLiteral("Bipolar scissors"));
        QCOMPARE(f.controller.getInstrumentNameCheckingSubprograms(QString(), "Bipolar_Schere"),
                 QStringLiteral("Empty"));
    }

    // With false, the model and the plain list hold the same ids, Bipolar_Pinzette among them and
    // IOSK_Sonde not. An empty type is not an IOSK instrument.
    void nonIoskTypes()
    {
        ProgramViewController controller(nullptr, nullptr, nullptr);
        std::unique_ptr<StringListModel> bipolar(controller.getNonIOSKInstrumentsModel(false));
        QStringList ids;
        for (int row = 0; row < bipolar->rowCount(); ++row)
            ids << bipolar->elementAt(row)->id();
        QVERIFY(!ids.contains(QStringLiteral("IOSK_Sonde")));
        QVERIFY(ids.contains(QStringLiteral("Bipolar_Pinzette")));
        QCOMPARE(controller.getNonIOSKInstrumentsList(false), ids);
        QVERIFY(controller.isIOSKInstrument(QString()) == false);
    }
};

OSTREL_TEST_MAIN(TestProgramViewController)
#include "tst_programviewcontroller.moc"
