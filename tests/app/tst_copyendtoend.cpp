#include "PeerSettings.h"
#include "SimStandIns.h"
#include "TestLog.h"
#include "TestMain.h"
#include "TestTime.h"

#include "app/Manager.h"
#include "core/FileSystem.h"
#include "core/Settings.h"
#include "core/StringListModel.h"
#include "core/UserSetTypeEnum.h"
#include "modules/MenubarViewController.h"
#include "session/UserCredentials.h"
#include "tools/sim/GeneratorSim.h"
#include "tools/sim/RecordLog.h"
#include "tools/sim/ServerSim.h"
#include "tools/sim/SimDataFolder.h"
#include "userset/AllUserSetsListModel.h"
#include "userset/ProgramGroup.h"
#include "userset/UserSet.h"
#include "userset/UserSetName.h"

#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

const QString kUser = QStringLiteral("admin@demo.ostrel.test");
const QString kServerCatalogue = QStringLiteral("ostrel_copy_instruments_250701_000000_V150.ini");
const QString kProgramDemo = QStringLiteral("QUILO3_Programmseite_Vorlage_250610_090000_V1.xml");
const int kWait = TestTime::guard(10000);

QtMessageHandler previousHandler = nullptr;

QStringList &qmlProblems()
{
    static QStringList problems;
    return problems;
}

// What QML reports while the copy page is shown: a binding or handler that ran away.
void recordQmlProblems(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("qrc:/")))
        qmlProblems() << message;
    if (previousHandler)
        previousHandler(type, context, message);
}

// The program texts the copy page lists under the shown set's groups.
void collectPrograms(const QQuickItem *item, QStringList *texts)
{
    for (const QQuickItem *child : item->childItems()) {
        if (child->objectName() == QLatin1String("programEntry"))
            *texts << child->property("text").toString();
        collectPrograms(child, texts);
    }
}

QStringList shownPrograms(QObject *page)
{
    // Models and items dropped by a refill leave at the next turn of the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QStringList texts;
    if (const auto *item = qobject_cast<QQuickItem *>(page))
        collectPrograms(item, &texts);
    return texts;
}

QString catalogueFolder()
{
    return FileSystem::getUsersFolderPath() + kUser + "/release_region/copy_configFiles/";
}

} // namespace

// The copy module in the whole application against the stand-in server and generator: the
// server's lists become placeholders, a template is fetched and taken over, the generator's
// set arrives under an active filter and a later run uploads it; the user's catalogue stays.
class TestCopyEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        TestLog::initialize();
        previousHandler = qInstallMessageHandler(recordQmlProblems);
    }
    void init();
    void cleanup();
    void copyModuleAgainstTheStandIns_data();
    void copyModuleAgainstTheStandIns();
    void uploadedSetComesBackFromTheGenerator();
    void olderDownloadCountsAsSavedOnceTheServerHoldsANewer();

private:
    void startLoggedIn();
    bool runToEnd();
    // Stamps the generator's next set at the given UTC time and fetches it; its file name, or
    // an empty one when it did not arrive.
    QString fetchGeneratorSetAt(const char *when);
    // Per generator download of the list, whether its row shows it as saved on the server.
    QMap<QString, bool> savedRows() const;
    int rowOf(const QString &id) const;

    std::unique_ptr<SimStandIns> m_sims;
    std::unique_ptr<PeerSettings> m_peers;
    std::unique_ptr<Manager> m_manager;
};

void TestCopyEndToEnd::init()
{
    QVERIFY(SimStandIns::resetApplicationFolders());
    m_sims = std::make_unique<SimStandIns>();
    QString error;
    QVERIFY2(m_sims->prepare(&error), qPrintable(error));
    m_sims->makeServer();
    m_sims->makeGenerator();
    QVERIFY(m_sims->server().listen());
    QVERIFY(m_sims->generator().listen());
    m_peers
        = std::make_unique<PeerSettings>(m_sims->generator().port(), m_sims->server().port(), 50);
}

void TestCopyEndToEnd::cleanup()
{
    UserSetName::setClock({});
    m_manager.reset();
    m_peers.reset();
    m_sims.reset();
}

bool TestCopyEndToEnd::runToEnd()
{
    SynchronizeService &sync = m_manager->synchronizeService();
    QSignalSpy completed(&sync, &SynchronizeService::syncCompleted);
    if (!sync.isActive())
        sync.synchronize();
    return QTest::qWaitFor([&] { return completed.count() > 0 && !sync.isActive(); }, kWait);
}

void TestCopyEndToEnd::startLoggedIn()
{
    Settings *settings = m_peers->settings();
    SimStandIns::rememberUser(
        *settings, kUser,
        QStringLiteral("%1||ADMIN|Ada|Admin|Demo|2025-06-05 08:09:10|").arg(kUser));
    m_manager = SimStandIns::startManager(settings);
    CommunicationController &communication = m_manager->communicationController();
    QTRY_VERIFY_WITH_TIMEOUT(communication.isKelvroServerConnected(), kWait);
    QTRY_VERIFY_WITH_TIMEOUT(communication.isQuilo3Connected(), kWait);
    m_manager->synchronizeService().setTickIntervals(10, 10);
    m_manager->loginViewController().tryOfflineLogin();
    QVERIFY(m_manager->loginViewController().isLoggedIn());
    QVERIFY(runToEnd());
}

QString TestCopyEndToEnd::fetchGeneratorSetAt(const char *when)
{
    const QDateTime time = QDateTime::fromString(QLatin1String(when), Qt::ISODate);
    UserSetName::setClock([time] { return time; });
    const UserSetStorage &storage = m_manager->userSetStorage();
    const QString stamp = time.toString(QStringLiteral("_yyMMdd_HHmmss_"));
    const auto arrived = [&] {
        for (const UserSet *set : storage.userSetsOfType(UserSetTypeEnum::QUILO3_DOWNLOAD))
            if (set->fileName().contains(stamp))
                return set->fileName();
        return QString();
    };
    m_manager->copyViewController().quilo3DownloadUserSet();
    return QTest::qWaitFor([&] { return !arrived().isEmpty(); }, kWait) ? arrived() : QString();
}

QMap<QString, bool> TestCopyEndToEnd::savedRows() const
{
    const AllUserSetsListModel *list = m_manager->copyViewController().listModel();
    const UserSetStorage &storage = m_manager->userSetStorage();
    QMap<QString, bool> rows;
    for (int row = 0; row < list->rowCount(); ++row) {
        const QModelIndex index = list->index(row);
        if (list->data(index, AllUserSetsListModel::isHeaderRole).toBool())
            continue;
        const UserSet *set
            = storage.findById(list->data(index, AllUserSetsListModel::userSetIdRole).toString());
        if (set && set->type() == UserSetTypeEnum::QUILO3_DOWNLOAD)
            rows.insert(set->fileName(),
                        list->data(index, AllUserSetsListModel::userSetSynchronizedRole).toBool());
    }
    return rows;
}

int TestCopyEndToEnd::rowOf(const QString &id) const
{
    const AllUserSetsListModel *list = m_manager->copyViewController().listModel();
    for (int row = 0; row < list->rowCount(); ++row)
        if (list->data(list->index(row), AllUserSetsListModel::userSetIdRole).toString() == id)
            return row;
    return -1;
}

void TestCopyEndToEnd::copyModuleAgainstTheStandIns_data()
{
    QTest::addColumn<int>("protocolVersion");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<bool>("visible");
    QTest::newRow("new generator, passing filter")
        << GeneratorSim::NewProtocolVersion << "Allgemein" << true;
    QTest::newRow("old generator, hiding filter")
        << GeneratorSim::OldProtocolVersion << "Gyn" << false;
}

void TestCopyEndToEnd::copyModuleAgainstTheStandIns()
{
    QFETCH(int, protocolVersion);
    QFETCH(QString, filter);
    QFETCH(bool, visible);
    m_sims->generator().setProtocolVersion(protocolVersion);

    // The user's own catalogue of the name the server sends.
    FileSystem::createUserFolders(kUser);
    const QByteArray own = FileSystem::getFileContents(
        QStringLiteral(":/Resources/Config/ostrel_copy_instruments_250605_000000_V150.ini"));
    QVERIFY(FileSystem::saveByteArrayToFile(catalogueFolder() + kServerCatalogue, own));
    QVERIFY(own
            != FileSystem::getFileContents(m_sims->data().folder("server/catalog") + "/"
                                           + kServerCatalogue));

    Settings *settings = m_peers->settings();
    SimStandIns::rememberUser(
        *settings, kUser,
        QStringLiteral("%1||ADMIN|Ada|Admin|Demo|2025-06-05 08:09:10|").arg(kUser));
    m_manager = SimStandIns::startManager(settings);
    CommunicationController &communication = m_manager->communicationController();
    QTRY_VERIFY_WITH_TIMEOUT(communication.isKelvroServerConnected(), kWait);
    QTRY_VERIFY_WITH_TIMEOUT(communication.isQuilo3Connected(), kWait);
    m_manager->synchronizeService().setTickIntervals(10, 10);
    TestLog::clear();
    m_manager->loginViewController().tryOfflineLogin();
    QVERIFY(m_manager->loginViewController().isLoggedIn());
    QVERIFY(runToEnd());

    // The server's lists are placeholders in the list.
    QCOMPARE(TestLog::entries().filter("CopyViewController::reloadUserSets"),
             QStringList{"INFO  CopyViewController::reloadUserSets: 0 local, 7 server user sets"});
    UserSetStorage &storage = m_manager->userSetStorage();
    QCOMPARE(storage.userSetsOfType(UserSetTypeEnum::KELVRO_SERVER_GENERAL_TEMPLATE).size(), 3);
    QCOMPARE(storage.userSetsOfType(UserSetTypeEnum::KELVRO_SERVER_QUILO3_DOWNLOAD).size(), 4);
    CopyViewController &copy = m_manager->copyViewController();
    QCOMPARE(copy.listModel()->rowCount(), 5 + 7);
    QCOMPARE(FileSystem::getFileContents(catalogueFolder() + kServerCatalogue), own);

    // A server template is fetched and taken over.
    UserSet *demo
        = storage.findByFileName(kProgramDemo, UserSetTypeEnum::KELVRO_SERVER_GENERAL_TEMPLATE);
    QVERIFY(demo);
    // The copy page follows along as it does for a user's clicks.
    QTRY_VERIFY_WITH_TIMEOUT(!m_manager->engine().rootObjects().isEmpty(), kWait);
    m_manager->mainViewController().setCurrentPageAsInt(3);
    QObject *page = m_manager->engine().rootObjects().first()->findChild<QObject *>("copyPage");
    QVERIFY(page);
    qmlProblems().clear();
    copy.setServerViewSelected(true);
    copy.selectUserSetById(demo->id());
    QCOMPARE(copy.pendingRequestId(), demo->id());
    QVERIFY(page->property("busy").toBool());
    QTRY_VERIFY_WITH_TIMEOUT(copy.pendingRequestId().isEmpty(), kWait);
    QCOMPARE(demo->loadState(), int(UserSetInfo::ServerSetLocal));
    QCOMPARE(copy.programPackagesModel()->rowCount(), 1);
    QVERIFY2(qmlProblems().isEmpty(), qPrintable(qmlProblems().join('\n')));
    QVERIFY(!page->property("busy").toBool());
    QVERIFY(page->property("showSet").toBool());
    QCOMPARE(page->property("shownUserSetId").toString(), demo->id());
    // The fetched set's groups list their programs.
    const QStringList programs{QStringLiteral("Drei Ebenen")};
    QTRY_COMPARE_WITH_TIMEOUT(shownPrograms(page), programs, kWait);
    // Fetched once, logged once.
    QCOMPARE(TestLog::entries().filter("LoggingService::download"),
             QStringList{"INFO  LoggingService::download: fileType=USERSET, system=KELVRO_SERVER, "
                         "filename="
                         + kProgramDemo});
    QVERIFY(QMetaObject::invokeMethod(page, "transfer"));
    QVERIFY2(qmlProblems().isEmpty(), qPrintable(qmlProblems().join('\n')));
    QCOMPARE(TestLog::entries().filter("LoggingService::download").size(), 1);
    QVERIFY(demo->downloaded());
    QVERIFY(storage.findByFileName(kProgramDemo, UserSetTypeEnum::GENERAL_TEMPLATE));
    QVERIFY(
        QFileInfo::exists(FileSystem::getUserSetDirectory(kUser, UserSetTypeEnum::GENERAL_TEMPLATE)
                          + "/" + kProgramDemo));
    // Showing a server set already at hand is no fetch either.
    copy.selectUserSetById(demo->id());
    QVERIFY(copy.pendingRequestId().isEmpty());
    QVERIFY2(qmlProblems().isEmpty(), qPrintable(qmlProblems().join('\n')));
    QVERIFY(page->property("showSet").toBool());
    QTRY_COMPARE_WITH_TIMEOUT(shownPrograms(page), programs, kWait);
    // The local view lists the programs too, before and after the taken-over set is picked.
    QVERIFY(QMetaObject::invokeMethod(page, "openLocal"));
    QVERIFY2(qmlProblems().isEmpty(), qPrintable(qmlProblems().join('\n')));
    QVERIFY(page->property("showSet").toBool());
    QTRY_COMPARE_WITH_TIMEOUT(shownPrograms(page), programs, kWait);
    const UserSet *taken = storage.findByFileName(kProgramDemo, UserSetTypeEnum::GENERAL_TEMPLATE);
    copy.selectUserSetById(taken->id());
    QTRY_COMPARE_WITH_TIMEOUT(page->property("shownUserSetId").toString(), taken->id(), kWait);
    QTRY_COMPARE_WITH_TIMEOUT(shownPrograms(page), programs, kWait);

    // The generator's set arrives while the local view shows a filter.
    QSignalSpy filtered(copy.listModel(), &AllUserSetsListModel::threadFinished);
    copy.listModel()->setFilter(filter);
    QTRY_COMPARE_WITH_TIMEOUT(filtered.count(), 1, kWait);
    QSignalSpy selection(&copy, &CopyViewController::selectionChanged);
    copy.quilo3DownloadUserSet();
    QTRY_COMPARE_WITH_TIMEOUT(storage.userSetsOfType(UserSetTypeEnum::QUILO3_DOWNLOAD).size(), 1,
                              kWait);
    UserSet *stored = storage.userSetsOfType(UserSetTypeEnum::QUILO3_DOWNLOAD).first();
    QVERIFY(stored->fileName().startsWith("QUILO3_Allgemeinchirurgie_100234_"));
    const int row = rowOf(stored->id());
    QVERIFY(row >= 0);
    QCOMPARE(copy.listModel()
                 ->data(copy.listModel()->index(row), AllUserSetsListModel::isVisibleRole)
                 .toBool(),
             visible);
    QCOMPARE(selection.count(), 1);
    QCOMPARE(copy.pendingQuilo3UploadCount(), 1);
    // The run reloads every set: only the name is kept across it.
    const QString storedName = stored->fileName();

    // The next run uploads it: the stand-in stores it and the local set counts as saved.
    QSignalSpy storedOnServer(&m_sims->server(), &ServerSim::fileStored);
    QVERIFY(runToEnd());
    QCOMPARE(storedOnServer.count(), 1);
    QCOMPARE(QFileInfo(storedOnServer.first().at(1).toString()).fileName(), storedName);
    QCOMPARE(copy.pendingQuilo3UploadCount(), 0);
    const UserSet *reloaded = storage.findByFileName(storedName, UserSetTypeEnum::QUILO3_DOWNLOAD);
    QVERIFY(reloaded);
    QVERIFY(reloaded->synchronized());
    QCOMPARE(FileSystem::getFileContents(catalogueFolder() + kServerCatalogue), own);
}

// The generator holds one user set: an edited set uploaded to it is what its read-back
// brings, and the status bubble counts the rows the list shows.
void TestCopyEndToEnd::uploadedSetComesBackFromTheGenerator()
{
    startLoggedIn();
    if (QTest::currentTestFailed())
        return;
    CommunicationController &communication = m_manager->communicationController();
    communication.quilo3Server()->setRequestAfterUploadDelay(0);

    // The generator's set is fetched, edited and saved as the user's own template.
    const auto stampAt = [](const char *when) {
        const QDateTime time = QDateTime::fromString(QLatin1String(when), Qt::ISODate);
        UserSetName::setClock([time] { return time; });
    };
    stampAt("2026-03-01T10:00:00Z");
    UserSetStorage &storage = m_manager->userSetStorage();
    CopyViewController &copy = m_manager->copyViewController();
    copy.quilo3DownloadUserSet();
    QTRY_COMPARE_WITH_TIMEOUT(storage.userSetsOfType(UserSetTypeEnum::QUILO3_DOWNLOAD).size(), 1,
                              kWait);
    UserSet *fetched = storage.userSetsOfType(UserSetTypeEnum::QUILO3_DOWNLOAD).first();
    const QString edited = QStringLiteral("Bearbeitet");
    copy.renameProgramGroup(fetched->id(), fetched->programGroups().front()->id(), edited);
    QCOMPARE(fetched->programGroups().front()->name(), edited);
    // The same identifying part as the generator's set, so both read back under one short
    // name; listed first, so that an old set sent as well would come last.
    const QString uploaded = QStringLiteral("A_Allgemeinchirurgie_1_2_3_V1");
    QSignalSpy saved(&copy, &CopyViewController::saveUserSetFinished);
    copy.saveUserSet(fetched->id(), uploaded);
    QTRY_COMPARE_WITH_TIMEOUT(saved.count(), 1, kWait);
    QCOMPARE(saved.first().at(0).toBool(), true);
    const UserSet *own = storage.findByFileName(uploaded + ".xml", UserSetTypeEnum::USER_TEMPLATE);
    QVERIFY(own);

    // Uploaded: the generator keeps it alone, and its read-back is that set.
    stampAt("2026-03-01T10:05:00Z");
    TestLog::clear();
    QSignalSpy received(communication.quilo3Server(), &Quilo3Server::fileReceived);
    copy.quilo3UploadUserSet(own->id());
    const QString readBack = QStringLiteral("_260301_100500_");
    const auto readBackSets = [&storage, &readBack] {
        QList<UserSet *> sets;
        for (UserSet *set : storage.userSetsOfType(UserSetTypeEnum::QUILO3_DOWNLOAD))
            if (set->fileName().contains(readBack))
                sets << set;
        return sets;
    };
    QTRY_VERIFY_WITH_TIMEOUT(!readBackSets().isEmpty(), kWait);
    const QStringList stored = m_sims->data().fileNames(
        QLatin1String(SimDataFolder::GeneratorUserSets), {QStringLiteral("*.xml")});
    QTRY_COMPARE_WITH_TIMEOUT(received.count(), stored.size(), kWait);
    QTRY_VERIFY_WITH_TIMEOUT(communication.quilo3Server()->downloadQueue().isEmpty()
                                 && !communication.quilo3Server()->fileDownloadIsActive(),
                             kWait);

    // The list's read-back row is the edited set.
    const AllUserSetsListModel *list = copy.listModel();
    QStringList readBackRows;
    int unsynchronisedRows = 0;
    for (int row = 0; row < list->rowCount(); ++row) {
        const QModelIndex index = list->index(row);
        const UserSet *set
            = storage.findById(list->data(index, AllUserSetsListModel::userSetIdRole).toString());
        if (list->data(index, AllUserSetsListModel::isHeaderRole).toBool() || !set
            || set->type() != UserSetTypeEnum::QUILO3_DOWNLOAD)
            continue;
        if (!list->data(index, AllUserSetsListModel::userSetSynchronizedRole).toBool())
            ++unsynchronisedRows;
        if (set->fileName().contains(readBack))
            readBackRows << set->programGroups().front()->name();
    }
    QCOMPARE(readBackRows, QStringList{edited});
    QCOMPARE(readBackSets().size(), 1);
    // The fetched set and its read-back: what the bubble counts is what the list shows.
    QCOMPARE(unsynchronisedRows, 2);
    QCOMPARE(m_manager->menubarViewController().getKELVROServerPendingQuilo3Uploads(),
             QString::number(unsynchronisedRows));
    // The generator kept the uploaded set alone and sent only that.
    QCOMPARE(stored, QStringList{uploaded + ".xml"});
    QCOMPARE(TestLog::entries().filter("LoggingService::download").size(), 1);
}

// The generator's set fetched twice before a run: the run uploads the newer, after which the
// older counts as saved too, in the status bubble and in the list, through later runs; a set
// fetched later counts until the next run has uploaded it.
void TestCopyEndToEnd::olderDownloadCountsAsSavedOnceTheServerHoldsANewer()
{
    startLoggedIn();
    if (QTest::currentTestFailed())
        return;
    CopyViewController &copy = m_manager->copyViewController();
    const MenubarViewController &bubble = m_manager->menubarViewController();
    const QString older = fetchGeneratorSetAt("2026-03-01T10:00:00Z");
    const QString newer = fetchGeneratorSetAt("2026-03-01T10:05:00Z");
    QVERIFY(!older.isEmpty() && !newer.isEmpty());
    QCOMPARE(copy.pendingQuilo3UploadCount(), 2);
    QCOMPARE(savedRows(), (QMap<QString, bool>{{older, false}, {newer, false}}));

    QSignalSpy storedOnServer(&m_sims->server(), &ServerSim::fileStored);
    QVERIFY(runToEnd());
    QCOMPARE(storedOnServer.count(), 1);
    QCOMPARE(QFileInfo(storedOnServer.first().at(1).toString()).fileName(), newer);
    QCOMPARE(copy.pendingQuilo3UploadCount(), 0);
    QCOMPARE(bubble.getKELVROServerPendingQuilo3Uploads(), QStringLiteral("0"));
    QCOMPARE(savedRows(), (QMap<QString, bool>{{older, true}, {newer, true}}));
    // A run with nothing to send keeps it so.
    QVERIFY(runToEnd());
    QCOMPARE(storedOnServer.count(), 1);
    QCOMPARE(copy.pendingQuilo3UploadCount(), 0);

    // A set newer than the server's counts until a run has sent it.
    const QString later = fetchGeneratorSetAt("2026-03-01T10:10:00Z");
    QVERIFY(!later.isEmpty());
    QCOMPARE(copy.pendingQuilo3UploadCount(), 1);
    QCOMPARE(bubble.getKELVROServerPendingQuilo3Uploads(), QStringLiteral("1"));
    QCOMPARE(savedRows().value(later, true), false);
    QVERIFY(runToEnd());
    QCOMPARE(storedOnServer.count(), 2);
    QCOMPARE(QFileInfo(storedOnServer.last().at(1).toString()).fileName(), later);
    QCOMPARE(copy.pendingQuilo3UploadCount(), 0);
    QCOMPARE(savedRows(),
             (QMap<QString, bool>{{older, true}, {newer, true}, {later, true}}));
}

OSTREL_TEST_MAIN(TestCopyEndToEnd)
#include "tst_copyendtoend.moc"
