/*
 * Qt Test case for InstrumentListModel. It builds a user set with one program through the
 * tree-builder helpers and adds that program's instruments to a model. It then checks what each
 * role reads back and which setData writes are accepted. It also checks that a change made on an
 * instrument itself is re-signalled on that instrument's row only, and that deleting an instrument
 * or its whole group removes the rows. The shipped catalogue is loaded once before any test, and
 * the catalogue-dependent expectations in roles_data rely on it.
 */
#include "TestMain.h"

#include "ShippedCatalog.h"
#include "TreeBuilder.h"
#include "userset/InstrumentActivation.h"
#include "userset/InstrumentListModel.h"

#include <QAbstractItemModelTester>
#include <QSet>
#include <QSignalSpy>

namespace {
// What a view shows of each row: read again for the rows each change signal names.
struct Drawn
{
    // Reads every row once, then on each dataChanged records the top signalled row and re-reads
    // only the signalled range. A row that changes without a signal naming it therefore stays
    // stale in rows and later differs from a fresh read.
    explicit Drawn(const InstrumentListModel &model)
    {
        // The range is inclusive, so draw(2, 2) re-reads exactly one row.
        const auto draw = [&model, this](int first, int last) {
            for (int row = first; row <= last; ++row)
                rows[row] = read(model, row);
        };
        // With no rows this is draw(0, -1) and the loop body never runs.
        draw(0, model.rowCount() - 1);
        // Using context as the receiver ties the connection to this object, so the lambda is
        // disconnected when the Drawn goes out of scope.
        QObject::connect(&model, &QAbstractItemModel::dataChanged, &context,
                         [draw, this](const QModelIndex &from, const QModelIndex &to) {
                             // Only the top row is recorded, so a signal spanning rows 1 to 2
                             // records 1 and fails the later comparison with the set {2}.
                             signalled.append(from.row());
                             draw(from.row(), to.row());
                         });
    }
    // One value per role from roleNames, so two reads compare equal only when every role's value
    // matches.
    static QVariantList read(const InstrumentListModel &model, int row)
    {
        QVariantList values;
        const QList<int> roles = model.roleNames().keys();
        for (int each : roles)
            values.append(model.data(model.index(row), each));
        return values;
    }
    QObject context;
    // Cached row values keyed by row number, compared against fresh reads at the end of a test.
    QMap<int, QVariantList> rows;
    // The top row of every dataChanged in arrival order, duplicates kept.
    QList<int> signalled;
};

// Common prefix of the activation pictogram paths; the rows below append the file names.
const QString White
    = QStringLiteral("qrc:/Resources/Images/CopyModul/Aktivierungselemente/aktivierungsart_weiss_");
} // namespace

class TestInstrumentListModel : public QObject
{
    Q_OBJECT

private:
    // A single-argument index() addresses column 0 of the given row.
    static QVariant role(const InstrumentListModel &model, int row, int role)
    {
        return model.data(model.index(row), role);
    }

private slots:
    // Catalogue lookups for image, type display, kaddo and cut text need this data before any test
    // runs.
    void initTestCase() { QVERIFY(loadShippedCatalog()); }

    // Each row gives the instrument's type, an optional alias type, a name, and the expected
    // display strings, image, kaddo flag and cut-mode text.
    void roles_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("aliasType");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("typeDisplay");
        QTest::addColumn<QString>("typeOnly");
        QTest::addColumn<QVariant>("image");
        QTest::addColumn<bool>("kaddo");
        QTest::addColumn<QString>("cutText");

        const QString images = QStringLiteral("qrc:/Resources/Images/CopyModul/Instrumente/");
        // The name contains a registered sign; roles() expects the name role without it.
        QTest::newRow("catalogue entry")
            << "Monopolar_Handgriff"
            << ""
            << "Ostrix\u00AEknife"
            << "Ostrix hand electrode mono"
            << "Ostrix\u00AE hand electrode" << QVariant(images + "instrument_weiss_monopolar.png")
            << true << "cutG";
        // A type missing from the catalogue gives no image and no kaddo, and the type-only text
        // falls back to the name.
        QTest::newRow("no entry") << "Unknown_Type"
                                  << ""
                                  << "Own"
                                  << "Own mono"
                                  << "Own" << QVariant() << false << "no sync";
        // With an alias, the image and texts follow the alias type, and the cut text differs from
        // the plain catalogue row.
        QTest::newRow("alias") << "Monopolar_Handgriff"
                               << "Bipolar_Pinzette"
                               << "Forceps"
                               << "Bipolar forceps bipo"
                               << "Bipolar forceps"
                               << QVariant(images + "instrument_weiss_bipolar.png") << true
                               << "no sync";
        // An alias whose type has no entry shows the alias type string itself and, like the
        // no-entry row, has no image and no kaddo.
        QTest::newRow("alias without entry") << "Monopolar_Handgriff"
                                             << "Gone_Type"
                                             << "Gone"
                                             << "Gone_Type mono"
                                             << "Gone_Type" << QVariant() << false << "no sync";
    }

    void roles()
    {
        QFETCH(QString, type);
        QFETCH(QString, aliasType);
        QFETCH(QString, name);
        UserSet set(UserSetTypeEnum::USER_TEMPLATE);
        UserProgram *program = addProgram(*addGroup(set, "G"), "P", 1, {type});
        Instrument *instrument = instrumentAt(*program, 0, 0);
        // An alias sets the alias type and the name together; otherwise only the name is set.
        if (!aliasType.isEmpty())
            instrument->setAlias({aliasType, name});
        else
            instrument->setName(name);

        InstrumentListModel model;
        // The tester checks the model's structural consistency while the row is inserted.
        QAbstractItemModelTester tester(&model);
        model.addInstrument(instrument);
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(role(model, 0, InstrumentListModel::instrumentIdRole).toString(),
                 instrument->id());
        QCOMPARE(role(model, 0, InstrumentListModel::instrumentNameRole).toString(),
                 QString(name).remove(QChar(0x00AE)));
        QCOMPARE(role(model, 0, InstrumentListModel::instrumentTypeRole).toString(),
                 aliasType.isEmpty() ? type : aliasType);
        QTEST(role(model, 0, InstrumentListModel::instrumentTypeDisplayRole).toString(),
              "typeDisplay");
        QTEST(role(model, 0, InstrumentListModel::instrumentTypeOnlyRole).toString(), "typeOnly");
        QTEST(role(model, 0, InstrumentListModel::instrumentImageSourceRole), "image");
        QTEST(role(model, 0, InstrumentListModel::instrumentCanHaveKaddoRole).toBool(), "kaddo");
        QTEST(role(model, 0, InstrumentListModel::instrumentCutModeTextRole).toString(), "cutText");
        // Row 1 is past the only row, so the read must be invalid.
        QVERIFY(!model.data(model.index(1), InstrumentListModel::instrumentIdRole).isValid());
    }

    // Up to three pictogram slots are filled from the activation bits in a fixed order, and unused
    // slots are empty strings. With no bits, slot 1 shows the no-activation image. With four bits,
    // only the first three shown here appear.
    void activationPictograms_data()
    {
        QTest::addColumn<int>("bits");
        QTest::addColumn<QStringList>("images");
        QTest::newRow("none") << 0 << QStringList{White + "no_activation.png", "", ""};
        QTest::newRow("single pedal and autostop")
            << (InstrumentActivation::OneFoot | InstrumentActivation::Autostop)
            << QStringList{White + "1FuS.png", White + "autostop.png", ""};
        QTest::newRow("four bits show three")
            << (InstrumentActivation::Hand | InstrumentActivation::OneFoot
                | InstrumentActivation::TwoFoot | InstrumentActivation::Autostart)
            << QStringList{White + "hand.png", White + "1FuS.png", White + "2FuS.png"};
    }

    void activationPictograms()
    {
        QFETCH(int, bits);
        QFETCH(QStringList, images);
        UserSet set(UserSetTypeEnum::USER_TEMPLATE);
        UserProgram *program = addProgram(*addGroup(set, "G"), "P", 1, {"Bipolar_Pinzette"});
        Instrument *instrument = instrumentAt(*program, 0, 0);
        // The bits are passed as a plain int mask, so 0 clears every activation.
        instrument->setActivations(bits);
        InstrumentListModel model;
        model.addInstrument(instrument);
        QCOMPARE(
            (QStringList{
                role(model, 0, InstrumentListModel::instrumentActivationImage1Role).toString(),
                role(model, 0, InstrumentListModel::instrumentActivationImage2Role).toString(),
                role(model, 0, InstrumentListModel::instrumentActivationImage3Role).toString()}),
            images);
    }

    // Two of the three instruments use COAG_E, so every row and coagECount() report 2. Switching
    // the middle one afterwards still leaves 2: the count is not recomputed when an instrument
    // changes later.
    void coagECountIsTakenWhenAdded()
    {
        UserSet set(UserSetTypeEnum::USER_TEMPLATE);
        UserProgram *program
            = addProgram(*addGroup(set, "G"), "P", 1,
                         {"Monopolar_Handgriff", "Monopolar_Handgriff", "Monopolar_Handgriff"});
        instrumentAt(*program, 0, 0)->coag().selectedMode = QStringLiteral("COAG_E");
        instrumentAt(*program, 0, 2)->coag().selectedMode = QStringLiteral("COAG_E");
        InstrumentListModel model;
        for (int i = 0; i < 3; ++i)
            model.addInstrument(instrumentAt(*program, 0, i));
        for (int row = 0; row < 3; ++row)
            QCOMPARE(role(model, row, InstrumentListModel::coagECountRole).toInt(), 2);
        QCOMPARE(model.coagECount(), 2);
        instrumentAt(*program, 0, 1)->coag().selectedMode = QStringLiteral("COAG_E");
        QCOMPARE(model.coagECount(), 2);
    }

    // Read-only and unknown roles must return false, and editable roles must return true.
    void writes_data()
    {
        QTest::addColumn<int>("role");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("id refused")
            << int(InstrumentListModel::instrumentIdRole) << QVariant("9") << false;
        QTest::newRow("type refused")
            << int(InstrumentListModel::instrumentTypeRole) << QVariant("APC_Sonde") << false;
        QTest::newRow("type display refused")
            << int(InstrumentListModel::instrumentTypeDisplayRole) << QVariant("x") << false;
        QTest::newRow("coagE count refused")
            << int(InstrumentListModel::coagECountRole) << QVariant(5) << false;
        QTest::newRow("image refused")
            << int(InstrumentListModel::instrumentImageSourceRole) << QVariant("x") << false;
        QTest::newRow("unknown role refused") << int(Qt::UserRole + 100) << QVariant(1) << false;
        QTest::newRow("name") << int(InstrumentListModel::instrumentNameRole) << QVariant("Renamed")
                              << true;
        QTest::newRow("cut mode") << int(InstrumentListModel::instrumentCutModeRole)
                                  << QVariant("CUT_C") << true;
        // The write is accepted, but the role still reads the summary it had before.
        QTest::newRow("cut effect, nothing stored")
            << int(InstrumentListModel::instrumentCutEffectRole) << QVariant("9") << true;
        QTest::newRow("kaddo on") << int(InstrumentListModel::instrumentKaddoEnableRole)
                                  << QVariant(true) << true;
        QTest::newRow("dusso value")
            << int(InstrumentListModel::instrumentDussoValueRole) << QVariant("3") << true;
        QTest::newRow("marked") << int(InstrumentListModel::instrumentMarkedForDeleteRole)
                                << QVariant(true) << true;
        QTest::newRow("expanded") << int(InstrumentListModel::instrumentIsExpandedRole)
                                  << QVariant(false) << true;
    }

    void writes()
    {
        QFETCH(int, role);
        QFETCH(QVariant, value);
        QFETCH(bool, accepted);
        UserSet set(UserSetTypeEnum::USER_TEMPLATE);
        UserProgram *program = addProgram(*addGroup(set, "G"), "P", 1, {"Monopolar_Handgriff"});
        InstrumentListModel model;
        model.addInstrument(instrumentAt(*program, 0, 0));
        // The values are kept so a refused write can be shown to leave the role unchanged.
        const QVariant before = model.data(model.index(0), role);
        const QString summaryBefore
            = model.data(model.index(0), InstrumentListModel::instrumentCutEffectRole).toString();
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QCOMPARE(model.setData(model.index(0), value, role), accepted);
        // dataChanged is emitted exactly when the write is accepted.
        QCOMPARE(changed.isEmpty(), !accepted);
        if (!accepted) {
            QCOMPARE(model.data(model.index(0), role), before);
        } else if (role == InstrumentListModel::instrumentCutEffectRole) {
            QCOMPARE(model.data(model.index(0), role).toString(), summaryBefore);
        } else {
            QCOMPARE(model.data(model.index(0), role), value);
        }
        // Index 3 is out of range for a one-row model, so the write must be refused.
        QVERIFY(!model.setData(model.index(3), value, role));
    }

    // Each row names a change made on the third instrument directly, not through setData.
    void changesReachTheInstrumentsOwnRow_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("type without foot switch drops the pedal") << "retype";
        QTest::newRow("smoke evacuation value") << "kaddo value";
        QTest::newRow("irrigation value") << "dusso value";
        QTest::newRow("activation from its sources") << "sources";
        QTest::newRow("finger switch") << "finger switch";
    }

    // Every change of an instrument is drawn in its own row, whatever number it signals.
    void changesReachTheInstrumentsOwnRow()
    {
        QFETCH(QString, change);
        UserSet set(UserSetTypeEnum::USER_TEMPLATE);
        // Only the finger-switch case uses a Monopolar_Handgriff as the third instrument.
        const QStringList types{"Bipolar_Pinzette", "Bipolar_Pinzette",
                                change == "finger switch" ? "Monopolar_Handgriff"
                                                          : "Bipolar_Pinzette"};
        // The program is built with 2 in the count argument; the model is filled from index 1 of
        // instrumentAt's first argument.
        UserProgram *program = addProgram(*addGroup(set, "G"), "P", 2, types);
        Instrument *third = instrumentAt(*program, 1, 2);
        // Only the retype case starts with the single pedal, so it can check that retyping clears
        // it.
        third->setActivations(change == "retype" ? InstrumentActivation::OneFoot : 0);
        InstrumentListModel model;
        for (int i = 0; i < 3; ++i)
            model.addInstrument(instrumentAt(*program, 1, i));
        // Built after all three rows exist, so its first read covers every row.
        Drawn drawn(model);
        const QVariantList before = Drawn::read(model, 2);

        if (change == "retype") {
            // The retype goes through the program by id, and the test expects the OneFoot bit to
            // be gone afterwards.
            program->setAliasType(third->id(), QStringLiteral("Bipolar_Schere"), false);
            QCOMPARE(third->activations() & InstrumentActivation::OneFoot, 0);
        } else if (change == "kaddo value") {
            third->setKaddoValue(QStringLiteral("7"));
        } else if (change == "dusso value") {
            third->setDussoValue(QStringLiteral("3"));
        } else if (change == "sources") {
            third->cut().activationSource = QStringLiteral("AUS");
            third->coag().activationSource = QStringLiteral("SINGLE");
            InstrumentActivation::setActivationFromSources(third);
        } else {
            third->applyFingerSwitchActivation();
        }

        // The row must really change; otherwise an empty or misplaced signal would go unnoticed.
        QVERIFY(Drawn::read(model, 2) != before);
        QVERIFY(!drawn.signalled.isEmpty());
        // Every recorded signal must start at row 2, however many signals arrive.
        QCOMPARE(QSet<int>(drawn.signalled.cbegin(), drawn.signalled.cend()), QSet<int>{2});
        // A row changed without a signal stays stale in drawn.rows and fails here.
        for (int row = 0; row < model.rowCount(); ++row)
            QCOMPARE(drawn.rows.value(row), Drawn::read(model, row));
    }

    void freedInstrumentLeavesTheModel()
    {
        UserSet set(UserSetTypeEnum::USER_TEMPLATE);
        UserProgram *program = addProgram(*addGroup(set, "G"), "P", 2,
                                          {"Monopolar_Handgriff", "APC_Sonde", "Bipolar_Klemme"});
        InstrumentListModel model;
        // In QtTest mode, a consistency failure fails this test instead of only logging a warning.
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        for (int i = 0; i < 3; ++i)
            model.addInstrument(instrumentAt(*program, 1, i));
        // The last id is saved to check that it moves up to row 1 after the middle row goes.
        const QString lastId = instrumentAt(*program, 1, 2)->id();
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);

        // The id comes from index 0 of instrumentAt's first argument while the model holds index
        // 1, so the test expects both to carry the same ids.
        program->deleteInstrument(instrumentAt(*program, 0, 1)->id());
        QCOMPARE(removed.count(), 1);
        // rowsRemoved carries the parent, first and last rows; the first removed row must be 1.
        QCOMPARE(removed.first().at(1).toInt(), 1);
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(role(model, 1, InstrumentListModel::instrumentIdRole).toString(), lastId);

        // A whole set going (a logout, a reload) empties the model without a dangling row.
        set.deleteProgramGroup(set.programGroups().front()->id());
        // Deleting the only group must remove every remaining row.
        QCOMPARE(model.rowCount(), 0);
        QVERIFY(!role(model, 0, InstrumentListModel::instrumentNameRole).isValid());
    }
};

OSTREL_TEST_MAIN(TestInstrumentListModel)
#include "tst_instrumentlistmodel.moc"
