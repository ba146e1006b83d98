/*
 * Reads a user-set XML document into a UserSet tree of program groups, programs, levels and
 * instruments, and writes such a tree back out as XML. Reading walks a QXmlStreamReader that
 * m_reader points at only while parseUserSet runs. Each parse method starts with the reader on its
 * element's start tag and, through readChildren or skipElement, moves past the matching end tag; a
 * refused element is passed up as Child::Rejected, so one refused element refuses the whole set.
 * While reading, missing attributes and elements get defaults and legacy types are renamed. Some
 * repairs set m_rewrite, which lets readFromFile replace the file with the repaired form. Writing
 * builds a QDomDocument in the same layout the reader accepts and saves it as UTF-8 text.
 */
#include "userset/XmlUserSetSerializer.h"

#include "core/FileSystem.h"
#include "core/Logger.h"
#include "core/RegisteredSign.h"
#include "core/SafeFile.h"
#include "core/StringListModel.h"
#include "userset/Instrument.h"
#include "userset/InstrumentActivation.h"
#include "userset/InstrumentCatalog.h"
#include "userset/InstrumentConfiguration.h"
#include "userset/InstrumentDefinition.h"
#include "userset/ModeCatalog.h"
#include "userset/ProgramGroup.h"
#include "userset/ProgramLevel.h"
#include "userset/UserProgram.h"

#include <QBuffer>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <QXmlStreamReader>

#include <cmath>

// Holds the Geraet attributes between parseGeraet and the single set->setDevice call in
// parseAnwenderset.
struct XmlUserSetSerializer::Device
{
    QString name;
    QString type;
    QString serialNumber;
    QString softwareVersion;
    QString nextSafetyInspection;
};

namespace {

// On and Off are the only spellings written for switches. On read, EinAus counts as on only when
// it equals On exactly; any other text, including an absent attribute, counts as off.
const QString On = QStringLiteral("EIN");
const QString Off = QStringLiteral("AUS");
// Mode names that mean a side is switched off. They are the defaults for SelektierterMode, and
// parseMode gives modes of these names an Effekt of "0" instead of "1".
const QString CutOff = QStringLiteral("CUT_AUS");
const QString CoagOff = QStringLiteral("COAG_AUS");
// Compared as text with Datensatznummer. An instrument with this record number gets the type
// DuoArgon on read and is written as its own sub-instrument under the type APC_Sonde.
const QString DuoRecord = QStringLiteral("138");

// Prefix for log lines, e.g. "parseCoag" gives "XmlUserSetSerializer::parseCoag".
QString origin(const char *function)
{
    return QStringLiteral("XmlUserSetSerializer::") + QLatin1String(function);
}

// An absent attribute yields an empty value too, so absent and empty both take the fallback.
QString orDefault(const QString &value, const QString &fallback)
{
    return value.isEmpty() ? fallback : value;
}

// "nan" and "inf" convert, but no gas flow can be either: they count as unreadable.
bool finiteFlow(const QString &text, float &value)
{
    bool ok = false;
    value = text.toFloat(&ok);
    return ok && std::isfinite(value);
}

// The file holds flows in tenths without a point; memory holds one decimal.
void readFlow(QString &target, const QString &value, bool hasDefault, const QString &fallback)
{
    // With no Flow in the file, the target takes the definition's default only when a definition
    // exists; otherwise it keeps what it held before.
    if (value.isEmpty()) {
        if (hasDefault)
            target = fallback;
        return;
    }
    // A value that already has a point is taken as one-decimal text, e.g. "2.5" stays "2.5" and is
    // not divided.
    if (value.contains(QLatin1Char('.'))) {
        target = value;
        return;
    }
    // E.g. "25" is read as 25 and stored as "2.5". An unreadable or non-finite value leaves the
    // target unchanged.
    float number = 0;
    if (finiteFlow(value, number))
        target = QString::number(double(number / 10.0f), 'f', 1);
}

// The reverse of readFlow: "2.5" becomes "25", and 'f' with precision 0 rounds away anything past
// the first decimal. An empty, unreadable or overflowing flow leaves the attribute out, so a later
// read falls back to the default.
void writeFlow(QDomElement &element, const QString &flow)
{
    float value = 0;
    if (!flow.isEmpty() && finiteFlow(flow, value) && std::isfinite(value * 10.0f))
        element.setAttribute(QStringLiteral("Flow"),
                             QString::number(double(value * 10.0f), 'f', 0));
}

// Looks up by instrument type. It returns null for a type the configuration does not know, and
// every caller here checks for that.
const InstrumentDefinition *definitionOf(const QString &type)
{
    return InstrumentConfiguration::findDefinition(type);
}

// Hands ownership of sub to the parent and returns a pointer to it that stays valid while the
// parent keeps it.
Instrument *adoptSubInstrument(Instrument *parent, std::unique_ptr<Instrument> sub)
{
    // The sub-instrument of a record-138 instrument is that instrument itself: its lists are
    // exactly what the file holds, without a new instrument's default modes.
    if (parent->recordNumber() == DuoRecord) {
        sub->coag().clearModes();
        sub->cut().clearModes();
    }
    // The pointer is taken before the move, because sub is empty afterwards.
    Instrument *added = sub.get();
    parent->addSubInstrument(std::move(sub), 0);
    return added;
}

// A record-138 instrument is written as its own sub-instrument, so that element carries the
// side's settings; the side's activation source and record number are only on the side's own
// element and stay as read from there.
void takeOverDuoSide(CutCoag &side, const CutCoag &written)
{
    // Saved first, because the assignment replaces every field of the side.
    const QString ownSource = side.activationSource;
    const QString ownRecordNumber = side.recordNumber;
    side = written;
    side.activationSource = ownSource;
    side.recordNumber = ownRecordNumber;
}

} // namespace

// languageCode chooses the German or English definition name in applyProtectedName. languageName
// names the sub-instruments created while reading.
XmlUserSetSerializer::XmlUserSetSerializer(QObject *parent, const QString &languageCode,
                                           const QString &languageName)
    : QObject(parent)
    , m_languageCode(languageCode)
    , m_languageName(languageName)
{ }

// ---------------------------------------------------------------------------------------
// Reading

template<typename OnStart>
bool XmlUserSetSerializer::readChildren(const char *function, OnStart onStart)
{
    // Must be entered with the reader on a start tag; it returns once that element's end tag is
    // read. onStart sees every start tag below it. Child::Accepted means the callback has already
    // read through that child's end tag. Child::Unknown adds one depth level, so that the unknown
    // element's own end tag does not end the loop.
    QXmlStreamReader &reader = *m_reader;
    int unknownDepth = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            // Tags nested inside unknown elements still reach onStart, e.g. a Programm wrapped in
            // an unrecognised element is read as if it were direct.
            switch (onStart(reader.name())) {
            case Child::Rejected:
                return false;
            case Child::Unknown:
                // Skipped, but known elements inside it are still recognised.
                ++unknownDepth;
                break;
            case Child::Accepted:
                break;
            }
            break;
        case QXmlStreamReader::EndElement:
            // Depth zero means this end tag closes the element the call started on.
            if (unknownDepth == 0)
                return true;
            --unknownDepth;
            break;
        case QXmlStreamReader::Invalid:
            Logger::error(origin(function) + QStringLiteral(": QXmlStreamReader::Invalid"));
            return false;
        default:
            break;
        }
    }
    // Input that ends before the closing tag, e.g. a cut-off file, is refused like invalid XML.
    Logger::error(origin(function) + QStringLiteral(": QXmlStreamReader::Invalid"));
    return false;
}

void XmlUserSetSerializer::skipElement(const char *function, bool &ok)
{
    // readChildren runs before ok is checked, so the element is always consumed and the reader
    // stays in step even when the caller has already refused the attributes.
    ok = readChildren(function, [](const QStringRef &) { return Child::Unknown; }) && ok;
}

// The file name is set before anything can fail, so even a refused set names the file it came
// from.
bool XmlUserSetSerializer::readFromFile(const QString &path, UserSet *set, RewritePolicy policy)
{
    const QFileInfo info(path);
    set->setFileName(info.fileName(), false);
    if (!info.exists()) {
        Logger::error(QStringLiteral("File %1 does not exist").arg(info.absoluteFilePath()));
        return false;
    }
    QFile file;
    // Read-only: reading never needs, or risks, write access. Only a regular file is read: a
    // FIFO or device in the user's folder would block or never end.
    if (!SafeFile::openRegular(path, file)) {
        Logger::error(
            QStringLiteral("Cannot open file %1 for reading").arg(info.absoluteFilePath()));
        return false;
    }
    // m_reader points at this stack object only for the parse and is reset right after, so it
    // never outlives the reader.
    QXmlStreamReader reader(&file);
    m_reader = &reader;
    const bool accepted = parseUserSet(set);
    m_reader = nullptr;
    file.close();
    // Whatever the parse set, the set counts as unmodified afterwards, accepted or not.
    set->clearModified();

    // A repaired file is replaced whole through a temporary file, never truncated first; a
    // write-protected file stays as it is.
    const bool writable = QFile::permissions(path) & QFileDevice::WriteOwner;
    // The file is rewritten only when four things hold: the parse repaired something, the set was
    // accepted, the caller allowed it, and the owner may write the file. The rewrite holds the
    // normalised form, e.g. Varnel read as APC_Sonde, or instruments beyond the level limit
    // dropped. The return value reports the parse, not the rewrite.
    if (m_rewrite && accepted && policy == RewriteRepairedFile && writable)
        FileSystem::saveByteArrayToFile(path, toBytes(*set));
    return accepted;
}

// The set is returned even when the parse refused it; its load state has then been reset, which is
// how the result differs from an accepted one.
std::unique_ptr<UserSet> XmlUserSetSerializer::readFromBytes(const QByteArray &bytes,
                                                             int userSetType)
{
    auto set = std::make_unique<UserSet>(userSetType);
    QXmlStreamReader reader(bytes);
    m_reader = &reader;
    parseUserSet(set.get());
    m_reader = nullptr;
    return set;
}

bool XmlUserSetSerializer::parseUserSet(UserSet *set)
{
    // Cleared for every document, so a repair made in an earlier read cannot trigger a rewrite of
    // this one.
    m_rewrite = false;
    QXmlStreamReader &reader = *m_reader;
    bool sawRoot = false;
    bool accepted = false;
    // Only the first start tag is treated as the root. The loop still reads to the end, so invalid
    // XML after an accepted root refuses the whole document.
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::Invalid) {
            Logger::error(origin("parseUserSet") + QStringLiteral(": QXmlStreamReader::Invalid"));
            accepted = false;
            break;
        }
        if (token != QXmlStreamReader::StartElement || sawRoot)
            continue;
        sawRoot = true;
        // Any other root element is refused without reading its contents.
        accepted = reader.name() == QLatin1String("AnwenderSet") && parseAnwenderset(set);
        if (!accepted)
            break;
    }
    if (accepted)
        set->updateLoadState();
    else
        set->resetLoadState();
    return accepted;
}

// Stores the last used program group before the version check, so the value is set even when the
// document is refused. Only document type version "1" is accepted.
bool XmlUserSetSerializer::parseAnwenderset(UserSet *set)
{
    const QXmlStreamAttributes attributes = m_reader->attributes();
    set->setDocumentTypeVersion(
        attributes.value(QLatin1String("XMLDokumententypversion")).toString());
    set->setLastUsedProgramGroup(
        attributes.value(QLatin1String("ZuletztVerwendeteProgrammgruppe")).toString());
    if (set->documentTypeVersion() != QLatin1String("1"))
        return false;

    int devices = 0;
    int setups = 0;
    const bool ok = readChildren("parseAnwenderset", [&](const QStringRef &name) {
        if (name == QLatin1String("Geraet")) {
            Device device;
            if (!parseGeraet(device))
                return Child::Rejected;
            set->setDevice(device.name, device.type, device.serialNumber, device.softwareVersion,
                           device.nextSafetyInspection);
            ++devices;
            return Child::Accepted;
        }
        if (name == QLatin1String("Setup")) {
            UserSet::Setup setup;
            if (!parseSetup(setup))
                return Child::Rejected;
            set->setSetup(setup);
            ++setups;
            return Child::Accepted;
        }
        if (name == QLatin1String("Programmgruppe")) {
            auto group = std::make_unique<ProgramGroup>(set);
            if (!parseProgrammgruppe(group.get()))
                return Child::Rejected;
            set->appendProgramGroup(std::move(group));
            return Child::Accepted;
        }
        return Child::Unknown;
    });
    // Exactly one Geraet and one Setup are required. Any number of Programmgruppe elements,
    // including none, is allowed.
    return ok && devices == 1 && setups == 1;
}

// Name, Seriennummer, Softwareversion and NaechsteSTK must be present but may be empty. Only Typ
// must also be non-empty.
bool XmlUserSetSerializer::parseGeraet(Device &device)
{
    const QXmlStreamAttributes attributes = m_reader->attributes();
    const auto present
        = [&attributes](const char *key) { return attributes.hasAttribute(QLatin1String(key)); };
    device.name = attributes.value(QLatin1String("Name")).toString();
    device.type = attributes.value(QLatin1String("Typ")).toString();
    device.serialNumber = attributes.value(QLatin1String("Seriennummer")).toString();
    device.softwareVersion = attributes.value(QLatin1String("Softwareversion")).toString();
    device.nextSafetyInspection = attributes.value(QLatin1String("NaechsteSTK")).toString();
    bool ok = present("Name") && !device.type.isEmpty() && present("Seriennummer")
        && present("Softwareversion") && present("NaechsteSTK");
    skipElement("parseAnwenderset", ok);
    return ok;
}

// A group without a name is refused. A missing pictogram becomes NEUTRAL. Only Programm children
// are read, in file order.
bool XmlUserSetSerializer::parseProgrammgruppe(ProgramGroup *group)
{
    const QXmlStreamAttributes attributes = m_reader->attributes();
    group->setName(attributes.value(QLatin1String("Name")).toString());
    group->setLastUsedProgram(
        attributes.value(QLatin1String("ZuletztVerwendetesProgramm")).toString());
    group->setPictogram(
        orDefault(attributes.value(QLatin1String("Piktogrammidentifier")).toString(),
                  QStringLiteral("NEUTRAL")));
    if (group->name().isEmpty())
        return false;
    return readChildren("parseProgrammgruppe", [&](const QStringRef &name) {
        if (name != QLatin1String("Programm"))
            return Child::Unknown;
        auto program = std::make_unique<UserProgram>(group);
        if (!parseProgramm(program.get()))
            return Child::Rejected;
        group->appendProgram(std::move(program));
        return Child::Accepted;
    });
}

// A missing Neonatalueberwachung becomes Off, and a program without a name is refused.
bool XmlUserSetSerializer::parseProgramm(UserProgram *program)
{
    const QXmlStreamAttributes attributes = m_reader->attributes();
    program->setName(attributes.value(QLatin1String("Name")).toString());
    program->setNeonatalMonitoring(
        orDefault(attributes.value(QLatin1String("Neonatalueberwachung")).toString(), Off));
    if (program->name().isEmpty())
        return false;
    // No level of this program keeps more than six instruments.
    m_instrumentLimit = 6;
    return readChildren("parseProgramm", [&](const QStringRef &name) {
        if (name != QLatin1String("Ebene"))
            return Child::Unknown;
        auto level = std::make_unique<ProgramLevel>(program);
        if (!parseEbene(level.get()))
            return Child::Rejected;
        // Every later level keeps the positions of the first.
        if (program->levels().empty())
            m_instrumentLimit = int(level->instruments().size());
        program->appendLevel(std::move(level));
        return Child::Accepted;
    });
}

// Reads the level name, then only Instrument children, each through parseInstrument.
bool XmlUserSetSerializer::parseEbene(ProgramLevel *level)
{
    level->setName(m_reader->attributes().value(QLatin1String("Name")).toString());
    return readChildren("parseEbene", [&](const QStringRef &name) {
        if (name != QLatin1String("Instrument"))
            return Child::Unknown;
        auto instrument = std::make_unique<Instrument>(level);
        if (!parseInstrument(instrument.get()))
            return Child::Rejected;
        // Extra instruments are still parsed to the end, which keeps the reader in step, but they
        // are discarded. The repair is flagged for rewriting.
        if (int(level->instruments().size()) < m_instrumentLimit)
            level->appendInstrument(std::move(instrument));
        else
            m_rewrite = true;
        return Child::Accepted;
    });
}

// Makes the registered-sign part of a catalogue name appear with its sign. With display name "Foo"
// + Sign + " Bar", protectedPart is "Foo". A name "Foo" + Sign + " X" is kept; "Foo X" becomes
// "Foo" + Sign + " X"; "Baz" becomes the full display name. Types without a definition, or whose
// display name holds no sign, keep their name.
void XmlUserSetSerializer::applyProtectedName(QString &name, const QString &type) const
{
    const InstrumentDefinition *definition = definitionOf(type);
    if (!definition)
        return;
    const QString displayName
        = m_languageCode == QLatin1String("de") ? definition->nameDe : definition->nameEn;
    if (!RegisteredSign::containedIn(displayName))
        return;
    const QString protectedPart = RegisteredSign::split(displayName).value(0);
    if (name.startsWith(protectedPart + RegisteredSign::Sign))
        return;
    if (name.startsWith(protectedPart))
        name.insert(protectedPart.size(), RegisteredSign::Sign);
    else
        name = displayName;
}

bool XmlUserSetSerializer::parseInstrument(Instrument *instrument)
{
    const QXmlStreamAttributes attributes = m_reader->attributes();
    QString name = attributes.value(QLatin1String("Name")).toString();
    QString type = attributes.value(QLatin1String("Typ")).toString();
    QString recordNumber = attributes.value(QLatin1String("Datensatznummer")).toString();

    // The record number decides this regardless of the Typ in the file; the writer stores such an
    // instrument as APC_Sonde.
    if (recordNumber == DuoRecord)
        type = QStringLiteral("DuoArgon");
    // Varnel is renamed and flagged for a rewrite. APCapplicator_biegbar below is renamed in
    // memory only, and on its own it does not cause a rewrite.
    if (type == QLatin1String("Varnel")) {
        type = QStringLiteral("APC_Sonde");
        m_rewrite = true;
    }
    if (type == QLatin1String("APCapplicator_biegbar"))
        type = QStringLiteral("APC_Applikator");
    // An absent record number is stored as "0".
    if (recordNumber.isEmpty())
        recordNumber = QStringLiteral("0");
    if (!name.isEmpty() && !type.isEmpty())
        applyProtectedName(name, type);
    instrument->setName(name);
    instrument->setType(type, 0);
    instrument->setRecordNumber(recordNumber, 0);
    // The instrument is refused only after its fields are set; the caller then drops it.
    if (name.isEmpty() || type.isEmpty())
        return false;

    int kaddos = 0;
    int dussos = 0;
    int coags = 0;
    int cuts = 0;
    // Each child is counted while it is read. Duplicates are judged only after the loop, once
    // every child has been read.
    const bool ok = readChildren("parseInstrument", [&](const QStringRef &child) {
        bool accepted = true;
        if (child == QLatin1String("KADDO")) {
            ++kaddos;
            accepted = parseKaddo(instrument);
        } else if (child == QLatin1String("DUSSO")) {
            ++dussos;
            accepted = parseDusso(instrument);
        } else if (child == QLatin1String("Coag")) {
            ++coags;
            accepted = parseCoag(instrument);
        } else if (child == QLatin1String("Cut")) {
            ++cuts;
            accepted = parseCut(instrument);
        } else if (child == QLatin1String("Alias")) {
            accepted = parseAlias(instrument);
        } else {
            return Child::Unknown;
        }
        return accepted ? Child::Accepted : Child::Rejected;
    });
    if (!ok)
        return false;

    const InstrumentDefinition *definition = definitionOf(type);
    // A finger switch always adds hand activation to what the file held.
    if (instrument->hasFingerSwitch())
        instrument->setActivations(instrument->activations() | InstrumentActivation::Hand);
    // A missing KADDO, DUSSO, Coag or Cut gets defaults, and its count is set to 1, so the check
    // below refuses only duplicates.
    if (kaddos == 0) {
        instrument->setKaddo(Instrument::Kaddo());
        kaddos = 1;
    }
    if (dussos == 0) {
        instrument->setDusso(Instrument::Dusso());
        dussos = 1;
    }
    if (coags == 0) {
        CutCoag &coag = instrument->coag();
        coag.activationSource = Off;
        // Without a definition the coag flow becomes "0"; the cut flow below is always "0".
        coag.flow = definition ? definition->defaultCoagFlow : QStringLiteral("0");
        coag.clearModes();
        coag.selectedMode = CoagOff;
        coags = 1;
    }
    if (cuts == 0) {
        CutCoag &cut = instrument->cut();
        cut.activationSource = Off;
        cut.flow = QStringLiteral("0");
        cut.clearModes();
        cut.selectedMode = CutOff;
        cuts = 1;
    }
    if (kaddos > 1 || dussos > 1 || coags > 1 || cuts > 1)
        return false;
    // Runs after the defaults, so a side missing from the file counts with its Off source.
    InstrumentActivation::setActivationFromSources(instrument);

    // An unknown type is only logged; the instrument is still accepted.
    if (!definition) {
        Logger::warn(origin("parseInstrument")
                     + QStringLiteral(": The instrument %1 contains a wrong instrument Type. This "
                                      "was read from a XML File.")
                           .arg(instrument->id()));
    } else if (definition->isParent() && instrument->subInstruments().empty()) {
        createSubInstruments(instrument);
    }
    // Any sub-instruments a record-138 instrument gained, whether read or created, are removed.
    // Its own sides already hold the values taken over from its SubInstrument elements.
    if (recordNumber == DuoRecord)
        instrument->clearSubInstruments();
    return true;
}

// OPAbsaugrate defaults to "60". Programm stays empty when absent, and the writer then leaves it
// out again.
bool XmlUserSetSerializer::parseKaddo(Instrument *instrument)
{
    const QXmlStreamAttributes attributes = m_reader->attributes();
    Instrument::Kaddo kaddo;
    kaddo.value = orDefault(attributes.value(QLatin1String("OPAbsaugrate")).toString(),
                            QStringLiteral("60"));
    kaddo.enabled = attributes.value(QLatin1String("EinAus")) == On;
    kaddo.program = attributes.value(QLatin1String("Programm")).toString();
    instrument->setKaddo(kaddo);
    bool ok = true;
    skipElement("parseInstrument", ok);
    return ok;
}

// OPAbsaugrate defaults to "0", unlike KADDO's "60".
bool XmlUserSetSerializer::parseDusso(Instrument *instrument)
{
    const QXmlStreamAttributes attributes = m_reader->attributes();
    Instrument::Dusso dusso;
    dusso.value = orDefault(attributes.value(QLatin1String("OPAbsaugrate")).toString(),
                            QStringLiteral("0"));
    dusso.enabled = attributes.value(QLatin1String("EinAus")) == On;
    instrument->setDusso(dusso);
    bool ok = true;
    skipElement("parseInstrument", ok);
    return ok;
}

// Stored as read, even when empty. The writer writes an Alias element only when both type and name
// are non-empty.
bool XmlUserSetSerializer::parseAlias(Instrument *instrument)
{
    const QXmlStreamAttributes attributes = m_reader->attributes();
    instrument->setAlias({attributes.value(QLatin1String("Typ")).toString(),
                          attributes.value(QLatin1String("Name")).toString()});
    bool ok = true;
    skipElement("parseInstrument", ok);
    return ok;
}

bool XmlUserSetSerializer::parseCoag(Instrument *instrument)
{
    const QXmlStreamAttributes attributes = m_reader->attributes();
    const InstrumentDefinition *definition = definitionOf(instrument->type());
    CutCoag &coag = instrument->coag();
    QString source
        = orDefault(attributes.value(QLatin1String("Aktivierungsquelle")).toString(), Off);
    // AUTOSTART is matched in any letter case. For an instrument that prevents autostart it
    // becomes Off.
    if (source.compare(QLatin1String("AUTOSTART"), Qt::CaseInsensitive) == 0
        && InstrumentActivation::isPreventAutostart(instrument))
        source = Off;
    coag.activationSource = source;
    coag.selectedMode
        = orDefault(attributes.value(QLatin1String("SelektierterMode")).toString(), CoagOff);
    coag.autostop = orDefault(attributes.value(QLatin1String("Autostop")).toString(), Off);
    coag.recordNumber = attributes.value(QLatin1String("Datensatznummer")).toString();
    readFlow(coag.flow, attributes.value(QLatin1String("Flow")).toString(), definition != nullptr,
             definition ? definition->defaultCoagFlow : QString());

    // Modes and SubInstrument may appear in any order and number.
    return readChildren("parseCoag", [&](const QStringRef &name) {
        if (name == QLatin1String("Modes"))
            return parseModes(coag, instrument, "parseCoag") ? Child::Accepted : Child::Rejected;
        if (name != QLatin1String("SubInstrument"))
            return Child::Unknown;
        if (!parseSubInstrumentCoag(instrument))
            return Child::Rejected;
        // After each SubInstrument of a record-138 instrument, the coag side copies the settings
        // of the first sub-instrument, which is the element the writer made from the instrument
        // itself.
        if (instrument->recordNumber() == DuoRecord && !instrument->subInstruments().empty())
            takeOverDuoSide(coag, instrument->subInstruments().front()->coag());
        return Child::Accepted;
    });
}

bool XmlUserSetSerializer::parseCut(Instrument *instrument)
{
    const QXmlStreamAttributes attributes = m_reader->attributes();
    const InstrumentDefinition *definition = definitionOf(instrument->type());
    CutCoag &cut = instrument->cut();
    cut.activationSource
        = orDefault(attributes.value(QLatin1String("Aktivierungsquelle")).toString(), Off);
    cut.selectedMode
        = orDefault(attributes.value(QLatin1String("SelektierterMode")).toString(), CutOff);
    // Cut always has Autostop Off, whatever the file says; the writer never writes it for Cut.
    cut.autostop = Off;
    cut.recordNumber = attributes.value(QLatin1String("Datensatznummer")).toString();
    readFlow(cut.flow, attributes.value(QLatin1String("Flow")).toString(), definition != nullptr,
             definition ? definition->defaultCutFlow : QString());

    return readChildren("parseCut", [&](const QStringRef &name) {
        if (name == QLatin1String("Modes"))
            return parseModes(cut, instrument, "parseCut") ? Child::Accepted : Child::Rejected;
        if (name != QLatin1String("SubInstrument"))
            return Child::Unknown;
        if (!parseSubInstrumentCut(instrument))
            return Child::Rejected;
        if (instrument->recordNumber() == DuoRecord && !instrument->subInstruments().empty())
            takeOverDuoSide(cut, instrument->subInstruments().front()->cut());
        return Child::Accepted;
    });
}

// Finds or creates the sub-instrument that a SubInstrument element describes, with the reader on
// that element. A record number the catalogue knows is matched by type. The Coag and Cut elements
// of one such sub therefore share one instrument, and a new one takes the catalogue's name in
// languageName.
Instrument *XmlUserSetSerializer::subInstrumentFor(Instrument *parent, const QString &section)
{
    const QXmlStreamAttributes attributes = m_reader->attributes();
    const QString recordNumber = attributes.value(QLatin1String("Datensatznummer")).toString();
    const InstrumentDefinition *definition
        = InstrumentConfiguration::getInstrumentDefinitionByRecordNumber(recordNumber);
    if (definition) {
        for (const auto &sub : parent->subInstruments()) {
            if (sub->type() == definition->type)
                return sub.get();
        }
        return adoptSubInstrument(parent,
                                  std::make_unique<Instrument>(parent->level(), definition->type,
                                                               definition->getName(m_languageName),
                                                               parent->id()));
    }
    // A record number the catalogue does not know: the file's own type and name keep it.
    // A tip of both sides is written under Coag and under Cut; the second of its two
    // elements finds the tip the first one made, which from then on belongs to both sides.
    const QString type = attributes.value(QLatin1String("Typ")).toString();
    const QString name = attributes.value(QLatin1String("Name")).toString();
    const QString otherSection
        = section == QLatin1String("Coag") ? QStringLiteral("Cut") : QStringLiteral("Coag");
    for (const auto &sub : parent->subInstruments()) {
        if (sub->subInstrumentSection() == otherSection && sub->recordNumber() == recordNumber
            && sub->type() == type && sub->name() == name) {
            // An empty section marks a sub-instrument of both sides. The writer then writes it
            // under Coag and under Cut, as the file had it.
            sub->setSubInstrumentSection(QString());
            return sub.get();
        }
    }
    // The new sub-instrument remembers the section it was read under, so the writer puts it back
    // under that section only.
    auto sub = std::make_unique<Instrument>(parent->level(), type, name, parent->id());
    sub->setSubInstrumentSection(section);
    return adoptSubInstrument(parent, std::move(sub));
}

bool XmlUserSetSerializer::parseSubInstrumentCoag(Instrument *parent)
{
    const QXmlStreamAttributes attributes = m_reader->attributes();
    Instrument *sub = subInstrumentFor(parent, QStringLiteral("Coag"));
    const InstrumentDefinition *definition
        = InstrumentConfiguration::getInstrumentDefinitionByRecordNumber(
            attributes.value(QLatin1String("Datensatznummer")).toString());
    // Set again even for a sub-instrument found by subInstrumentFor, so the record number of the
    // latest element wins.
    sub->setRecordNumber(attributes.value(QLatin1String("Datensatznummer")).toString(), 0);
    CutCoag &coag = sub->coag();
    coag.selectedMode
        = orDefault(attributes.value(QLatin1String("SelektierterMode")).toString(), CoagOff);
    coag.autostop = orDefault(attributes.value(QLatin1String("Autostop")).toString(), Off);
    readFlow(coag.flow, attributes.value(QLatin1String("Flow")).toString(), definition != nullptr,
             definition ? definition->defaultCoagFlow : QString());
    return readChildren("parseSubInstrumentCoag", [&](const QStringRef &name) {
        if (name != QLatin1String("Modes"))
            return Child::Unknown;
        return parseModes(coag, sub, "parseSubInstrumentCoag") ? Child::Accepted : Child::Rejected;
    });
}

bool XmlUserSetSerializer::parseSubInstrumentCut(Instrument *parent)
{
    const QXmlStreamAttributes attributes = m_reader->attributes();
    // Like parseSubInstrumentCoag, but Autostop is always Off and the cut flow default is used.
    Instrument *sub = subInstrumentFor(parent, QStringLiteral("Cut"));
    const InstrumentDefinition *definition
        = InstrumentConfiguration::getInstrumentDefinitionByRecordNumber(
            attributes.value(QLatin1String("Datensatznummer")).toString());
    sub->setRecordNumber(attributes.value(QLatin1String("Datensatznummer")).toString(), 0);
    CutCoag &cut = sub->cut();
    cut.selectedMode
        = orDefault(attributes.value(QLatin1String("SelektierterMode")).toString(), CutOff);
    cut.autostop = Off;
    readFlow(cut.flow, attributes.value(QLatin1String("Flow")).toString(), definition != nullptr,
             definition ? definition->defaultCutFlow : QString());
    return readChildren("parseSubInstrumentCut", [&](const QStringRef &name) {
        if (name != QLatin1String("Modes"))
            return Child::Unknown;
        return parseModes(cut, sub, "parseSubInstrumentCut") ? Child::Accepted : Child::Rejected;
    });
}

// Reads the Mode children of one side, each through parseMode, into that side's list.
bool XmlUserSetSerializer::parseModes(CutCoag &side, const Instrument *owner, const char *)
{
    return readChildren("parseModes", [&](const QStringRef &name) {
        if (name != QLatin1String("Mode"))
            return Child::Unknown;
        return parseMode(side, owner) ? Child::Accepted : Child::Rejected;
    });
}

// owner supplies the record number whose definition gives the default modulation.
bool XmlUserSetSerializer::parseMode(CutCoag &side, const Instrument *owner)
{
    const QXmlStreamAttributes attributes = m_reader->attributes();
    const auto text = [&attributes](const char *key) {
        return attributes.value(QLatin1String(key)).toString();
    };
    auto mode = std::make_unique<ModeType>(text("Name"));
    // A mode without a name refuses the whole set.
    if (mode->name.isEmpty())
        return false;
    const bool off = mode->name == CutOff || mode->name == CoagOff;
    // Defaults: Effekt "0" for the Off modes and "1" for others, Schnittdauer "2",
    // Schnittintervall "5", and Off for APP, Fast and miC.
    mode->effect = orDefault(text("Effekt"), off ? QStringLiteral("0") : QStringLiteral("1"));
    mode->cutDuration = orDefault(text("Schnittdauer"), QStringLiteral("2"));
    mode->cutInterval = orDefault(text("Schnittintervall"), QStringLiteral("5"));
    mode->app = orDefault(text("APP"), Off);
    mode->fast = orDefault(text("Fast"), Off);
    mode->mic = orDefault(text("miC"), Off);
    mode->modulation = text("Modulation");
    if (mode->modulation.isEmpty()) {
        // Only when the owner's record number is known to the catalogue. Otherwise the modulation
        // stays empty, and the writer then leaves it out.
        if (const InstrumentDefinition *definition
            = InstrumentConfiguration::getInstrumentDefinitionByRecordNumber(owner->recordNumber()))
            mode->modulation = definition->defaultModulation;
    }
    // The mode joins the side only after its element was read to the end without error.
    bool ok = true;
    skipElement("parseModes", ok);
    if (ok)
        side.putMode(std::move(mode));
    return ok;
}

bool XmlUserSetSerializer::parseSetup(UserSet::Setup &setup)
{
    const QXmlStreamAttributes attributes = m_reader->attributes();
    // Position i of this list is index i of the setup, so its order must match UserSet::Setup and
    // the same list in writeUserSet.
    static const char *const keys[] = {
        "Einstiegsbildschirm",
        "BevorzugteNeutralelektrode",
        "SpeichernVonProgrammenZugelassen",
        "MaximaleAktivierungsdauer",
        "AutostartErlaubt",
        "AutostartVerzoegerung",
        "AutostartVerzoegerungSealA",
        "ZweiPedalFussschalterTeilbar",
        "Sprache",
    };
    for (int i = 0; i < 9; ++i)
        setup[size_t(i)] = attributes.value(QLatin1String(keys[i])).toString();
    // These two default when empty, so they are never refused below.
    setup[UserSet::SpeichernVonProgrammenZugelassen]
        = orDefault(setup[UserSet::SpeichernVonProgrammenZugelassen], On);
    setup[UserSet::Sprache] = orDefault(setup[UserSet::Sprache], QStringLiteral("en"));
    // Each of the first eight values must be non-empty after the defaults.
    for (int i = 0; i < 8; ++i) {
        if (setup[size_t(i)].isEmpty())
            return false;
    }

    struct ChildSpec
    {
        const char *name;
        int first;
        std::initializer_list<const char *> keys;
        int count;
    };
    // Each child fills consecutive setup indices starting at first, e.g. KADDO puts Grundabsaugung
    // at KaddoGrundabsaugung and Nachlaufzeit at the next index.
    const ChildSpec children[] = {
        {"Helligkeit", UserSet::HelligkeitAllgemein, {"Allgemein", "Display", "Buchse"}, 0},
        {"Lautstaerke",
         UserSet::LautstaerkeSystem,
         {"System", "Aktivierung", "Taste", "Gesamt"},
         0},
        {"APC",
         UserSet::ApcAutomatischesSpuelen,
         {"AutomatischesSpuelen", "Spueldauer", "Gasversorgung", "DruckBeiVollerFlasche"},
         0},
        {"KADDO", UserSet::KaddoGrundabsaugung, {"Grundabsaugung", "Nachlaufzeit"}, 0},
    };
    int counts[4] = {0, 0, 0, 0};
    const bool ok = readChildren("parseSetup", [&](const QStringRef &name) {
        for (int c = 0; c < 4; ++c) {
            if (name != QLatin1String(children[c].name))
                continue;
            const QXmlStreamAttributes childAttributes = m_reader->attributes();
            int index = children[c].first;
            // A second element of the same name is refused, even though its values are still
            // copied first.
            bool accepted = ++counts[c] == 1;
            for (const char *key : children[c].keys) {
                setup[size_t(index)] = childAttributes.value(QLatin1String(key)).toString();
                // Every listed attribute of the child must be non-empty.
                accepted = accepted && !setup[size_t(index)].isEmpty();
                ++index;
            }
            // Reads through the child even when it is refused, and folds any read error into
            // accepted.
            skipElement("parseSetup", accepted);
            return accepted ? Child::Accepted : Child::Rejected;
        }
        return Child::Unknown;
    });
    // Each of the four children must appear exactly once.
    return ok && counts[0] == 1 && counts[1] == 1 && counts[2] == 1 && counts[3] == 1;
}

// Each new sub-instrument starts from a copy of the parent's cut and coag sides. Those with a gas
// channel then take their definition's default flows. Listed types without a definition are
// skipped.
void XmlUserSetSerializer::createSubInstruments(Instrument *parent) const
{
    const StringListModel *choices
        = ModeCatalog::instance().getSubInstrumentModel(m_languageName, parent->type());
    for (int row = 0; row < choices->rowCount(); ++row) {
        const QString type = choices->elementAt(row)->id();
        const InstrumentDefinition *definition = definitionOf(type);
        if (!definition)
            continue;
        auto sub = std::make_unique<Instrument>(parent->level(), type,
                                                definition->getName(m_languageName), parent->id());
        sub->takeCutCoagFrom(*parent);
        if (definition->hasGasChannel()) {
            sub->cut().flow = definition->defaultCutFlow;
            sub->coag().flow = definition->defaultCoagFlow;
        }
        parent->addSubInstrument(std::move(sub), 0);
    }
}

// ---------------------------------------------------------------------------------------
// Writing

namespace {

// An empty value is left out, so a later read gives that attribute parseMode's default.
void writeModes(QDomDocument &document, QDomElement &parent, const CutCoag &side)
{
    QDomElement modes = document.createElement(QStringLiteral("Modes"));
    for (const auto &mode : side.modes()) {
        QDomElement element = document.createElement(QStringLiteral("Mode"));
        const auto set = [&element](const char *key, const QString &value) {
            if (!value.isEmpty())
                element.setAttribute(QLatin1String(key), value);
        };
        set("Name", mode->name);
        set("Effekt", mode->effect);
        set("Schnittdauer", mode->cutDuration);
        set("Schnittintervall", mode->cutInterval);
        set("APP", mode->app);
        set("Fast", mode->fast);
        set("miC", mode->mic);
        set("Modulation", mode->modulation);
        modes.appendChild(element);
    }
    parent.appendChild(modes);
}

// Sub-instruments whose record number the catalogue lacks carry their own type and name, so
// nothing about them is lost between a write and a read.
void writeUnknownIdentity(QDomElement &element, const Instrument &sub,
                          const InstrumentCatalog &catalog)
{
    if (catalog.findByRecordNumber(sub.recordNumber()))
        return;
    element.setAttribute(QStringLiteral("Typ"), sub.type());
    element.setAttribute(QStringLiteral("Name"), sub.name());
}

} // namespace

// Writes Geraet first, then the groups, then Setup last; the reader accepts these in any order.
// Attributes are written even when empty, so a set that was read comes back with the same
// attributes.
void XmlUserSetSerializer::writeUserSet(QDomDocument &document, const UserSet &set) const
{
    // Writes run on pool threads too: one catalogue, held for the whole document, so a load
    // on the GUI thread neither frees it under us nor mixes two catalogues in one file.
    const std::shared_ptr<const InstrumentCatalog> catalog = InstrumentConfiguration::current();
    // Declares the UTF-8 encoding that saveDocument writes the text in.
    document.appendChild(document.createProcessingInstruction(
        QStringLiteral("xml"), QStringLiteral("version=\"1.0\" encoding=\"utf-8\"")));
    QDomElement root = document.createElement(QStringLiteral("AnwenderSet"));
    root.setAttribute(QStringLiteral("ZuletztVerwendeteProgrammgruppe"),
                      set.lastUsedProgramGroup());
    root.setAttribute(QStringLiteral("XMLDokumententypversion"), set.documentTypeVersion());
    document.appendChild(root);

    QDomElement device = document.createElement(QStringLiteral("Geraet"));
    device.setAttribute(QStringLiteral("Name"), set.deviceName());
    device.setAttribute(QStringLiteral("Typ"), set.deviceType());
    device.setAttribute(QStringLiteral("Seriennummer"), set.serialNumber());
    device.setAttribute(QStringLiteral("Softwareversion"), set.softwareVersion());
    device.setAttribute(QStringLiteral("NaechsteSTK"), set.nextSafetyInspection());
    root.appendChild(device);

    for (const auto &group : set.programGroups()) {
        QDomElement groupElement = document.createElement(QStringLiteral("Programmgruppe"));
        groupElement.setAttribute(QStringLiteral("Name"), group->name());
        groupElement.setAttribute(QStringLiteral("ZuletztVerwendetesProgramm"),
                                  group->lastUsedProgram());
        groupElement.setAttribute(QStringLiteral("Piktogrammidentifier"), group->pictogram());
        for (const auto &program : group->programs()) {
            QDomElement programElement = document.createElement(QStringLiteral("Programm"));
            programElement.setAttribute(QStringLiteral("Name"), program->name());
            programElement.setAttribute(QStringLiteral("Neonatalueberwachung"),
                                        program->neonatalMonitoring());
            for (const auto &level : program->levels()) {
                QDomElement levelElement = document.createElement(QStringLiteral("Ebene"));
                levelElement.setAttribute(QStringLiteral("Name"), level->name());
                for (const auto &instrument : level->instruments())
                    writeInstrument(document, levelElement, *instrument, *catalog);
                programElement.appendChild(levelElement);
            }
            groupElement.appendChild(programElement);
        }
        root.appendChild(groupElement);
    }

    const UserSet::Setup &values = set.setup();
    QDomElement setup = document.createElement(QStringLiteral("Setup"));
    // Must list the same names in the same order as parseSetup's list, because position i is setup
    // index i on both sides.
    static const char *const keys[] = {
        "Einstiegsbildschirm",
        "BevorzugteNeutralelektrode",
        "SpeichernVonProgrammenZugelassen",
        "MaximaleAktivierungsdauer",
        "AutostartErlaubt",
        "AutostartVerzoegerung",
        "AutostartVerzoegerungSealA",
        "ZweiPedalFussschalterTeilbar",
        "Sprache",
    };
    // All nine values are written, empty or not.
    for (int i = 0; i < 9; ++i)
        setup.setAttribute(QLatin1String(keys[i]), values[size_t(i)]);
    // Writes names[k] from setup index first + k, the layout parseSetup reads back.
    const auto child = [&](const char *name, int first, std::initializer_list<const char *> names) {
        QDomElement element = document.createElement(QLatin1String(name));
        int index = first;
        for (const char *key : names)
            element.setAttribute(QLatin1String(key), values[size_t(index++)]);
        setup.appendChild(element);
    };
    child("Helligkeit", UserSet::HelligkeitAllgemein, {"Allgemein", "Display", "Buchse"});
    child("Lautstaerke", UserSet::LautstaerkeSystem, {"System", "Aktivierung", "Taste", "Gesamt"});
    child("APC", UserSet::ApcAutomatischesSpuelen,
          {"AutomatischesSpuelen", "Spueldauer", "Gasversorgung", "DruckBeiVollerFlasche"});
    child("KADDO", UserSet::KaddoGrundabsaugung, {"Grundabsaugung", "Nachlaufzeit"});
    root.appendChild(setup);
}

void XmlUserSetSerializer::writeInstrument(QDomDocument &document, QDomElement &parent,
                                           const Instrument &instrument,
                                           const InstrumentCatalog &catalog) const
{
    // The legacy forms exist only in the output; the set itself is never touched, so a
    // write from a pool thread cannot race the GUI thread.
    const bool duo = instrument.recordNumber() == DuoRecord;
    QString type = instrument.type();
    // Record-138 and Varnel instruments are written as APC_Sonde. The reader turns the first back
    // into DuoArgon by record number and the second into APC_Sonde.
    if (duo || type == QLatin1String("Varnel"))
        type = QStringLiteral("APC_Sonde");
    QList<const Instrument *> subs;
    for (const auto &sub : instrument.subInstruments())
        subs.append(sub.get());
    // The instrument itself goes last in the list, so it is written as a SubInstrument under both
    // Coag and Cut. parseCoag and parseCut read it back through takeOverDuoSide.
    if (duo)
        subs.append(&instrument);

    // Activation sources are derived from the instrument rather than read from its sides.
    const InstrumentActivation::Sources sources = InstrumentActivation::sourcesFor(instrument);
    // The derived autostop wins when it is non-empty; otherwise the coag side's own value is
    // written.
    const QString autostop
        = sources.autostop.isEmpty() ? instrument.coag().autostop : sources.autostop;
    // The instrument written as its own sub-instrument gets the same autostop as its Coag element.
    const auto autostopOf = [&](const Instrument *sub) {
        return sub == &instrument ? autostop : sub->coag().autostop;
    };

    QDomElement element = document.createElement(QStringLiteral("Instrument"));
    element.setAttribute(QStringLiteral("Name"), instrument.name());
    element.setAttribute(QStringLiteral("Typ"), type);
    element.setAttribute(QStringLiteral("Datensatznummer"), instrument.recordNumber());

    QDomElement kaddo = document.createElement(QStringLiteral("KADDO"));
    kaddo.setAttribute(QStringLiteral("OPAbsaugrate"), instrument.kaddo().value);
    kaddo.setAttribute(QStringLiteral("EinAus"), instrument.kaddo().enabled ? On : Off);
    if (!instrument.kaddo().program.isEmpty())
        kaddo.setAttribute(QStringLiteral("Programm"), instrument.kaddo().program);
    element.appendChild(kaddo);
    QDomElement dusso = document.createElement(QStringLiteral("DUSSO"));
    dusso.setAttribute(QStringLiteral("OPAbsaugrate"), instrument.dusso().value);
    dusso.setAttribute(QStringLiteral("EinAus"), instrument.dusso().enabled ? On : Off);
    element.appendChild(dusso);

    const CutCoag &coagSide = instrument.coag();
    QDomElement coag = document.createElement(QStringLiteral("Coag"));
    coag.setAttribute(QStringLiteral("Aktivierungsquelle"), sources.coag);
    coag.setAttribute(QStringLiteral("SelektierterMode"), coagSide.selectedMode);
    coag.setAttribute(QStringLiteral("Autostop"), autostop);
    coag.setAttribute(QStringLiteral("Datensatznummer"), coagSide.recordNumber);
    writeFlow(coag, coagSide.flow);
    writeModes(document, coag, coagSide);
    // Sub-instruments of section Cut are left out of Coag. Those of section Coag or of no section
    // are written here.
    for (const Instrument *sub : qAsConst(subs)) {
        if (sub->subInstrumentSection() == QLatin1String("Cut"))
            continue;
        QDomElement subElement = document.createElement(QStringLiteral("SubInstrument"));
        subElement.setAttribute(QStringLiteral("SelektierterMode"), sub->coag().selectedMode);
        subElement.setAttribute(QStringLiteral("Autostop"), autostopOf(sub));
        subElement.setAttribute(QStringLiteral("Datensatznummer"), sub->recordNumber());
        writeUnknownIdentity(subElement, *sub, catalog);
        writeFlow(subElement, sub->coag().flow);
        writeModes(document, subElement, sub->coag());
        coag.appendChild(subElement);
    }
    element.appendChild(coag);

    const CutCoag &cutSide = instrument.cut();
    QDomElement cut = document.createElement(QStringLiteral("Cut"));
    cut.setAttribute(QStringLiteral("Aktivierungsquelle"), sources.cut);
    cut.setAttribute(QStringLiteral("SelektierterMode"), cutSide.selectedMode);
    cut.setAttribute(QStringLiteral("Datensatznummer"), cutSide.recordNumber);
    writeFlow(cut, cutSide.flow);
    writeModes(document, cut, cutSide);
    // The mirror of the Coag loop. A sub-instrument with no section appears under both sides, and
    // no Autostop is written for Cut.
    for (const Instrument *sub : qAsConst(subs)) {
        if (sub->subInstrumentSection() == QLatin1String("Coag"))
            continue;
        QDomElement subElement = document.createElement(QStringLiteral("SubInstrument"));
        subElement.setAttribute(QStringLiteral("SelektierterMode"), sub->cut().selectedMode);
        subElement.setAttribute(QStringLiteral("Datensatznummer"), sub->recordNumber());
        writeUnknownIdentity(subElement, *sub, catalog);
        writeFlow(subElement, sub->cut().flow);
        writeModes(document, subElement, sub->cut());
        cut.appendChild(subElement);
    }
    element.appendChild(cut);

    // An alias is written only when it has both a type and a name.
    if (!instrument.alias().type.isEmpty() && !instrument.alias().name.isEmpty()) {
        QDomElement alias = document.createElement(QStringLiteral("Alias"));
        alias.setAttribute(QStringLiteral("Typ"), instrument.alias().type);
        alias.setAttribute(QStringLiteral("Name"), instrument.alias().name);
        element.appendChild(alias);
    }
    parent.appendChild(element);
}

// Writes with an indent of four and UTF-8 encoding. Returns false when the stream reports a write
// error.
bool XmlUserSetSerializer::saveDocument(const QDomDocument &document, QIODevice &device)
{
    QTextStream stream(&device);
    stream.setCodec("UTF-8");
    document.save(stream, 4, QDomNode::EncodingFromTextStream);
    stream.flush();
    return stream.status() == QTextStream::Ok;
}

// Builds the whole document in memory. readFromFile passes these bytes to
// FileSystem::saveByteArrayToFile, which replaces the file.
QByteArray XmlUserSetSerializer::toBytes(const UserSet &set) const
{
    QDomDocument document;
    writeUserSet(document, set);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    saveDocument(document, buffer);
    return bytes;
}
