#include "PeerSettings.h"
#include "SimConnection.h"
#include "SimStandIns.h"
#include "TestLog.h"
#include "TestMain.h"
#include "TestTime.h"
#include "app/Manager.h"
#include "core/FileSystem.h"
#include "core/Settings.h"
#include "modules/ContactViewController.h"
#include "session/MailService.h"
#include "session/Outbox.h"
#include "session/UserCredentials.h"
#include "tools/sim/GeneratorSim.h"
#include "tools/sim/RecordLog.h"
#include "tools/sim/ServerSim.h"
#include "tools/sim/SimDataFolder.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

// The same address is both the remembered user and the key for its folder name in the stored
// credentials.
const QString kUser = QStringLiteral("admin@demo.ostrel.test");
const int kWait = TestTime::guard(30000);

} // namespace

// A contact message the whole way: the generator's user set and chronicle are fetched through
// the dispatch, the message goes through the outbox to the stand-in server, and the stored
// ".eml" reads back with the generator's three files as its attachments.
class TestContactRoad : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void messageWithTheGeneratorsFiles_data();
    void messageWithTheGeneratorsFiles();

private:
    std::unique_ptr<SimStandIns> m_sims;
    std::unique_ptr<PeerSettings> m_peers;
    std::unique_ptr<Manager> m_manager;
};

void TestContactRoad::initTestCase()
{
    TestLog::initialize();
    QCoreApplication::setApplicationVersion(QStringLiteral("1.5.0"));
}

void TestContactRoad::init()
{
    // Each data row starts from emptied application folders, so files fetched in the previous row
    // cannot satisfy this row's checks.
    QVERIFY(SimStandIns::resetApplicationFolders());
    m_sims = std::make_unique<SimStandIns>();
    QString error;
    QVERIFY2(m_sims->prepare(&error), qPrintable(error));
    m_sims->makeGenerator();
    m_sims->makeServer();
}

void TestContactRoad::cleanup()
{
    m_manager.reset();
    m_peers.reset();
    m_sims.reset();
}

void TestContactRoad::messageWithTheGeneratorsFiles_data()
{
    QTest::addColumn<int>("protocolVersion");
    QTest::newRow("new generator") << int(GeneratorSim::NewProtocolVersion);
    QTest::newRow("old generator") << int(GeneratorSim::OldProtocolVersion);
}

void TestContactRoad::messageWithTheGeneratorsFiles()
{
#ifndef OSTREL_PYTHON3
    // Without a configured python3 the whole body is compiled out and the row is reported as
    // skipped.
    QSKIP("python3 was not found when the build was configured: MIME read-back not checked");
#else
    QFETCH(int, protocolVersion);
    m_sims->generator().setProtocolVersion(protocolVersion);
    QVERIFY(m_sims->generator().listen());
    QVERIFY(m_sims->server().listen());
    m_peers
        = std::make_unique<PeerSettings>(m_sims->generator().port(), m_sims->server().port(), 200);
    m_peers->set(QStringLiteral("Preferences/ContactMailAddress"),
                 QStringLiteral("contact@demo.ostrel.test"));
    m_manager = SimStandIns::startManager(m_peers->settings());
    CommunicationController &communication = m_manager->communicationController();
    QVERIFY(serveEventsUntil(
        [&] {
            return communication.isQuilo3Connected() && communication.isKelvroServerConnected();
        },
        kWait));

    // The last user, logged in from the stored credentials; the run with the server follows.
    Settings *settings = m_peers->settings();
    SimStandIns::rememberUser(*settings, kUser,
                              QStringLiteral("%1||ADMIN|Alma|Adminova|Kelvro|2025-06-05 08:09:10|")
                                  .arg(UserCredentials::folderNameFor(kUser)));
    // The spy exists before the login, so a syncCompleted emitted during or right after login is
    // still counted.
    QSignalSpy completed(&m_manager->synchronizeService(), &SynchronizeService::syncCompleted);
    m_manager->loginViewController().tryOfflineLogin();
    QVERIFY(m_manager->loginViewController().isLoggedIn());
    QVERIFY(serveEventsUntil([&] { return completed.count() > 0; }, kWait));

    ContactViewController &contact = m_manager->contactViewController();
    QCOMPARE(contact.serviceCenterID(), QStringLiteral("Germany_01"));
    // The data request is only made once the generator's device data carries a serial number.
    QVERIFY(serveEventsUntil(
        [&] { return !communication.quilo3Server()->deviceData().serialNumber.isEmpty(); }, kWait));
    contact.getQuilo3Data();
    QVERIFY(contact.dataRequested());
    // dataRequested turns true on the request and must return to false, after which all three
    // fetched files have to exist on disk.
    QVERIFY(serveEventsUntil([&] { return !contact.dataRequested(); }, kWait));
    QVERIFY(QFileInfo::exists(contact.userSetPath()));
    QVERIFY(QFileInfo::exists(contact.chronoFlexPath()));
    QVERIFY(QFileInfo::exists(contact.chronoFixPath()));

    // Both spies are created before sending so that neither the busy change nor the server's store
    // is missed.
    QSignalSpy ends(&m_manager->mailService(), &MailService::isBusyChanged);
    QSignalSpy stored(&m_sims->server(), &SimPeer::fileStored);
    contact.sendSupportEmail(QStringLiteral("Klinik Nord"), QStringLiteral("Alma Adminova"),
                             QStringLiteral("+49 30 1234"), QStringLiteral("Gerät zeigt Fehler"),
                             QStringLiteral("Beschreibung\nmit Umlauten: äöü"));
    QVERIFY(serveEventsUntil([&] { return ends.count() > 0; }, kWait));
    // The first isBusyChanged emission must carry two false arguments.
    QCOMPARE(ends.at(0), (QVariantList{false, false}));
    // An empty outbox shows the message was delivered rather than left queued.
    QCOMPARE(Outbox::instance()->outboxCount(), 0);
    QCOMPARE(stored.count(), 1);
    // The second argument of fileStored is the path of the stored file, whose name must begin with
    // the generator's prefix and serial.
    const QString eml = stored.at(0).at(1).toString();
    QVERIFY2(QFileInfo(eml).fileName().startsWith(QStringLiteral("QUILO3_100234_")),
             qPrintable(eml));

    // The attachments are the generator's own files, byte for byte.
    const auto generatorFile = [&](const char *area, const QStringList &filters) {
        const QString folder = m_sims->data().folder(QLatin1String(area));
        return folder + QLatin1Char('/')
            + m_sims->data().fileNames(QLatin1String(area), filters).value(0);
    };
    const QJsonArray attachments{
        QJsonObject{{"name", QFileInfo(contact.userSetPath()).fileName()},
                    {"path", generatorFile(SimDataFolder::GeneratorUserSets, {"*.xml"})}},
        QJsonObject{{"name", QFileInfo(contact.chronoFlexPath()).fileName()},
                    {"path",
                     generatorFile(SimDataFolder::GeneratorChrono,
                                   {QFileInfo(contact.chronoFlexPath()).fileName()})}},
        QJsonObject{{"name", QFileInfo(contact.chronoFixPath()).fileName()},
                    {"path",
                     generatorFile(SimDataFolder::GeneratorChrono,
                                   {QFileInfo(contact.chronoFixPath()).fileName()})}},
    };
    // The temporary directory and the expected JSON inside it are removed when check goes out of
    // scope.
    QTemporaryDir check;
    const QString expected = check.filePath(QStringLiteral("expected.json"));
    QFile expectedFile(expected);
    QVERIFY(expectedFile.open(QIODevice::WriteOnly));
    expectedFile.write(
        QJsonDocument(
            QJsonObject{{"from", contact.email()},
                        {"to", QStringLiteral("contact@demo.ostrel.test")},
                        {"subject", QStringLiteral("[Contact DE] Gerät zeigt Fehler")},
                        {"body",
                         QStringLiteral("Hospital: Klinik Nord\nName: Alma Adminova\nPhone: "
                                        "+49 30 1234\n\nDescription of the problem:\n"
                                        "Beschreibung\nmit Umlauten: äöü")},
                        {"attachments", attachments}})
            .toJson());
    expectedFile.close();
    QProcess mimeCheck;
    // The script receives the stored ".eml" and the expected JSON. It must finish with a normal
    // exit and code 0, otherwise its standard output and error become the failure message.
    mimeCheck.start(QStringLiteral(OSTREL_PYTHON3),
                    {QStringLiteral(MIME_CHECK_SCRIPT), eml, expected});
    // waitForFinished returns false if the script is still running when the guarded 60000 ms wait
    // ends.
    QVERIFY(mimeCheck.waitForFinished(TestTime::guard(60000)));
    QVERIFY2(mimeCheck.exitStatus() == QProcess::NormalExit && mimeCheck.exitCode() == 0,
             qPrintable(QString::fromUtf8(mimeCheck.readAllStandardOutput()
                                          + mimeCheck.readAllStandardError())));
#endif
}

OSTREL_TEST_MAIN(TestContactRoad)
#include "tst_contactroad.moc"
