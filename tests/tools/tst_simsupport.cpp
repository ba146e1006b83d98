/*
 * Tests the simulator's support code: reading fault texts for each peer, seeding and guarding the
 * data folder, the demo set, the record log, the analytics endpoint, and the simulator program run
 * as a child process. init gives every test row a fresh temporary directory and, except for the
 * fault tests, a data folder under it seeded from the demo root; cleanup drops the data folder
 * first and the directory last. Helpers in the anonymous namespace turn faults into one comparable
 * line, split the usage text into its peer groups, and read the single entry of a zip archive.
 * Program tests start the executable with every port set to 0 and learn the bound addresses only
 * from the lines it prints.
 */
#include "TestMain.h"
#include "TestTime.h"

#include "communication/FileTransfer.h"
#include "core/FileSystem.h"
#include "core/SettingsFormat.h"
#include "tools/sim/AnalyticsSim.h"
#include "tools/sim/RecordLog.h"
#include "tools/sim/SimDataFolder.h"
#include "tools/sim/SimFaults.h"
#include "userset/InstrumentActivation.h"
#include "userset/InstrumentConfiguration.h"
#include "userset/XmlUserSetSerializer.h"

#include <QDomDocument>
#include <QHash>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <csignal>
#include <zip.h>

namespace {

// The program on free ports with its data in the folder given, then the options given.
QStringList programArguments(const QString &data, const QStringList &more = {})
{
    // Options in more come after the data folder, so a test can add protocol or fault options
    // without repeating the port and folder options.
    return QStringList{QStringLiteral("--generator-port"), QStringLiteral("0"),
                       QStringLiteral("--server-port"),    QStringLiteral("0"),
                       QStringLiteral("--analytics-port"), QStringLiteral("0"),
                       QStringLiteral("--idp-port"),       QStringLiteral("0"),
                       QStringLiteral("--data"),           data}
    + more;
}

// Returns the bytes of the archive's only entry and stores that entry's name in *name; an archive
// that cannot be opened, or that holds more or fewer than one entry, gives an empty result and
// leaves *name as it was.
QByteArray firstEntryOf(const QString &archive, QString *name)
{
    int error = 0;
    zip_t *zip = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &error);
    // The entry count must be exactly one, because callers compare the name and bytes of entry 0
    // as the whole content.
    if (!zip || zip_get_num_entries(zip, 0) != 1) {
        if (zip)
            zip_discard(zip);
        return QByteArray();
    }
    // If stat fails, bytes stays empty and *name is not written, so an empty result cannot tell a
    // failure from an empty entry.
    zip_stat_t stat;
    QByteArray bytes;
    if (zip_stat_index(zip, 0, 0, &stat) == 0) {
        *name = QString::fromUtf8(stat.name);
        bytes.resize(int(stat.size));
        zip_file_t *file = zip_fopen_index(zip, 0, 0);
        // A short or failed read clears the buffer, so callers never see a partly filled entry.
        if (!file || zip_fread(file, bytes.data(), stat.size) != zip_int64_t(stat.size))
            bytes.clear();
        if (file)
            zip_fclose(file);
    }
    // The archive is only read, so discarding it closes it without writing anything back.
    zip_discard(zip);
    return bytes;
}

// The faults switched on, in one line, for comparing.
QString describe(const SimFaults &faults)
{
    // Faults are listed in this fixed order, so expected strings in the data tables must follow
    // it; a default SimFaults yields an empty string, which the tests use to show that nothing was
    // switched on.
    QStringList set;
    if (faults.silence)
        set << QStringLiteral("silence");
    if (faults.delayMs)
        set << QStringLiteral("delay %1").arg(faults.delayMs);
    if (faults.wrongFileType)
        set << QStringLiteral("type %1").arg(faults.wrongFileType);
    if (!faults.wrongFileName.isEmpty())
        set << QStringLiteral("name ") + faults.wrongFileName;
    if (faults.dropAfter)
        set << QStringLiteral("drop %1").arg(faults.dropAfter);
    if (faults.refuseLogin)
        set << QStringLiteral("refuse");
    if (faults.pushIntervalMs)
        set << QStringLiteral("push %1").arg(faults.pushIntervalMs);
    // Each mute prints its selector; a mute given without one shows -1, as the "mute=12" row
    // expects "mute 12:-1".
    for (const SimFaults::Mute &mute : faults.mutes)
        set << QStringLiteral("mute %1:%2").arg(mute.requestType).arg(mute.selector);
    for (const int fileType : faults.noAckFileTypes)
        set << QStringLiteral("no-ack %1").arg(fileType);
    if (faults.rebootAfterUpdate)
        set << QStringLiteral("reboot");
    return set.join(QLatin1Char(','));
}

// The kinds the usage text lists under each of its groups ("server only", ...).
QHash<QString, QStringList> usageGroups()
{
    // The usage text is split on "; " into groups, each group on its first ": " into name and
    // entries, and each entry keeps only the part before '='; for example "server only:
    // refuse-login, no-ack=<FileType>" gives "server only" with refuse-login and no-ack.
    QHash<QString, QStringList> groups;
    for (const QString &group : SimFaults::usage().split(QStringLiteral("; "))) {
        const int colon = group.indexOf(QStringLiteral(": "));
        for (const QString &entry : group.mid(colon + 2).split(QStringLiteral(", ")))
            groups[group.left(colon)] << entry.section(QLatin1Char('='), 0, 0);
    }
    return groups;
}

} // namespace

// The pieces around the stand-in peers: fault switches, the data folder and its demo set,
// the record log and the analytics endpoint.
class TestSimSupport : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void faultsAreReadFromTheirText_data();
    void faultsAreReadFromTheirText();
    void faultsAreTakenOnlyByThePeersThatShowThem_data();
    void faultsAreTakenOnlyByThePeersThatShowThem();
    void seedsOnlyAnEmptyFolder();
    void dataFolderRefusesNamesThatAreNotBare_data();
    void dataFolderRefusesNamesThatAreNotBare();
    void demoSetIsReadableByTheApplication();
    void recordLogKeepsLinesAndWritesTheFile();
    void analyticsAnswersAndRecordsTracking_data();
    void analyticsAnswersAndRecordsTracking();
    void programSeedsListensAndStopsOnSignals_data();
    void programSeedsListensAndStopsOnSignals();
    void programRefusesABadFaultAtStart_data();
    void programRefusesABadFaultAtStart();
    void programHelpNamesThePeerOfEachFault();
    void programKeepsTheIdentityProvidersKey();

private:
    // Recreated in init for every test row and removed in cleanup, so no row sees files left by
    // another.
    std::unique_ptr<QTemporaryDir> m_folder;
    // Lives under "data" in m_folder; it stays null for tests whose names start with "faults".
    std::unique_ptr<SimDataFolder> m_data;
};

void TestSimSupport::init()
{
    // init runs before each data row, so every row, including every program run, starts with an
    // empty temporary directory.
    m_folder = std::make_unique<QTemporaryDir>();
    // Fault texts need no data folder, and seeding one for each of their many rows is slow.
    if (QByteArray(QTest::currentTestFunction()).startsWith("faults"))
        return;
    m_data = std::make_unique<SimDataFolder>(m_folder->filePath(QStringLiteral("data")));
    QString error;
    // A failed prepare fails the test here, before the test body runs, with the folder's reason as
    // the message.
    QVERIFY2(m_data->prepare(SimDataFolder::demoRoot(), &error), qPrintable(error));
}

void TestSimSupport::cleanup()
{
    // The data folder is dropped before the temporary directory that holds it is removed.
    m_data.reset();
    m_folder.reset();
}

void TestSimSupport::faultsAreReadFromTheirText_data()
{
    // text is handed to SimFaults::set, ok is its expected result, and expected is what describe
    // must print afterwards.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("expected");
    QTest::newRow("silence") << "silence" << true << "silence";
    QTest::newRow("delay") << "delay=250" << true << "delay 250";
    QTest::newRow("wrong type") << "wrong-file-type=8" << true << "type 8";
    QTest::newRow("wrong name") << "wrong-file-name=x.xml" << true << "name x.xml";
    QTest::newRow("drop") << "drop-after=3" << true << "drop 3";
    QTest::newRow("refuse") << "refuse-login" << true << "refuse";
    QTest::newRow("push") << "push=1000" << true << "push 1000";
    // Every refused row expects an empty description, so a failed set must leave the faults as
    // they were.
    QTest::newRow("unknown") << "explode" << false << "";
    QTest::newRow("missing value") << "delay" << false << "";
    QTest::newRow("negative") << "drop-after=-1" << false << "";
    QTest::newRow("not a number") << "push=soon" << false << "";
    QTest::newRow("value on a switch") << "silence=1" << false << "";
    QTest::newRow("empty name") << "wrong-file-name=" << false << "";
    QTest::newRow("mute a request type") << "mute=12" << true << "mute 12:-1";
    QTest::newRow("mute a request type and selector") << "mute=1:2" << true << "mute 1:2";
    // A selector of 0 is kept and printed, distinct from the -1 of a mute given without a
    // selector.
    QTest::newRow("mute with selector 0") << "mute=9:0" << true << "mute 9:0";
    QTest::newRow("mute without type") << "mute=" << false << "";
    QTest::newRow("mute with a bad selector") << "mute=1:x" << false << "";
    QTest::newRow("mute with three parts") << "mute=1:2:3" << false << "";
    QTest::newRow("no acknowledgement") << "no-ack=14" << true << "no-ack 14";
    // no-ack needs a file type other than 0; 0 is refused as a value.
    QTest::newRow("no acknowledgement of nothing") << "no-ack=0" << false << "";
}

void TestSimSupport::faultsAreReadFromTheirText()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(QString, expected);
    SimFaults faults;
    QString error;
    // The server shows every kind in this table.
    QCOMPARE(faults.set(text, SimFaults::Peer::Server, &error), ok);
    // The error text is filled exactly when set refuses the text, and left empty when it accepts
    // it.
    QCOMPARE(error.isEmpty(), ok);
    QCOMPARE(describe(faults), expected);
}

// A peer that would take a fault and never show it refuses it, and the usage text lists the
// fault under the peers that take it.
void TestSimSupport::faultsAreTakenOnlyByThePeersThatShowThem_data()
{
    // For each fault text and peer, accepted and error are what set must return; group is the
    // usage group expected to list the fault's kind.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("onGenerator");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("group");
    // The peers that show a kind, and whether the text's value is a good one.
    const struct
    {
        // generator and server tell which peers show the fault; valid tells whether its value is
        // well formed.
        const char *text;
        bool generator;
        bool server;
        bool valid;
    } faults[] = {
        {"silence", true, true, true},
        {"delay=250", true, true, true},
        {"wrong-file-type=8", true, true, true},
        {"wrong-file-name=x.xml", true, true, true},
        {"drop-after=3", true, true, true},
        {"push=1000", true, true, true},
        {"refuse-login", false, true, true},
        {"mute=2", false, true, true},
        {"mute=1:2", false, true, true},
        {"no-ack=16", false, true, true},
        {"reboot-after-update", true, false, true},
        {"mute=x", false, true, false},
        {"reboot-after-update=1", true, false, false},
        {"explode", false, false, false},
    };
    for (const auto &fault : faults) {
        const QString text = QString::fromLatin1(fault.text);
        // A fault shown by neither peer gets an empty group, so its kind must appear in no usage
        // group at all.
        const QString group = fault.generator && fault.server ? QStringLiteral("for either peer")
            : fault.generator                                 ? QStringLiteral("generator only")
            : fault.server                                    ? QStringLiteral("server only")
                                                              : QString();
        // Each fault gives two rows, one per peer.
        for (const bool onGenerator : {true, false}) {
            const bool shown = onGenerator ? fault.generator : fault.server;
            const bool shownByOther = onGenerator ? fault.server : fault.generator;
            const QString peer
                = onGenerator ? QStringLiteral("generator") : QStringLiteral("server");
            const QString other
                = onGenerator ? QStringLiteral("server") : QStringLiteral("generator");
            // The peer check comes before the value check: "mute=x" on the generator gets the
            // "acts only on the server" message, while on the server it gets the "unknown fault or
            // bad value" message.
            const QString error = !shown && shownByOther
                ? QStringLiteral("fault \"%1\" acts only on the %2, not on the %3")
                      .arg(text, other, peer)
                : !shown || !fault.valid
                ? QStringLiteral("unknown fault or bad value: \"%1\"").arg(text)
                : QString();
            // Row names read like "mute=2 on the generator".
            QTest::addRow("%s on the %s", fault.text, qPrintable(peer))
                << text << onGenerator << (shown && fault.valid) << error << group;
        }
    }
}

void TestSimSupport::faultsAreTakenOnlyByThePeersThatShowThem()
{
    QFETCH(QString, text);
    QFETCH(bool, onGenerator);
    QFETCH(bool, accepted);
    QFETCH(QString, error);
    QFETCH(QString, group);
    SimFaults faults;
    QString reason;
    QCOMPARE(faults.set(text, onGenerator ? SimFaults::Peer::Generator : SimFaults::Peer::Server,
                        &reason),
             accepted);
    // The reason must match exactly, including the quotes around the fault text.
    QCOMPARE(reason, error);
    // A refused fault switches nothing on.
    QCOMPARE(describe(faults).isEmpty(), !accepted);

    // The kind is the text before '=', so "mute=1:2" and "mute=2" both look up "mute".
    const QString kind = text.section(QLatin1Char('='), 0, 0);
    const QHash<QString, QStringList> groups = usageGroups();
    // The usage text must hold exactly three groups: for either peer, generator only and server
    // only.
    QCOMPARE(groups.keys().size(), 3);
    // Each kind must appear in its own group and in no other; for "explode" the expected group is
    // empty, so it must appear nowhere.
    for (auto listed = groups.cbegin(); listed != groups.cend(); ++listed)
        QCOMPARE(listed.value().contains(kind), listed.key() == group);
}

void TestSimSupport::seedsOnlyAnEmptyFolder()
{
    const QString setsArea = QLatin1String(SimDataFolder::GeneratorUserSets);
    // The demo set seeds exactly one user set in the generator's area.
    QCOMPARE(m_data->fileNames(setsArea, {QStringLiteral("*.xml")}).size(), 1);
    // Folders are created owner-only (0700) and the users file owner read-write (0600).
    QCOMPARE(TestEnvironment::modeOf(m_data->root()), 0700);
    QCOMPARE(TestEnvironment::modeOf(m_data->folder(QLatin1String(SimDataFolder::ServerDownloads))),
             0700);
    QCOMPARE(TestEnvironment::modeOf(m_data->root() + QStringLiteral("/server/users.ini")), 0600);
    // The demo root's README is not copied into the data folder.
    QVERIFY(!QFile::exists(m_data->root() + QStringLiteral("/README.md")));

    // A folder in use keeps what it holds: removed demo files do not come back.
    const QString name = m_data->fileNames(setsArea, {QStringLiteral("*.xml")}).constFirst();
    QVERIFY(QFile::remove(m_data->filePath(setsArea, name)));
    QString error;
    // Calling prepare again on a folder that already holds files must not seed it again, so the
    // removed user set stays gone.
    QVERIFY(m_data->prepare(SimDataFolder::demoRoot(), &error));
    QVERIFY(m_data->fileNames(setsArea, {QStringLiteral("*.xml")}).isEmpty());

    // A fresh folder given without a demo set gets its areas and nothing else.
    const SimDataFolder bare(m_folder->filePath(QStringLiteral("bare")));
    // An empty demo root creates the areas but copies nothing into them.
    QVERIFY(bare.prepare(QString(), &error));
    QVERIFY(QFileInfo(bare.folder(QLatin1String(SimDataFolder::ServerContact))).isDir());
    QVERIFY(bare.fileNames(QLatin1String(SimDataFolder::ServerFirmware), {}).isEmpty());
}

void TestSimSupport::dataFolderRefusesNamesThatAreNotBare_data()
{
    // Each name must be refused by filePath, store and read alike, and no file may appear.
    QTest::addColumn<QString>("name");
    QTest::newRow("parent") << QStringLiteral("../users.ini");
    QTest::newRow("dot dot") << QStringLiteral("..");
    QTest::newRow("separator") << QStringLiteral("a/b");
    QTest::newRow("backslash") << QStringLiteral("a\\b");
    QTest::newRow("nul") << QStringLiteral("a") + QChar(0) + QStringLiteral("b");
    QTest::newRow("empty") << QString();
    QTest::newRow("leading dot") << QStringLiteral(".profile");
}

void TestSimSupport::dataFolderRefusesNamesThatAreNotBare()
{
    QFETCH(QString, name);
    const QString area = QLatin1String(SimDataFolder::ServerContact);
    // An empty path is how filePath refuses a name.
    QCOMPARE(m_data->filePath(area, name), QString());
    QVERIFY(!m_data->store(area, name, QByteArray("x")));
    // A refused read must leave the caller's buffer exactly as it was.
    QByteArray bytes("untouched");
    QVERIFY(!m_data->read(QLatin1String(SimDataFolder::ServerCatalog), name, &bytes));
    QCOMPARE(bytes, QByteArray("untouched"));
    // The area holds nothing after the refusals.
    QVERIFY(m_data->fileNames(area, {}).isEmpty());
    // A plain name in the same area is stored, so the refusals above come from the names and not
    // from the area.
    QVERIFY(m_data->store(area, QStringLiteral("plain.eml"), QByteArray("x")));
}

void TestSimSupport::demoSetIsReadableByTheApplication()
{
    // The catalogue is enciphered in the application's settings format.
    SettingsFormat::registerFormat();
    // Both set-ups must run before the catalogue can be read.
    InstrumentActivation::initialize();
    // Of the catalogue files matching *.ini, the newest one is expected to be the demo set's
    // catalogue.
    const QString catalogue = m_data->latestFileName(QLatin1String(SimDataFolder::ServerCatalog),
                                                     {QStringLiteral("*.ini")});
    QCOMPARE(catalogue, QStringLiteral("ostrel_copy_instruments_250701_000000_V150.ini"));
    QVERIFY(InstrumentConfiguration::initializeInstrumentCatalog(
        m_data->filePath(QLatin1String(SimDataFolder::ServerCatalog), catalogue)));
    // The catalogue must define a handpiece by this name after it is loaded.
    QVERIFY(
        InstrumentConfiguration::getInstrumentDefinition(QStringLiteral("Monopolar_Handgriff")));

    // Every user set reads without being rejected.
    XmlUserSetSerializer serializer(nullptr, QStringLiteral("de"), QStringLiteral("Deutsch"));
    // Expected user-set counts for each area of the demo set.
    const std::pair<const char *, int> areas[] = {{SimDataFolder::GeneratorUserSets, 1},
                                                  {SimDataFolder::ServerDownloads, 4},
                                                  {SimDataFolder::ServerTemplates, 3}};
    for (const auto &[area, count] : areas) {
        const QStringList names = m_data->fileNames(QLatin1String(area), {QStringLiteral("*.xml")});
        QCOMPARE(names.size(), count);
        for (const QString &name : names) {
            const QString path = m_data->filePath(QLatin1String(area), name);
            UserSet set(1);
            // NeverRewrite keeps the reader from changing demo files; with the check below, every
            // file must also be in a form the reader takes without asking for a rewrite.
            QVERIFY2(serializer.readFromFile(path, &set, XmlUserSetSerializer::NeverRewrite),
                     qPrintable(path));
            QVERIFY(!serializer.rewriteRequested());
        }
    }

    // The service-centre list and the zipped event file.
    QDomDocument centres;
    QVERIFY(centres.setContent(FileSystem::getFileContents(m_data->filePath(
        QLatin1String(SimDataFolder::ServerServiceCenters),
        QStringLiteral("ostrel_contact_ServiceCenterList_250701_000000_V150.xml")))));
    // The demo list holds two service centres.
    QCOMPARE(centres.elementsByTagName(QStringLiteral("ServiceCenter")).size(), 2);
    QString inner;
    const QByteArray flex = firstEntryOf(
        m_data->filePath(QLatin1String(SimDataFolder::GeneratorChrono),
                         QStringLiteral("QUILO3_100234_Chrono_250501_080000.flex.zip")),
        &inner);
    QCOMPARE(inner, QStringLiteral("QUILO3_100234_Chrono_250501_080000.flex"));
    // Event lines inside the archive end with a carriage return and line feed.
    QVERIFY(flex.contains("ERR_MSG;250501_074500500;12;34\r\n"));
}

void TestSimSupport::recordLogKeepsLinesAndWritesTheFile()
{
    RecordLog log;
    const QString file = m_folder->filePath(QStringLiteral("records.log"));
    // setFile opens the file the log writes through to; it must succeed before any line is
    // recorded.
    QVERIFY(log.setFile(file));
    // Received messages are logged as "<peer> <- ", sent ones as "<peer> -> " and notes as "<peer>
    // !! ".
    log.received(
        QStringLiteral("server"),
        FileTransfer(3, false, 2, QString(), QStringLiteral("a.xml"), 1, "ab", 0).toByteArray());
    log.sent(QStringLiteral("server"),
             FileTransfer(3, true, 2, QString(), QStringLiteral("a.xml"), 1, QByteArray(), 0)
                 .toByteArray());
    // A NUL inside a note is written as the two characters \0, so each record stays on one
    // printable line.
    log.note(QStringLiteral("server"), QStringLiteral("refused \"x") + QChar(0) + QLatin1Char('"'));
    const QStringList expected{
        QStringLiteral(
            "server <- FileTransfer: FileType=2, Directory=, Filename=a.xml, Selector=1, "
            "Size=2, Progress=0"),
        QStringLiteral(
            "server -> FileTransfer: FileType=2, Directory=, Filename=a.xml, Selector=1, "
            "Size=0, Progress=0"),
        QStringLiteral("server !! refused \"x\\0\"")};
    QCOMPARE(log.lines(), expected);
    // matching keeps only lines that contain every given part: both transfers name a.xml, but only
    // one is sent.
    QCOMPARE(log.matching({QStringLiteral("server ->"), QStringLiteral("a.xml")}).size(), 1);
    // The file holds the same lines as lines(), each ending in a newline, the last one included.
    QCOMPARE(QString::fromUtf8(FileSystem::getFileContents(file)),
             expected.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    // The log file is owner read-write only.
    QCOMPARE(TestEnvironment::modeOf(file), 0600);
}

void TestSimSupport::analyticsAnswersAndRecordsTracking_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("recorded");
    // Only a GET of the tracking path is answered 200 and recorded; other paths get 404 and other
    // methods 405.
    QTest::newRow("tracking") << "GET"
                              << "piwik.php?idsite=1&action_name=Start" << 200 << true;
    QTest::newRow("other path") << "GET"
                                << "tracker.js" << 404 << false;
    QTest::newRow("post") << "POST"
                          << "piwik.php" << 405 << false;
}

void TestSimSupport::analyticsAnswersAndRecordsTracking()
{
    QFETCH(QString, method);
    QFETCH(QString, path);
    QFETCH(int, status);
    QFETCH(bool, recorded);
    RecordLog log;
    // The endpoint writes its notes into this log, which the last check reads.
    AnalyticsSim analytics(&log);
    QVERIFY(analytics.listen());
    QNetworkAccessManager network;
    // The relative path is resolved against the endpoint's base URL, so the port it chose on
    // listen is used.
    QNetworkRequest request(analytics.baseUrl().resolved(QUrl(path)));
    // The content type is set for every request, so the POST carries one as well.
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("text/plain"));
    QNetworkReply *reply = method == QLatin1String("GET") ? network.get(request)
                                                          : network.post(request, QByteArray("x"));
    QSignalSpy finished(reply, &QNetworkReply::finished);
    QVERIFY(finished.wait(2000));
    QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), status);
    // Every answer, whatever its status, has an empty body.
    QVERIFY(reply->readAll().isEmpty());
    reply->deleteLater();
    // Only tracking requests are kept, with their full query.
    QCOMPARE(analytics.requests().size(), recorded ? 1 : 0);
    if (recorded) {
        QCOMPARE(analytics.requests().constFirst().path(), QStringLiteral("/piwik.php"));
        QCOMPARE(QUrlQuery(analytics.requests().constFirst())
                     .queryItemValue(QStringLiteral("action_name")),
                 QStringLiteral("Start"));
    }
    // Each request, recorded or not, leaves exactly one note that names its method.
    QCOMPARE(log.matching({QStringLiteral("analytics !! ") + method}).size(), 1);
}

void TestSimSupport::programSeedsListensAndStopsOnSignals_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
}

void TestSimSupport::programSeedsListensAndStopsOnSignals()
{
    QFETCH(int, signalNumber);
    const QString data = m_folder->filePath(QStringLiteral("program"));
    QProcess sim;
    // Merged channels let the test read every status line from one stream, whichever stream the
    // program writes it to.
    sim.setProcessChannelMode(QProcess::MergedChannels);
    sim.start(QStringLiteral(OSTREL_SIM_EXECUTABLE),
              programArguments(data,
                               {QStringLiteral("--generator-protocol"), QStringLiteral("4"),
                                QStringLiteral("--fault"), QStringLiteral("server:refuse-login")}));
    QVERIFY(sim.waitForStarted(5000));
    QByteArray output;
    // Output arrives in pieces, so it is added up until the analytics listener, the last line
    // awaited here, is reported.
    QTRY_VERIFY_WITH_TIMEOUT((output += sim.readAll()).contains("analytics !! listening"),
                             TestTime::guard(5000));
    // Listeners bind to the loopback address; their ports vary from run to run because all were
    // given as 0.
    QVERIFY(output.contains("generator !! listening on ws://127.0.0.1:"));
    QVERIFY(output.contains("idp !! listening on 127.0.0.1:"));
    // The program seeds its data folder on start, as prepare does in init.
    QVERIFY(QFile::exists(data + QStringLiteral("/server/users.ini")));
    // The signal goes straight to the child's process id; the program must catch it and end on its
    // own.
    QCOMPARE(::kill(pid_t(sim.processId()), signalNumber), 0);
    QVERIFY(sim.waitForFinished(5000));
    // Stopping on either signal counts as a normal exit with code 0.
    QCOMPARE(sim.exitStatus(), QProcess::NormalExit);
    QCOMPARE(sim.exitCode(), 0);
    // The farewell line names the signal number it stopped on.
    QVERIFY(sim.readAll().contains(
        QStringLiteral("stopping on signal %1").arg(signalNumber).toLatin1()));
}

// A fault the program cannot show as asked ends it before it touches its data folder or
// listens, with the reason.
void TestSimSupport::programRefusesABadFaultAtStart_data()
{
    // fault is the option under test; message is the reason the program must print on standard
    // error.
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("message");
    QTest::newRow("server fault on the generator")
        << "generator:mute=2"
        << R"(fault "mute=2" acts only on the server, not on the generator)";
    QTest::newRow("generator fault on the server")
        << "server:reboot-after-update"
        << R"(fault "reboot-after-update" acts only on the generator, not on the server)";
    QTest::newRow("unknown fault") << "generator:explode"
                                   << R"(unknown fault or bad value: "explode")";
}

void TestSimSupport::programRefusesABadFaultAtStart()
{
    QFETCH(QString, fault);
    QFETCH(QString, message);
    const QString data = m_folder->filePath(QStringLiteral("program"));
    QProcess sim;
    sim.start(QStringLiteral(OSTREL_SIM_EXECUTABLE),
              programArguments(data,
                               {QStringLiteral("--fault"), QStringLiteral("server:mute=12"),
                                QStringLiteral("--fault"), fault}));
    QVERIFY(sim.waitForStarted(TestTime::guard(5000)));
    // A program that keeps running has accepted the fault; it is killed so the test does not leave
    // it behind, and the test fails.
    if (!sim.waitForFinished(TestTime::guard(5000))) {
        sim.kill();
        sim.waitForFinished();
        QFAIL("ostrel-sim started with the fault");
    }
    QCOMPARE(sim.exitStatus(), QProcess::NormalExit);
    // A refused fault ends the program with exit code 2.
    QCOMPARE(sim.exitCode(), 2);
    // Standard error holds exactly one line: the program's name prefix, the reason and a newline.
    QCOMPARE(QString::fromUtf8(sim.readAllStandardError()),
             QStringLiteral("ostrel-sim: ") + message + QLatin1Char('\n'));
    // The data folder is never created when a fault is refused at start.
    QVERIFY(!QFileInfo::exists(data));
}

void TestSimSupport::programHelpNamesThePeerOfEachFault()
{
    QProcess sim;
    sim.start(QStringLiteral(OSTREL_SIM_EXECUTABLE), {QStringLiteral("--help")});
    QVERIFY(sim.waitForFinished(TestTime::guard(5000)));
    QCOMPARE(sim.exitCode(), 0);
    // The option's text is wrapped into lines.
    const QString help = QString::fromUtf8(sim.readAllStandardOutput()).simplified();
    // The help gives SimFaults::usage() word for word after "Faults ", followed by a semicolon.
    QVERIFY2(help.contains(QStringLiteral("Faults ") + SimFaults::usage() + QLatin1Char(';')),
             qPrintable(help));
    QVERIFY(help.contains(QStringLiteral(
        "server only: refuse-login, mute=<GetRequestType>[:<Selector>], no-ack=<FileType>; "
        "generator only: reboot-after-update")));
}

// Started again over the same data folder, the program's identity provider publishes the key
// it signed with before.
void TestSimSupport::programKeepsTheIdentityProvidersKey()
{
    // Both runs use this same folder, so the second starts with what the first left in it.
    const QString data = m_folder->filePath(QStringLiteral("program"));
    // A failed QVERIFY or QCOMPARE inside the lambda only returns from the lambda, so the caller
    // checks currentTestFailed after each run.
    const auto keySetOfOneRun = [&data](QByteArray *keySet) {
        QProcess sim;
        sim.setProcessChannelMode(QProcess::MergedChannels);
        sim.start(QStringLiteral(OSTREL_SIM_EXECUTABLE), programArguments(data));
        QVERIFY(sim.waitForStarted(5000));
        QByteArray output;
        QTRY_VERIFY_WITH_TIMEOUT((output += sim.readAll()).contains("analytics !! listening"),
                                 5000);
        // The port is taken from the line the identity provider prints, as it was chosen at bind
        // time.
        const QRegularExpression listening(QStringLiteral("idp !! listening on 127.0.0.1:(\\d+)"));
        const QString port = listening.match(QString::fromUtf8(output)).captured(1);
        QVERIFY2(!port.isEmpty(), output.constData());
        QNetworkAccessManager network;
        QNetworkReply *reply = network.get(
            QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:%1/keys").arg(port))));
        // The wait keeps the event loop running so the reply can finish.
        QTRY_VERIFY_WITH_TIMEOUT(reply->isFinished(), TestTime::guard(5000));
        QCOMPARE(reply->error(), QNetworkReply::NoError);
        *keySet = reply->readAll();
        delete reply;
        // Each run is ended with SIGTERM and waited for, so the two runs never overlap over the
        // folder.
        QCOMPARE(::kill(pid_t(sim.processId()), SIGTERM), 0);
        QVERIFY(sim.waitForFinished(5000));
    };

    QByteArray first;
    keySetOfOneRun(&first);
    // Stops before a second run whose result could not be compared.
    if (QTest::currentTestFailed())
        return;
    QByteArray second;
    keySetOfOneRun(&second);
    if (QTest::currentTestFailed())
        return;
    // The published key set is a JSON object with a "keys" member.
    QVERIFY(QJsonDocument::fromJson(first).object().contains(QStringLiteral("keys")));
    // Byte-equal key sets from two runs show that the second run reused the key stored by the
    // first.
    QCOMPARE(second, first);
    const QString folder = data + QLatin1Char('/') + SimDataFolder::IdentityProvider;
    // The identity provider's folder is owner-only and its signing key file owner read-write only.
    QCOMPARE(TestEnvironment::modeOf(folder), 0700);
    QCOMPARE(TestEnvironment::modeOf(folder + QStringLiteral("/signing-key.pem")), 0600);
}

// Expands to the test program's main function, which runs every private slot of TestSimSupport.
OSTREL_TEST_MAIN(TestSimSupport)
#include "tst_simsupport.moc"
