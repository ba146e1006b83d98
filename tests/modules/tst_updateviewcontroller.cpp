/*
 * Tests UpdateViewController against a users tree that init() wipes and rebuilds before every test
 * function and data row. Two users get folders. kUser gets two local update pairs (an .esb
 * description beside its .esc container) for kA and kB, and server descriptions for kB and kC, so
 * kB counts as downloaded and kC as server-only. The communication, translation and login objects
 * are built fresh each time, with closed peer ports and every right granted. Tests then drive the
 * controller and check its two list models, the files on disk, signal counts through QSignalSpy,
 * and the exact TestLog entries. The tests that need a nearly full disk are skipped when SmallDisk
 * cannot be mounted.
 */
#include "PeerSettings.h"
#include "SimConnection.h"
#include "SmallDisk.h"
#include "TestLog.h"
#include "TestMain.h"

#include "communication/AuthorizationMatrix.h"
#include "communication/CommunicationController.h"
#include "communication/KelvroServer.h"
#include "communication/ProtocolTypes.h"
#include "communication/Quilo3Server.h"
#include "core/FileSystem.h"
#include "core/TranslationService.h"
#include "modules/UpdateViewController.h"
#include "session/LoginViewController.h"
#include "tools/sim/GeneratorSim.h"
#include "tools/sim/RecordLog.h"

#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

// ".esb" inside the user's folder name: only the ending of a file name may ever change.
const QString kUser = QStringLiteral("nele.esb");
// A second user with no updates, for the login and redirection tests.
const QString kOther = QStringLiteral("jonas");
// Split on '_', this gives nine parts with the seventh (index 6) empty; displayText turns it into
// "QUILO3 1.6.0 250615_120000".
const QString kA = QStringLiteral("QUILO3_Firmware_Pack_1_6_0__250615_120000.esb");
// The same layout with index 6 set to "b", which displayText appends to the version as "1.7.0b".
const QString kB = QStringLiteral("QUILO3_Firmware_Pack_1_7_0_b_250901_080000.esb");
// Only on the server after init(), so it is the id used for imports, downloads and
// not-yet-downloaded checks.
const QString kC = QStringLiteral("QUILO3_Firmware_Pack_1_8_0__251001_080000.esb");
// Bit numbers in an authorization mask. The refusal rows grant a mask with only one of them set,
// and the action that needs the other right is refused.
constexpr int kDeviceRight = 25;
constexpr int kServerRight = 26;

QString container(const QString &id)
{
    // Replaces the last four characters, the ".esb" ending, with ".esc"; kA becomes
    // "QUILO3_Firmware_Pack_1_6_0__250615_120000.esc".
    return id.left(id.size() - 4) + QStringLiteral(".esc");
}

QString local(const QString &user, const QString &name)
{
    // Path of a file in the user's local update folder, the folder the controller lists as local
    // updates.
    return FileSystem::getUserFolderPath(user, QLatin1String(UpdateViewController::LocalFolder))
        + QLatin1Char('/') + name;
}

QString server(const QString &user, const QString &name)
{
    // Path of a file in the user's server folder, where descriptions received from the server are
    // kept.
    return FileSystem::getUserFolderPath(user, QLatin1String(UpdateViewController::ServerFolder))
        + QLatin1Char('/') + name;
}

QByteArray description(const QString &version)
{
    // An INI-style description with a [de] and an [en] section, so detail lookups show which
    // language was read. Change1 is quoted because its value holds a comma; getDetailChange1
    // returns it as "New, better", without the quotes.
    return "[de]\nVersion=" + version.toLatin1() + " de\n[en]\nVersion=" + version.toLatin1()
        + " en\nChange1=\"New, better\"\n";
}

QStringList ids(StringListModel *model)
{
    // Collects the element ids in row order, so comparisons check both the content and the order
    // of a list.
    QStringList result;
    for (int row = 0; row < model->rowCount(); ++row)
        result << model->elementAt(row)->id();
    return result;
}

} // namespace

OSTREL_PRIVATE_MOUNTS;

// The update controller over a temporary user tree: lists, selection, deletion, import,
// details, descriptions from the server and the refusals of an upload or download.
class TestUpdateViewController : public QObject
{
    Q_OBJECT

private:
    void grant(qint64 mask)
    {
        // Every role gets the same mask, so the logged-in user's rights equal the mask whatever
        // role applies; -1 sets every bit.
        AuthorizationMatrix matrix;
        matrix.NumberOfRoles = AuthorizationMatrix::RoleCount;
        matrix.Masks.fill(mask);
        m_login->onAuthorizationMatrixReceived(matrix);
    }

    void writePair(const QString &user, const QString &id, const QByteArray &bytes = "binary")
    {
        // mid(21, 5) takes the version digits after "QUILO3_Firmware_Pack_"; for kA that is
        // "1_6_0", which is why the German local version of kA reads "1_6_0 de".
        QVERIFY(FileSystem::saveByteArrayToFile(local(user, id), description(id.mid(21, 5))));
        // The default container is non-empty, so the upload checks on file existence pass unless a
        // row replaces it.
        QVERIFY(FileSystem::saveByteArrayToFile(local(user, container(id)), bytes));
    }

    // Owned by the test and rebuilt in init(); the controller and login controller get raw
    // pointers to them.
    std::unique_ptr<PeerSettings> m_peers;
    std::unique_ptr<CommunicationController> m_communication;
    std::unique_ptr<TranslationService> m_translation;
    std::unique_ptr<LoginViewController> m_login;
    std::unique_ptr<UpdateViewController> m_controller;

private slots:
    // Set up once; the tests then compare TestLog entries word for word.
    void initTestCase() { TestLog::initialize(); }

    void init()
    {
        // Removing the whole users tree keeps files written by one test or data row from showing
        // up in the next.
        QDir(FileSystem::getUsersFolderPath()).removeRecursively();
        FileSystem::createUserFolders(kUser);
        FileSystem::createUserFolders(kOther);
        // Both ports are closed, so nothing connects unless a test sets a port, as the
        // running-upload row does.
        m_peers = std::make_unique<PeerSettings>(PeerSettings::closedPort(),
                                                 PeerSettings::closedPort());
        m_communication = std::make_unique<CommunicationController>(m_peers->settings());
        m_translation = std::make_unique<TranslationService>();
        // English makes detail lookups read the [en] section; details() switches to German to
        // check the [de] section.
        m_translation->switchLanguage(QStringLiteral("English"));
        m_login = std::make_unique<LoginViewController>(
            nullptr, nullptr, nullptr, m_translation.get(), nullptr, m_peers->settings());
        // Rights are granted before the controller is built; refusal tests call grant() again with
        // a narrower mask.
        grant(-1);
        m_controller = std::make_unique<UpdateViewController>(nullptr, m_communication.get(),
                                                              m_translation.get(), m_login.get());
        writePair(kUser, kA);
        writePair(kUser, kB);
        // kB is also a local pair, so its server entry counts as downloaded; kC has no local pair.
        QVERIFY(FileSystem::saveByteArrayToFile(server(kUser, kB), description("1.7.0")));
        QVERIFY(FileSystem::saveByteArrayToFile(server(kUser, kC), description("1.8.0")));
        // Clears the log written during setup, so tests that compare every entry see only their
        // own.
        TestLog::clear();
    }

    void cleanup()
    {
        // Reset in the reverse order of creation, so the controller goes before the objects it was
        // handed.
        m_controller.reset();
        m_login.reset();
        m_translation.reset();
        m_communication.reset();
        m_peers.reset();
    }

    void displayText_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("expected");
        // Parts 0, 3 to 5 joined by dots, and parts 7 and 8 without the ending: "QUILO3 1.6.0
        // 250615_120000".
        QTest::newRow("nine parts, part 6 empty")
            << kA << QStringLiteral("QUILO3 1.6.0 250615_120000");
        QTest::newRow("nine parts, part 6 set")
            << kB << QStringLiteral("QUILO3 1.7.0b 250901_080000");
        // With a count other than nine, only the ending is dropped and the name is otherwise kept
        // as it is.
        QTest::newRow("eight parts") << QStringLiteral("QUILO3_Firmware_1_6_0__250615_120000.esb")
                                     << QStringLiteral("QUILO3_Firmware_1_6_0__250615_120000");
        // Only the trailing ".esb" is removed, so the one in the first part survives: "Q.esbX
        // 1.2.3 d_e".
        QTest::newRow(".esb inside the name")
            << QStringLiteral("Q.esbX_a_b_1_2_3__d_e.esb") << QStringLiteral("Q.esbX 1.2.3 d_e");
    }

    void displayText()
    {
        QFETCH(QString, id);
        QFETCH(QString, expected);
        QCOMPARE(UpdateViewController::displayText(id), expected);
    }

    void swapSuffixOnlyAtTheEnd()
    {
        // Only the final suffix of the path changes, even though the directory holds the same
        // text.
        QCOMPARE(UpdateViewController::swapSuffix(QStringLiteral("/a.esb/x.esb"),
                                                  QStringLiteral(".esb"), QStringLiteral(".esc")),
                 QStringLiteral("/a.esb/x.esc"));
        // A path that does not end with the old suffix gives an empty string rather than the path
        // unchanged.
        QCOMPARE(UpdateViewController::swapSuffix(QStringLiteral("/a.esb/x.txt"),
                                                  QStringLiteral(".esb"), QStringLiteral(".esc")),
                 QString());
    }

    void scanAndRebuild()
    {
        // No user directory yet, so the lists start empty.
        QCOMPARE(m_controller->localList()->rowCount(), 0);
        m_controller->setUserDirectory(kUser);
        // Setting the directory scans both folders: the local pairs kA and kB, and the server
        // descriptions kB and kC.
        QCOMPARE(ids(m_controller->localList()), (QStringList{kA, kB}));
        QCOMPARE(ids(m_controller->serverList()), (QStringList{kB, kC}));
        QCOMPARE(m_controller->localList()->elementAt(0)->text(),
                 QStringLiteral("QUILO3 1.6.0 250615_120000"));
        // A server description that is also a local update counts as downloaded.
        QVERIFY(m_controller->serverList()->elementAt(0)->isDownloaded());
        // kC is server-only, so it is not marked downloaded; no local update starts selected.
        QVERIFY(!m_controller->serverList()->elementAt(1)->isDownloaded());
        QVERIFY(!m_controller->localList()->elementAt(0)->isSelected());
    }

    void details()
    {
        m_controller->setUserDirectory(kUser);
        // The second argument picks the server description (true) or the local one (false); kC has
        // no local description, so the local lookup gives an empty string.
        QCOMPARE(m_controller->getDetailVersion(kC, true), QStringLiteral("1.8.0 en"));
        QCOMPARE(m_controller->getDetailVersion(kC, false), QString());
        QCOMPARE(m_controller->getDetailChange1(kA, false), QStringLiteral("New, better"));
        m_translation->switchLanguage(QStringLiteral("Deutsch"));
        // After the switch the [de] section is read, with the version that writePair derived from
        // the id.
        QCOMPARE(m_controller->getDetailVersion(kA, false), QStringLiteral("1_6_0 de"));
        // An update with no file behind it gives an empty string, not an error.
        QCOMPARE(m_controller->getDetailHint(QStringLiteral("nothing.esb"), false), QString());
    }

    void setSelected_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("selected");
        // Only "TRUE", "true" and "1" select; "yes" and every other text deselect.
        QTest::newRow("TRUE") << "TRUE" << true;
        QTest::newRow("true") << "true" << true;
        QTest::newRow("1") << "1" << true;
        QTest::newRow("yes") << "yes" << false;
        QTest::newRow("false") << "false" << false;
        QTest::newRow("empty") << "" << false;
    }

    void setSelected()
    {
        QFETCH(QString, text);
        QFETCH(bool, selected);
        m_controller->setUserDirectory(kUser);
        // Preselected first, so the rows that expect false show a real deselection; the spy is
        // created afterwards, so it counts only later calls.
        m_controller->setSelected(kA, QStringLiteral("true"));
        QSignalSpy changed(m_controller.get(), &UpdateViewController::selectionChanged);
        m_controller->setSelected(kA, text);
        // Each setSelected call emits selectionChanged exactly once, whatever the text.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(m_controller->isAnyUpdateSelected(), selected);
        QCOMPARE(m_controller->localList()->elementAt(0)->isSelected(), selected);
        // An id that is not a local update changes nothing, but is still announced.
        m_controller->setSelected(kC, QStringLiteral("true"));
        QCOMPARE(changed.count(), 2);
        QCOMPARE(m_controller->isAnyUpdateSelected(), selected);
        // Clearing also emits once, bringing the count to three.
        m_controller->clearSelection();
        QVERIFY(!m_controller->isAnyUpdateSelected());
        QCOMPARE(changed.count(), 3);
    }

    void deleteSelectedUpdates()
    {
        m_controller->setUserDirectory(kUser);
        // "1" selects, as in the setSelected rows.
        m_controller->setSelected(kA, QStringLiteral("1"));
        QSignalSpy changed(m_controller.get(), &UpdateViewController::selectionChanged);
        m_controller->deleteSelectedUpdates();
        // The deletion announces the selection change once.
        QCOMPARE(changed.count(), 1);
        QVERIFY(!QFileInfo::exists(local(kUser, kA)));
        QVERIFY(!QFileInfo::exists(local(kUser, container(kA))));
        // Only the selected pair goes; kB's files and its server description stay.
        QVERIFY(QFileInfo::exists(local(kUser, kB)));
        QVERIFY(QFileInfo::exists(local(kUser, container(kB))));
        QVERIFY(QFileInfo::exists(server(kUser, kB)));
        QCOMPARE(ids(m_controller->localList()), QStringList{kB});
        // kB still has a local pair, so its server entry stays downloaded.
        QVERIFY(m_controller->serverList()->elementAt(0)->isDownloaded());

        // Nothing selected: no new scan, but the selection is still announced.
        writePair(kUser, kC);
        // kC's pair now exists on disk, yet the list stays {kB}, which shows that no rescan
        // happens when nothing is selected.
        m_controller->deleteSelectedUpdates();
        QCOMPARE(changed.count(), 2);
        QCOMPARE(ids(m_controller->localList()), QStringList{kB});
    }

    void import()
    {
        m_controller->setUserDirectory(kUser);
        QTemporaryDir dir;
        // The folder name ends in ".esb", so the container path must be derived from the file
        // name's ending only, not from the folder.
        const QString folder = dir.filePath(QStringLiteral("from.esb"));
        QVERIFY(QDir().mkpath(folder));
        const QString source = folder + QLatin1Char('/') + kC;
        QVERIFY(FileSystem::saveByteArrayToFile(source, description("1.8.0")));
        QVERIFY(FileSystem::saveByteArrayToFile(folder + QLatin1Char('/') + container(kC), "c"));

        // The description and its container beside it are copied to the local folder, and both
        // lists are refreshed.
        m_controller->importQuilo3FirmwareUpdate(source);
        QCOMPARE(ids(m_controller->localList()), (QStringList{kA, kB, kC}));
        QCOMPARE(FileSystem::getFileContents(local(kUser, container(kC))), QByteArray("c"));
        // kC is row 1 of the server list and now has a local pair, so it counts as downloaded.
        QVERIFY(m_controller->serverList()->elementAt(1)->isDownloaded());
    }

    // A container that does not fit: the update already there stays as it was, its
    // description is not replaced by the new one, and the failure is logged.
    void importOnAFullDisk()
    {
        const QString folder = FileSystem::getUserFolderPath(
            kUser, QLatin1String(UpdateViewController::LocalFolder));
        // A small disk over the local folder lets a later copy fail for lack of space.
        SmallDisk disk(folder, 256);
        if (!disk.isMounted())
            QSKIP(qPrintable(QStringLiteral("no small disk to fill: ") + disk.reason()));
        // The old pair is written before the disk is filled, so it fits.
        QVERIFY(FileSystem::saveByteArrayToFile(local(kUser, kC), description("1.8.0")));
        QVERIFY(FileSystem::saveByteArrayToFile(local(kUser, container(kC)), "old"));
        QVERIFY(disk.fill(4096));
        m_controller->setUserDirectory(kUser);
        QTemporaryDir dir;
        const QString source = dir.filePath(kC);
        QVERIFY(FileSystem::saveByteArrayToFile(source, description("1.8.1")));
        QVERIFY(FileSystem::saveByteArrayToFile(dir.filePath(container(kC)),
                                                QByteArray(64 * 1024, 'c')));
        TestLog::clear();
        m_controller->importQuilo3FirmwareUpdate(source);
        QVERIFY(TestLog::contains("ERROR UpdateViewController::importQuilo3FirmwareUpdate: Copy "
                                  "Failed! targetEscFullPathname="
                                  + local(kUser, container(kC))));
        // The local description still holds 1.8.0 rather than the source's 1.8.1, so a failed
        // container copy leaves the pair as it was.
        QCOMPARE(FileSystem::getFileContents(local(kUser, kC)), description("1.8.0"));
        QCOMPARE(FileSystem::getFileContents(local(kUser, container(kC))), QByteArray("old"));
        QCOMPARE(m_controller->getDetailVersion(kC, false), QStringLiteral("1.8.0 en"));
    }

    void importRefusals_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("withContainer");
        QTest::addColumn<QString>("log");
        // A source that does not end in .esb is refused with a warning naming the source path.
        QTest::newRow("not a description")
            << "update.txt" << true
            << "WARN  UpdateViewController::importQuilo3FirmwareUpdate: not a description: ";
        // A proper description with no container beside it is refused without any log entry.
        QTest::newRow("no container") << kC << false << "";
    }

    void importRefusals()
    {
        QFETCH(QString, name);
        QFETCH(bool, withContainer);
        QFETCH(QString, log);
        m_controller->setUserDirectory(kUser);
        QTemporaryDir dir;
        const QString source = dir.filePath(name);
        QVERIFY(FileSystem::saveByteArrayToFile(source, description("1.8.0")));
        if (withContainer) {
            // The container's name does not match "update.txt", so the first row is refused for
            // its name alone.
            QVERIFY(
                FileSystem::saveByteArrayToFile(dir.filePath(QStringLiteral("update.esc")), "c"));
        }
        TestLog::clear();
        m_controller->importQuilo3FirmwareUpdate(source);
        // Neither case changes the local list or copies a file.
        QCOMPARE(ids(m_controller->localList()), (QStringList{kA, kB}));
        QVERIFY(!QFileInfo::exists(local(kUser, name)));
        const QStringList entries = TestLog::entries();
        if (log.isEmpty())
            QVERIFY(entries.isEmpty());
        else
            QCOMPARE(entries, QStringList{log + source});
    }

    void uploadRefusals_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QByteArray>("containerBytes");
        QTest::addColumn<qint64>("rights");
        QTest::addColumn<QString>("log");
        QTest::addColumn<bool>("uploadRunning");
        const qint64 all = -1;
        const QString noFile
            = QStringLiteral("ERROR UpdateViewController::uploadToQuilo3: file does not exist");
        // Both a missing container (null bytes: the file is removed) and an empty one are reported
        // as not existing.
        QTest::newRow("container missing") << kA << QByteArray() << all << noFile << false;
        QTest::newRow("container empty") << kA << QByteArray("") << all << noFile << false;
        // Every row but the last runs without a connection; the file, right and id refusals are
        // reported instead of the missing connection, so those checks come first.
        QTest::newRow("no generator")
            << kA << QByteArray("bytes") << all
            << "WARN  UpdateViewController::uploadToQuilo3: currently there is no open connection "
               "to QUILO3"
            << false;
        // Only the server-right bit is granted, which is not enough to send device software.
        QTest::newRow("no right") << kA << QByteArray("bytes") << (qint64(1) << kServerRight)
                                  << "WARN  UpdateViewController::uploadToQuilo3: the user may "
                                     "not send device software"
                                  << false;
        // kC is not a local update, so its id is not accepted.
        QTest::newRow("unknown id") << kC << QByteArray("bytes") << all
                                    << "WARN  UpdateViewController::uploadToQuilo3: unknown "
                                       "update, updateFileId="
                + kC << false;
        // A path-shaped id is refused as unknown; it does not reach kA's files.
        QTest::newRow("a path for an id")
            << "../../" + kA << QByteArray("bytes") << all
            << "WARN  UpdateViewController::uploadToQuilo3: unknown update, updateFileId=../../"
                + kA
            << false;
        // A first upload to the generator is accepted, so the second is refused and the first
        // keeps running.
        QTest::newRow("upload running")
            << kA << QByteArray("bytes") << all
            << "WARN  UpdateViewController::uploadToQuilo3: another upload is running" << true;
    }

    void uploadRefusals()
    {
        QFETCH(QString, id);
        QFETCH(QByteArray, containerBytes);
        QFETCH(qint64, rights);
        QFETCH(QString, log);
        QFETCH(bool, uploadRunning);
        grant(rights);
        m_controller->setUserDirectory(kUser);
        // A generator that takes a first upload, for the second to be refused.
        QTemporaryDir simFolder;
        // The simulated generator lives in a temporary folder that is removed at the end of the
        // test function.
        SimDataFolder data(simFolder.filePath(QStringLiteral("data")));
        RecordLog records;
        std::unique_ptr<GeneratorSim> generator;
        if (uploadRunning) {
            QString error;
            QVERIFY2(data.prepare(QString(), &error), qPrintable(error));
            generator = std::make_unique<GeneratorSim>(data, &records);
            QVERIFY(generator->listen());
            // The generator's port replaces the closed one, and auto-connect makes the controller
            // dial it.
            m_peers->set(QStringLiteral("Quilo3ServerPort"), QString::number(generator->port()));
            m_communication->setQuilo3ServerAutoConnect(true);
            // Waits, serving events, until the connection is up, before any upload is tried.
            QVERIFY(serveEventsUntil([this] { return m_communication->isQuilo3Connected(); }));
        }
        // The container is changed after the scan, so kA is still listed while its file is missing
        // or empty.
        if (containerBytes.isNull())
            QVERIFY(QFile::remove(local(kUser, container(kA))));
        else
            QVERIFY(FileSystem::saveByteArrayToFile(local(kUser, container(kA)), containerBytes));
        if (uploadRunning)
            QVERIFY(m_controller->uploadToQuilo3(kA));
        TestLog::clear();
        // A refusal returns false and writes exactly one log entry.
        QVERIFY(!m_controller->uploadToQuilo3(id));
        QCOMPARE(TestLog::entries(), QStringList{log});
        // Only the running-upload row has an upload in progress, and the refused second call does
        // not cancel it.
        QCOMPARE(m_communication->quilo3Server()->hasFileUpload(), uploadRunning);
        if (uploadRunning) {
            // Lets the first upload finish and stops connecting, so no transfer outlives the test.
            QVERIFY(serveEventsUntil(
                [this] { return !m_communication->quilo3Server()->hasFileUpload(); }));
            m_communication->stopConnecting();
        }
    }

    void downloadRefusals_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<qint64>("rights");
        QTest::addColumn<QString>("log");
        // Only the device-right bit is granted, which is not enough to fetch device software.
        QTest::newRow("no right") << kC << (qint64(1) << kDeviceRight)
                                  << "WARN  UpdateViewController::downloadFromServer: the user "
                                     "may not fetch device software";
        // kA is only local, not in the server list.
        QTest::newRow("unknown id") << kA << qint64(-1)
                                    << "WARN  UpdateViewController::downloadFromServer: unknown "
                                       "update, updateFileId="
                + kA;
        // kB is listed on the server but its description is removed before the call; the warning
        // names the missing server path.
        QTest::newRow("description gone")
            << kB << qint64(-1)
            << "WARN  UpdateViewController::downloadFromServer: File not found: sourceEsbFile="
                + server(kUser, kB);
    }

    void downloadRefusals()
    {
        QFETCH(QString, id);
        QFETCH(qint64, rights);
        QFETCH(QString, log);
        grant(rights);
        m_controller->setUserDirectory(kUser);
        // Listed, then gone.
        QVERIFY(QFile::remove(server(kUser, kB)));
        TestLog::clear();
        m_controller->downloadFromServer(id);
        QCOMPARE(TestLog::entries(), QStringList{log});
        // No refusal starts a download.
        QVERIFY(!m_communication->kelvroServer()->hasFileDownload());
    }

    void containerNotAskedForIsLeftAlone_data()
    {
        // Whether a download of kB is pending when kC's container arrives.
        QTest::addColumn<bool>("askedForAnother");
        QTest::newRow("nothing asked for") << false;
        QTest::newRow("another asked for") << true;
    }

    void containerNotAskedForIsLeftAlone()
    {
        QFETCH(bool, askedForAnother);
        m_controller->setUserDirectory(kUser);
        if (askedForAnother) {
            // No server answers, so the short timeout ends the pending download on its own.
            m_communication->kelvroServer()->setDownloadTimeout(50);
            m_controller->downloadFromServer(kB);
            QVERIFY(m_communication->kelvroServer()->hasFileDownload());
        }
        QSignalSpy finished(m_controller.get(),
                            &UpdateViewController::fileDownloadSuccessfullyFinished);
        QSignalSpy failed(m_controller.get(), &UpdateViewController::fileDownloadErrorOccured);
        QTemporaryDir dir;
        QVERIFY(FileSystem::saveByteArrayToFile(dir.filePath(container(kC)), "c"));
        TestLog::clear();
        // A device-software file named like kC's container, lying in the temporary folder, that no
        // download asked for.
        m_controller->onFileReceived(FileTransfer(0, false, Protocol::FILE_DEVICESOFTWARE,
                                                  dir.path(), container(kC), 0, QByteArray(), 0));
        // The container stays where it arrived and is not filed into the user's local folder.
        QVERIFY(QFileInfo::exists(dir.filePath(container(kC))));
        QVERIFY(!QFileInfo::exists(local(kUser, container(kC))));
        QCOMPARE(TestLog::entries(),
                 QStringList{"WARN  UpdateViewController::onFileReceived: container not asked "
                             "for: "
                             + container(kC)});
        // The download asked for delivered nothing of its own: it did not succeed.
        emit m_communication->kelvroServer()->fileDownloadSuccessfullyFinished(
            Protocol::FILE_DEVICESOFTWARE);
        // With nothing pending, the server's success passes through. With kB pending, nothing of
        // kB arrived, so the controller reports a failure instead.
        QCOMPARE(finished.count(), askedForAnother ? 0 : 1);
        QCOMPARE(failed.count(), askedForAnother ? 1 : 0);
        // Waits until the timed-out download is gone, so the next test starts with none.
        QVERIFY(serveEventsUntil(
            [this] { return !m_communication->kelvroServer()->hasFileDownload(); }));
    }

    // A login of another user while the container travels does not redirect it.
    void containerGoesToTheUserWhoAskedForIt()
    {
        m_controller->setUserDirectory(kUser);
        // No server answers: the download ends soon after.
        m_communication->kelvroServer()->setDownloadTimeout(50);
        m_controller->downloadFromServer(kC);
        QVERIFY(m_communication->kelvroServer()->hasFileDownload());
        // The user changes while the download is pending; the controller keeps the folder of the
        // user who asked.
        m_controller->onUserLoggedIn(kOther);
        QTemporaryDir dir;
        QVERIFY(FileSystem::saveByteArrayToFile(dir.filePath(container(kC)), "c"));
        m_controller->onFileReceived(FileTransfer(0, false, Protocol::FILE_DEVICESOFTWARE,
                                                  dir.path(), container(kC), 0, QByteArray(), 0));
        // The container goes to kUser, and the local description is a copy of kUser's server
        // description, byte for byte.
        QCOMPARE(FileSystem::getFileContents(local(kUser, container(kC))), QByteArray("c"));
        QCOMPARE(FileSystem::getFileContents(local(kUser, kC)),
                 FileSystem::getFileContents(server(kUser, kC)));
        // Nothing is written for the user now logged in.
        QVERIFY(!QFileInfo::exists(local(kOther, container(kC))));
        // The lists on show are the other user's.
        QCOMPARE(m_controller->localList()->rowCount(), 0);
        // Waits for the timed-out download to end before the test finishes.
        QVERIFY(serveEventsUntil(
            [this] { return !m_communication->kelvroServer()->hasFileDownload(); }));
    }

    // A full disk: the download ends as failed and the update is not listed as downloaded.
    void containerNotStoredFailsTheDownload_data()
    {
        QTest::addColumn<qint64>("containerSize");
        // 64 KiB does not fit beside the full disk, so the container itself cannot be stored.
        QTest::newRow("container") << qint64(64 * 1024);
        // The container takes the one free block; its description does not fit beside it.
        QTest::newRow("description") << qint64(1);
    }

    void containerNotStoredFailsTheDownload()
    {
        QFETCH(qint64, containerSize);
        const QString folder = FileSystem::getUserFolderPath(
            kUser, QLatin1String(UpdateViewController::LocalFolder));
        // A small disk over the local folder; everything written into it after this point shares
        // its little space.
        SmallDisk disk(folder, 256);
        if (!disk.isMounted())
            QSKIP(qPrintable(QStringLiteral("no small disk to fill: ") + disk.reason()));
        // The server folder lies inside the local one.
        QVERIFY(QDir().mkpath(QFileInfo(server(kUser, kC)).path()));
        // The server description is written before the fill, so it fits on the small disk.
        QVERIFY(FileSystem::saveByteArrayToFile(server(kUser, kC), description("1.8.0")));
        QVERIFY(disk.fill(4096));
        m_controller->setUserDirectory(kUser);
        // The download must be pending for the received container to be accepted rather than left
        // alone.
        m_communication->kelvroServer()->setDownloadTimeout(50);
        m_controller->downloadFromServer(kC);
        QVERIFY(m_communication->kelvroServer()->hasFileDownload());
        QTemporaryDir dir;
        QVERIFY(FileSystem::saveByteArrayToFile(dir.filePath(container(kC)),
                                                QByteArray(int(containerSize), 'c')));
        QSignalSpy finished(m_controller.get(),
                            &UpdateViewController::fileDownloadSuccessfullyFinished);
        QSignalSpy failed(m_controller.get(), &UpdateViewController::fileDownloadErrorOccured);
        TestLog::clear();
        // The order of a finished download: the file, then the end.
        m_controller->onFileReceived(FileTransfer(0, false, Protocol::FILE_DEVICESOFTWARE,
                                                  dir.path(), container(kC), 0, QByteArray(), 0));
        emit m_communication->kelvroServer()->fileDownloadSuccessfullyFinished(
            Protocol::FILE_DEVICESOFTWARE);
        // The failed storing turns the server's success into a failure carrying the file type.
        QCOMPARE(finished.count(), 0);
        QCOMPARE(failed.count(), 1);
        QCOMPARE(failed.at(0).at(0).toInt(), int(Protocol::FILE_DEVICESOFTWARE));
        QVERIFY(TestLog::contains("ERROR UpdateViewController::onFileReceived: the update could "
                                  "not be stored: "
                                  + container(kC)));
        QVERIFY(!ids(m_controller->localList()).contains(kC));
        // Only kC's description, written after the disk was set up, is listed on the server, and
        // it is not marked downloaded.
        QCOMPARE(ids(m_controller->serverList()), QStringList{kC});
        QVERIFY(!m_controller->serverList()->elementAt(0)->isDownloaded());
        QVERIFY(!QFileInfo::exists(local(kUser, kC)));
        // Neither a half-filed pair nor the received container is left behind.
        QVERIFY(!QFileInfo::exists(local(kUser, container(kC))));
        // The received container is removed as well, not left in the transfer folder.
        QVERIFY(!QFileInfo::exists(dir.filePath(container(kC))));

        // Other transfers and later downloads end as they did.
        emit m_communication->kelvroServer()->fileDownloadSuccessfullyFinished(
            Protocol::FILE_DEVICESOFTWARE);
        // The failure was reported once; the next success from the server passes through as usual.
        QCOMPARE(finished.count(), 1);
        // Waits for the download to end, so no transfer outlives the small disk.
        QVERIFY(serveEventsUntil(
            [this] { return !m_communication->kelvroServer()->hasFileDownload(); }));
    }

    void serverDescriptions()
    {
        const QString name = QStringLiteral("QUILO3_Firmware_Pack_2_0_0__260101_000000.esb");
        // A firmware-info record carries the description bytes itself; no folder is needed.
        FileTransfer record(1, false, Protocol::FILE_FIRMWAREINFO, QString(), name, 0,
                            description("2.0.0"), 0);
        // Nobody logged in: nothing is written.
        m_controller->saveServerUpdateInfo(record);
        QVERIFY(!QFileInfo::exists(server(kUser, name)));

        m_controller->setUserDirectory(kUser);
        // Saved into kUser's server folder, and the server list is rebuilt with the new name after
        // kB and kC.
        m_controller->saveServerUpdateInfo(record);
        QCOMPARE(ids(m_controller->serverList()), (QStringList{kB, kC, name}));

        // A file name with path parts is refused with a warning that quotes it, and nothing is
        // written.
        record.Filename = QStringLiteral("../../") + name;
        TestLog::clear();
        m_controller->saveServerUpdateInfo(record);
        QCOMPARE(TestLog::entries(),
                 QStringList{"WARN  UpdateViewController::saveServerUpdateInfo: refused the "
                             "description <../../"
                             + name + ">"});
        QVERIFY(!QFileInfo::exists(local(kUser, name)));
    }

    void loginOfAnotherUserRebuilds()
    {
        m_controller->setUserDirectory(kUser);
        // A login of the user already shown keeps the same lists.
        m_controller->onUserLoggedIn(kUser);
        QCOMPARE(ids(m_controller->localList()), (QStringList{kA, kB}));
        writePair(kOther, kC);
        // A different user switches the folder and rebuilds both lists; kOther has one local pair
        // and no server descriptions.
        m_controller->onUserLoggedIn(kOther);
        QCOMPARE(m_controller->userFolder(), kOther);
        QCOMPARE(ids(m_controller->localList()), QStringList{kC});
        QCOMPARE(m_controller->serverList()->rowCount(), 0);

        // Logout clears the folder name and empties both lists.
        m_controller->userHasLoggedOut();
        QCOMPARE(m_controller->userFolder(), QString());
        QCOMPARE(m_controller->localList()->rowCount(), 0);
        QCOMPARE(m_controller->serverList()->rowCount(), 0);
    }

    void restoreValues()
    {
        QSignalSpy restored(m_controller.get(), &UpdateViewController::restoreValues);
        // Values are stored by key: a later set replaces an earlier one, and delete drops the key.
        m_controller->setRestoreValue(QStringLiteral("kelvroServerViewUpdatePage"), true);
        m_controller->setRestoreValue(QStringLiteral("CurrentIndex"), 3);
        m_controller->setRestoreValue(QStringLiteral("CurrentIndex"), 4);
        m_controller->setRestoreValue(QStringLiteral("isUpdateSelected"), false);
        m_controller->deleteRestoreValue(QStringLiteral("isUpdateSelected"));
        m_controller->applyRestoreValues();
        // Applying emits restoreValues once with the whole map.
        QCOMPARE(restored.count(), 1);
        const QVariantMap values = restored.at(0).at(0).toMap();
        // QVariantMap keeps its keys in sorted order, and "CurrentIndex" comes before the
        // lowercase "kelvroServerViewUpdatePage".
        QCOMPARE(values.keys(),
                 (QStringList{QStringLiteral("CurrentIndex"),
                              QStringLiteral("kelvroServerViewUpdatePage")}));
        QCOMPARE(values.value(QStringLiteral("CurrentIndex")).toInt(), 4);
        // Applying again emits an empty map, so each apply uses up the stored values.
        m_controller->applyRestoreValues();
        QVERIFY(restored.at(1).at(0).toMap().isEmpty());
    }
};

OSTREL_TEST_MAIN(TestUpdateViewController)
#include "tst_updateviewcontroller.moc"
