/*
 * Exercises loading and querying the instrument catalogue: parsing of single definitions,
 * replacement of the global catalogue on reload, and the choice lists that ModeCatalog builds from
 * it. Most tests work on process-wide state in InstrumentConfiguration and ModeCatalog, so init
 * reloads the shipped catalogue before each one. writeCatalog lets a test build a small catalogue
 * file of its own, load it and check what replaced the previous one. Other tests build
 * InstrumentDefinition or InstrumentCatalog objects directly, without touching the global
 * catalogue.
 */
#include "TestMain.h"

#include "ShippedCatalog.h"
#include "core/SettingsFormat.h"
#include "core/StringListModel.h"
#include "userset/InstrumentCatalog.h"
#include "userset/InstrumentConfiguration.h"
#include "userset/InstrumentDefinition.h"
#include "userset/ModeCatalog.h"

#include <QPointer>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <cstring>

// QtTest runs each private slot as a test function, calls init before every one, and feeds each
// slot whose name ends in _data into the test of the same name, once per row.
class TestInstrumentCatalog : public QObject
{
    Q_OBJECT

private:
    // Holds every file the tests write; it lives as long as the test object, so a path handed to
    // the loader stays valid through the whole test.
    QTemporaryDir m_dir;

    // A key such as "A/MinFlow" lands as key MinFlow in group A, which is how one group per
    // instrument type is written.
    QString writeCatalog(const QString &name, const QVariantMap &values)
    {
        const QString path = m_dir.filePath(name);
        // The file is written in the format that SettingsFormat::registerFormat returns, not in
        // the native QSettings format.
        QSettings settings(path, SettingsFormat::registerFormat());
        // Removes keys left by an earlier write to the same path, so the file holds exactly the
        // given values.
        settings.clear();
        for (auto it = values.constBegin(); it != values.constEnd(); ++it)
            settings.setValue(it.key(), it.value());
        // Writes the values out before the path is returned and handed to the loader.
        settings.sync();
        return path;
    }

private slots:
    // Tests below load their own catalogues or clear the current one, so the shipped data is
    // restored before each test.
    void init() { QVERIFY(loadShippedCatalog()); }

    // Pins both the bit pattern and the decimal value of the sentinel. memcpy reads the raw bits
    // of the double without breaking aliasing rules.
    void unsetValueIsExact()
    {
        const double unset = InstrumentDefinition::UnsetValue;
        quint64 bits = 0;
        std::memcpy(&bits, &unset, sizeof bits);
        QCOMPARE(bits, Q_UINT64_C(0x43DFFC0000000000));
        QCOMPARE(unset, 9218868437227405312.0);
    }

    // Coag defaults line up by position, so COAG_B pairs with 35 and COAG_C with 4. The leading
    // empty maximum text sits at the same position as the leading CUT_AUS mode. The 0x00AE check
    // shows that non-ASCII text survives loading, and getName chooses the name by the language
    // string.
    void shippedCatalogTypes()
    {
        QVERIFY(!InstrumentConfiguration::findDefinition(QStringLiteral("Dummy")));
        QVERIFY(!InstrumentConfiguration::getInstrumentDefinitionByRecordNumber("999"));
        const InstrumentDefinition *hand = InstrumentConfiguration::getInstrumentDefinition(
            QStringLiteral("Monopolar_Handgriff"));
        QVERIFY(hand);
        QCOMPARE(hand->getPropertyNames().size(), 28);
        QCOMPARE(hand->defaultCutEffekt, QStringLiteral("35"));
        QCOMPARE(hand->defaultCoagMode, (QStringList{"COAG_AUS", "COAG_B", "COAG_C"}));
        QCOMPARE(hand->defaultCoagEffekt, (QStringList{"0", "35", "4"}));
        QCOMPARE(hand->cutModes.first(), QStringLiteral("CUT_AUS"));
        QCOMPARE(hand->maxCutEffektTexts.first(), QString());
        QVERIFY(hand->nameEn.contains(QChar(0x00AE)));
        QCOMPARE(hand->getName(QStringLiteral("Deutsch")), hand->nameDe);
        QCOMPARE(hand->getName(QStringLiteral("English")), hand->nameEn);
        // A type without the list keys allows only "off".
        const InstrumentDefinition *clamp
            = InstrumentConfiguration::getInstrumentDefinition(QStringLiteral("Bipolar_Klemme"));
        QCOMPARE(clamp->cutModes, QStringList{QStringLiteral("CUT_AUS")});
        QVERIFY(clamp->preventsAutostart());
        QVERIFY(clamp->hidesAutostop());
        QCOMPARE(InstrumentConfiguration::getInstrumentDefinitionByRecordNumber("138")->type,
                 QStringLiteral("DuoArgon"));
        // None of these record numbers finds a definition in the shipped catalogue.
        for (const char *special : {"-1", "0", "65535"})
            QVERIFY(!InstrumentConfiguration::getInstrumentDefinitionByRecordNumber(special));
        QVERIFY(!InstrumentConfiguration::getInstrumentDefinition(QStringLiteral("Nothing")));
        QVERIFY(!InstrumentConfiguration::getInstrumentDefinition(QStringLiteral("Unknown")));
    }

    // Only text with a dot is scaled: it is multiplied by 10 and rounded, with halves going up. So
    // 0.25 gives 2.5 and becomes 3, while -0.25 gives -2.5 and becomes -2. Text without a dot
    // comes back as it is, and an unreadable number gives "0".
    void convertToScale_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("decimal") << "3.5"
                                 << "35";
        QTest::newRow("integer unchanged") << "35"
                                           << "35";
        QTest::newRow("comma unchanged") << "3,5"
                                         << "3,5";
        QTest::newRow("half up") << "0.25"
                                 << "3";
        QTest::newRow("negative half up") << "-0.25"
                                          << "-2";
        QTest::newRow("decimal half") << "0.15"
                                      << "2";
        QTest::newRow("not a number") << "x.y"
                                      << "0";
    }

    void convertToScale()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(InstrumentDefinition::convertToScale(text), expected);
    }

    // Each row gives the expected return value of getFlowRange and both outputs, with UnsetValue
    // for a limit that is not reported.
    void flowRanges_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("complete");
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        const double unset = InstrumentDefinition::UnsetValue;
        QTest::newRow("both set") << "APC_Sonde"
                                  << "ARGON_A" << true << 0.1 << 8.0;
        QTest::newRow("none set") << "Monopolar_Handgriff"
                                  << "COAG_B" << false << unset << unset;
        // Only a lower limit: incomplete, both unset, except the bendable applicator's rule.
        QTest::newRow("min only") << "ID_APC_Applikator_bendable"
                                  << "ARGON_A" << false << unset << unset;
        // The lower limit comes back as 0.1, yet the call still returns false because the upper
        // limit stays unset.
        QTest::newRow("bendable ARGON_E") << "ID_APC_Applikator_bendable"
                                          << "ARGON_E" << false << 0.1 << unset;
    }

    void flowRanges()
    {
        QFETCH(QString, type);
        QFETCH(QString, mode);
        QFETCH(bool, complete);
        QFETCH(double, min);
        QFETCH(double, max);
        // Both outputs start at 0, so the comparisons prove that getFlowRange writes them even
        // when it returns false.
        double minFlow = 0;
        double maxFlow = 0;
        const InstrumentDefinition *definition
            = InstrumentConfiguration::getInstrumentDefinition(type);
        QCOMPARE(definition->getFlowRange(mode, minFlow, maxFlow), complete);
        QCOMPARE(minFlow, min);
        QCOMPARE(maxFlow, max);
    }

    // Shows that the text list and the numbers-only list are indexed differently.
    void maximumEffectsFollowModePositions()
    {
        InstrumentDefinition definition(QStringLiteral("T"));
        definition.setPropertyValue(QStringLiteral("CutModes"),
                                    QStringList{"CUT_G", "CUT_B", "CUT_C"});
        definition.setPropertyValue(QStringLiteral("MaxCutEffektValue"),
                                    QStringList{"10", "x", "8"});
        // An empty text is put in front of the given ones, while the number list keeps only the
        // entries that parse.
        QCOMPARE(definition.maxCutEffektTexts, (QStringList{"", "10", "x", "8"}));
        QCOMPARE(definition.maxCutEffektValues, (QList<double>{10, 8}));
        double value = 0;
        // Index 1 into the numbers-only list {10, 8} gives 8; index 2 is past its end, so the call
        // fails and writes UnsetValue.
        QVERIFY(definition.getMaxCutEffekt(1, value));
        QCOMPARE(value, 8.0);
        QVERIFY(!definition.getMaxCutEffekt(2, value));
        QCOMPARE(value, InstrumentDefinition::UnsetValue);
        // By mode: an entry that is not a number does not shift the modes behind it.
        QVERIFY(definition.maxEffectOfMode(QStringLiteral("CUT_C"), value));
        QCOMPARE(value, 8.0);
        // CUT_B's entry is "x", so it has no maximum, and CUT_F is not among the modes at all.
        QVERIFY(!definition.maxEffectOfMode(QStringLiteral("CUT_B"), value));
        QVERIFY(!definition.maxEffectOfMode(QStringLiteral("CUT_F"), value));
    }

    // Every number key of the catalogue reads the same way: "nan" and "inf" are no number.
    void numberKeys_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("value");
        QTest::addColumn<QList<double>>("numbers"); // the numbers the key holds
        QTest::addColumn<bool>("limitSet"); // the flow range, or the first mode's maximum
        using Numbers = QList<double>;
        // A rejected entry is dropped from a list, and the entries after it are kept. limitSet is
        // false whenever the value that the checked limit reads is the rejected one, for example
        // "nan" standing first in front of "8".
        QTest::newRow("min flow") << "MinFlow" << QStringList{"0.5"} << Numbers{0.5} << true;
        QTest::newRow("min flow nan") << "MinFlow" << QStringList{"nan"} << Numbers{} << false;
        QTest::newRow("min flow -inf") << "MinFlow" << QStringList{"-inf"} << Numbers{} << false;
        QTest::newRow("min flow text") << "MinFlow" << QStringList{"abc"} << Numbers{} << false;
        QTest::newRow("max flow") << "MaxFlow" << QStringList{"8"} << Numbers{8} << true;
        QTest::newRow("max flow inf") << "MaxFlow" << QStringList{"inf"} << Numbers{} << false;
        QTest::newRow("max flow NaN") << "MaxFlow" << QStringList{"NaN"} << Numbers{} << false;
        QTest::newRow("coag maxima")
            << "MaxCoagEffektValue" << QStringList{"10", "8"} << Numbers{10, 8} << true;
        QTest::newRow("coag maximum nan")
            << "MaxCoagEffektValue" << QStringList{"nan", "8"} << Numbers{8} << false;
        QTest::newRow("coag maximum inf")
            << "MaxCoagEffektValue" << QStringList{"inf", "8"} << Numbers{8} << false;
        QTest::newRow("cut maxima")
            << "MaxCutEffektValue" << QStringList{"10", "x", "8"} << Numbers{10, 8} << true;
        QTest::newRow("cut maximum inf")
            << "MaxCutEffektValue" << QStringList{"inf", "4"} << Numbers{4} << false;
        QTest::newRow("cut maximum -nan")
            << "MaxCutEffektValue" << QStringList{"-nan", "4"} << Numbers{4} << false;
    }

    void numberKeys()
    {
        QFETCH(QString, key);
        QFETCH(QStringList, value);
        QFETCH(QList<double>, numbers);
        QFETCH(bool, limitSet);
        const double unset = InstrumentDefinition::UnsetValue;
        InstrumentDefinition definition(QStringLiteral("T"));
        // Two modes in each list give the maxima positions to fall on, and the check below uses
        // the first mode of each.
        definition.setPropertyValue(QStringLiteral("CutModes"), QStringList{"CUT_G", "CUT_B"});
        definition.setPropertyValue(QStringLiteral("CoagModes"), QStringList{"COAG_B", "COAG_C"});
        // The other flow limit is set, so the range stands or falls with the row's value.
        definition.setPropertyValue(key == "MinFlow" ? "MaxFlow" : "MinFlow", "0.1");
        // A one-entry row is stored as a plain string, and a longer one as a string list.
        const QVariant stored = value.size() == 1 ? QVariant(value.constFirst()) : QVariant(value);
        definition.setPropertyValue(key, stored);

        // Turns a scalar flow into the list form of the maxima keys, with UnsetValue becoming an
        // empty list, so every key compares the same way.
        const auto held = [unset](double number) {
            return number == unset ? QList<double>() : QList<double>{number};
        };
        const QMap<QString, QList<double>> numbersByKey{
            {"MinFlow", held(definition.minFlow)},
            {"MaxFlow", held(definition.maxFlow)},
            {"MaxCoagEffektValue", definition.maxCoagEffektValues},
            {"MaxCutEffektValue", definition.maxCutEffektValues},
        };
        QCOMPARE(numbersByKey.value(key), numbers);

        double minFlow = 0;
        double maxFlow = 0;
        double limit = 0;
        bool set = false;
        // Flow keys are checked through the range of COAG_B, and maxima keys through the first
        // mode of their own list.
        if (key.endsWith("Flow")) {
            set = definition.getFlowRange(QStringLiteral("COAG_B"), minFlow, maxFlow);
            limit = key == "MinFlow" ? minFlow : maxFlow;
        } else {
            set = definition.maxEffectOfMode(key.contains("Coag") ? "COAG_B" : "CUT_G", limit);
        }
        QCOMPARE(set, limitSet);
        // A failed lookup must write UnsetValue. For "coag maximum nan", numbers is {8} but
        // COAG_B's entry is nan, so set is false and the limit is unset.
        QCOMPARE(limit, set ? numbers.constFirst() : unset);
    }

    void reloadReplacesAndFailedLoadKeeps()
    {
        // The groups cover a name in all capitals, a name in small letters, a flow that is not a
        // number, and two types that share record number 5.
        const QString path = writeCatalog(QStringLiteral("second.ini"),
                                          {{"DUMMY/Datensatznummer", "7"},
                                           {"dummy1/Datensatznummer", "8"},
                                           {"A/Datensatznummer", "5"},
                                           {"A/MinFlow", "0.5"},
                                           {"A/MaxFlow", "abc"},
                                           {"B/Datensatznummer", "5"}});
        QVERIFY(InstrumentConfiguration::initializeInstrumentCatalog(path));
        QVERIFY(InstrumentConfiguration::findDefinition(QStringLiteral("dummy1")));
        // Group dummy1 is loaded, but record 7 of group DUMMY is not reachable.
        QVERIFY(!InstrumentConfiguration::getInstrumentDefinitionByRecordNumber("7"));
        // Record 138 was in the previous catalogue only.
        QVERIFY(!InstrumentConfiguration::getInstrumentDefinitionByRecordNumber("138"));
        // The later group wins a doubled record number.
        QCOMPARE(InstrumentConfiguration::getInstrumentDefinitionByRecordNumber("5")->type,
                 QStringLiteral("B"));
        const InstrumentDefinition *a
            = InstrumentConfiguration::findDefinition(QStringLiteral("A"));
        // The unreadable text is kept in maxFlowText, while the numeric value stays at the
        // sentinel.
        QCOMPARE(a->maxFlow, InstrumentDefinition::UnsetValue);
        QCOMPARE(a->maxFlowText, QStringLiteral("abc"));
        QCOMPARE(a->minFlow, 0.5);
        // ModeCatalog is rebuilt from the new catalogue, so its list holds only the types just
        // loaded.
        QCOMPARE(ModeCatalog::instance().getNonIOSKInstrumentTypes(),
                 (QStringList{"A", "B", "dummy1"}));

        // Unreadable or empty files leave the catalogue in use alone.
        QFile garbage(m_dir.filePath(QStringLiteral("garbage.ini")));
        QVERIFY(garbage.open(QIODevice::WriteOnly));
        // Writes bytes that cannot be read as settings.
        garbage.write(QByteArray::fromHex("00000004") + "abcd");
        garbage.close();
        QVERIFY(!InstrumentConfiguration::initializeInstrumentCatalog(garbage.fileName()));
        QVERIFY(!InstrumentConfiguration::initializeInstrumentCatalog(
            writeCatalog(QStringLiteral("empty.ini"), {{"Dummy/Datensatznummer", "1"}})));
        QVERIFY(!InstrumentConfiguration::initializeInstrumentCatalog(m_dir.filePath("none.ini")));
        // A from second.ini is still found after all three failed loads.
        QVERIFY(InstrumentConfiguration::findDefinition(QStringLiteral("A")));
    }

    void choiceLists()
    {
        ModeCatalog &catalog = ModeCatalog::instance();
        // Mono and bipolar lists are built per language; getText returns the name in the list's
        // language.
        const StringListModel *mono = catalog.getMonoInstrumentModel(QStringLiteral("English"));
        const StringListModel *bipo = catalog.getBipoInstrumentModel(QStringLiteral("Deutsch"));
        QVERIFY(mono->indexOf(QStringLiteral("APC_Sonde")) >= 0);
        QCOMPARE(mono->indexOf(QStringLiteral("Bipolar_Pinzette")), -1);
        QVERIFY(bipo->indexOf(QStringLiteral("Bipolar_Pinzette")) >= 0);
        QCOMPARE(bipo->getText(QStringLiteral("Bipolar_Pinzette")),
                 QStringLiteral("Bipolare Pinzette"));
        QCOMPARE(
            mono->getElement(QStringLiteral("APC_Sonde"))->imageSource(),
            QStringLiteral("qrc:/Resources/Images/CopyModul/Instrumente/instrument_grau_apc.png"));
        // "ID" types appear only under their parent.
        QCOMPARE(mono->indexOf(QStringLiteral("ID_APC_Applikator_bendable")), -1);
        QCOMPARE(mono->indexOf(QStringLiteral("ID_Multi_Spatel")), -1);
        // Multi_Griff's sub list has two rows, and each element records its parent.
        const StringListModel *subs = catalog.getSubInstrumentModel(QStringLiteral("English"),
                                                                    QStringLiteral("Multi_Griff"));
        QCOMPARE(subs->rowCount(), 2);
        QCOMPARE(subs->elementAt(0)->parentInstrument(), QStringLiteral("Multi_Griff"));
        // A parent that does not exist still yields a model, just with no rows.
        QCOMPARE(catalog.getSubInstrumentModel(QStringLiteral("English"), QStringLiteral("X"))
                     ->rowCount(),
                 0);
        QVERIFY(catalog.isIOSKInstrument(QStringLiteral("IOSK_Sonde")));
        QVERIFY(!catalog.getNonIOSKInstrumentTypes().contains(QStringLiteral("IOSK_Sonde")));
    }

    // Views and controllers keep the sub-instrument lists they were handed; a reload refills
    // those lists in place and never frees one.
    void reloadRefillsHeldSubInstrumentLists()
    {
        ModeCatalog &catalog = ModeCatalog::instance();
        // A QPointer becomes null if its model is deleted, so the checks after each reload prove
        // that the list was not freed.
        QPointer<StringListModel> held = catalog.getSubInstrumentModel(
            QStringLiteral("English"), QStringLiteral("Multi_Griff"));
        QVERIFY(held);
        QCOMPARE(held->rowCount(), 2);
        // The spies show that views are told about the refill through the normal model signals.
        QSignalSpy removed(held.data(), &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserted(held.data(), &QAbstractItemModel::rowsInserted);

        // Hook names Other_Griff as its parent, even though no group Other_Griff exists.
        const QString path = writeCatalog(QStringLiteral("tips.ini"),
                                          {{"Multi_Griff/IsParentInstrument", "true"},
                                           {"Tip/SubinstrumentVon", "Multi_Griff"},
                                           {"Tip/Name_en", "Tip"},
                                           {"Hook/SubinstrumentVon", "Other_Griff"}});
        QVERIFY(InstrumentConfiguration::initializeInstrumentCatalog(path));
        QVERIFY(held);
        QCOMPARE(
            catalog.getSubInstrumentModel(QStringLiteral("English"), QStringLiteral("Multi_Griff")),
            held.data());
        QCOMPARE(held->rowCount(), 1);
        QCOMPARE(held->elementAt(0)->id(), QStringLiteral("Tip"));
        QVERIFY(removed.count() > 0 && inserted.count() > 0); // views follow the refill
        QPointer<StringListModel> other = catalog.getSubInstrumentModel(
            QStringLiteral("English"), QStringLiteral("Other_Griff"));
        // The list for Other_Griff is built from the children that name it, whether or not the
        // parent has a group of its own.
        QCOMPARE(other->rowCount(), 1);

        // A parent type the new catalogue lacks keeps its list, emptied.
        QVERIFY(loadShippedCatalog());
        QVERIFY(held && other);
        // Multi_Griff is back to its two shipped rows. Other_Griff's list survives, but with no
        // rows.
        QCOMPARE(held->rowCount(), 2);
        QCOMPARE(other->rowCount(), 0);
        QCOMPARE(
            catalog.getSubInstrumentModel(QStringLiteral("English"), QStringLiteral("Multi_Griff")),
            held.data());
    }

    // Work on other threads holds the catalogue it started with; a load replaces the one in
    // use without touching a held one.
    void heldCatalogueOutlivesLoads()
    {
        // The shared pointer keeps this catalogue and its definitions alive after the global one
        // is replaced or cleared.
        const std::shared_ptr<const InstrumentCatalog> held = InstrumentConfiguration::current();
        const InstrumentDefinition *duo = held->findByRecordNumber(QStringLiteral("138"));
        QVERIFY(duo);
        // The type is copied so that the definition can later be checked to be unchanged.
        const QString type = duo->type;
        QVERIFY(InstrumentConfiguration::initializeInstrumentCatalog(
            writeCatalog(QStringLiteral("small.ini"), {{"A/Datensatznummer", "5"}})));
        QVERIFY(!InstrumentConfiguration::getInstrumentDefinitionByRecordNumber("138"));
        // After clear, current still returns a catalogue, but an empty one.
        InstrumentConfiguration::clear();
        QVERIFY(InstrumentConfiguration::current()->isEmpty());
        QVERIFY(!InstrumentConfiguration::findDefinition(QStringLiteral("A")));
        // Lookups in the held catalogue return the very same definition object.
        QCOMPARE(held->findByRecordNumber(QStringLiteral("138")), duo);
        QCOMPARE(held->find(type), duo);
        QCOMPARE(duo->type, type);

        // A type defined twice leaves no record number pointing at its first definition.
        InstrumentCatalog catalog;
        // Builds a definition with a record number; insert takes the unique_ptr.
        const auto definition = [](const char *type, const char *number) {
            auto made = std::make_unique<InstrumentDefinition>(QLatin1String(type));
            made->setPropertyValue(QStringLiteral("Datensatznummer"), QLatin1String(number));
            return made;
        };
        QVERIFY(!catalog.insert(definition("A", "5")).typeRedefined);
        // Record 6 is new, so only the type counts as redefined.
        const InstrumentCatalog::Insertion again = catalog.insert(definition("A", "6"));
        QVERIFY(again.typeRedefined);
        QVERIFY(!again.recordNumberRedefined);
        QVERIFY(!catalog.findByRecordNumber(QStringLiteral("5")));
        QCOMPARE(catalog.findByRecordNumber(QStringLiteral("6")), catalog.find("A"));
        // The later definition takes over the record number, as B won record 5 in the file load
        // above.
        QVERIFY(catalog.insert(definition("B", "6")).recordNumberRedefined);
        QCOMPARE(catalog.findByRecordNumber(QStringLiteral("6"))->type, QStringLiteral("B"));
    }
};

// The generated .moc file is included at the end because the Q_OBJECT class is declared in this
// .cpp file.
OSTREL_TEST_MAIN(TestInstrumentCatalog)
#include "tst_instrumentcatalog.moc"
