#include "PeerSettings.h"
#include "RecordingNativeFunctions.h"
#include "SimStandIns.h"
#include "SmallDisk.h"
#include "TestLog.h"
#include "TestMain.h"
#include "TestTime.h"

#include "app/Manager.h"
#include "communication/GetRequest.h"
#include "communication/MessageBase.h"
#include "communication/ProtocolTypes.h"
#include "communication/Quilo3DeviceInformation.h"
#include "core/FileSystem.h"
#include "core/Settings.h"
#include "core/UserSetTypeEnum.h"
#include "session/UserCredentials.h"
#include "tools/peer/TestPeer.h"
#include "tools/sim/GeneratorSim.h"
#include "tools/sim/RecordLog.h"
#include "tools/sim/SimDataFolder.h"

#include <QDirIterator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>

OSTREL_PRIVATE_MOUNTS;

namespace {

const QString kUser = QStringLiteral("admin@demo.ostrel.test");
const QString kContactTemp = QStringLiteral("ostrel_configFiles/contact/temp_QUILO3");
const QString kChronoTemp = QStringLiteral("ostrel_configFiles/chrono/temp_QUILO3");
constexpr int kWait = 15000;

// What the generator was asked for: the names of its GetRequests, in order.
QStringList askedFor(const QStringList &lines)
{
    QStringList names;
    const QString marker = QStringLiteral("AdditionalInfo=");
    for (const QString &line : lines) {
        if (!line.contains(QLatin1String(" <- ")) || !line.contains(QLatin1String("GetRequest")))
            continue;
        const int at = line.indexOf(marker);
        if (at >= 0 && at + marker.size() < line.size())
            names << line.mid(at + marker.size()).trimmed();
    }
    return names;
}

// Every regular file below the folder, by name.
QStringList filesBelow(const QString &folder)
{
    QStringList names;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        names << QFileInfo(it.next()).fileName();
    names.sort();
    return names;
}

// The file type a generator's file is fetched as.
int kindOf(const QString &name)
{
    if (name.endsWith(QLatin1String(".xml")))
        return Protocol::USERSET;
    if (name.endsWith(QLatin1String(".flex.zip")))
        return Protocol::FILE_CHRONOFLEXZIP;
    if (name.endsWith(QLatin1String(".flex")))
        return Protocol::FILE_CHRONOFLEX;
    return Protocol::FILE_CHRONOFIX;
}

} // namespace

// Files fetched from the in-process stand-in generator, old and new, through the Manager's
// dispatch: a file that cannot be written ends the request that waits for it with one error
// line and no partial file, and a request that is cancelled fetches nothing more.
class TestGeneratorDownloads : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<SimStandIns> m_sims;
    std::unique_ptr<PeerSettings> m_peers;
    std::unique_ptr<Manager> m_manager;

    QString folderName() const { return UserCredentials::folderNameFor(kUser); }

    void login()
    {
        Settings *settings = m_peers->settings();
        settings->setValue(
            UserCredentials::credentialsKey(kUser),
            QStringLiteral("%1||ADMIN|Ada|Admin|Clinic|2025-06-05 08:09:10|").arg(folderName()));
        settings->setValue(QStringLiteral("Preferences/LastUserName"), kUser);
        m_manager->loginViewController().tryOfflineLogin();
        QVERIFY(m_manager->loginViewController().isLoggedIn());
    }

    void connectGenerator(int version)
    {
        m_sims->generator().setProtocolVersion(version);
        m_manager->communicationController().setQuilo3ServerAutoConnect(true);
        Quilo3Server *generator = m_manager->communicationController().quilo3Server();
        QTRY_VERIFY_WITH_TIMEOUT(generator->deviceData().serialNumber == "100234", kWait);
        QCOMPARE(generator->isNewGenerator(), version > GeneratorSim::OldProtocolVersion);
    }

    // Leaves only the generator's files of its chronicle folder that match the filter.
    void keepGeneratorChrono(const QString &filter)
    {
        const QString area = QLatin1String(SimDataFolder::GeneratorChrono);
        QDir folder(m_sims->data().folder(area));
        for (const QString &name : folder.entryList(QDir::Files)) {
            if (!QDir::match(filter, name))
                QVERIFY(folder.remove(name));
        }
        QVERIFY(!folder.entryList(QDir::Files).isEmpty());
    }

private slots:
    void initTestCase()
    {
        TestLog::initialize();
        QCoreApplication::setApplicationVersion(QStringLiteral("1.5.0"));
    }

    void init()
    {
        QVERIFY(SimStandIns::resetApplicationFolders());
        QDir(FileSystem::getTempFolderPath()).removeRecursively();
        m_sims = std::make_unique<SimStandIns>();
        QString error;
        QVERIFY2(m_sims->prepare(&error), qPrintable(error));
        QVERIFY(m_sims->makeGenerator().listen());
        m_peers = std::make_unique<PeerSettings>(m_sims->generator().port(),
                                                 PeerSettings::closedPort(), 1000);
        m_manager = std::make_unique<Manager>(nullptr, m_peers->settings());
        m_manager->initialize();
        m_manager->chronoViewController().setNativeFunctions(
            std::make_unique<RecordingNativeFunctions>(std::make_shared<QStringList>()));
    }

    void cleanup()
    {
        m_manager.reset();
        m_peers.reset();
        m_sims.reset();
    }

    void fileThatCannotBeWritten_data()
    {
        QTest::addColumn<QString>("request");
        QTest::addColumn<int>("version");
        QTest::addColumn<QString>("generatorChrono"); // the generator's chronicle files kept
        QTest::addColumn<QString>("failing"); // the name the error line names

        const int oldGenerator = GeneratorSim::OldProtocolVersion;
        const int newGenerator = GeneratorSim::NewProtocolVersion;
        QTest::newRow("user set, new generator") << "copy" << newGenerator << "*"
                                                 << ".xml";
        QTest::newRow("user set, old generator") << "copy" << oldGenerator << "*"
                                                 << ".xml";
        QTest::newRow("event archive, new generator") << "chrono" << newGenerator << "*"
                                                      << ".flex.zip";
        QTest::newRow("event archive, old generator") << "chrono" << oldGenerator << "*.flex.zip"
                                                      << ".flex.zip";
        QTest::newRow("totals file, new generator") << "chrono" << newGenerator << "*.fix"
                                                    << ".fix";
        QTest::newRow("totals file, old generator") << "chrono" << oldGenerator << "*.fix"
                                                    << ".fix";
        QTest::newRow("contact, user set, new generator") << "contact" << newGenerator << "*"
                                                          << ".xml";
        QTest::newRow("contact, user set, old generator") << "contact" << oldGenerator << "*"
                                                          << ".xml";
    }

    void fileThatCannotBeWritten()
    {
        QFETCH(QString, request);
        QFETCH(int, version);
        QFETCH(QString, generatorChrono);
        QFETCH(QString, failing);
        if (generatorChrono != QLatin1String("*"))
            keepGeneratorChrono(generatorChrono);
        login();
        connectGenerator(version);

        // Where the file is written first: a new generator's files are downloaded into the
        // application's temporary folder; an old one's arrive whole and go where they are kept.
        const bool isNew = version > GeneratorSim::OldProtocolVersion;
        QString folder = FileSystem::getTempFolderPath();
        if (!isNew && request == QLatin1String("copy"))
            folder
                = FileSystem::getUserSetDirectory(folderName(), UserSetTypeEnum::QUILO3_DOWNLOAD);
        else if (!isNew && request == QLatin1String("chrono"))
            folder = FileSystem::getUserFolderPath(folderName(), kChronoTemp);
        else if (!isNew)
            folder = FileSystem::getUserFolderPath(folderName(), kContactTemp);
        QVERIFY(!folder.isEmpty());
        SmallDisk disk(folder, 256);
        if (!disk.isMounted())
            QSKIP(qPrintable(QStringLiteral("no small disk to fill: ") + disk.reason()));
        QVERIFY(disk.fill());

        CopyViewController &copy = m_manager->copyViewController();
        ChronoViewController &chrono = m_manager->chronoViewController();
        ContactViewController &contact = m_manager->contactViewController();
        QSignalSpy copyFailed(&copy, &CopyViewController::downloadFailed);
        QSignalSpy chronoFailed(&chrono, &ChronoViewController::dataRequestFailed);
        QSignalSpy contactFailed(&contact, &ContactViewController::dataRequestFailed);
        TestLog::clear();
        m_sims->log().clear();

        if (request == QLatin1String("copy")) {
            copy.quilo3DownloadUserSet();
            QTRY_COMPARE_WITH_TIMEOUT(copyFailed.count(), 1, kWait);
        } else if (request == QLatin1String("chrono")) {
            chrono.getQuilo3ChronoListOrFiles();
            QTRY_COMPARE_WITH_TIMEOUT(chronoFailed.count(), 1, kWait);
            QVERIFY(!chrono.chronoFlexAwaited());
            QVERIFY(!chrono.chronoFixAwaited());
        } else {
            contact.getQuilo3Data();
            QVERIFY(contact.dataRequested());
            QTRY_COMPARE_WITH_TIMEOUT(contactFailed.count(), 1, kWait);
            QVERIFY(!contact.dataRequested());
            QVERIFY(!contact.userSetAwaited());
            QVERIFY(!contact.chronoFlexAwaited());
            QVERIFY(!contact.chronoFixAwaited());
        }
        // Whatever else arrives for the ended request changes nothing.
        QTest::qWait(300);
        QCOMPARE(copyFailed.count() + chronoFailed.count() + contactFailed.count(), 1);

        // One error line, naming the file and why.
        const QStringList errors = TestLog::lines().filter(QStringLiteral("ERROR"));
        const QStringList named = errors.filter(failing);
        QVERIFY2(named.size() == 1, qPrintable(errors.join(QLatin1Char('\n'))));
        QVERIFY2(named.constFirst().contains(QLatin1String("No space left on device")),
                 qPrintable(named.constFirst()));
        // No part of a file is left behind, nor a hidden temporary; the filler is the disk's.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral(".filler")});
        // The names still queued for the request are not fetched.
        QCOMPARE(m_manager->communicationController().quilo3Server()->downloadQueue(),
                 QStringList());
        if (isNew) {
            const QStringList asked = askedFor(m_sims->log().lines());
            QVERIFY2(asked.filter(failing).size() == asked.filter(QLatin1String(".")).size()
                         && asked.filter(failing).size() == 1,
                     qPrintable(asked.join(QLatin1Char(' '))));
        }
    }

    // Downloaded whole, a chronicle file that cannot be filed into the user's generator folder
    // (the disk is full there) ends the request as a failed download does: one error line
    // naming the file and why, the page told, nothing more fetched.
    void chronicleThatCannotBeFiled_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<QString>("generatorChrono"); // the generator's chronicle files kept
        QTest::addColumn<QString>("failing"); // the name the error line names

        const int oldGenerator = GeneratorSim::OldProtocolVersion;
        const int newGenerator = GeneratorSim::NewProtocolVersion;
        QTest::newRow("event archive, new generator") << newGenerator << "*"
                                                      << ".flex ";
        QTest::newRow("event archive, old generator") << oldGenerator << "*.flex.zip"
                                                      << ".flex ";
        QTest::newRow("totals file, new generator") << newGenerator << "*.fix"
                                                    << ".fix ";
        QTest::newRow("totals file, old generator") << oldGenerator << "*.fix"
                                                    << ".fix ";
    }

    void chronicleThatCannotBeFiled()
    {
        QFETCH(int, version);
        QFETCH(QString, generatorChrono);
        QFETCH(QString, failing);
        if (generatorChrono != QLatin1String("*"))
            keepGeneratorChrono(generatorChrono);
        login();
        connectGenerator(version);

        const QString root = FileSystem::getUserFolderPath(
            folderName(), QStringLiteral("device_dataFiles/QUILO3/chrono"));
        QVERIFY(!root.isEmpty());
        SmallDisk disk(root, 256);
        if (!disk.isMounted())
            QSKIP(qPrintable(QStringLiteral("no small disk to fill: ") + disk.reason()));
        const QString generatorFolder = root + QStringLiteral("/QUILO3 100234");
        QVERIFY(QDir().mkpath(generatorFolder));
        QVERIFY(disk.fill());

        ChronoViewController &chrono = m_manager->chronoViewController();
        QSignalSpy failed(&chrono, &ChronoViewController::dataRequestFailed);
        TestLog::clear();
        m_sims->log().clear();

        chrono.getQuilo3ChronoListOrFiles();
        QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, kWait);
        QVERIFY(!chrono.chronoFlexAwaited());
        QVERIFY(!chrono.chronoFixAwaited());
        // Whatever else arrives for the ended request changes nothing.
        QTest::qWait(300);
        QCOMPARE(failed.count(), 1);

        // One error line, naming the file and why.
        const QStringList errors = TestLog::lines().filter(QStringLiteral("ERROR"));
        const QStringList why = errors.filter(QStringLiteral("No space left on device"));
        QVERIFY2(why.size() == 1 && why.constFirst().contains(failing)
                     && errors.filter(QStringLiteral("ChronoViewController")).isEmpty(),
                 qPrintable(errors.join(QLatin1Char('\n'))));
        // Nothing filed, not even in part.
        QCOMPARE(QDir(generatorFolder).entryList(QDir::Files | QDir::Hidden), QStringList());
        QCOMPARE(m_manager->communicationController().quilo3Server()->downloadQueue(),
                 QStringList());
    }

    // A generator that holds no user set answers the copy page's fetch with an empty list:
    // the fetch ends at once as a failed one, without a warning, and nothing of it is
    // awaited or fetched afterwards.
    void generatorWithoutUserSetEndsTheCopyFetch()
    {
        QDir sets(m_sims->data().folder(QLatin1String(SimDataFolder::GeneratorUserSets)));
        QVERIFY(sets.removeRecursively());
        QVERIFY(sets.mkpath(QStringLiteral(".")));
        login();
        connectGenerator(GeneratorSim::NewProtocolVersion);
        CopyViewController &copy = m_manager->copyViewController();
        QSignalSpy copyFailed(&copy, &CopyViewController::downloadFailed);
        TestLog::clear();

        copy.quilo3DownloadUserSet();
        QTRY_COMPARE_WITH_TIMEOUT(copyFailed.count(), 1, kWait);

        Quilo3Server *generator = m_manager->communicationController().quilo3Server();
        QCOMPARE(generator->downloadQueue(), QStringList());
        QVERIFY(!generator->fileDownloadIsActive());
        const QStringList problems
            = TestLog::entries().filter(QRegularExpression(QStringLiteral("^(WARN|ERROR)")));
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
        // The fetch is over: a later loss of the generator ends nothing more.
        m_manager->communicationController().setQuilo3ServerAutoConnect(false);
        m_sims->generator().peer().dropConnections();
        QTRY_VERIFY_WITH_TIMEOUT(!generator->isConnected(), kWait);
        QCOMPARE(copyFailed.count(), 1);
    }

    // Cancelled after its first file and asked again, a request fetches each of its files
    // once: nothing queued for the first request is asked for after the cancel.
    void cancelledRequestFetchesNothingMore_data()
    {
        QTest::addColumn<QString>("request");
        QTest::newRow("contact") << "contact";
        QTest::newRow("chronicle") << "chrono";
    }

    void cancelledRequestFetchesNothingMore()
    {
        QFETCH(QString, request);
        login();
        connectGenerator(GeneratorSim::NewProtocolVersion);
        ContactViewController &contact = m_manager->contactViewController();
        ChronoViewController &chrono = m_manager->chronoViewController();
        const QStringList chronoNames = m_sims->data().fileNames(
            QLatin1String(SimDataFolder::GeneratorChrono),
            {QStringLiteral("*.flex"), QStringLiteral("*.fix"), QStringLiteral("*.flex.zip")});
        QVERIFY(chronoNames.size() >= 2);
        m_sims->log().clear();

        // Cancelled once its first file has come, and asked again at once.
        Quilo3Server *generator = m_manager->communicationController().quilo3Server();
        int cancelAt = -1;
        int inFlight = 0;
        const auto cancelAndAskAgain = [&] {
            if (cancelAt >= 0)
                return;
            cancelAt = m_sims->log().lines().size();
            // A download already started has sent its request, which the generator may log
            // only after this point.
            inFlight = generator->fileDownloadType();
            if (request == QLatin1String("contact")) {
                contact.cancelDataRequest();
                contact.getQuilo3Data();
            } else {
                chrono.cancelDataRequest();
                chrono.getQuilo3ChronoListOrFiles();
            }
        };
        if (request == QLatin1String("contact")) {
            connect(&contact, &ContactViewController::userSetAwaitedChanged, this, [&] {
                if (!contact.userSetAwaited())
                    QTimer::singleShot(0, this, cancelAndAskAgain);
            });
            contact.getQuilo3Data();
            QTRY_VERIFY_WITH_TIMEOUT(cancelAt >= 0, kWait);
            QTRY_VERIFY_WITH_TIMEOUT(!contact.dataRequested(), kWait);
            QVERIFY(QFileInfo::exists(contact.userSetPath()));
            QVERIFY(QFileInfo::exists(contact.chronoFlexPath()));
            QVERIFY(QFileInfo::exists(contact.chronoFixPath()));
        } else {
            connect(&chrono, &ChronoViewController::chronoFlexAwaitedChanged, this,
                    [&](bool awaited) {
                        if (!awaited)
                            QTimer::singleShot(0, this, cancelAndAskAgain);
                    });
            chrono.getQuilo3ChronoListOrFiles();
            QTRY_VERIFY_WITH_TIMEOUT(cancelAt >= 0, kWait);
            QTRY_VERIFY_WITH_TIMEOUT(!chrono.chronoFlexAwaited() && !chrono.chronoFixAwaited(),
                                     kWait);
        }
        // The queue has run empty: everything asked for has been asked.
        QTRY_VERIFY_WITH_TIMEOUT(
            generator->downloadQueue().isEmpty() && !generator->fileDownloadIsActive(), kWait);
        QTest::qWait(300);

        // The new request asks for each file once; the first request for nothing more.
        const QStringList after = askedFor(m_sims->log().lines().mid(cancelAt));
        for (const QString &name : chronoNames) {
            const int allowed = kindOf(name) == inFlight ? 2 : 1;
            QVERIFY2(after.count(name) >= 1 && after.count(name) <= allowed,
                     qPrintable(name + ": " + after.join(' ')));
        }
    }

    // The generator goes away, or stops answering, while a file of a request is on its way:
    // the request ends and says so once (an abort for a drop, a transfer error for a download
    // that times out). Then every request, the same one and the other two, gets its files
    // where it asked for them, none of them taken by the ended request.
    void endedRequestLeavesTheNextOnes_data()
    {
        QTest::addColumn<QString>("request");
        QTest::addColumn<bool>("drop"); // else the generator stops answering the download

        for (const char *request : {"chrono", "contact", "copy"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1, generator lost").arg(request)))
                << request << true;
            QTest::newRow(qPrintable(QStringLiteral("%1, download times out").arg(request)))
                << request << false;
        }
    }

    void endedRequestLeavesTheNextOnes()
    {
        QFETCH(QString, request);
        QFETCH(bool, drop);
        login();
        connectGenerator(GeneratorSim::NewProtocolVersion);
        Quilo3Server *generator = m_manager->communicationController().quilo3Server();
        generator->setTimeouts(Quilo3Server::UploadTimeout, TestTime::guard(1000));
        CopyViewController &copy = m_manager->copyViewController();
        ChronoViewController &chrono = m_manager->chronoViewController();
        ContactViewController &contact = m_manager->contactViewController();
        QSignalSpy copyFailed(&copy, &CopyViewController::downloadFailed);
        QSignalSpy chronoFailed(&chrono, &ChronoViewController::dataRequestFailed);
        QSignalSpy chronoAborted(&chrono, &ChronoViewController::dataRequestAborted);
        QSignalSpy contactFailed(&contact, &ContactViewController::dataRequestFailed);
        QSignalSpy contactAborted(&contact, &ContactViewController::dataRequestAborted);

        // Once the application has taken the start of the request's first file.
        TestPeer &peer = m_sims->generator().peer();
        const bool wantsUserSet = request != QLatin1String("chrono");
        bool struck = false;
        const QMetaObject::Connection strike
            = connect(&peer, &TestPeer::recordReceived, this, [&](const QByteArray &bytes) {
                  if (struck || MessageBase(bytes).CommandType != Protocol::FILE_TRANSFER)
                      return;
                  const FileTransfer record(bytes);
                  if (!record.IsAck || (record.FileType == Protocol::USERSET) != wantsUserSet)
                      return;
                  struck = true;
                  if (drop)
                      QTimer::singleShot(0, &peer, [&peer] { peer.dropConnections(); });
                  else
                      peer.setReply(Protocol::FILE_TRANSFER, TestPeer::Reply::Silence);
              });
        if (request == QLatin1String("chrono"))
            chrono.getQuilo3ChronoListOrFiles();
        else if (request == QLatin1String("contact"))
            contact.getQuilo3Data();
        else
            copy.quilo3DownloadUserSet();
        QSignalSpy &told = request == QLatin1String("copy") ? copyFailed
            : request == QLatin1String("chrono")            ? (drop ? chronoAborted : chronoFailed)
                                                 : (drop ? contactAborted : contactFailed);
        QTRY_COMPARE_WITH_TIMEOUT(told.count(), 1, kWait);
        disconnect(strike);
        QVERIFY(!chrono.chronoFlexAwaited() && !chrono.chronoFixAwaited());
        QVERIFY(!contact.dataRequested() && !contact.userSetAwaited());
        QVERIFY(!contact.chronoFlexAwaited() && !contact.chronoFixAwaited());

        // The generator back as it was.
        m_sims->generator().setFaults(SimFaults());
        QTRY_VERIFY_WITH_TIMEOUT(
            generator->isConnected() && generator->deviceData().serialNumber == "100234"
                && !generator->fileDownloadIsActive() && generator->downloadQueue().isEmpty(),
            kWait);

        const QString chronoRoot = FileSystem::getUserFolderPath(
            folderName(), QStringLiteral("device_dataFiles/QUILO3/chrono"));
        const QString copyFolder
            = FileSystem::getUserSetDirectory(folderName(), UserSetTypeEnum::QUILO3_DOWNLOAD);
        QVERIFY(!chronoRoot.isEmpty() && !copyFolder.isEmpty());

        // The contact request: its three files in its folders, nothing filed elsewhere.
        contact.getQuilo3Data();
        QTRY_VERIFY_WITH_TIMEOUT(!contact.dataRequested(), kWait);
        const QString contactFolder
            = QDir(FileSystem::getUserFolderPath(folderName(), kContactTemp)).absolutePath();
        const QString chronoTemp
            = QDir(FileSystem::getUserFolderPath(folderName(), kChronoTemp)).absolutePath();
        QVERIFY2(QFileInfo(contact.userSetPath()).absolutePath() == contactFolder,
                 qPrintable(contact.userSetPath()));
        for (const QString &path : {contact.chronoFlexPath(), contact.chronoFixPath()})
            QVERIFY2(QFileInfo(path).isFile() && QFileInfo(path).absolutePath() == chronoTemp,
                     qPrintable(path));
        QVERIFY(QFileInfo(contact.userSetPath()).isFile());
        QCOMPARE(filesBelow(chronoRoot), QStringList());
        QCOMPARE(filesBelow(copyFolder), QStringList());

        // The chronicle request: its totals and events filed into the chronicle.
        chrono.getQuilo3ChronoListOrFiles();
        QTRY_VERIFY_WITH_TIMEOUT(!chrono.chronoFlexAwaited() && !chrono.chronoFixAwaited(), kWait);
        const QStringList filed = filesBelow(chronoRoot);
        QVERIFY2(!filed.filter(QRegularExpression(QStringLiteral("\\.fix$"))).isEmpty()
                     && !filed.filter(QRegularExpression(QStringLiteral("\\.flex$"))).isEmpty(),
                 qPrintable(filed.join(QLatin1Char(' '))));
        QCOMPARE(filesBelow(copyFolder), QStringList());

        // The copy request: the generator's set among the local downloads.
        copy.quilo3DownloadUserSet();
        QTRY_COMPARE_WITH_TIMEOUT(filesBelow(copyFolder).size(), 1, kWait);
        QVERIFY(filesBelow(copyFolder).constFirst().endsWith(QLatin1String(".xml")));

        // Only the ended request said anything, once.
        QTest::qWait(TestTime::guard(300));
        QCOMPARE(copyFailed.count() + chronoFailed.count() + chronoAborted.count()
                     + contactFailed.count() + contactAborted.count(),
                 1);
        QCOMPARE(told.count(), 1);
    }

    // The generator is gone before the request is made, so no loss is announced during it:
    // the request that could not go out ends at once, as a loss ends one, and says so once;
    // the same request completes once the generator is back.
    void requestIntoALinkAlreadyDown_data()
    {
        QTest::addColumn<QString>("request");
        QTest::addColumn<int>("version");
        for (const char *request : {"chrono", "contact", "copy"}) {
            QTest::addRow("%s, new generator", request)
                << request << int(GeneratorSim::NewProtocolVersion);
            QTest::addRow("%s, old generator", request)
                << request << int(GeneratorSim::OldProtocolVersion);
        }
    }

    void requestIntoALinkAlreadyDown()
    {
        QFETCH(QString, request);
        QFETCH(int, version);
        const auto hooks = std::make_shared<QStringList>();
        m_manager->chronoViewController().setNativeFunctions(
            std::make_unique<RecordingNativeFunctions>(hooks));
        login();
        connectGenerator(version);
        Quilo3Server *generator = m_manager->communicationController().quilo3Server();
        CopyViewController &copy = m_manager->copyViewController();
        ChronoViewController &chrono = m_manager->chronoViewController();
        ContactViewController &contact = m_manager->contactViewController();

        const quint16 port = m_sims->generator().port();
        m_sims->generator().close();
        QTRY_VERIFY_WITH_TIMEOUT(!generator->isConnected(), kWait);

        QSignalSpy copyFailed(&copy, &CopyViewController::downloadFailed);
        QSignalSpy chronoFailed(&chrono, &ChronoViewController::dataRequestFailed);
        QSignalSpy chronoAborted(&chrono, &ChronoViewController::dataRequestAborted);
        QSignalSpy contactFailed(&contact, &ContactViewController::dataRequestFailed);
        QSignalSpy contactAborted(&contact, &ContactViewController::dataRequestAborted);
        const auto ask = [&] {
            if (request == QLatin1String("chrono"))
                return chrono.getQuilo3ChronoListOrFiles();
            if (request == QLatin1String("contact"))
                return contact.getQuilo3Data();
            return copy.quilo3DownloadUserSet();
        };
        QVERIFY(!ask());
        QSignalSpy &told = request == QLatin1String("copy") ? copyFailed
            : request == QLatin1String("chrono")            ? chronoAborted
                                                            : contactAborted;
        // Ended before the call returned: nothing waits, nothing keeps the computer awake.
        QCOMPARE(told.count(), 1);
        QVERIFY(!chrono.chronoFlexAwaited() && !chrono.chronoFixAwaited());
        QVERIFY(!contact.dataRequested() && !contact.userSetAwaited());
        QVERIFY(!contact.chronoFlexAwaited() && !contact.chronoFixAwaited());
        if (request == QLatin1String("chrono"))
            QCOMPARE(*hooks, (QStringList{"startPreventLock", "endPreventLock"}));
        QCOMPARE(copyFailed.count() + chronoFailed.count() + chronoAborted.count()
                     + contactFailed.count() + contactAborted.count(),
                 1);

        // The generator back: the same request gets its files.
        QVERIFY(m_sims->generator().listen(port));
        QTRY_VERIFY_WITH_TIMEOUT(
            generator->isConnected() && generator->deviceData().serialNumber == "100234", kWait);
        const QString copyFolder
            = FileSystem::getUserSetDirectory(folderName(), UserSetTypeEnum::QUILO3_DOWNLOAD);
        QVERIFY(ask());
        if (request == QLatin1String("chrono")) {
            QTRY_VERIFY_WITH_TIMEOUT(!chrono.chronoFlexAwaited() && !chrono.chronoFixAwaited(),
                                     kWait);
            QVERIFY(!filesBelow(FileSystem::getUserFolderPath(
                                    folderName(), QStringLiteral("device_dataFiles/QUILO3/chrono")))
                         .isEmpty());
        } else if (request == QLatin1String("contact")) {
            QTRY_VERIFY_WITH_TIMEOUT(!contact.dataRequested(), kWait);
            QVERIFY(QFileInfo(contact.userSetPath()).isFile());
            QVERIFY(QFileInfo(contact.chronoFlexPath()).isFile());
            QVERIFY(QFileInfo(contact.chronoFixPath()).isFile());
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(filesBelow(copyFolder).size(), 1, kWait);
        }
        QTest::qWait(TestTime::guard(300));
        QCOMPARE(told.count(), 1);
        QCOMPARE(copyFailed.count() + chronoFailed.count() + chronoAborted.count()
                     + contactFailed.count() + contactAborted.count(),
                 1);
    }

    // Cancelled while its first list request is unanswered (and stays so), is answered only
    // after the cancel, or was answered before it, and then asked again or not: the request
    // asked again gets its files, the cancelled one fetches nothing more.
    void retryAfterCancelGetsItsFiles_data()
    {
        QTest::addColumn<QString>("request");
        QTest::addColumn<QString>("answered"); // the first list request
        QTest::addColumn<bool>("retry");
        for (const char *request : {"chrono", "contact"})
            for (const char *answered : {"never", "late", "before the cancel"})
                for (const bool retry : {true, false})
                    QTest::addRow("%s, answered %s, %s", request, answered,
                                  retry ? "asked again" : "not asked again")
                        << request << answered << retry;
    }

    void retryAfterCancelGetsItsFiles()
    {
        QFETCH(QString, request);
        QFETCH(QString, answered);
        QFETCH(bool, retry);
        const bool isContact = request == QLatin1String("contact");
        login();
        connectGenerator(GeneratorSim::NewProtocolVersion);
        ContactViewController &contact = m_manager->contactViewController();
        ChronoViewController &chrono = m_manager->chronoViewController();
        Quilo3Server *generator = m_manager->communicationController().quilo3Server();
        QSignalSpy contactFailed(&contact, &ContactViewController::dataRequestFailed);
        QSignalSpy chronoFailed(&chrono, &ChronoViewController::dataRequestFailed);
        QStringList names = m_sims->data().fileNames(
            QLatin1String(SimDataFolder::GeneratorChrono),
            {QStringLiteral("*.flex"), QStringLiteral("*.fix"), QStringLiteral("*.flex.zip")});
        if (isContact)
            names += m_sims->data().fileNames(QLatin1String(SimDataFolder::GeneratorUserSets),
                                              {QStringLiteral("*.xml")});
        QVERIFY(names.size() >= 2);

        // The generator's list answers: the first one is swallowed, or every one is held
        // back until released, in the order asked.
        TestPeer &peer = m_sims->generator().peer();
        const TestPeer::Handler answerOf = peer.fallbackHandler(Protocol::GET_REQUEST);
        QVERIFY(answerOf);
        const auto restore = qScopeGuard(
            [&peer, answerOf] { peer.setFallbackHandler(Protocol::GET_REQUEST, answerOf); });
        int listsAsked = 0;
        bool holding = answered != QLatin1String("before the cancel");
        QList<QByteArray> held;
        peer.setFallbackHandler(Protocol::GET_REQUEST,
                                [&](const QByteArray &record) -> QList<QByteArray> {
                                    const GetRequest asked(record);
                                    if (asked.GetRequestType != Protocol::GET_CHRONO_LIST
                                        && asked.GetRequestType != Protocol::GET_USERSET_LIST)
                                        return answerOf(record);
                                    ++listsAsked;
                                    if (!holding)
                                        return answerOf(record);
                                    if (answered == QLatin1String("never")) {
                                        holding = false;
                                        return {};
                                    }
                                    held += answerOf(record);
                                    return {};
                                });

        const auto ask = [&] {
            if (isContact)
                contact.getQuilo3Data();
            else
                chrono.getQuilo3ChronoListOrFiles();
        };
        int cancelAt = -1;
        int inFlight = 0;
        const auto cancel = [&] {
            cancelAt = m_sims->log().lines().size();
            // A download already started has sent its request, which the generator may log
            // only after this point.
            inFlight = generator->fileDownloadType();
            if (isContact)
                contact.cancelDataRequest();
            else
                chrono.cancelDataRequest();
            if (retry)
                ask();
        };
        m_sims->log().clear();
        if (answered == QLatin1String("before the cancel")) {
            // Cancelled once the list has come and its first file is on its way.
            const QMetaObject::Connection cancelling
                = connect(generator, &Quilo3Server::fileDownloadIsActiveChanged, this, [&] {
                      QTimer::singleShot(0, this, [&] {
                          if (cancelAt < 0)
                              cancel();
                      });
                  });
            ask();
            QTRY_VERIFY_WITH_TIMEOUT(cancelAt >= 0, kWait);
            disconnect(cancelling);
        } else {
            ask();
            QTRY_COMPARE_WITH_TIMEOUT(listsAsked, 1, kWait);
            cancel();
        }
        if (answered == QLatin1String("late")) {
            // The generator answers its requests in order: the cancelled one's list first.
            QTRY_COMPARE_WITH_TIMEOUT(listsAsked, retry ? 2 : 1, kWait);
            holding = false;
            for (const QByteArray &list : qAsConst(held))
                peer.push(list);
        }

        if (retry && isContact) {
            QTRY_VERIFY_WITH_TIMEOUT(!contact.dataRequested(), kWait);
            QVERIFY(QFileInfo::exists(contact.userSetPath()));
            QVERIFY(QFileInfo::exists(contact.chronoFlexPath()));
            QVERIFY(QFileInfo::exists(contact.chronoFixPath()));
        } else if (retry) {
            QTRY_VERIFY_WITH_TIMEOUT(!chrono.chronoFlexAwaited() && !chrono.chronoFixAwaited(),
                                     kWait);
        }
        // Whatever the generator sent before this marker has been dealt with.
        QSignalSpy marker(generator, &Quilo3Server::deviceDataChanged);
        const GeneratorSim::DeviceInfo device = m_sims->generator().deviceInfo();
        peer.push(Quilo3DeviceInformation(900, false, device.type, device.serialNumber, device.name,
                                          device.softwareVersion)
                      .toByteArray());
        QTRY_VERIFY_WITH_TIMEOUT(!marker.isEmpty(), kWait);
        QTRY_VERIFY_WITH_TIMEOUT(
            generator->downloadQueue().isEmpty() && !generator->fileDownloadIsActive(), kWait);
        QVERIFY(!contact.dataRequested());
        QVERIFY(!chrono.chronoFlexAwaited() && !chrono.chronoFixAwaited());
        QCOMPARE(contactFailed.count() + chronoFailed.count(), 0);

        // Asked again, each file is fetched once; the cancelled request fetches nothing more.
        const QStringList after = askedFor(m_sims->log().lines().mid(cancelAt));
        for (const QString &name : qAsConst(names)) {
            const int least = retry ? 1 : 0;
            const int most = least + (kindOf(name) == inFlight ? 1 : 0);
            QVERIFY2(after.count(name) >= least && after.count(name) <= most,
                     qPrintable(name + ": " + after.join(' ')));
        }
    }
};

OSTREL_TEST_MAIN(TestGeneratorDownloads)
#include "tst_generatordownloads.moc"
