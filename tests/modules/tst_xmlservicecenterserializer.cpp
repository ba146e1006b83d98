/*
 * Tests how XmlServiceCenterSerializer::parseServiceCenters reads service-centre lists. Each test
 * builds a small document with the helpers below, writes it to a newly numbered file in a
 * temporary directory and passes that path to the parser. The test then checks the returned
 * ServiceCenter records and deletes them itself with qDeleteAll. The parser's log lines are
 * checked through TestLog: initTestCase sets it up once and init clears it before every test, so
 * one test's entries never count in the next. Further tests cover lookup by id through
 * ServiceCenter::findById and how a centre chooses a translation for a language.
 */
#include "modules/XmlServiceCenterSerializer.h"

#include "TestLog.h"
#include "TestMain.h"
#include "modules/SCTranslation.h"
#include "modules/ServiceCenter.h"

#include <QTemporaryDir>

namespace {

// Builds one ServiceCenter element with fixed attribute values and never writes a Fax attribute,
// so an absent attribute can be checked. extra goes inside the start tag after Email, and content
// goes between the tags; centre("2", "") gives a centre with id 2 and no children.
QByteArray centre(const QByteArray &id, const QByteArray &content, const QByteArray &extra = {})
{
    return "<ServiceCenter ServiceCenterId=\"" + id
        + "\" CountryTag=\"DE\" Organization=\"O\" "
          "Address1=\"A1\" Address2=\"A2\" City=\"C\" Zip=\"Z\" Phone=\"P\" Web=\"w\" "
          "Email=\"e@x.org\""
        + extra + ">" + content + "</ServiceCenter>";
}

// The Translation gets Country "Land-" plus the language and `lines` Reachability entries with
// Days D0, D1 and so on. lines = 0 leaves Reachabilities empty, which the reading rows expect to
// be rejected.
QByteArray translation(const QByteArray &language, int lines = 2)
{
    QByteArray reach;
    for (int i = 0; i < lines; ++i)
        reach += "<Reachability Days=\"D" + QByteArray::number(i) + "\" Hours=\"H\"/>";
    return "<Translation TranslationLanguage=\"" + language + "\" Country=\"Land-" + language
        + "\" Languages=\"L\"><Reachabilities>" + reach + "</Reachabilities></Translation>";
}

QByteArray details(const QByteArray &translations)
{
    return "<TranslatedDetails>" + translations + "</TranslatedDetails>";
}

// The root name can be changed to show that the reader does not require a particular root element.
// An empty body gives a root with no centres at all.
QByteArray document(const QByteArray &body, const QByteArray &root = "ServiceCenters")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><" + root
        + " XMLDokumententypversion=\"1.0\">" + body + "</" + root + ">";
}

} // namespace

// Every test owns the records it gets back from the parser and deletes them before it returns,
// because lookups by id in later tests rely on the registry being tidy.
class TestXmlServiceCenterSerializer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void reading_data();
    void reading();
    void fieldsAndTranslations();
    void missingFile();
    void template_();
    void readingTwiceGivesNewRecords();
    void findUnknownIdWarns();
    void translationSelection_data();
    void translationSelection();

private:
    QString write(const QByteArray &bytes);
    // Lives as long as the test object, so every written file stays in place until the run ends.
    QTemporaryDir m_dir;
    int m_files = 0;
};

void TestXmlServiceCenterSerializer::initTestCase()
{
    TestLog::initialize();
}

void TestXmlServiceCenterSerializer::init()
{
    TestLog::clear();
}

QString TestXmlServiceCenterSerializer::write(const QByteArray &bytes)
{
    // The counter is incremented first, so the first call writes list1.xml and the second
    // list2.xml, and no row reads another row's file.
    const QString path = m_dir.filePath(QStringLiteral("list%1.xml").arg(++m_files));
    QFile file(path);
    // If the file cannot be opened, nothing is written but the path is still returned, so the
    // parser then meets a missing file.
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

// result is the parser's return value. centres is the size of the list afterwards, which is
// checked even when parsing fails. errorLine must be among the logged ERROR lines; when it is
// empty, no ERROR line may appear.
void TestXmlServiceCenterSerializer::reading_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("result");
    QTest::addColumn<int>("centres");
    QTest::addColumn<QString>("errorLine"); // "" for none

    const QByteArray good = centre("1", details(translation("de") + translation("en")));
    QTest::newRow("two centres") << document(good + good) << true << 2 << QString();
    QTest::newRow("other root") << document(good, "Liste") << true << 1 << QString();
    // The good centre comes first and survives (count 1), while the second centre has two
    // TranslatedDetails and makes the result false. Records read before a bad centre stay in the
    // list.
    QTest::newRow("two details") << document(
        good + centre("2", details(translation("de")) + details(translation("en"))))
                                 << false << 1 << QString();
    // Here the bad centre comes first and the good one follows it, yet the count is 0: no centre
    // after a faulty one is added.
    QTest::newRow("element beside details")
        << document(centre("2", details(translation("de")) + "<Note/>") + good) << false << 0
        << QString();
    QTest::newRow("translation without reachability")
        << document(centre("2", details(translation("de", 0)))) << false << 0 << QString();
    // Each centre needs its details and each translation its reachabilities: another
    // element in their place is no stand-in.
    QTest::newRow("centre with another element only")
        << document(good + centre("2", "<X/>")) << false << 1 << QString();
    QTest::newRow("centre without content") << document(centre("2", "")) << false << 0 << QString();
    QTest::newRow("translation with another element only")
        << document(centre("2",
                           details("<Translation TranslationLanguage=\"de\" Country=\"D\" "
                                   "Languages=\"L\"><X/></Translation>")))
        << false << 0 << QString();
    // A root with no centres counts as a failure, not as an empty success.
    QTest::newRow("no centre") << document("") << false << 0 << QString();
    // Stream-reader errors are logged with the method name followed by the reader's error enum
    // name.
    QTest::newRow("garbage")
        << QByteArray("\x01\x02not xml at all <<<") << false << 0
        << "ERROR XmlServiceCenterSerializer::parseServiceCenters: QXmlStreamReader::Invalid";
    // The document is cut just before the first "Hours", inside the first Reachability start tag,
    // so the reader's error comes from parseReachabilities.
    QTest::newRow("truncated inside a centre")
        << document(good).left(document(good).indexOf("Hours")) << false << 0
        << "ERROR XmlServiceCenterSerializer::parseReachabilities: QXmlStreamReader::Invalid";
    // The document carries an internal entity declaration. The parser refuses any document type
    // declaration, logs that refusal and returns no centre.
    QTest::newRow("document type with an entity")
        << QByteArray("<?xml version=\"1.0\"?><!DOCTYPE ServiceCenters [<!ENTITY x \"Evil\">]>")
            + "<ServiceCenters>" + centre("&x;", details(translation("de"))) + "</ServiceCenters>"
        << false << 0
        << "ERROR XmlServiceCenterSerializer::parseServiceCenters: document type declaration "
           "refused";
}

void TestXmlServiceCenterSerializer::reading()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, result);
    QFETCH(int, centres);
    QFETCH(QString, errorLine);
    QList<ServiceCenter *> list;
    QCOMPARE(XmlServiceCenterSerializer::parseServiceCenters(write(bytes), list), result);
    // A failing parse can still leave records in the list, so the size is checked and the records
    // are deleted before the log is checked.
    QCOMPARE(list.size(), centres);
    qDeleteAll(list);
    // Only ERROR entries are compared, so WARN lines have no effect on a row.
    const QStringList errors = TestLog::entries().filter(QStringLiteral("ERROR"));
    if (errorLine.isEmpty())
        QCOMPARE(errors, QStringList());
    else
        QVERIFY2(errors.contains(errorLine), qPrintable(errors.join('\n')));
}

void TestXmlServiceCenterSerializer::fieldsAndTranslations()
{
    QList<ServiceCenter *> list;
    QVERIFY(XmlServiceCenterSerializer::parseServiceCenters(
        write(document(centre("Germany_01", details(translation("de") + translation("en", 1))))),
        list));
    QCOMPARE(list.size(), 1);
    const ServiceCenter *c = list.first();
    QCOMPARE(c->serviceCenterId, QStringLiteral("Germany_01"));
    QCOMPARE(c->countryTag, QStringLiteral("DE"));
    QCOMPARE(c->address2, QStringLiteral("A2"));
    // centre() never writes Fax, so the missing attribute reads as an empty string.
    QCOMPARE(c->fax, QString()); // missing attribute
    QCOMPARE(c->email, QStringLiteral("e@x.org"));
    QCOMPARE(c->translations().size(), 2);
    // Translations keep document order: "de" was built with the default two reachabilities and
    // "en" with one.
    QCOMPARE(c->translations().at(0)->reachabilities.size(), 2);
    QCOMPARE(c->translations().at(1)->reachabilities.size(), 1);
    // id() is the registry key, which is separate from serviceCenterId; the parsed record is
    // registered under it, so findById returns this very pointer.
    QCOMPARE(ServiceCenter::findById(c->id()), c);
    qDeleteAll(list);
}

// The path is never written, so the parser must fail and log that the file does not exist.
void TestXmlServiceCenterSerializer::missingFile()
{
    QList<ServiceCenter *> list;
    const QString path = m_dir.filePath(QStringLiteral("none.xml"));
    QVERIFY(!XmlServiceCenterSerializer::parseServiceCenters(path, list));
    QVERIFY(TestLog::entries().contains(
        "ERROR XmlServiceCenterSerializer::parseServiceCenters: File " + path + " does not exist"));
}

// Reads the list shipped in the Qt resources: 15 centres, each with "de" and "en", every
// translation with two reachabilities, and exactly one "se" translation in the whole list.
void TestXmlServiceCenterSerializer::template_()
{
    QList<ServiceCenter *> list;
    QVERIFY(XmlServiceCenterSerializer::parseServiceCenters(
        QStringLiteral(
            ":/Resources/Config/ostrel_contact_ServiceCenterList_240815_000000_V142.xml"),
        list));
    QCOMPARE(list.size(), 15);
    QStringList ids;
    int withSe = 0;
    for (const ServiceCenter *c : list) {
        ids << c->serviceCenterId;
        QVERIFY(c->translation(QStringLiteral("de")));
        QVERIFY(c->translation(QStringLiteral("en")));
        for (const SCTranslation *t : c->translations()) {
            QCOMPARE(t->reachabilities.size(), 2);
            // The comparison yields a bool, which adds 0 or 1 to the count.
            withSe += t->translationLanguage == QLatin1String("se");
        }
    }
    QCOMPARE(withSe, 1);
    QVERIFY(ids.contains(QStringLiteral("Germany_01")));
    QVERIFY(ids.contains(QStringLiteral("1")));
    qDeleteAll(list);
}

void TestXmlServiceCenterSerializer::readingTwiceGivesNewRecords()
{
    const QString path = write(document(centre("1", details(translation("en")))));
    QList<ServiceCenter *> first, second;
    QVERIFY(XmlServiceCenterSerializer::parseServiceCenters(path, first));
    QVERIFY(XmlServiceCenterSerializer::parseServiceCenters(path, second));
    // Parsing the same file twice gives new records with distinct registry ids rather than reusing
    // the first ones.
    QVERIFY(first.first()->id() != second.first()->id());
    QCOMPARE(ServiceCenter::findById(first.first()->id()), first.first());
    const QString gone = first.first()->id();
    qDeleteAll(first);
    TestLog::clear();
    // Deleting a record removes it from the registry, so its old id no longer resolves.
    QCOMPARE(ServiceCenter::findById(gone), nullptr);
    qDeleteAll(second);
}

void TestXmlServiceCenterSerializer::findUnknownIdWarns()
{
    // The whole log is compared, so this depends on init having cleared it. An unknown id returns
    // nullptr and writes exactly these two WARN lines, in this order.
    QCOMPARE(ServiceCenter::findById(QStringLiteral("999999")), nullptr);
    QCOMPARE(TestLog::entries(),
             (QStringList{"WARN  ServiceCenter Id 999999 not found in the InstanceMap",
                          "WARN  Unknown ServiceCenter Id 999999"}));
}

// The rule under test: an exact language match first, otherwise "en", otherwise no translation at
// all.
void TestXmlServiceCenterSerializer::translationSelection_data()
{
    QTest::addColumn<QStringList>("languages");
    QTest::addColumn<QString>("wanted");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("own") << QStringList{"de", "en"} << "de"
                         << "de";
    QTest::newRow("english asked") << QStringList{"de", "en"} << "en"
                                   << "en";
    QTest::newRow("fallback to english") << QStringList{"de", "en"} << "se"
                                         << "en";
    QTest::newRow("none") << QStringList{"de"} << "se"
                          << "";
}

void TestXmlServiceCenterSerializer::translationSelection()
{
    QFETCH(QStringList, languages);
    QFETCH(QString, wanted);
    QFETCH(QString, chosen);
    ServiceCenter c;
    for (const QString &language : languages) {
        auto *t = new SCTranslation;
        t->translationLanguage = language;
        c.addTranslation(t);
    }
    const SCTranslation *t = c.translation(wanted);
    // A null result is compared as an empty string, which is what the "none" row expects.
    QCOMPARE(t ? t->translationLanguage : QString(), chosen);
}

OSTREL_TEST_MAIN(TestXmlServiceCenterSerializer)
#include "tst_xmlservicecenterserializer.moc"
