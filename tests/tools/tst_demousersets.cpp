/*
 * Checks the demo user-set XML files under the source tree's tools/sim/demo folder. It checks how
 * many there are per folder, that each one reads without an error in the log, that every
 * instrument in them has a catalogue definition, and what the program page template holds on each
 * level. initTestCase must run first: it starts the log and loads the format, the activation, the
 * mode catalogue and the instrument catalogue that the checks use.
 */
#include "TestLog.h"
#include "TestMain.h"

#include "core/SettingsFormat.h"
#include "core/UserSetTypeEnum.h"
#include "userset/Instrument.h"
#include "userset/InstrumentActivation.h"
#include "userset/InstrumentConfiguration.h"
#include "userset/InstrumentDefinition.h"
#include "userset/ModeCatalog.h"
#include "userset/ModeData.h"
#include "userset/ProgramGroup.h"
#include "userset/ProgramLevel.h"
#include "userset/UserProgram.h"
#include "userset/UserSet.h"
#include "userset/XmlUserSetSerializer.h"

#include <QDirIterator>

namespace {

// OSTREL_SOURCE_DIR comes from the build as a string literal and is joined to the rest by literal
// concatenation.
const QString kDemo = QStringLiteral(OSTREL_SOURCE_DIR "/tools/sim/demo");

QStringList demoUserSets()
{
    QStringList files;
    // Walks every subfolder; only regular files ending in .xml are returned.
    QDirIterator it(kDemo, {QStringLiteral("*.xml")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Only XML inside a folder named usersets counts; other demo XML is left out.
        if (path.contains(QLatin1String("/usersets/")))
            files.append(path);
    }
    // Sorted so that the data rows and their names come in a fixed order whatever order the
    // directory lists them in.
    files.sort();
    return files;
}

std::unique_ptr<UserSet> read(const QString &path)
{
    // Each file is read into a general template set, with a German language setting and
    // NeverRewrite passed to the serializer.
    auto set = std::make_unique<UserSet>(UserSetTypeEnum::GENERAL_TEMPLATE);
    const bool ok = XmlUserSetSerializer(nullptr, QStringLiteral("de"), QStringLiteral("Deutsch"))
                        .readFromFile(path, set.get(), XmlUserSetSerializer::NeverRewrite);
    // Null when reading fails, which the callers' QVERIFY(set) turns into a failure.
    return ok ? std::move(set) : nullptr;
}

} // namespace

// The stand-in peers' demo user sets read cleanly with the shipped catalogue, and the
// program page's demo set holds what that page is shown with.
class TestDemoUserSets : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        TestLog::initialize();
        SettingsFormat::registerFormat();
        InstrumentActivation::initialize();
        // The call makes sure the mode catalogue exists before templatesOf is used below.
        ModeCatalog::instance();
        // The instrument catalogue comes from a Qt resource; a failure here fails initTestCase,
        // and then no test function of the case runs.
        QVERIFY(InstrumentConfiguration::initializeInstrumentCatalog(
            QStringLiteral(":/Resources/Config/ostrel_copy_instruments_250605_000000_V150.ini")));
    }

    void counts()
    {
        const QStringList files = demoUserSets();
        // The counts are fixed, so adding or removing a demo file means changing them. filter
        // matches substrings of the full path.
        QCOMPARE(files.filter("/server/usersets/templates/").size(), 3);
        QCOMPARE(files.filter("/server/usersets/downloads/").size(), 4);
        QCOMPARE(files.filter("/generator/usersets/").size(), 1);
    }

    void everyFileReads_data()
    {
        QTest::addColumn<QString>("path");
        for (const QString &path : demoUserSets())
            QTest::newRow(qPrintable(path.mid(kDemo.size() + 1))) << path;
    }

    void everyFileReads()
    {
        QFETCH(QString, path);
        // Cleared for each row, so the error check below sees only this file's lines.
        TestLog::clear();
        const auto set = read(path);
        QVERIFY(set);
        QVERIFY(!set->programGroups().empty());
        // entries() has stripped the time stamp, so a line logged at error level starts with
        // ERROR.
        QCOMPARE(TestLog::entries().filter(QRegularExpression("^ERROR")), QStringList());
        // Walks groups, programs, levels and instruments; a failure message names the instrument
        // type that has no definition.
        for (const auto &group : set->programGroups())
            for (const auto &program : group->programs())
                for (const auto &level : program->levels())
                    for (const auto &instrument : level->instruments())
                        QVERIFY2(InstrumentConfiguration::findDefinition(instrument->type()),
                                 qPrintable(instrument->type()));
    }

    void programPageDemo()
    {
        const auto set = read(
            kDemo + "/server/usersets/templates/QUILO3_Programmseite_Vorlage_250610_090000_V1.xml");
        QVERIFY(set);
        // Takes the first program of the first group; the checks that follow hold for each of its
        // levels.
        const UserProgram *program = set->programGroups().front()->programs().front().get();
        // Three levels, each with the same six-instrument layout checked below.
        QCOMPARE(program->levels().size(), size_t(3));
        for (const auto &level : program->levels()) {
            const auto &instruments = level->instruments();
            QCOMPARE(instruments.size(), size_t(6));
            // Two with COAG_E selected, first and second; a third that offers it.
            QCOMPARE(instruments[0]->coag().selectedMode, QStringLiteral("COAG_E"));
            QCOMPARE(instruments[1]->coag().selectedMode, QStringLiteral("COAG_E"));
            QVERIFY(instruments[2]->coag().selectedMode != QLatin1String("COAG_E"));
            const InstrumentDefinition *third
                = InstrumentConfiguration::findDefinition(instruments[2]->type());
            QVERIFY(third->coagModes.contains(QStringLiteral("COAG_E")));
            // Its catalogue caps COAG_E below the mode's own upper limit.
            double cap = 0;
            QVERIFY(third->maxEffectOfMode(QStringLiteral("COAG_E"), cap));
            const QVector<ModeData *> templates
                = ModeCatalog::instance().templatesOf(QStringLiteral("COAG_E"));
            QVERIFY(!templates.isEmpty());
            // The cap must lie strictly below the max of the mode's first template; the message
            // shows the cap.
            QVERIFY2(cap < templates.first()->max().toDouble(), qPrintable(QString::number(cap)));
            // A parent with two tips, a gas instrument and an IOSK probe.
            const auto parent
                = std::find_if(instruments.begin(), instruments.end(),
                               [](const auto &i) { return !i->subInstruments().empty(); });
            QVERIFY(parent != instruments.end());
            QCOMPARE((*parent)->subInstruments().size(), size_t(2));
            QVERIFY(std::any_of(instruments.begin(), instruments.end(), [](const auto &i) {
                const InstrumentDefinition *d = InstrumentConfiguration::findDefinition(i->type());
                // Gas instrument here means a definition with a gas channel that is not itself a
                // parent.
                return d && d->hasGasChannel() && !d->isParent();
            }));
            QVERIFY(std::any_of(instruments.begin(), instruments.end(), [](const auto &i) {
                const InstrumentDefinition *d = InstrumentConfiguration::findDefinition(i->type());
                return d && d->isIOSK();
            }));
        }
    }
};

// Runs the case through the shared main, which gives it its own temporary HOME.
OSTREL_TEST_MAIN(TestDemoUserSets)
#include "tst_demousersets.moc"
