/*
 * Tests ModeListModel, the list model that ModeCatalog::createModeListModel builds for one mode
 * key. It has one row per catalogue template and an optional trailing flow row, and each row
 * exposes title, limits, switch state and value through custom roles. The ModeData templates
 * reached through templateAt outlive the model and keep their values, so the slots call
 * resetToInitial after changing them to keep later slots independent. setData clamps numbers to
 * the template's limits and to the side's maximum effect, which setMaxCutEffekt and
 * setMaxCoagEffekt set. saveValues and restoreValues snapshot and bring back the template values.
 */
#include "TestMain.h"

#include "userset/InstrumentDefinition.h"
#include "userset/ModeCatalog.h"
#include "userset/ModeData.h"
#include "userset/ModeListModel.h"

#include <QAbstractItemModelTester>

#include <memory>

class TestModeListModel : public QObject
{
    Q_OBJECT

private:
    // The model is a one-column list, so index(row) addresses a cell and the result is the raw
    // QVariant for the role.
    static QVariant role(const ModeListModel &model, int row, int role)
    {
        return model.data(model.index(row), role);
    }

private slots:
    // An unknown key gives null, and the caller owns a model that is returned, which is why it
    // goes into a unique_ptr. isCut follows the mode family: CLASSIC_E is not cut, CUT_F is.
    // COAG_AUS has no templates and so no rows.
    void createdOnlyForKnownKeys()
    {
        QVERIFY(!ModeCatalog::instance().createModeListModel(QStringLiteral("NO_SUCH_MODE")));
        std::unique_ptr<ModeListModel> classic(
            ModeCatalog::instance().createModeListModel(QStringLiteral("CLASSIC_E")));
        QVERIFY(classic);
        QVERIFY(!classic->isCut);
        std::unique_ptr<ModeListModel> cut(
            ModeCatalog::instance().createModeListModel(QStringLiteral("CUT_F")));
        QVERIFY(cut->isCut);
        std::unique_ptr<ModeListModel> off(
            ModeCatalog::instance().createModeListModel(QStringLiteral("COAG_AUS")));
        QCOMPARE(off->rowCount(), 0);
    }

    // COAG_B has two template rows. setShowFlow appends the flow row as row 2, which
    // QAbstractItemModelTester checks as a proper row insertion. The flow limits default to 0..8.
    // setFlowRange narrows them and resetLimits brings back the maximum of 8. Row 3 lies past the
    // end, so the model returns an invalid QVariant.
    void flowRowIsLastAndShownOnRequest()
    {
        std::unique_ptr<ModeListModel> model(
            ModeCatalog::instance().createModeListModel(QStringLiteral("COAG_B")));
        QAbstractItemModelTester tester(model.get());
        QCOMPARE(model->rowCount(), 2);
        model->setShowFlow(true);
        QCOMPARE(model->rowCount(), 3);
        QCOMPARE(role(*model, 2, ModeListModel::titleRole).toString(), QStringLiteral("Flow"));
        QCOMPARE(role(*model, 2, ModeListModel::minValueRole).toDouble(), 0.0);
        QCOMPARE(role(*model, 2, ModeListModel::maxValueRole).toDouble(), 8.0);
        model->setFlowRange(0.2, 2.0);
        QCOMPARE(role(*model, 2, ModeListModel::minValueRole).toDouble(), 0.2);
        QCOMPARE(role(*model, 2, ModeListModel::maxValueRole).toDouble(), 2.0);
        QCOMPARE(role(*model, 1, ModeListModel::isSwitchRole).toBool(), true);
        QCOMPARE(role(*model, 0, ModeListModel::decimalsRole).toInt(), 1);
        QCOMPARE(role(*model, 0, ModeListModel::idRole).toInt(), 0);
        model->resetLimits();
        QCOMPARE(role(*model, 2, ModeListModel::maxValueRole).toDouble(), 8.0);
        QVERIFY(!role(*model, 3, ModeListModel::valueRole).isValid());
    }

    // Row 0's maximum is taken from the side the mode belongs to: a cut mode uses 8 from
    // setMaxCutEffekt and a coag mode uses 3 from setMaxCoagEffekt.
    void effectLimitFollowsTheSide_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<double>("maximum");
        QTest::newRow("cut") << "CUT_C" << 8.0;
        QTest::newRow("coag") << "COAG_C" << 3.0;
    }

    void effectLimitFollowsTheSide()
    {
        QFETCH(QString, mode);
        std::unique_ptr<ModeListModel> model(ModeCatalog::instance().createModeListModel(mode));
        model->setMaxCutEffekt(8);
        model->setMaxCoagEffekt(3);
        QTEST(role(*model, 0, ModeListModel::maxValueRole).toDouble(), "maximum");
        QCOMPARE(role(*model, 0, ModeListModel::isCutModeRole).toBool(), mode.startsWith("CUT"));
    }

    void switchTexts_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("EIN") << QVariant("EIN") << "EIN";
        QTest::newRow("lower case is off") << QVariant("ein") << "AUS";
        QTest::newRow("int") << QVariant(1) << "EIN";
        QTest::newRow("bool false") << QVariant(false) << "AUS";
    }

    // Row 1 of CUT_B is a switch. It starts at "AUS", and for the bool false row at "EIN", so that
    // row visibly moves to "AUS". setData returns true on every row, even when the value ends
    // where it began.
    void switchTexts()
    {
        QFETCH(QVariant, value);
        std::unique_ptr<ModeListModel> model(
            ModeCatalog::instance().createModeListModel(QStringLiteral("CUT_B")));
        model->templateAt(1)->setValue(QStringLiteral("AUS"));
        if (value == QVariant(false))
            model->templateAt(1)->setValue(QStringLiteral("EIN"));
        QVERIFY(model->setData(model->index(1), value, ModeListModel::valueRole));
        QTEST(role(*model, 1, ModeListModel::valueRole).toString(), "expected");
        // The template is shared beyond this model, so it is reset for the slots that follow.
        model->templateAt(1)->resetToInitial();
    }

    // With the coag maximum set to 4, 9.0 and the text "7.5" both clamp to 4.0, and -3 rises to
    // the minimum of 0.1. A non-number or an invalid QVariant is refused and keeps the initial
    // 1.0. ARGON_B is an integer template: 42 clamps to 4 and 2.6 rounds to 3.
    void numbersAreClamped_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("in range") << "COAG_C" << QVariant(2.5) << true << QVariant(2.5);
        QTest::newRow("above the limit") << "COAG_C" << QVariant(9.0) << true << QVariant(4.0);
        QTest::newRow("text above") << "COAG_C" << QVariant("7.5") << true << QVariant(4.0);
        QTest::newRow("below the minimum") << "COAG_C" << QVariant(-3) << true << QVariant(0.1);
        QTest::newRow("not a number") << "COAG_C" << QVariant("abc") << false << QVariant(1.0);
        QTest::newRow("invalid") << "COAG_C" << QVariant() << false << QVariant(1.0);
        QTest::newRow("integer above") << "ARGON_B" << QVariant(42) << true << QVariant(4);
        QTest::newRow("integer rounds") << "ARGON_B" << QVariant(2.6) << true << QVariant(3);
    }

    void numbersAreClamped()
    {
        QFETCH(QString, mode);
        QFETCH(QVariant, value);
        QFETCH(QVariant, expected);
        std::unique_ptr<ModeListModel> model(ModeCatalog::instance().createModeListModel(mode));
        // Resetting first means a refused row compares against the template's initial value rather
        // than against whatever an earlier row left behind.
        model->templateAt(0)->resetToInitial();
        model->setMaxCoagEffekt(4);
        QTEST(model->setData(model->index(0), value, ModeListModel::valueRole), "accepted");
        QCOMPARE(role(*model, 0, ModeListModel::valueRole), expected);
        // wasChanged reports the same as setData's result. The title role is never writable.
        QTEST(model->wasChanged(0), "accepted");
        QVERIFY(!model->setData(model->index(0), 2, ModeListModel::titleRole));
        model->templateAt(0)->resetToInitial();
    }

    // saveValues records 3 and 50. The later setData calls change both rows, and restoreValues
    // writes the recorded values back. resetToInitial then shows row 1's initial value, 5.
    void saveAndRestore()
    {
        std::unique_ptr<ModeListModel> model(
            ModeCatalog::instance().createModeListModel(QStringLiteral("SEAL_B")));
        model->templateAt(0)->setValue(3);
        model->templateAt(1)->setValue(50);
        model->saveValues();
        QVERIFY(model->setData(model->index(0), 1, ModeListModel::valueRole));
        QVERIFY(model->setData(model->index(1), 200, ModeListModel::valueRole));
        model->restoreValues();
        QCOMPARE(role(*model, 0, ModeListModel::valueRole).toInt(), 3);
        QCOMPARE(role(*model, 1, ModeListModel::valueRole).toInt(), 50);
        model->templateAt(0)->resetToInitial();
        model->templateAt(1)->resetToInitial();
        QCOMPARE(role(*model, 1, ModeListModel::valueRole).toInt(), 5);
    }
};

OSTREL_TEST_MAIN(TestModeListModel)
#include "tst_modelistmodel.moc"
