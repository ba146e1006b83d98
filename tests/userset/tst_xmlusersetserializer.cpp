/*
 * Exercises XmlUserSetSerializer by reading documents made from validDocument with one QDom change
 * each, writing sets back with toBytes, and reading the output again to check that values, record
 * numbers and sub-instrument lists survive. The helpers in the anonymous namespace build the
 * changed documents and flatten what was read into short strings that table rows can compare.
 * initTestCase must run first: it starts TestLog, whose lines one test compares, and loads the
 * shipped catalogue that supplies the reader's defaults. Files go into one shared temporary
 * folder. The last test swaps the global catalogue while writes run, then loads the shipped one
 * again.
 */
#include "TestLog.h"
#include "TestMain.h"
#include "ValidUserSetDocument.h"

#include "ShippedCatalog.h"
#include "TreeBuilder.h"
#include "userset/Instrument.h"
#include "userset/InstrumentActivation.h"
#include "userset/ProgramGroup.h"
#include "userset/ProgramLevel.h"
#include "userset/UserProgram.h"
#include "userset/XmlUserSetSerializer.h"

#include <QDomDocument>
#include <QSettings>
#include <QTemporaryDir>
#include <QtConcurrent>

namespace {

// Looks in document order, so with several elements of a tag the first one is used. When the tag
// is absent, at(0) gives a null node and the result is a null element; callers only name tags that
// the valid document holds.
QDomElement first(const QDomDocument &document, const char *tag)
{
    return document.elementsByTagName(QLatin1String(tag)).at(0).toElement();
}

// One change to the valid document per table row.
void mutate(QDomDocument &d, const QString &change)
{
    // Each helper works on the first element with the tag, so a change touches one spot and leaves
    // any later copies alone.
    const auto set = [&d](const char *tag, const char *key, const QString &value) {
        first(d, tag).setAttribute(QLatin1String(key), value);
    };
    const auto remove = [&d](const char *tag, const char *key) {
        first(d, tag).removeAttribute(QLatin1String(key));
    };
    // The deep copy is appended at the end of the original's parent, so it follows every sibling
    // rather than sitting next to the original.
    const auto duplicate = [&d](const char *tag) {
        const QDomElement element = first(d, tag);
        element.parentNode().appendChild(element.cloneNode(true));
    };
    // Only the first element with the tag goes; any further ones stay in place.
    const auto drop = [&d](const char *tag) {
        const QDomElement element = first(d, tag);
        element.parentNode().removeChild(element);
    };
    // Fetched once, before any change, so the branches that set Typ or clear children act on the
    // first Instrument of the unchanged document.
    QDomElement instrument = first(d, "Instrument");
    // A change no branch knows, including the empty string of the "valid" row, leaves the document
    // exactly as parsed.
    if (change == "version 2")
        set("AnwenderSet", "XMLDokumententypversion", "2");
    else if (change == "no Geraet")
        drop("Geraet");
    else if (change == "two Geraet")
        duplicate("Geraet");
    else if (change == "Geraet Typ empty")
        set("Geraet", "Typ", "");
    else if (change == "Geraet Name missing")
        remove("Geraet", "Name");
    else if (change == "Geraet Name empty")
        set("Geraet", "Name", "");
    else if (change == "group name empty")
        set("Programmgruppe", "Name", "");
    else if (change == "pictogram missing")
        remove("Programmgruppe", "Piktogrammidentifier");
    else if (change == "neonatal missing")
        remove("Programm", "Neonatalueberwachung");
    else if (change == "instrument name empty")
        set("Instrument", "Name", "");
    else if (change == "two Coag")
        duplicate("Coag");
    else if (change == "mode without name")
        remove("Mode", "Name");
    else if (change == "duplicate mode") {
        // After the copy there are two same-named Mode entries, and the second one in document
        // order gets Effekt 50. The reader row then shows which of the two entries the reader
        // keeps and what it does with the other.
        duplicate("Mode");
        d.elementsByTagName("Mode").at(1).toElement().setAttribute("Effekt", "50");
    } else if (change == "Sprache empty")
        set("Setup", "Sprache", "");
    else if (change == "Speichern empty")
        set("Setup", "SpeichernVonProgrammenZugelassen", "");
    else if (change == "Einstiegsbildschirm empty")
        set("Setup", "Einstiegsbildschirm", "");
    else if (change == "Setup child twice")
        duplicate("Helligkeit");
    else if (change == "Setup child missing")
        drop("Lautstaerke");
    else if (change == "Setup child value empty")
        set("APC", "Spueldauer", "");
    else if (change == "wrong root")
        d.documentElement().setTagName("Anwenderset");
    else if (change == "flow missing")
        remove("Coag", "Flow");
    else if (change.startsWith("flow "))
        set("Coag", "Flow", change.mid(5));
    else if (change == "autostart prevented") {
        // Same activation source, two instrument types: the reader rows expect "AUS" for this type
        // and "autostart" kept for Bipolar_Pinzette.
        instrument.setAttribute("Typ", "Bipolar_Klemme");
        set("Coag", "Aktivierungsquelle", "autostart");
    } else if (change == "autostart allowed") {
        instrument.setAttribute("Typ", "Bipolar_Pinzette");
        set("Coag", "Aktivierungsquelle", "autostart");
    } else if (change == "instrument without children") {
        // Removing every child, Coag and Cut included, makes the reader build both sides from
        // defaults. The "bare" probe reads the result.
        instrument.setAttribute("Typ", "APC_Sonde");
        while (!instrument.firstChild().isNull())
            instrument.removeChild(instrument.firstChild());
    } else if (change == "group inside unknown element") {
        // Order matters. replaceChild puts the wrapper in the group's place under the root and
        // takes the group out. Only then can the group be appended into the wrapper. Appending
        // first would move the group out of the root, and replaceChild would then find no such
        // child to replace.
        QDomElement wrapper = d.createElement("Erweiterung");
        const QDomElement group = first(d, "Programmgruppe");
        d.documentElement().replaceChild(wrapper, group);
        wrapper.appendChild(group);
    } else if (change == "legacy applicator")
        instrument.setAttribute("Typ", "APCapplicator_biegbar");
    else if (change == "legacy Varnel")
        instrument.setAttribute("Typ", "Varnel");
    else if (change == "record number missing")
        remove("Instrument", "Datensatznummer");
    else if (change == "unknown type")
        instrument.setAttribute("Typ", "Unbekannt");
}

// Flattens one aspect of a read set into a string for the reader rows. Every key but "setup" and
// "device" looks at the first group and the first instrument of that group's first program and
// first level, and the result is compared with a row's expected text.
QString probe(const UserSet &set, const QString &what)
{
    // front() on an empty list is undefined, so probe is only called for sets the reader accepted,
    // which hold this whole chain.
    const auto &group = *set.programGroups().front();
    const Instrument &instrument
        = *group.programs().front()->levels().front()->instruments().front();
    if (what == "flow")
        return instrument.coag().flow;
    if (what == "pictogram")
        return group.pictogram();
    if (what == "neonatal")
        return group.programs().front()->neonatalMonitoring();
    // Each mode is written as name=effect, joined by commas in list order. An empty effect leaves
    // nothing after the '=', as in "COAG_AUS=".
    if (what == "modes") {
        QStringList modes;
        for (const auto &mode : instrument.coag().modes())
            modes << mode->name + '=' + mode->effect;
        return modes.join(',');
    }
    // Sprache and SpeichernVonProgrammenZugelassen joined by '/'. For example "en/AUS" means the
    // first setting came out as "en".
    if (what == "setup")
        return set.setupValue(UserSet::Sprache) + '/'
            + set.setupValue(UserSet::SpeichernVonProgrammenZugelassen);
    if (what == "coag source")
        return instrument.coag().activationSource;
    // Eleven fields joined by '|': the value and on/off state of kaddo and of dusso, the coag mode
    // and flow, the cut mode and flow, both activation sources, and the number of coag modes. For
    // example "60|off|0|off|COAG_AUS|0.8|CUT_AUS|0|AUS|AUS|0" is what the bare instrument row
    // expects.
    if (what == "bare")
        return QStringList{instrument.kaddo().value,
                           instrument.kaddo().enabled ? "on" : "off",
                           instrument.dusso().value,
                           instrument.dusso().enabled ? "on" : "off",
                           instrument.coag().selectedMode,
                           instrument.coag().flow,
                           instrument.cut().selectedMode,
                           instrument.cut().flow,
                           instrument.coag().activationSource,
                           instrument.cut().activationSource,
                           QString::number(instrument.coag().modes().size())}
            .join('|');
    if (what == "type")
        return instrument.type();
    if (what == "record")
        return instrument.recordNumber();
    if (what == "activations")
        return QString::number(instrument.activations());
    // Name, type and software version joined by '/'. An empty name still leaves its separator, as
    // in "/Q3/1.5.0".
    if (what == "device")
        return set.deviceName() + '/' + set.deviceType() + '/' + set.softwareVersion();
    if (what == "kaddo")
        return instrument.kaddo().value + '/' + instrument.kaddo().program;
    // No row expects this text, so a misspelt probe key makes the comparison fail rather than pass
    // on an empty string.
    return QStringLiteral("unknown probe");
}

// One side of an instrument in the form the writer gives it: the side's own values and list,
// then one "SubInstrument" with the same settings under the given record number.
QDomElement writtenSide(QDomDocument &d, const QString &tag, const QString &record,
                        const QStringList &modes, const QString &subRecord)
{
    // Every value below depends only on whether the tag is Coag, so both calls in the duo test
    // build sides with the same shape.
    const bool coag = tag == QLatin1String("Coag");
    // A lambda rather than one element, because a DOM node has one parent: appending the same list
    // to the side and to the sub would move it. Each call builds a fresh list of the given names,
    // all with Effekt 30.
    const auto modeList = [&d, &modes] {
        QDomElement list = d.createElement("Modes");
        for (const QString &name : modes) {
            QDomElement mode = d.createElement("Mode");
            mode.setAttribute("Name", name);
            mode.setAttribute("Effekt", "30");
            list.appendChild(mode);
        }
        return list;
    };
    // Flows are written as whole numbers of tenths. The duo rows expect the 12 and 4 written here
    // to read back as 1.2 and 0.4.
    const QString selected = coag ? QStringLiteral("ARGON_D") : QStringLiteral("CUT_G");
    const QString flow = coag ? QStringLiteral("12") : QStringLiteral("4");
    QDomElement side = d.createElement(tag);
    // Only the side gets an activation source. The SubInstrument built below has none, so what the
    // reader reports as each side's source comes from the side.
    side.setAttribute("Aktivierungsquelle", coag ? "SINGLE" : "AUS");
    side.setAttribute("SelektierterMode", selected);
    // Only the coag side and its sub get Autostop. The expected cut text shows "AUS" in that
    // field, so the cut side's value comes from elsewhere.
    if (coag)
        side.setAttribute("Autostop", "EIN");
    side.setAttribute("Datensatznummer", record);
    side.setAttribute("Flow", flow);
    side.appendChild(modeList());
    QDomElement sub = d.createElement("SubInstrument");
    sub.setAttribute("SelektierterMode", selected);
    if (coag)
        sub.setAttribute("Autostop", "EIN");
    // The sub's record number is a separate argument from the side's, so rows can give the side 7
    // or 8 while the sub says 138.
    sub.setAttribute("Datensatznummer", subRecord);
    sub.setAttribute("Flow", flow);
    sub.appendChild(modeList());
    side.appendChild(sub);
    return side;
}

QString modeNames(const CutCoag &side)
{
    QStringList names;
    for (const auto &mode : side.modes())
        names << mode->name;
    return names.join(',');
}

// Six fields joined by '|': activation source, record number, selected mode, flow, autostop and
// mode names. For example "SINGLE|7|ARGON_D|1.2|EIN|ARGON_D" is a coag side with record 7 and one
// mode.
QString sideSettings(const CutCoag &side)
{
    return QStringList{side.activationSource, side.recordNumber, side.selectedMode, side.flow,
                       side.autostop,         modeNames(side)}
        .join('|');
}

// Both sides, then each sub-instrument's record number and lists.
QString instrumentSettings(const Instrument &instrument)
{
    // Coag first, then Cut, then one "record:coagNames/cutNames" entry per sub-instrument in list
    // order, all joined by " ; ". An instrument without subs yields just the two side parts.
    QStringList parts{sideSettings(instrument.coag()), sideSettings(instrument.cut())};
    for (const auto &sub : instrument.subInstruments())
        parts << sub->recordNumber() + ':' + modeNames(sub->coag()) + '/' + modeNames(sub->cut());
    return parts.join(QStringLiteral(" ; "));
}

// Same chain as in probe. It needs a set with at least one group, program, level and instrument.
const Instrument &firstInstrument(const UserSet &set)
{
    return *set.programGroups()
                .front()
                ->programs()
                .front()
                ->levels()
                .front()
                ->instruments()
                .front();
}

// The list names of the written side itself and of each of its sub-instruments.
QStringList writtenLists(const QByteArray &bytes, const char *tag)
{
    // setContent's result is not checked. On bytes that do not parse, first finds nothing and the
    // returned list stays empty.
    QDomDocument document;
    document.setContent(bytes);
    const QDomElement side = first(document, tag);
    QStringList lists;
    // firstChildElement sees direct children only, so this loop collects the side's own Modes
    // lists and never the ones inside its SubInstrument elements.
    for (QDomElement modes = side.firstChildElement("Modes"); !modes.isNull();
         modes = modes.nextSiblingElement("Modes")) {
        QStringList names;
        for (QDomElement mode = modes.firstChildElement("Mode"); !mode.isNull();
             mode = mode.nextSiblingElement("Mode"))
            names << mode.attribute("Name");
        // Each entry is tagged with the side's Datensatznummer, such as "7=ARGON_D". The duo test
        // expects exactly one such entry per side.
        lists << side.attribute("Datensatznummer") + '=' + names.join(',');
    }
    for (QDomElement sub = side.firstChildElement("SubInstrument"); !sub.isNull();
         sub = sub.nextSiblingElement("SubInstrument")) {
        QStringList names;
        // Only the first Modes list of each sub is read. A sub with none gives a null element, the
        // inner loop does not run, and the entry ends in a bare '=', as in "138=".
        const QDomElement modes = sub.firstChildElement("Modes");
        for (QDomElement mode = modes.firstChildElement("Mode"); !mode.isNull();
             mode = mode.nextSiblingElement("Mode"))
            names << mode.attribute("Name");
        // Sub entries follow all side entries. For example "138=ARGON_D" is the second item of the
        // list the duo test expects for Coag.
        lists << sub.attribute("Datensatznummer") + '=' + names.join(',');
    }
    return lists;
}

} // namespace

// Private slots run in declaration order, each _data slot feeding the slot of the same name. The
// catalogue loaded by initTestCase and the files in m_dir are shared between them.
class TestXmlUserSetSerializer : public QObject
{
    Q_OBJECT

private:
    // One folder for all file tests. File names are distinct per test, so no test reads another's
    // file, and QTemporaryDir removes the folder when the test object is destroyed.
    QTemporaryDir m_dir;

    // Returns the full path of the written file, or an empty string when it cannot be opened. A
    // later readFromFile on that empty path then fails the test's check.
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        // Makes a file already at the path owner-writable again before opening it. For a path that
        // does not exist yet the call fails without effect, and open creates the file.
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return {};
        file.write(bytes);
        return path;
    }

    // An empty array stands for "could not open", so comparisons with expected bytes fail rather
    // than crash.
    static QByteArray fileBytes(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Parses validDocument, lets the caller change the DOM, and serialises it with two-space
    // indentation. setContent's result is not checked here; the change runs on whatever the parse
    // produced.
    static QByteArray documentWith(const std::function<void(QDomDocument &)> &change)
    {
        QDomDocument document;
        document.setContent(QByteArray(validDocument));
        change(document);
        return document.toByteArray(2);
    }

private slots:
    void initTestCase()
    {
        // Must come before any serializer use: unreadableFilesLogTheirLines compares the lines
        // TestLog collects.
        TestLog::initialize();
        // The reader fills missing values from this catalogue, and later tests expect catalogue
        // values such as flow "0" and the tips of Multi_Griff.
        QVERIFY(loadShippedCatalog());
    }

    void reader_data()
    {
        // what and expected only matter when accepted is true. Rejected rows leave them empty
        // because reader() does not probe them.
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("expected");
        // The unchanged document reads with the name, type and version joined as "Gen/Q3/1.5.0".
        QTest::newRow("valid") << "" << true << "device"
                               << "Gen/Q3/1.5.0";
        QTest::newRow("version 2") << "version 2" << false << ""
                                   << "";
        QTest::newRow("no Geraet") << "no Geraet" << false << ""
                                   << "";
        QTest::newRow("two Geraet") << "two Geraet" << false << ""
                                    << "";
        QTest::newRow("Geraet Typ empty") << "Geraet Typ empty" << false << ""
                                          << "";
        QTest::newRow("Geraet Name missing") << "Geraet Name missing" << false << ""
                                             << "";
        // An empty Geraet Name is accepted and read as empty, while a missing Name or an empty Typ
        // rejects the document.
        QTest::newRow("Geraet Name empty") << "Geraet Name empty" << true << "device"
                                           << "/Q3/1.5.0";
        QTest::newRow("group name empty") << "group name empty" << false << ""
                                          << "";
        // A missing Piktogrammidentifier reads as "NEUTRAL", and a missing Neonatalueberwachung on
        // the next row as "AUS".
        QTest::newRow("pictogram missing") << "pictogram missing" << true << "pictogram"
                                           << "NEUTRAL";
        QTest::newRow("neonatal missing") << "neonatal missing" << true << "neonatal"
                                          << "AUS";
        QTest::newRow("instrument name empty") << "instrument name empty" << false << ""
                                               << "";
        QTest::newRow("two Coag") << "two Coag" << false << ""
                                  << "";
        QTest::newRow("mode without name") << "mode without name" << false << ""
                                           << "";
        QTest::newRow("duplicate mode") << "duplicate mode" << true << "modes"
                                        << "COAG_AUS=,COAG_B=50";
        // The reader() serializer is built with language "en". An empty Sprache reads as "en", and
        // the other setting reads as the document's "AUS".
        QTest::newRow("Sprache empty") << "Sprache empty" << true << "setup"
                                       << "en/AUS";
        // With Sprache left as the document has it, "de" comes through. The emptied
        // SpeichernVonProgrammenZugelassen reads as "EIN".
        QTest::newRow("Speichern empty") << "Speichern empty" << true << "setup"
                                         << "de/EIN";
        QTest::newRow("Einstiegsbildschirm empty") << "Einstiegsbildschirm empty" << false << ""
                                                   << "";
        QTest::newRow("Setup child twice") << "Setup child twice" << false << ""
                                           << "";
        QTest::newRow("Setup child missing") << "Setup child missing" << false << ""
                                             << "";
        QTest::newRow("Setup child value empty") << "Setup child value empty" << false << ""
                                                 << "";
        QTest::newRow("wrong root") << "wrong root" << false << ""
                                    << "";
        // The file holds tenths: "25" reads as "2.5". A value already written with a point ("2.5")
        // also reads as "2.5", and "0" reads as "0.0".
        QTest::newRow("flow tenths") << "flow 25" << true << "flow"
                                     << "2.5";
        QTest::newRow("flow with point") << "flow 2.5" << true << "flow"
                                         << "2.5";
        QTest::newRow("flow zero") << "flow 0" << true << "flow"
                                   << "0.0";
        // Text that is no number reads as an empty flow, as do the nan and inf rows added by the
        // loop below.
        QTest::newRow("flow not a number") << "flow abc" << true << "flow"
                                           << "";
        // Numbers no flow can be: the flow stays as it was.
        for (const char *value : {"nan", "-nan", "inf", "-inf"})
            QTest::newRow(qPrintable(QStringLiteral("flow %1").arg(QLatin1String(value))))
                << QStringLiteral("flow %1").arg(QLatin1String(value)) << true << "flow"
                << "";
        // When Flow is absent, the value comes from the catalogue, "0" here, without any tenths
        // conversion.
        QTest::newRow("flow missing: catalogue") << "flow missing" << true << "flow"
                                                 << "0";
        QTest::newRow("autostart prevented") << "autostart prevented" << true << "coag source"
                                             << "AUS";
        QTest::newRow("autostart allowed") << "autostart allowed" << true << "coag source"
                                           << "autostart";
        // The eleven probe fields for an APC_Sonde stripped of its sides. Every value there is a
        // reader default, and the last 0 says the coag side got no modes at all.
        QTest::newRow("instrument without children")
            << "instrument without children" << true << "bare"
            << "60|off|0|off|COAG_AUS|0.8|CUT_AUS|0|AUS|AUS|0";
        // A group wrapped in an unknown element is still found, and its pictogram "GYN" from the
        // document comes through.
        QTest::newRow("group inside unknown element")
            << "group inside unknown element" << true << "pictogram"
            << "GYN";
        // Legacy type names are mapped on reading: APCapplicator_biegbar becomes APC_Applikator
        // and Varnel becomes APC_Sonde. Only Varnel requests a rewrite, as the check at the end of
        // reader() shows.
        QTest::newRow("legacy applicator") << "legacy applicator" << true << "type"
                                           << "APC_Applikator";
        QTest::newRow("legacy Varnel") << "legacy Varnel" << true << "type"
                                       << "APC_Sonde";
        // A missing Datensatznummer reads as "0", and an unknown type is kept as written.
        QTest::newRow("record number missing") << "record number missing" << true << "record"
                                               << "0";
        QTest::newRow("unknown type stays") << "unknown type" << true << "type"
                                            << "Unbekannt";
        // The valid document's instrument reads with activations 3, and kaddo with value 70 and
        // program 2.
        QTest::newRow("hand switch and single pedal") << "" << true << "activations"
                                                      << "3";
        QTest::newRow("kaddo") << "" << true << "kaddo"
                               << "70/2";
    }

    void reader()
    {
        QFETCH(QString, change);
        QFETCH(bool, accepted);
        QFETCH(QString, what);
        QFETCH(QString, expected);
        // change is captured by reference and used at once inside documentWith, so the lambda
        // never outlives it.
        const QByteArray bytes = documentWith([&change](QDomDocument &d) { mutate(d, change); });
        XmlUserSetSerializer serializer(nullptr, QStringLiteral("en"), QStringLiteral("English"));
        const std::unique_ptr<UserSet> set
            = serializer.readFromBytes(bytes, UserSetTypeEnum::KELVRO_SERVER_GENERAL_TEMPLATE);
        // With this set type, an accepted document gives loadState 1 and a rejected one 0. The
        // USER_TEMPLATE tests below expect 2 for accepted documents.
        QCOMPARE(set->loadState(), accepted ? 1 : 0);
        if (accepted)
            QCOMPARE(probe(*set, what), expected);
        // Checked for every row: the serializer asks for a rewrite only after the Varnel type was
        // mapped. Rejections and the other repairs leave the flag false.
        QCOMPARE(serializer.rewriteRequested(), change == "legacy Varnel");
    }

    // What is held in memory and cannot be a flow is never written as one.
    void unreadableFlowsAreNotWritten_data()
    {
        // flow is the text put into the set in memory; written is the Flow attribute expected in
        // the output. An empty written value makes the test expect an empty Flow attribute.
        QTest::addColumn<QString>("flow");
        QTest::addColumn<QString>("written");
        // "2.5" in memory is written as tenths, "25". The reverse of the reader's conversion.
        QTest::newRow("tenths") << "2.5"
                                << "25";
        QTest::newRow("not a number") << "abc"
                                      << "";
        // "3e38" is a finite number, unlike the other four, and the row still expects an empty
        // Flow attribute.
        for (const char *value : {"nan", "-nan", "inf", "-inf", "3e38"})
            QTest::newRow(value) << QString::fromLatin1(value) << "";
    }

    void unreadableFlowsAreNotWritten()
    {
        QFETCH(QString, flow);
        QFETCH(QString, written);
        XmlUserSetSerializer serializer(nullptr, QStringLiteral("en"), QStringLiteral("English"));
        const auto set
            = serializer.readFromBytes(QByteArray(validDocument), UserSetTypeEnum::USER_TEMPLATE);
        // Only the first coag flow is changed. The other values stay as read from validDocument,
        // so the document stays writable.
        instrumentAt(*set->programGroups().front()->programs().front(), 0, 0)->coag().flow = flow;
        QDomDocument document;
        // Checks that the output parses before reading the attribute. A parse failure would
        // otherwise show up as a misleading empty Flow.
        QVERIFY(document.setContent(serializer.toBytes(*set)));
        QCOMPARE(first(document, "Coag").attribute("Flow"), written);
    }

    void malformedDocumentIsRejected()
    {
        QByteArray bytes(validDocument);
        // Cutting at the first "</Programm>" leaves open elements without their closing tags, and
        // the reader returns a set with loadState 0.
        bytes.truncate(bytes.indexOf("</Programm>"));
        XmlUserSetSerializer serializer(nullptr, QStringLiteral("en"), QStringLiteral("English"));
        QCOMPARE(serializer.readFromBytes(bytes, UserSetTypeEnum::USER_TEMPLATE)->loadState(), 0);
        // Mismatched nesting: <y> is never closed before </x>, which also gives loadState 0.
        QCOMPARE(
            serializer.readFromBytes("<x><y></x>", UserSetTypeEnum::USER_TEMPLATE)->loadState(), 0);
    }

    // Each row sets the first Instrument's Name and names the result after reading in the given
    // language.
    void protectedNames_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        // A name that already carries the ® sign is kept unchanged.
        QTest::newRow("with sign") << "en"
                                   << "Ostrix® mine"
                                   << "Ostrix® mine";
        // A name that starts with the protected word but lacks the sign gets ® inserted right
        // after that word.
        QTest::newRow("sign inserted") << "en"
                                       << "Ostrix mine"
                                       << "Ostrix® mine";
        // Any other name is replaced by the default name for the language, English or German. The
        // lowercase row shows that matching is case-sensitive, so "ostrix mine" counts as another
        // name and is replaced.
        QTest::newRow("replaced") << "en"
                                  << "Other"
                                  << "Ostrix® hand electrode";
        QTest::newRow("replaced, German") << "de"
                                          << "Other"
                                          << "Ostrix® Handelektrode";
        QTest::newRow("case-sensitive") << "en"
                                        << "ostrix mine"
                                        << "Ostrix® hand electrode";
    }

    void protectedNames()
    {
        QFETCH(QString, language);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        const QByteArray bytes = documentWith(
            [&name](QDomDocument &d) { first(d, "Instrument").setAttribute("Name", name); });
        // The language passed here picks the replacement name, which is why the German row expects
        // the German default.
        XmlUserSetSerializer serializer(nullptr, language,
                                        language == "de" ? "Deutsch" : "English");
        const auto set = serializer.readFromBytes(bytes, UserSetTypeEnum::USER_TEMPLATE);
        // For USER_TEMPLATE sets, an accepted read gives loadState 2.
        QCOMPARE(set->loadState(), 2);
        QCOMPARE(set->programGroups()
                     .front()
                     ->programs()
                     .front()
                     ->levels()
                     .front()
                     ->instruments()
                     .front()
                     ->name(),
                 expected);
    }

    void roundTripIsStableAndWriterChangesNothing()
    {
        XmlUserSetSerializer serializer(nullptr, QStringLiteral("en"), QStringLiteral("English"));
        const auto set
            = serializer.readFromBytes(QByteArray(validDocument), UserSetTypeEnum::USER_TEMPLATE);
        const QByteArray written = serializer.toBytes(*set);
        // The writer emits an XML declaration with UTF-8 encoding and indents the Geraet element
        // by four spaces.
        QVERIFY(written.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
        QVERIFY(written.contains("\n    <Geraet "));
        // The valid document's coag flow goes out as tenths, "25". The ® in the name is written as
        // raw UTF-8, not as a character reference.
        QVERIFY(written.contains("Flow=\"25\""));
        QVERIFY(written.contains(QString("Ostrix® mine").toUtf8()));
        // Writing the same set twice gives identical bytes, so toBytes leaves the set as it was.
        QCOMPARE(serializer.toBytes(*set), written);
        // The reader fills every default in, so from the first rewrite on the bytes stay put.
        const auto again = serializer.readFromBytes(written, UserSetTypeEnum::USER_TEMPLATE);
        // The writer's output is a document the reader accepts in full.
        QCOMPARE(again->loadState(), 2);
        const QByteArray rewritten = serializer.toBytes(*again);
        QVERIFY(rewritten.contains("Flow=\"25\""));
        const auto third = serializer.readFromBytes(rewritten, UserSetTypeEnum::USER_TEMPLATE);
        // Compared only from the second write on: the first read may add defaults the source
        // lacked, but once they are in the file the bytes stay the same.
        QCOMPARE(serializer.toBytes(*third), rewritten);
    }

    void recordNumber138()
    {
        // Turns the first instrument into an APC_Sonde with record 138 and hangs a SubInstrument
        // with record 138 under each side. The sub has its own mode, flow and a one-mode list with
        // Effekt 30.
        const QByteArray bytes = documentWith([](QDomDocument &d) {
            QDomElement instrument = first(d, "Instrument");
            instrument.setAttribute("Typ", "APC_Sonde");
            instrument.setAttribute("Name", "Duo");
            instrument.setAttribute("Datensatznummer", "138");
            const auto addSub = [&d](const char *side, const char *mode, const char *flow) {
                QDomElement sub = d.createElement("SubInstrument");
                sub.setAttribute("Datensatznummer", "138");
                sub.setAttribute("SelektierterMode", mode);
                sub.setAttribute("Flow", flow);
                QDomElement modes = d.createElement("Modes");
                QDomElement modeElement = d.createElement("Mode");
                modeElement.setAttribute("Name", mode);
                modeElement.setAttribute("Effekt", "30");
                modes.appendChild(modeElement);
                sub.appendChild(modes);
                first(d, side).appendChild(sub);
            };
            addSub("Coag", "ARGON_D", "12");
            addSub("Cut", "CUT_G", "4");
        });
        XmlUserSetSerializer serializer(nullptr, QStringLiteral("en"), QStringLiteral("English"));
        const auto set = serializer.readFromBytes(bytes, UserSetTypeEnum::USER_TEMPLATE);
        // The reader folds the two subs into a single DuoArgon instrument with no sub-instruments.
        // The subs' modes and flows land on the sides, the flows converted from tenths: 12 to 1.2
        // and 4 to 0.4.
        QCOMPARE(set->loadState(), 2);
        const Instrument &duo = *set->programGroups()
                                     .front()
                                     ->programs()
                                     .front()
                                     ->levels()
                                     .front()
                                     ->instruments()
                                     .front();
        QCOMPARE(duo.type(), QStringLiteral("DuoArgon"));
        QVERIFY(duo.subInstruments().empty());
        QCOMPARE(duo.coag().selectedMode, QStringLiteral("ARGON_D"));
        QCOMPARE(duo.coag().flow, QStringLiteral("1.2"));
        // The sub had no Aktivierungsquelle, so the coag source comes from the side, not the sub.
        QCOMPARE(duo.coag().activationSource, QStringLiteral("SINGLE")); // its own source
        QCOMPARE(duo.cut().flow, QStringLiteral("0.4"));

        // The writer turns the DuoArgon back into an APC_Sonde with one SubInstrument per side.
        // The checks after it show the object in memory keeps its type and its empty sub list.
        const QByteArray written = serializer.toBytes(*set);
        QCOMPARE(duo.type(), QStringLiteral("DuoArgon")); // the writer changed nothing
        QVERIFY(duo.subInstruments().empty());
        QDomDocument document;
        QVERIFY(document.setContent(written));
        QCOMPARE(first(document, "Instrument").attribute("Typ"), QStringLiteral("APC_Sonde"));
        for (const char *side : {"Coag", "Cut"}) {
            // Exactly one SubInstrument per side, carrying 138. Two would mean the writer emitted
            // both the sides' values and an extra copy.
            const QDomNodeList subs = first(document, side).elementsByTagName("SubInstrument");
            QCOMPARE(subs.size(), 1);
            QCOMPARE(subs.at(0).toElement().attribute("Datensatznummer"), QStringLiteral("138"));
        }
        // Reading the written bytes gives the same DuoArgon with the same modes, flows and the
        // sub's Effekt 30.
        const auto again = serializer.readFromBytes(written, UserSetTypeEnum::USER_TEMPLATE);
        const Instrument &reread = *again->programGroups()
                                        .front()
                                        ->programs()
                                        .front()
                                        ->levels()
                                        .front()
                                        ->instruments()
                                        .front();
        QCOMPARE(reread.type(), QStringLiteral("DuoArgon"));
        QVERIFY(reread.subInstruments().empty());
        QCOMPARE(reread.coag().selectedMode, QStringLiteral("ARGON_D"));
        QCOMPARE(reread.coag().flow, QStringLiteral("1.2"));
        QCOMPARE(reread.cut().flow, QStringLiteral("0.4"));
        QCOMPARE(reread.coag().findMode(QStringLiteral("ARGON_D"))->effect, QStringLiteral("30"));
    }

    // A record-138 instrument is written as its own sub-instrument; read back, each side keeps
    // its record number, settings and list as they were, without the catalogue's defaults of a
    // freshly made sub-instrument. Other parents read their tips as before.
    void duoSidesSurviveReadAndWrite_data()
    {
        // record and subRecord are the instrument's and its subs' Datensatznummer. The coag and
        // cut columns give each side's own record and mode list. expected is instrumentSettings
        // after reading.
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("subRecord");
        QTest::addColumn<QString>("coagRecord");
        QTest::addColumn<QStringList>("coagModes");
        QTest::addColumn<QString>("cutRecord");
        QTest::addColumn<QStringList>("cutModes");
        QTest::addColumn<QString>("expected");
        const QStringList argon{"ARGON_D"};
        const QStringList cut{"CUT_G"};
        // %1 and %2 take the coag and cut mode lists. With "ARGON_D" and "CUT_G" this reads
        // "SINGLE|7|ARGON_D|1.2|EIN|ARGON_D ; AUS|8|CUT_G|0.4|AUS|CUT_G", with no sub part because
        // a 138 instrument reads with none.
        const QString duo138 = "SINGLE|7|ARGON_D|1.2|EIN|%1 ; AUS|8|CUT_G|0.4|AUS|%2";
        QTest::newRow("138, sides 7 and 8, no default modes")
            << "APC_Sonde"
            << "138"
            << "138"
            << "7" << argon << "8" << cut << duo138.arg("ARGON_D", "CUT_G");
        // Sides that carry 138 themselves keep it. The reader does not confuse them with the sub.
        QTest::newRow("138, sides 138, no default modes")
            << "APC_Sonde"
            << "138"
            << "138"
            << "138" << argon << "138" << cut
            << "SINGLE|138|ARGON_D|1.2|EIN|ARGON_D ; AUS|138|CUT_G|0.4|AUS|CUT_G";
        // Mixed records: each side keeps its own, 138 on coag and 8 on cut.
        QTest::newRow("138, coag side 138, cut side 8")
            << "APC_Sonde"
            << "138"
            << "138"
            << "138" << argon << "8" << cut
            << "SINGLE|138|ARGON_D|1.2|EIN|ARGON_D ; AUS|8|CUT_G|0.4|AUS|CUT_G";
        // Lists that already hold COAG_AUS or CUT_AUS keep them where the file had them, at the
        // end here, with no defaults added in front.
        QTest::newRow("138, default modes in their own places")
            << "APC_Sonde"
            << "138"
            << "138"
            << "7" << QStringList{"ARGON_D", "ARGON_C", "COAG_AUS"} << "8"
            << QStringList{"CUT_G", "CUT_AUS"}
            << duo138.arg("ARGON_D,ARGON_C,COAG_AUS", "CUT_G,CUT_AUS");
        // With the type already DuoArgon and empty side records, both records stay empty. The
        // file's list order, with COAG_AUS and CUT_AUS first, is kept.
        QTest::newRow("138, empty side record numbers")
            << "DuoArgon"
            << "138"
            << "138"
            << "" << QStringList{"COAG_AUS", "ARGON_D"} << "" << QStringList{"CUT_AUS", "CUT_G"}
            << "SINGLE||ARGON_D|1.2|EIN|COAG_AUS,ARGON_D ; AUS||CUT_G|0.4|AUS|CUT_AUS,CUT_G";
        // A parent with a catalogue tip: its sides stay its own, the tip keeps its defaults.
        QTest::newRow("parent with a tip")
            << "Multi_Griff"
            << "130"
            << "131"
            << "7" << argon << "8" << cut
            << "SINGLE|7|ARGON_D|1.2|EIN|COAG_AUS,ARGON_D ; AUS|8|CUT_G|0.4|AUS|CUT_AUS,CUT_G"
               " ; 131:COAG_AUS,ARGON_D/CUT_AUS,CUT_G";
    }

    void duoSidesSurviveReadAndWrite()
    {
        QFETCH(QString, type);
        QFETCH(QString, record);
        QFETCH(QString, subRecord);
        QFETCH(QString, coagRecord);
        QFETCH(QStringList, coagModes);
        QFETCH(QString, cutRecord);
        QFETCH(QStringList, cutModes);
        QFETCH(QString, expected);
        // All captures are by reference; the lambda runs inside documentWith while the fetched
        // values are alive.
        const QByteArray bytes = documentWith([&](QDomDocument &d) {
            QDomElement instrument = first(d, "Instrument");
            instrument.setAttribute("Typ", type);
            instrument.setAttribute("Name", "Duo");
            instrument.setAttribute("Datensatznummer", record);
            // writtenSide's element is not in the tree yet, so first(d, "Coag") still finds the
            // old side whatever order the arguments are evaluated in. The old side is then swapped
            // out for the new one.
            instrument.replaceChild(writtenSide(d, "Coag", coagRecord, coagModes, subRecord),
                                    first(d, "Coag"));
            instrument.replaceChild(writtenSide(d, "Cut", cutRecord, cutModes, subRecord),
                                    first(d, "Cut"));
        });
        XmlUserSetSerializer serializer(nullptr, QStringLiteral("en"), QStringLiteral("English"));
        const auto set = serializer.readFromBytes(bytes, UserSetTypeEnum::USER_TEMPLATE);
        QCOMPARE(set->loadState(), 2);
        // Example for the Multi_Griff row: record 130 keeps its sides' records 7 and 8, but each
        // side list comes back with COAG_AUS or CUT_AUS in front, and tip 131 reads as
        // "131:COAG_AUS,ARGON_D/CUT_AUS,CUT_G".
        QCOMPARE(instrumentSettings(firstInstrument(*set)), expected);

        const QByteArray written = serializer.toBytes(*set);
        // Only the 138 rows are checked on disk. Each side must list its own record with its list,
        // then exactly one sub carrying 138 and the same list.
        if (record == QLatin1String("138")) {
            // On disk each side and its one sub-instrument say what the file said.
            QCOMPARE(writtenLists(written, "Coag"),
                     (QStringList{coagRecord + '=' + coagModes.join(','),
                                  "138=" + coagModes.join(',')}));
            QCOMPARE(
                writtenLists(written, "Cut"),
                (QStringList{cutRecord + '=' + cutModes.join(','), "138=" + cutModes.join(',')}));
        }
        // The second read must give the same text as the first, so writing and reading again
        // changes no side.
        const auto again = serializer.readFromBytes(written, UserSetTypeEnum::USER_TEMPLATE);
        QCOMPARE(instrumentSettings(firstInstrument(*again)), expected);
        // Byte stability is asserted only for 138 instruments. For the parent with a tip, only the
        // read values must match.
        if (record == QLatin1String("138"))
            QCOMPARE(serializer.toBytes(*again), written);
    }

    // The other direction: a record-138 instrument held in memory, written and read again.
    void duoInstrumentComesBackFromItsFile_data()
    {
        QTest::addColumn<QString>("coagRecord");
        QTest::addColumn<QString>("cutRecord");
        QTest::newRow("sides 7 and 8") << "7"
                                       << "8";
        QTest::newRow("sides 138") << "138"
                                   << "138";
        QTest::newRow("sides empty") << ""
                                     << "";
    }

    // The set starts from validDocument. A DuoArgon is added to the first level and built by hand,
    // so its file form is made only by the writer.
    void duoInstrumentComesBackFromItsFile()
    {
        QFETCH(QString, coagRecord);
        QFETCH(QString, cutRecord);
        XmlUserSetSerializer serializer(nullptr, QStringLiteral("en"), QStringLiteral("English"));
        const auto set
            = serializer.readFromBytes(QByteArray(validDocument), UserSetTypeEnum::USER_TEMPLATE);
        UserProgram &program = *set->programGroups().front()->programs().front();
        ProgramLevel &level = *program.levels().front();
        // Built with an empty parent id. The check below expects the constructor to give it record
        // 138 from its type.
        auto made = std::make_unique<Instrument>(&level, QStringLiteral("DuoArgon"),
                                                 QStringLiteral("Duo argon probe"), QString());
        Instrument &duo = *made;
        level.appendInstrument(std::move(made));
        QCOMPARE(duo.recordNumber(), QStringLiteral("138"));
        duo.coag().recordNumber = coagRecord;
        // Each side gets its mode, selected mode and flow. coag "2.5" and cut "0.3" must survive
        // the tenths conversion both ways.
        duo.coag().addMode(QStringLiteral("ARGON_D"), duo.type());
        duo.coag().selectedMode = QStringLiteral("ARGON_D");
        duo.coag().flow = QStringLiteral("2.5");
        duo.cut().recordNumber = cutRecord;
        duo.cut().addMode(QStringLiteral("CUT_G"), duo.type());
        duo.cut().selectedMode = QStringLiteral("CUT_G");
        duo.cut().flow = QStringLiteral("0.3");
        duo.coag().autostop = QStringLiteral("EIN");
        // The sources are set from the activation, so the snapshot below holds derived sources and
        // not blank ones.
        duo.setActivations(InstrumentActivation::OneFoot);
        InstrumentActivation::setSourcesFromActivation(&duo);
        // Taken after every change, so the comparison covers exactly what was set in memory.
        const QString before = instrumentSettings(duo);

        const auto read
            = serializer.readFromBytes(serializer.toBytes(*set), UserSetTypeEnum::USER_TEMPLATE);
        QCOMPARE(read->loadState(), 2);
        // The duo was appended after the level's existing instrument and is expected back at index
        // 1.
        const Instrument &reread = *read->programGroups()
                                        .front()
                                        ->programs()
                                        .front()
                                        ->levels()
                                        .front()
                                        ->instruments()[1];
        QCOMPARE(reread.type(), QStringLiteral("DuoArgon"));
        QCOMPARE(reread.recordNumber(), QStringLiteral("138"));
        QVERIFY(reread.subInstruments().empty());
        // Every side field and the empty sub list match the snapshot: writing as APC_Sonde plus
        // subs and reading again gives the same DuoArgon. The next comparison also matches the
        // ARGON_D effect.
        QCOMPARE(instrumentSettings(reread), before);
        QCOMPARE(reread.coag().findMode(QStringLiteral("ARGON_D"))->effect,
                 duo.coag().findMode(QStringLiteral("ARGON_D"))->effect);
    }

    void parentInstrumentsAndUnknownSubInstruments()
    {
        // Adds to a Multi_Griff's coag side a SubInstrument of a type the catalogue does not know,
        // with its own record, name and mode.
        const QByteArray bytes = documentWith([](QDomDocument &d) {
            QDomElement instrument = first(d, "Instrument");
            instrument.setAttribute("Typ", "Multi_Griff");
            instrument.setAttribute("Name", "Griff");
            QDomElement sub = d.createElement("SubInstrument");
            sub.setAttribute("Datensatznummer", "777");
            sub.setAttribute("Typ", "Fremdspitze");
            sub.setAttribute("Name", "foreign tip");
            sub.setAttribute("SelektierterMode", "COAG_C");
            first(d, "Coag").appendChild(sub);
        });
        XmlUserSetSerializer serializer(nullptr, QStringLiteral("en"), QStringLiteral("English"));
        const auto set = serializer.readFromBytes(bytes, UserSetTypeEnum::USER_TEMPLATE);
        // Run on the set as read and again after a write and read. The unknown tip must stay the
        // only sub-instrument, tied to its parent's id and to the Coag section.
        const auto check = [](const UserSet &read) {
            const Instrument &parent = *read.programGroups()
                                            .front()
                                            ->programs()
                                            .front()
                                            ->levels()
                                            .front()
                                            ->instruments()
                                            .front();
            QCOMPARE(parent.subInstruments().size(), size_t(1));
            const Instrument &sub = *parent.subInstruments().front();
            QCOMPARE(sub.type(), QStringLiteral("Fremdspitze"));
            QCOMPARE(sub.name(), QStringLiteral("foreign tip"));
            QCOMPARE(sub.parentId(), parent.id());
            QCOMPARE(sub.subInstrumentSection(), QStringLiteral("Coag"));
        };
        check(*set);
        check(*serializer.readFromBytes(serializer.toBytes(*set), UserSetTypeEnum::USER_TEMPLATE));

        // Without sub-instruments in the file, the catalogue's are created.
        const QByteArray plain = documentWith([](QDomDocument &d) {
            // The same parent with no SubInstrument in the file, but with a coag side using COAG_C
            // at Effekt 80. The catalogue then supplies two tips.
            first(d, "Instrument").setAttribute("Typ", "Multi_Griff");
            first(d, "Coag").setAttribute("SelektierterMode", "COAG_C");
            first(d, "Mode").setAttribute("Name", "COAG_C");
            first(d, "Mode").setAttribute("Effekt", "80");
        });
        const auto created = serializer.readFromBytes(plain, UserSetTypeEnum::USER_TEMPLATE);
        const Instrument &parent = *created->programGroups()
                                        .front()
                                        ->programs()
                                        .front()
                                        ->levels()
                                        .front()
                                        ->instruments()
                                        .front();
        QCOMPARE(parent.subInstruments().size(), size_t(2));
        QCOMPARE(parent.subInstruments()[0]->type(), QStringLiteral("ID_Multi_Argon"));
        // The catalogue's tip keeps its own flow, 0.6, rather than the parent's.
        QCOMPARE(parent.subInstruments()[0]->coag().flow, QStringLiteral("0.6"));
        QCOMPARE(parent.subInstruments()[1]->name(), QStringLiteral("Spatula tip"));
        // Each tip takes the parent's settings within its own maximum for the mode.
        const auto effect = [&parent](int sub) {
            return parent.subInstruments()[size_t(sub)]->coag().findMode("COAG_C")->effect;
        };
        // Worked example: the parent's COAG_C is 80. Tip 0 keeps 80, while tip 1 stops at 50, its
        // maximum for that mode.
        QCOMPARE(effect(0), QStringLiteral("80"));
        QCOMPARE(effect(1), QStringLiteral("50"));
    }

    // A tip the catalogue does not know, created in the editor (no side of its own), is
    // written under Coag and under Cut; reading pairs the two back into one tip. Tips that
    // came from one side only stay apart.
    void unknownSubInstrumentsKeepTheirNumber()
    {
        XmlUserSetSerializer serializer(nullptr, QStringLiteral("en"), QStringLiteral("English"));
        const auto set
            = serializer.readFromBytes(QByteArray(validDocument), UserSetTypeEnum::USER_TEMPLATE);
        Instrument *parent = instrumentAt(*set->programGroups().front()->programs().front(), 0, 0);
        // The parent becomes a Multi_Griff, so it can hold sub-instruments.
        parent->setType(QStringLiteral("Multi_Griff"), 0);
        // Each tip shares type Fremdspitze, record 777 and mode values. Only the name and section
        // differ, so after reading the pairing can only have gone by section.
        const auto addTip = [parent](const QString &name, const QString &section) {
            auto tip = std::make_unique<Instrument>(parent->level(), QStringLiteral("Fremdspitze"),
                                                    name, parent->id());
            tip->setRecordNumber(QStringLiteral("777"), 0);
            tip->setSubInstrumentSection(section);
            tip->coag().selectedMode = QStringLiteral("COAG_C");
            tip->coag().setModeValue(QStringLiteral("COAG_C"), 0, QStringLiteral("45"));
            tip->cut().selectedMode = QStringLiteral("CUT_G");
            tip->cut().setModeValue(QStringLiteral("CUT_G"), 0, QStringLiteral("25"));
            parent->addSubInstrument(std::move(tip), 0);
        };
        // An empty section marks a tip made in the editor, which the writer puts under both Coag
        // and Cut.
        addTip(QStringLiteral("both sides"), QString());
        addTip(QStringLiteral("coag only"), QStringLiteral("Coag"));
        addTip(QStringLiteral("cut only"), QStringLiteral("Cut"));

        const QByteArray written = serializer.toBytes(*set);
        const auto read = serializer.readFromBytes(written, UserSetTypeEnum::USER_TEMPLATE);
        QCOMPARE(read->loadState(), 2);
        const Instrument &readParent = *read->programGroups()
                                            .front()
                                            ->programs()
                                            .front()
                                            ->levels()
                                            .front()
                                            ->instruments()
                                            .front();
        QStringList tips;
        for (const auto &tip : readParent.subInstruments())
            tips << QStringList{tip->name(), tip->type(), tip->recordNumber(),
                                tip->subInstrumentSection()}
                        .join('|');
        // After reading, the three tips come back in their original order: the paired one with an
        // empty section, the two one-sided ones with theirs.
        QCOMPARE(tips,
                 (QStringList{"both sides|Fremdspitze|777|", "coag only|Fremdspitze|777|Coag",
                              "cut only|Fremdspitze|777|Cut"}));
        // The paired tip keeps its coag values from the Coag element and its cut values from the
        // Cut element: COAG_C at 45 and CUT_G at 25.
        const Instrument &both = *readParent.subInstruments().front();
        QCOMPARE(both.coag().selectedMode, QStringLiteral("COAG_C"));
        QCOMPARE(both.coag().findMode(QStringLiteral("COAG_C"))->effect, QStringLiteral("45"));
        QCOMPARE(both.cut().selectedMode, QStringLiteral("CUT_G"));
        QCOMPARE(both.cut().findMode(QStringLiteral("CUT_G"))->effect, QStringLiteral("25"));
        // Two elements per side, again and again: the reader's defaults aside, nothing moves.
        const QByteArray rewritten = serializer.toBytes(*read);
        // Worked count: the paired tip is written twice, once per side, and each one-sided tip
        // once: 2 + 1 + 1 = 4. The rewrite keeps 4, so pairing never doubles or loses a tip.
        QCOMPARE(written.count("<SubInstrument "), 4);
        QCOMPARE(rewritten.count("<SubInstrument "), 4);
        // From the second write on, a further read and write gives the same bytes.
        QCOMPARE(serializer.toBytes(
                     *serializer.readFromBytes(rewritten, UserSetTypeEnum::USER_TEMPLATE)),
                 rewritten);
    }

    void filesAreRewrittenOnlyWhenRepairedAndOwn()
    {
        const QByteArray varnel = documentWith(
            [](QDomDocument &d) { first(d, "Instrument").setAttribute("Typ", "Varnel"); });
        XmlUserSetSerializer serializer(nullptr, QStringLiteral("en"), QStringLiteral("English"));

        // A file with the legacy Varnel type under this file name pattern. Reading it rewrites the
        // file in place with the mapped type.
        const QString own = writeFile(QStringLiteral("a_own_c_240101_120000_V1.xml"), varnel);
        UserSet set(UserSetTypeEnum::USER_TEMPLATE);
        QVERIFY(serializer.readFromFile(own, &set));
        // fileName holds only the base name, not the path. The set is not marked modified, even
        // though the file was rewritten.
        QCOMPARE(set.fileName(), QStringLiteral("a_own_c_240101_120000_V1.xml"));
        QVERIFY(!set.isModified());
        QVERIFY(fileBytes(own).contains("Typ=\"APC_Sonde\""));
        QVERIFY(!fileBytes(own).contains("Varnel"));

        // The same content read with NeverRewrite: the set is read, but the file's bytes stay
        // untouched.
        const QString imported = writeFile(QStringLiteral("imported.xml"), varnel);
        UserSet importedSet(UserSetTypeEnum::USER_TEMPLATE);
        QVERIFY(
            serializer.readFromFile(imported, &importedSet, XmlUserSetSerializer::NeverRewrite));
        QCOMPARE(fileBytes(imported), varnel);

        // Write-protected: it reads, and it stays as it was.
        const QString locked = writeFile(QStringLiteral("locked.xml"), varnel);
        // Owner-read only. Reading still succeeds, and the checks below expect neither the bytes
        // nor the permissions to change.
        QFile::setPermissions(locked, QFile::ReadOwner);
        UserSet lockedSet(UserSetTypeEnum::USER_TEMPLATE);
        QVERIFY(serializer.readFromFile(locked, &lockedSet));
        QCOMPARE(fileBytes(locked), varnel);
        QCOMPARE(QFile::permissions(locked) & QFile::WriteOwner, QFileDevice::Permissions());

        // APCapplicator_biegbar is mapped on reading but requests no rewrite, so this file keeps
        // its bytes.
        const QByteArray biegbar = documentWith([](QDomDocument &d) {
            first(d, "Instrument").setAttribute("Typ", "APCapplicator_biegbar");
        });
        const QString legacy = writeFile(QStringLiteral("legacy.xml"), biegbar);
        UserSet legacySet(UserSetTypeEnum::USER_TEMPLATE);
        QVERIFY(serializer.readFromFile(legacy, &legacySet));
        QCOMPARE(fileBytes(legacy), biegbar);

        UserSet missing(UserSetTypeEnum::USER_TEMPLATE);
        // A missing file fails to read, but the set still receives the base name.
        QVERIFY(!serializer.readFromFile(m_dir.filePath(QStringLiteral("x_y.xml")), &missing));
        QCOMPARE(missing.fileName(), QStringLiteral("x_y.xml"));
    }

    void unreadableFilesLogTheirLines()
    {
        // Clears earlier entries, so only the two lines from this test are compared.
        TestLog::clear();
        XmlUserSetSerializer serializer(nullptr, QStringLiteral("en"), QStringLiteral("English"));
        const QString missing = m_dir.filePath(QStringLiteral("missing_a.xml"));
        UserSet missingSet(UserSetTypeEnum::USER_TEMPLATE);
        // The path does not exist, which gives the "does not exist" line with the absolute path.
        QVERIFY(!serializer.readFromFile(missing, &missingSet));
        // A folder exists but never opens as a file, whoever runs the test.
        const QString folder = m_dir.filePath(QStringLiteral("folder_b.xml"));
        // mkpath makes the path an existing folder, so the reader gets past the existence check
        // and fails at opening. That produces the second log line.
        QVERIFY(QDir().mkpath(folder));
        UserSet folderSet(UserSetTypeEnum::USER_TEMPLATE);
        QVERIFY(!serializer.readFromFile(folder, &folderSet));
        QCOMPARE(
            TestLog::entries(),
            (QStringList{"ERROR File " + QFileInfo(missing).absoluteFilePath() + " does not exist",
                         "ERROR Cannot open file " + QFileInfo(folder).absoluteFilePath()
                             + " for reading"}));
    }

    void surplusInstrumentsAreDropped_data()
    {
        // firstLevel and secondLevel are the instrument counts written into the two levels; kept
        // is the count every level must have after reading.
        QTest::addColumn<int>("firstLevel");
        QTest::addColumn<int>("secondLevel");
        QTest::addColumn<int>("kept");
        // With 2 then 3, both levels end with 2. With 7 then 7, both end with 6.
        QTest::newRow("2 then 3") << 2 << 3 << 2;
        QTest::newRow("7 then 7") << 7 << 7 << 6;
    }

    void surplusInstrumentsAreDropped()
    {
        QFETCH(int, firstLevel);
        QFETCH(int, secondLevel);
        QFETCH(int, kept);
        // The first level gets firstLevel - 1 copies next to its original. The second level is a
        // childless copy of Ebene with secondLevel copies, placed after the first level.
        const QByteArray bytes = documentWith([&](QDomDocument &d) {
            QDomElement level = first(d, "Ebene");
            const QDomElement instrument = first(d, "Instrument");
            for (int i = 1; i < firstLevel; ++i)
                level.appendChild(instrument.cloneNode(true));
            QDomElement second = level.cloneNode(false).toElement();
            for (int i = 0; i < secondLevel; ++i)
                second.appendChild(instrument.cloneNode(true));
            level.parentNode().appendChild(second);
        });
        const QString path = writeFile(QStringLiteral("surplus.xml"), bytes);
        XmlUserSetSerializer serializer(nullptr, QStringLiteral("en"), QStringLiteral("English"));
        UserSet set(UserSetTypeEnum::USER_TEMPLATE);
        QVERIFY(serializer.readFromFile(path, &set));
        // Dropping instruments requests a rewrite. The file is written again, since it is read
        // from disk without NeverRewrite.
        QVERIFY(serializer.rewriteRequested());
        const UserProgram &program = *set.programGroups().front()->programs().front();
        for (const auto &level : program.levels())
            QCOMPARE(int(level->instruments().size()), kept);
        QDomDocument onDisk;
        QVERIFY(onDisk.setContent(fileBytes(path)));
        // Two levels of kept instruments each: 2 * kept Instrument elements on disk, for example
        // 12 for the 7 then 7 row.
        QCOMPARE(onDisk.elementsByTagName("Instrument").size(), 2 * kept);
    }

    // Exports write on pool threads while the GUI thread may load a new catalogue. Every
    // document must come from one catalogue throughout: here the tips' record number is
    // known to the shipped catalogue and unknown to the other, which makes the writer add
    // the tips' own type to each of them.
    void writesRaceCatalogueReloads()
    {
        // A catalogue with only two keys: Multi_Griff as a parent and one other type with a record
        // number. The tip type used below is unknown to it.
        const QString other = m_dir.filePath(QStringLiteral("without_tips.ini"));
        {
            // The inner scope matters: the settings are written when this QSettings object is
            // destroyed, before the catalogue is loaded from the file.
            QSettings settings(other, SettingsFormat::registerFormat());
            settings.setValue(QStringLiteral("Multi_Griff/IsParentInstrument"), "true");
            settings.setValue(QStringLiteral("Monopolar_Handgriff/Datensatznummer"), "101");
        }
        UserSet set(UserSetTypeEnum::USER_TEMPLATE);
        const QString parentType = QStringLiteral("Multi_Griff");
        // One program with a single level of six Multi_Griff parents, each of which gets the same
        // number of tips below.
        UserProgram *program
            = addProgram(*addGroup(set, QStringLiteral("G")), QStringLiteral("P"), 1,
                         {parentType, parentType, parentType, parentType, parentType, parentType});
        const int tipsPerParent = 40;
        for (const auto &parent : program->levels().front()->instruments()) {
            for (int i = 0; i < tipsPerParent; ++i)
                parent->addSubInstrument(
                    std::make_unique<Instrument>(parent->level(), QStringLiteral("ID_Multi_Spatel"),
                                                 QStringLiteral("tip"), parent->id()),
                    0);
        }
        // Worked count: 6 parents * 40 tips * 2 sides = 480. A document written wholly under the
        // shipped catalogue has 480 typed tips.
        const int tips = 6 * tipsPerParent * 2; // written under Coag and under Cut

        // A pool of its own with four threads for twelve writes, so writes are still queued while
        // the reload loop runs.
        QThreadPool pool;
        pool.setMaxThreadCount(4);
        QList<QFuture<QByteArray>> writes;
        for (int i = 0; i < 12; ++i) {
            // Each task builds its own writer on its own thread. All share the set, which toBytes
            // only reads.
            writes << QtConcurrent::run(&pool, [&set] {
                const XmlUserSetSerializer writer(nullptr, QStringLiteral("en"),
                                                  QStringLiteral("English"));
                return writer.toBytes(set);
            });
        }
        const auto running = [&writes] {
            return std::any_of(writes.cbegin(), writes.cend(),
                               [](const QFuture<QByteArray> &f) { return !f.isFinished(); });
        };
        // Reload 0 loads the other catalogue, reload 1 the shipped one, and so on. The loop stops
        // when every write has finished, or after 2000 reloads at most.
        for (int reload = 0; running() && reload < 2000; ++reload)
            QVERIFY(InstrumentConfiguration::initializeInstrumentCatalog(
                reload % 2 ? shippedCatalogPath() : other));
        // Waits for the remaining writes before restoring the shipped catalogue, so no write sees
        // that last load.
        pool.waitForDone();
        QVERIFY(loadShippedCatalog());

        for (const QFuture<QByteArray> &write : writes) {
            // A count other than 0 or 480 means a single document was written partly under each
            // catalogue.
            const int typed = write.result().count("Typ=\"ID_Multi_Spatel\"");
            QVERIFY2(typed == 0 || typed == tips, qPrintable(QString::number(typed)));
        }
    }
};

OSTREL_TEST_MAIN(TestXmlUserSetSerializer)
#include "tst_xmlusersetserializer.moc"
