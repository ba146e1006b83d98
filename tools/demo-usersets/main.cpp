// Writes the stand-in server's and generator's demo user sets, built through the user-set
// tree with the catalogue the application ships, so that every instrument carries the
// catalogue's types, record numbers and default modes.
//   ostrel-demo-usersets <demo folder>     (tools/sim/demo)
// The server's three templates, its four generator downloads and the generator's own set.

#include "core/Logger.h"
#include "core/SettingsFormat.h"
#include "core/UserSetTypeEnum.h"
#include "userset/Instrument.h"
#include "userset/InstrumentActivation.h"
#include "userset/InstrumentConfiguration.h"
#include "userset/InstrumentDefinition.h"
#include "userset/ModeCatalog.h"
#include "userset/ProgramGroup.h"
#include "userset/ProgramLevel.h"
#include "userset/UserProgram.h"
#include "userset/UserSet.h"
#include "userset/XmlUserSetSerializer.h"

#include <QCoreApplication>
#include <QDir>
#include <QSaveFile>
#include <QTextStream>

#include <memory>

namespace {

// The language passed to the catalogue lookups and the serializer, so the instrument names written
// are the German ones.
const QString kGerman = QStringLiteral("Deutsch");

// The device identity written into a set; the same values are shared by every set built for that
// device.
struct Device
{
    QString name;
    QString serialNumber;
    QString softwareVersion;
};

// Every set gets this same setup.
UserSet::Setup demoSetup()
{
    UserSet::Setup setup;
    // An initializer with more than UserSet::SetupCount entries does not compile; with fewer, the
    // remaining pointers are null.
    const char *const values[UserSet::SetupCount] = {
        "1", "1", "EIN", "10", "AUS", "1",   "2", "AUS", "de",  "5", "5",
        "5", "3", "3",   "2",  "4",   "AUS", "3", "B",   "200", "1", "5",
    };
    for (int i = 0; i < UserSet::SetupCount; ++i)
        setup[size_t(i)] = QLatin1String(values[i]);
    return setup;
}

// Every set starts as GENERAL_TEMPLATE with document type version 1 and the device's identity, so
// sets differ only in their device and the groups added afterwards.
std::unique_ptr<UserSet> newSet(const Device &device)
{
    auto set = std::make_unique<UserSet>(UserSetTypeEnum::GENERAL_TEMPLATE);
    set->setDocumentTypeVersion(QStringLiteral("1"));
    set->setDevice(device.name, QStringLiteral("QUILO3"), device.serialNumber,
                   device.softwareVersion, QStringLiteral("2026-01-01"));
    set->setSetup(demoSetup());
    return set;
}

ProgramGroup *addGroup(UserSet &set, const QString &name, const QString &pictogram)
{
    // Created with the set as parent and then handed to the set, which owns it from then on; the
    // returned pointer stays valid while the set exists.
    auto group = std::make_unique<ProgramGroup>(&set);
    group->setName(name);
    group->setPictogram(pictogram);
    ProgramGroup *added = group.get();
    set.appendProgramGroup(std::move(group));
    // Each added group becomes the last used one; every set here gets only one group, so it is
    // always that group.
    set.setLastUsedProgramGroup(name);
    return added;
}

UserProgram *addProgram(ProgramGroup &group, const QString &name, int levels)
{
    auto program = std::make_unique<UserProgram>(&group);
    program->setName(name);
    UserProgram *added = program.get();
    group.appendProgram(std::move(program));
    // Levels are added after the program joins its group and are named Ebene 1 to Ebene n; with
    // levels 3 that gives Ebene 1, Ebene 2 and Ebene 3.
    for (int level = 1; level <= levels; ++level)
        added->addLevel(QStringLiteral("Ebene %1").arg(level));
    // The last program appended stays last used: for Galle, Hernie and Appendix it is Appendix.
    group.setLastUsedProgram(name);
    return added;
}

// Appends an instrument of the type to every level, named as the catalogue names it.
int addInstrument(UserProgram &program, const QString &type)
{
    const InstrumentDefinition *definition = InstrumentConfiguration::findDefinition(type);
    // A type not in the catalogue falls back to the type string itself as the name.
    const QString catalogName = definition ? definition->getName(kGerman) : type;
    program.addInstrument(type, program.uniqueInstrumentName(QString(), catalogName, false, 0));
    // The new instrument's position is the first level's count minus one; after the second
    // instrument it is 1. setCoagMode uses that one position on every level.
    return int(program.levels().front()->instruments().size()) - 1;
}

void setCoagMode(UserProgram &program, int position, const QString &mode)
{
    for (const auto &level : program.levels()) {
        Instrument *instrument = level->instrumentAt(position);
        // The mode is added to each level's instrument before being selected, so the selected mode
        // is among the instrument's offered modes.
        instrument->coag().addMode(mode, instrument->type());
        instrument->setCoagMode(mode, position);
    }
}

// The program page's demo: three levels; the first two instruments with COAG_E selected, a
// third that offers it; a parent with two tips; a gas instrument; an IOSK probe. The hand
// electrode's catalogue caps COAG_E below the mode's own upper limit.
void fillProgramDemo(UserSet &set)
{
    ProgramGroup *group
        = addGroup(set, QStringLiteral("Programmseite"), QStringLiteral("ALLGEMEIN"));
    UserProgram *program = addProgram(*group, QStringLiteral("Drei Ebenen"), 3);
    const QString hand = QStringLiteral("Monopolar_Handgriff");
    // Positions 0 and 1 get COAG_E selected; the third hand electrode at position 2 gets no
    // setCoagMode call.
    setCoagMode(*program, addInstrument(*program, hand), QStringLiteral("COAG_E"));
    setCoagMode(*program, addInstrument(*program, hand), QStringLiteral("COAG_E"));
    addInstrument(*program, hand);
    const InstrumentDefinition *spatula
        = InstrumentConfiguration::findDefinition(QStringLiteral("ID_Multi_Spatel"));
    program->addParentInstrument(QStringLiteral("ID_Multi_Spatel"), spatula->getName(kGerman),
                                 kGerman, 0);
    // Right after it is added, the parent is the last instrument on the first level; its id
    // attaches the argon tip to it.
    const QString parentId = program->levels().front()->instruments().back()->id();
    const InstrumentDefinition *argonTip
        = InstrumentConfiguration::findDefinition(QStringLiteral("ID_Multi_Argon"));
    program->addAdditionalSubInstrument(QStringLiteral("ID_Multi_Argon"),
                                        argonTip->getName(kGerman), parentId, 1);
    addInstrument(*program, QStringLiteral("APC_Sonde"));
    addInstrument(*program, QStringLiteral("IOSK_Sonde"));
}

void fillSimple(UserSet &set, const QString &group, const QString &pictogram,
                const QStringList &programs, const QStringList &types)
{
    ProgramGroup *added = addGroup(set, group, pictogram);
    // Every program in the group gets the same instrument types, in the given order, on its single
    // level.
    for (const QString &name : programs) {
        UserProgram *program = addProgram(*added, name, 1);
        for (const QString &type : types)
            addInstrument(*program, type);
    }
}

bool write(const QString &path, const UserSet &set)
{
    // Built with the language code de and kGerman for every file, so all sets are written in the
    // same language.
    const XmlUserSetSerializer serializer(nullptr, QStringLiteral("de"), kGerman);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(serializer.toBytes(set)) < 0
        || !file.commit()) {
        QTextStream(stderr) << "cannot write " << path << "\n";
        return false;
    }
    // The path reaches stdout only after commit, so stdout lists only the files that were fully
    // written.
    QTextStream(stdout) << path << "\n";
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    // The DOM writer's attribute order follows the hash seed: fixed, as in the application.
    qputenv("QT_HASH_SEED", "0");
    QCoreApplication app(argc, argv);
    // Exit status 2 marks a usage error, 1 a catalogue or write failure.
    if (app.arguments().size() != 2) {
        QTextStream(stderr) << "usage: ostrel-demo-usersets <demo folder>\n";
        return 2;
    }
    const QDir demo(app.arguments().at(1));
    // These set-ups run before any set is built, because addInstrument and fillProgramDemo look
    // types up in the instrument catalogue.
    SettingsFormat::registerFormat();
    InstrumentActivation::initialize();
    ModeCatalog::instance();
    // The catalogue comes from the Qt resources; if it fails to load, the tool stops before
    // writing any file.
    if (!InstrumentConfiguration::initializeInstrumentCatalog(
            QStringLiteral(":/Resources/Config/ostrel_copy_instruments_250605_000000_V150.ini"))) {
        QTextStream(stderr) << "cannot load the catalogue\n";
        return 1;
    }

    // The templates use the template device, and the downloads and the generator's set use one of
    // the two numbered devices, whose serial numbers reappear in the file names.
    const Device templateDevice{QStringLiteral("Vorlage"), QStringLiteral("000000"),
                                QStringLiteral("1.5.0")};
    const Device ward{QStringLiteral("OP 3"), QStringLiteral("100234"), QStringLiteral("1.5.0")};
    const Device clinic{QStringLiteral("OP 7"), QStringLiteral("100517"), QStringLiteral("1.5.0")};
    const QString templates = QStringLiteral("server/usersets/templates/");
    const QString downloads = QStringLiteral("server/usersets/downloads/");
    // Each write result is combined with &=, so one failed file does not stop the rest but makes
    // the exit status 1.
    bool ok = true;

    auto standard = newSet(templateDevice);
    fillSimple(*standard, QStringLiteral("Gynaekologie"), QStringLiteral("GYN"),
               {QStringLiteral("Standard")}, {QStringLiteral("Bipolar_Pinzette")});
    ok &= write(demo.filePath(templates + "QUILO3_Standard_Vorlage_250501_090000_V1.xml"),
                *standard);

    auto programDemo = newSet(templateDevice);
    fillProgramDemo(*programDemo);
    ok &= write(demo.filePath(templates + "QUILO3_Programmseite_Vorlage_250610_090000_V1.xml"),
                *programDemo);

    auto urology = newSet(templateDevice);
    fillSimple(*urology, QStringLiteral("Urologie"), QStringLiteral("URO"),
               {QStringLiteral("TUR"), QStringLiteral("Blase")},
               {QStringLiteral("Monopolar_Fussschalter"), QStringLiteral("Bipolar_Schere")});
    ok &= write(demo.filePath(templates + "QUILO3_Urologie_Vorlage_250520_090000_V1.xml"),
                *urology);

    auto general = newSet(ward);
    fillSimple(*general, QStringLiteral("Allgemeinchirurgie"), QStringLiteral("ALLGEMEIN"),
               {QStringLiteral("Galle"), QStringLiteral("Hernie")},
               {QStringLiteral("Monopolar_Handgriff"), QStringLiteral("Bipolar_Pinzette")});
    ok &= write(demo.filePath(downloads + "QUILO3_Allgemeinchirurgie_100234_250520_100000_V1.xml"),
                *general);

    auto gastro = newSet(ward);
    fillSimple(*gastro, QStringLiteral("Gastroenterologie"), QStringLiteral("GASTRO"),
               {QStringLiteral("Polypektomie")},
               {QStringLiteral("APC_Sonde"), QStringLiteral("Monopolar_Fussschalter")});
    ok &= write(demo.filePath(downloads + "QUILO3_Gastroenterologie_100234_250515_080000_V1.xml"),
                *gastro);

    auto gyn = newSet(clinic);
    fillSimple(*gyn, QStringLiteral("Gynaekologie"), QStringLiteral("GYN"),
               {QStringLiteral("Laparoskopie")},
               {QStringLiteral("Bipolar_Klemme"), QStringLiteral("Monopolar_Handgriff")});
    ok &= write(demo.filePath(downloads + "QUILO3_Gynaekologie_100517_250610_140000_V1.xml"), *gyn);

    auto pneu = newSet(clinic);
    fillSimple(*pneu, QStringLiteral("Pneumologie"), QStringLiteral("PNEU"),
               {QStringLiteral("Bronchoskopie")}, {QStringLiteral("DuoArgon")});
    ok &= write(demo.filePath(downloads + "QUILO3_Pneumologie_100517_250612_093000_V1.xml"), *pneu);

    // The generator's set: the same identifying part as the older server download above.
    auto stored = newSet(ward);
    // Same device, group and first two programs as the 100234 Allgemeinchirurgie download, plus a
    // third program, Appendix, so the two sets differ by exactly one program.
    fillSimple(*stored, QStringLiteral("Allgemeinchirurgie"), QStringLiteral("ALLGEMEIN"),
               {QStringLiteral("Galle"), QStringLiteral("Hernie"), QStringLiteral("Appendix")},
               {QStringLiteral("Monopolar_Handgriff"), QStringLiteral("Bipolar_Pinzette")});
    ok &= write(
        demo.filePath("generator/usersets/QUILO3_Allgemeinchirurgie_100234_250601_120000_V1.xml"),
        *stored);
    return ok ? 0 : 1;
}
