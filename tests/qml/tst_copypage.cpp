/*
 * Runs the QML tests of the copy page against the real CopyViewController and
 * ProgramViewController, both working on one UserSetStorage. Plain QObjects supply the rights,
 * network state, file dialogs, main view and translation strings the pages read. Setup starts a
 * loopback analytics HTTP server and points the analytics URL setting at it. It also starts a
 * TestPeer server that stays silent on get requests and a MuteGenerator, and connects a
 * CommunicationController to both. The Fixture writes user-set files built from the shipped valid
 * document, reloads them into the controller and hands in the server's and the generator's
 * answers, which otherwise never come. It also reads back storage, files, server requests and
 * analytics reports.
 */
#include "../userset/ShippedCatalog.h"
#include "../userset/ValidUserSetDocument.h"
#include "MuteGenerator.h"
#include "PeerSettings.h"
#include "ScriptedHttpServer.h"
#include "TestEnvironment.h"
#include "app/Manager.h"
#include "app/VersionInfo.h"
#include "communication/CommunicationController.h"
#include "communication/FileTransfer.h"
#include "communication/ProtocolTypes.h"
#include "core/FileSystem.h"
#include "core/LoggingService.h"
#include "core/ProtectedNameService.h"
#include "core/Settings.h"
#include "core/TranslationService.h"
#include "core/UserSetTypeEnum.h"
#include "tools/peer/TestPeer.h"
#include "userset/CopyViewController.h"
#include "userset/ICopyRights.h"
#include "userset/ProgramGroup.h"
#include "userset/ProgramViewController.h"
#include "userset/UserProgram.h"
#include "userset/UserSet.h"
#include "userset/UserSetStorage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlPropertyMap>
#include <QtQuickTest>

#include <memory>

namespace {
// All sets are written below this user's folder and loaded for this user.
const QString kUser = QStringLiteral("pages@demo.ostrel.test");
// The name under which the server template is both listed and answered.
const QString kServerTemplate = QStringLiteral("QUILO3_Standard_Vorlage_250501_090000_V1.xml");
} // namespace

// The logged-in user's rights and server session, as the pages and the controller read them.
class RightsStandIn : public QObject, public ICopyRights
{
    Q_OBJECT
    Q_PROPERTY(bool isAllowedCopyEdit MEMBER m_edit NOTIFY changed)
    Q_PROPERTY(bool isAllowedCopyDeviceFiletransfer MEMBER m_transfer NOTIFY changed)
    Q_PROPERTY(bool isAllowedCopyImportExport MEMBER m_importExport NOTIFY changed)
    Q_PROPERTY(bool isKelvroM2MConnected MEMBER m_session NOTIFY changed)

public:
    bool isAllowedCopyEdit() const override { return m_edit; }
    bool isAllowedCopyDeviceFiletransfer() const override { return m_transfer; }
    bool isAllowedCopyImportExport() const override { return m_importExport; }

signals:
    void changed();

private:
    // Every right starts granted and the server session starts off. A QML write to any of these
    // properties emits changed. The controller reads the three rights through ICopyRights; the
    // session flag can only be read as a property.
    bool m_edit = true;
    bool m_transfer = true;
    bool m_importExport = true;
    bool m_session = false;
};

// The connection states and the generator's data.
class NetworkStandIn : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isQuilo3Connected MEMBER m_generator NOTIFY isQuilo3ConnectedChanged)
    Q_PROPERTY(bool isKelvroServerConnected MEMBER m_server NOTIFY isKelvroServerConnectedChanged)
    Q_PROPERTY(QString quilo3SerialNumber MEMBER m_serial NOTIFY quilo3DeviceDataChanged)
    Q_PROPERTY(QString quilo3Name MEMBER m_name NOTIFY quilo3DeviceDataChanged)
    Q_PROPERTY(QString quilo3Version MEMBER m_version NOTIFY quilo3DeviceDataChanged)

signals:
    void isQuilo3ConnectedChanged();
    void isKelvroServerConnectedChanged();
    void quilo3DeviceDataChanged();

private:
    // Both connections start down. Serial, name and version are fixed values that the pages show.
    bool m_generator = false;
    bool m_server = false;
    QString m_serial = QStringLiteral("100234");
    QString m_name = QStringLiteral("OP 3");
    QString m_version = QStringLiteral("1.5.0");
};

// File dialogs that answer at once with what the test set.
class FilesStandIn : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString directory MEMBER m_directory)
    Q_PROPERTY(QString file MEMBER m_file)

public:
    // Answers at once with whatever the test last set and ignores its argument; until the test
    // sets a value, the answer is an empty string.
    Q_INVOKABLE QString getExistingDirectory(const QString &) const { return m_directory; }
    Q_INVOKABLE QString getExistingFile(const QString &) const { return m_file; }

private:
    QString m_directory;
    QString m_file;
};

// The page state the copy page asks for.
class MainStandIn : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int currentPage MEMBER m_page NOTIFY currentPageChanged)
    Q_PROPERTY(QStringList calls MEMBER m_calls)

public:
    // Each call is recorded as text in calls, so tests can check which calls came and in what
    // order. None of these setters changes m_page.
    Q_INVOKABLE void setRestorePage(bool on)
    {
        m_calls << QStringLiteral("setRestorePage %1").arg(on);
    }
    Q_INVOKABLE void setCurrentPage(int page)
    {
        m_calls << QStringLiteral("setCurrentPage %1").arg(page);
    }
    Q_INVOKABLE void setCurrentPageAsInt(int page)
    {
        m_calls << QStringLiteral("setCurrentPageAsInt %1").arg(page);
    }

signals:
    void currentPageChanged();

private:
    int m_page = 3;
    QStringList m_calls;
};

// The sets below the user's folder, loaded as after a synchronisation.
class Fixture : public QObject
{
    Q_OBJECT

public:
    // Holds plain pointers into objects that Setup owns; the generator and the analytics server
    // are handed in later through their setters.
    Fixture(CopyViewController *copy, UserSetStorage *storage, TestPeer *server,
            CommunicationController *communication)
        : m_copy(copy)
        , m_storage(storage)
        , m_server(server)
        , m_communication(communication)
    { }

    // The server goes away, and comes back on the same port.
    Q_INVOKABLE void stopServer()
    {
        // The port is saved before closing, so restartServer can listen on the same one.
        m_serverPort = m_server->port();
        m_server->close();
    }
    Q_INVOKABLE bool restartServer()
    {
        // Once the server listens again, auto-connect is switched back on. Whether the connection
        // is actually back must be checked with isServerConnected.
        if (!m_server->listen(m_serverPort))
            return false;
        m_communication->setKelvroServerAutoConnect(true);
        return true;
    }
    Q_INVOKABLE bool isServerConnected() const
    {
        return m_communication->isKelvroServerConnected();
    }
    // How many server sets the server was asked for.
    Q_INVOKABLE int serverSetRequests() const
    {
        // Counts the recorded requests that contain "GetRequestType=2,". The trailing comma keeps
        // a value such as 20 from being counted.
        return m_server->recordLog().filter(QStringLiteral("GetRequestType=2,")).size();
    }

    // count own templates, each with groups program groups.
    Q_INVOKABLE void load(int count, int groups) { loadSets(count, groups, 1, false); }
    // The same, each group holding the programs P1 to P<programs>.
    Q_INVOKABLE void loadWithPrograms(int count, int groups, int programs)
    {
        // For example, loadWithPrograms(2, 3, 2) writes Mine1.xml and Mine2.xml, each with groups
        // G1 to G3 that each hold P1 and P2.
        loadSets(count, groups, programs, false);
    }
    // The same with one template on the server, whose file the server sends when asked.
    Q_INVOKABLE void loadWithServerTemplate(int count, int groups)
    {
        // The template is only listed here; its content arrives when answerServerTemplate is
        // called.
        loadSets(count, groups, 1, true);
    }
    // The same, the sets made by the generator of that serial number.
    Q_INVOKABLE void loadFromGenerator(int count, int groups, const QString &serial)
    {
        m_serial = serial;
        loadSets(count, groups, 1, false);
        // The serial applies to this one load only, so later loads write the document's original
        // serial again.
        m_serial.clear();
    }
    Q_INVOKABLE QString serverTemplateId() const
    {
        const QList<UserSet *> sets
            = m_storage->userSetsOfType(UserSetTypeEnum::KELVRO_SERVER_GENERAL_TEMPLATE);
        // An empty string when no server template was loaded.
        return sets.isEmpty() ? QString() : sets.first()->id();
    }
    // The server's answer to the request for its template.
    Q_INVOKABLE void answerServerTemplate()
    {
        // Answers with the document of the last load, under the listed template name, so the
        // answer matches the sets already on disk.
        m_copy->kelvroServerUserSetReceived(
            FileTransfer(0, false, 1, QString(), kServerTemplate, 2, m_document.toUtf8(), 0));
    }
    // A set from the generator that cannot be filed.
    Q_INVOKABLE void receiveUnstorableGeneratorSet()
    {
        // The payload cannot be read as a user set, so filing it has to fail.
        m_copy->quilo3UserSetReceived(FileTransfer(
            0, false, 1, QString(), QStringLiteral("QUILO3_Kaputt_1_250601_120000.xml"), 0,
            QByteArray("not a user set"), 0));
    }
    // The page's fetch from the generator, as its dialog starts it.
    Q_INVOKABLE bool fetchFromGenerator() { return m_copy->quilo3DownloadUserSet(); }
    // The generator's set did not come: its download failed, or the generator went away.
    Q_INVOKABLE void generatorSetLost() { m_copy->generatorDownloadFailed(); }
    // The page's fetch, with the generator gone before it; then the generator comes back.
    // False when the fetch went out or the generator does not come back.
    Q_INVOKABLE bool fetchWithTheGeneratorGone()
    {
        if (!m_generator->goAway(*m_communication))
            return false;
        const bool sent = m_copy->quilo3DownloadUserSet();
        // If the fetch did go out, comeBack is skipped and the generator stays away.
        return !sent && m_generator->comeBack(*m_communication);
    }
    Q_INVOKABLE QString localId(int index) const
    {
        // Sorted by base name so that index 0 is Mine1. The order is lexical, so Mine10 comes
        // before Mine2.
        QList<UserSet *> sets = m_storage->localUserSets();
        std::sort(sets.begin(), sets.end(),
                  [](const UserSet *a, const UserSet *b) { return a->baseName() < b->baseName(); });
        // An index past the end gives an empty string.
        return index < sets.size() ? sets.at(index)->id() : QString();
    }
    // A folder where the template's file would go, so that its save fails.
    Q_INVOKABLE void blockTemplate(const QString &name) const { QDir().mkpath(templatePath(name)); }
    // Removes the folder that blockTemplate made, so saving to that name works again.
    Q_INVOKABLE void unblockTemplate(const QString &name) const
    {
        QDir(templatePath(name)).removeRecursively();
    }
    QString templatePath(const QString &name) const
    {
        // The file a user template with this name is saved to: the user's template directory plus
        // the name plus ".xml".
        return FileSystem::getUserSetDirectory(kUser, UserSetTypeEnum::USER_TEMPLATE)
            + QLatin1Char('/') + name + QStringLiteral(".xml");
    }
    // The names of the groups of the set, or of one group's programs, in the set's order.
    Q_INVOKABLE QStringList groupNames(const QString &userSetId) const
    {
        QStringList names;
        // An unknown id gives an empty list.
        if (const UserSet *set = m_storage->findById(userSetId))
            for (const auto &group : set->programGroups())
                names << group->name();
        return names;
    }
    Q_INVOKABLE QStringList programNames(const QString &userSetId, int group) const
    {
        QStringList names;
        const UserSet *set = m_storage->findById(userSetId);
        // A group index past the end gives an empty list.
        if (set && group < int(set->programGroups().size()))
            for (const auto &program : set->programGroups()[size_t(group)]->programs())
                names << program->name();
        return names;
    }
    Q_INVOKABLE bool templateExists(const QString &name) const
    {
        return QFileInfo(templatePath(name)).isFile();
    }
    Q_INVOKABLE int localCount() const { return m_storage->localUserSets().size(); }
    Q_INVOKABLE QString fileNameOf(const QString &setId) const
    {
        const UserSet *set = m_storage->findById(setId);
        return set ? set->fileName() : QString();
    }
    Q_INVOKABLE QString templateText(const QString &name) const
    {
        QFile file(templatePath(name));
        // A file that is missing or cannot be read gives an empty string.
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    // A file to import, outside the user's folder: a set as the fixture writes them ("valid"),
    // the same with its first group renamed ("changed"), or not a user set ("broken").
    Q_INVOKABLE QString importSource(const QString &name, const QString &content) const
    {
        // The import folder lies in the temporary folder, outside the user's folder, so an import
        // really copies the file in.
        const QString folder = FileSystem::getTempFolderPath() + QStringLiteral("/import");
        QDir().mkpath(folder);
        // Starts from the document of the last load, so a load must come first. "changed" renames
        // every G1 to Elsewhere, and "broken" keeps only the first 120 bytes, which is not a
        // complete set.
        QByteArray bytes = m_document.toUtf8();
        if (content == QLatin1String("changed"))
            bytes.replace("Name=\"G1\"", "Name=\"Elsewhere\"");
        else if (content == QLatin1String("broken"))
            bytes = bytes.left(120);
        const QString path = folder + QLatin1Char('/') + name;
        QFile file(path);
        // An empty path tells the test that the file could not be written in full.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return QString();
        return path;
    }
    // The Import reports the analytics service received.
    Q_INVOKABLE int importReports() const
    {
        int count = 0;
        // Counts only the requests to the analytics path whose target contains an Import event
        // name.
        for (const auto &request : m_analytics->requests(QStringLiteral("/piwik.php")))
            count += request.target.contains("e_n=Import") ? 1 : 0;
        return count;
    }
    void setAnalytics(const ScriptedHttpServer *analytics) { m_analytics = analytics; }
    void setGenerator(MuteGenerator *generator) { m_generator = generator; }
    Q_INVOKABLE QString firstGroupId(const QString &setId) const
    {
        const UserSet *set = m_storage->findById(setId);
        return set && !set->programGroups().empty() ? set->programGroups().front()->id()
                                                    : QString();
    }

private:
    void loadSets(int count, int groups, int programs, bool withServerTemplate)
    {
        // The user's folder is removed first, so sets from an earlier load cannot remain in
        // storage.
        QDir(FileSystem::getUserFolderPath(kUser, QString())).removeRecursively();
        FileSystem::createUserFolders(kUser);
        const QString folder
            = FileSystem::getUserSetDirectory(kUser, UserSetTypeEnum::USER_TEMPLATE);
        QDir().mkpath(folder);
        // The slicing depends on the exact indentation of the shipped document: one group runs
        // from its Programmgruppe line up to the Setup line, and one program runs from its
        // Programm line through its closing tag.
        QString document = QString::fromUtf8(validDocument);
        const int start = document.indexOf(QStringLiteral("  <Programmgruppe"));
        const int end = document.indexOf(QStringLiteral("  <Setup"));
        QString group = document.mid(start, end - start);
        const int programStart = group.indexOf(QStringLiteral("    <Programm "));
        const QString closing = QStringLiteral("    </Programm>\n");
        const int programEnd = group.indexOf(closing) + closing.size();
        const QString program = group.mid(programStart, programEnd - programStart);
        QString allPrograms;
        // Each copy of the program gets the next name; with programs = 3 the group holds P1, P2
        // and P3.
        for (int p = 0; p < programs; ++p)
            allPrograms += QString(program).replace(QStringLiteral("Name=\"P1\""),
                                                    QStringLiteral("Name=\"P%1\"").arg(p + 1));
        // The single original program is replaced by the copies before the group itself is copied.
        group.replace(programStart, programEnd - programStart, allPrograms);
        QString allGroups;
        // Every group carries the same programs and differs only in its name, from G1 up to
        // G`groups`.
        for (int g = 0; g < groups; ++g)
            allGroups += QString(group).replace(QStringLiteral("Name=\"G1\""),
                                                QStringLiteral("Name=\"G%1\"").arg(g + 1));
        // The document's group section is replaced by all the groups, leaving the part from Setup
        // onwards as it was.
        document.replace(start, end - start, allGroups);
        // Only loadFromGenerator sets a serial; it replaces the document's S1.
        if (!m_serial.isEmpty())
            document.replace(QStringLiteral("Seriennummer=\"S1\""),
                             QStringLiteral("Seriennummer=\"%1\"").arg(m_serial));
        // The files Mine1.xml to Mine`count`.xml all get identical content.
        for (int i = 0; i < count; ++i) {
            QFile file(folder + QStringLiteral("/Mine%1.xml").arg(i + 1));
            if (file.open(QIODevice::WriteOnly))
                file.write(document.toUtf8());
        }
        // Kept for answerServerTemplate and importSource, which reuse it.
        m_document = document;
        QVector<UserSetInfo> serverTemplates;
        if (withServerTemplate)
            serverTemplates << UserSetInfo(kServerTemplate, QString());
        // The user is set before the reload, which reads that user's folders.
        m_copy->setUser(kUser);
        m_copy->reloadUserSets(kUser, {}, serverTemplates);
    }

    CopyViewController *m_copy;
    UserSetStorage *m_storage;
    TestPeer *m_server;
    CommunicationController *m_communication;
    // Filled by stopServer and used by restartServer.
    quint16 m_serverPort = 0;
    const ScriptedHttpServer *m_analytics = nullptr;
    MuteGenerator *m_generator = nullptr;
    QString m_document;
    QString m_serial;
};

class Setup : public QObject
{
    Q_OBJECT

public slots:
    void applicationAvailable()
    {
        Manager::registerQmlTypes();
        // The catalogue is loaded before any QML is created.
        loadShippedCatalog();
        // The analytics reports go to a loopback service of this test's own.
        if (!m_analytics.start())
            qFatal("analytics stand-in: not listening");
        // A default reply on the analytics path, so every report is accepted and recorded for
        // importReports.
        m_analytics.setReply(QStringLiteral("/piwik.php"), ScriptedHttpServer::Reply());
        // Settings must be initialised before the analytics URL is written into it.
        Settings::initialize(TestEnvironment::documents());
        Settings::instance()->setValue(QStringLiteral("Preferences/AnalyticsUrl"),
                                       m_analytics.url(QStringLiteral("/")).toString());
    }
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        QQmlContext *context = engine->rootContext();
        // A connected server that takes the requests for server sets; the fixture answers.
        m_server.setReply(Protocol::GET_REQUEST, TestPeer::Reply::Silence);
        // The server records the get requests but never answers them; the fixture supplies the
        // answers.
        QVERIFY(m_server.listen());
        // A connected generator that takes the fetches and sends nothing; the fixture answers.
        m_generator = std::make_unique<MuteGenerator>();
        QVERIFY(m_generator->isListening());
        m_peers = std::make_unique<PeerSettings>(m_generator->port(), m_server.port(), 4000);
        m_communication = std::make_unique<CommunicationController>(m_peers->settings());
        m_communication->setKelvroServerAutoConnect(true);
        // Waits for the server connection before the generator is connected.
        QVERIFY(QTest::qWaitFor([this] { return m_communication->isKelvroServerConnected(); }));
        QVERIFY(MuteGenerator::connect(*m_communication));
        // The controller takes the context, the storage, the communication controller, the
        // activity log and the real translation service.
        m_copy = std::make_unique<CopyViewController>(context, &m_storage, m_communication.get(),
                                                      &m_activityLog, &m_translationService);
        m_copy->setRights(&m_rights);
        m_program
            = std::make_unique<ProgramViewController>(context, &m_storage, &m_translationService);
        m_fixture
            = std::make_unique<Fixture>(m_copy.get(), &m_storage, &m_server, m_communication.get());
        m_fixture->setAnalytics(&m_analytics);
        m_fixture->setGenerator(m_generator.get());
        // QML sees this map as TranslationService, with an empty updateString, while the
        // controllers use m_translationService directly.
        m_translation.insert(QStringLiteral("updateString"), QString());
        const std::pair<const char *, QObject *> published[] = {
            {"TranslationService", &m_translation},
            {"LoginViewController", &m_rights},
            {"NetworkService", &m_network},
            {"FileSelectorService", &m_files},
            {"MainViewController", &m_main},
            {"VersionInfo", &m_versionInfo},
            {"ProtectedNameService", &m_names},
            {"CopyViewController", m_copy.get()},
            {"ProgramViewController", m_program.get()},
            {"Fixture", m_fixture.get()},
        };
        // The pages look these objects up by these names, so renaming an entry breaks their
        // bindings.
        for (const auto &[name, object] : published)
            context->setContextProperty(QLatin1String(name), object);
    }
    // The fixture and the controllers go first because they point into the storage and the
    // communication controller. The storage is cleared before the communication controller is
    // reset, and the plain members such as m_server and m_analytics go when Setup itself is
    // destroyed.
    void cleanupTestCase()
    {
        m_fixture.reset();
        m_program.reset();
        m_copy.reset();
        m_storage.clear();
        m_communication.reset();
        m_generator.reset();
    }

private:
    ScriptedHttpServer m_analytics;
    QQmlPropertyMap m_translation;
    TranslationService m_translationService;
    RightsStandIn m_rights;
    NetworkStandIn m_network;
    FilesStandIn m_files;
    MainStandIn m_main;
    VersionInfo m_versionInfo;
    ProtectedNameService m_names;
    LoggingService m_activityLog;
    UserSetStorage m_storage;
    TestPeer m_server;
    std::unique_ptr<MuteGenerator> m_generator;
    std::unique_ptr<PeerSettings> m_peers;
    std::unique_ptr<CommunicationController> m_communication;
    std::unique_ptr<CopyViewController> m_copy;
    std::unique_ptr<ProgramViewController> m_program;
    std::unique_ptr<Fixture> m_fixture;
};

// Constructed before main, so the test environment is ready before Setup's slots run.
static TestEnvironment environment;
QUICK_TEST_MAIN_WITH_SETUP(copypage, Setup)

#include "tst_copypage.moc"
