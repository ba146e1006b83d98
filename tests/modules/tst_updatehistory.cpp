/*
 * Tests the update-history controller and its list model against a real per-user log file. Each
 * test starts from an emptied users folder, a new communication controller on closed ports, and a
 * history controller whose clock is fixed. Helpers build log XML from Request elements, write it
 * to the user's log path, and read a whole model column by role, so tests compare model rows
 * rather than internals. New entries take type, serial and old version from the device data last
 * stored on the server. A load gives every entry a new id, so ids from an earlier load are stale,
 * which staleIdsWarn relies on.
 */
#include "FileSizeLimit.h"
#include "PeerSettings.h"
#include "TestLog.h"
#include "TestMain.h"

#include "communication/CommunicationController.h"
#include "communication/ProtocolTypes.h"
#include "communication/Quilo3Server.h"
#include "core/FileSystem.h"
#include "modules/UpdateHistoryListModel.h"
#include "modules/UpdateHistoryViewController.h"
#include "modules/UpdateRequest.h"

#include <QAbstractItemModelTester>

#include <sys/stat.h>

namespace {

const QString kUser = QStringLiteral("nele");
const QString kName = QStringLiteral("QUILO3_Firmware_Pack_1_6_0__250615_120000.esb");

QString logPath()
{
    return FileSystem::getUpdateLogPath(kUser);
}

// Builds one self-closing Request element with fixed old and new versions and update status; the
// arg order fills %1 with transfer, %2 with date and %3 with serial.
QByteArray request(const QString &date, const QString &serial = QStringLiteral("100234"),
                   const QString &transfer = QStringLiteral("TRUE"))
{
    return QStringLiteral("<Request Transferstatus=\"%1\" Datetime=\"%2\" AlteSwVersion=\"1.5.2\" "
                          "NeueSwVersion=\"1.6.0\" Updatestatus=\"TRUE\" Seriennummer=\"%3\" "
                          "Typ=\"QUILO3\"/>\n")
        .arg(transfer, date, serial)
        .toUtf8();
}

// Uses the same declaration and root element that createAndSave expects the controller to write,
// so hand-made logs look like saved ones.
QByteArray document(const QByteArray &requests)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<UpdateRequests Username=\"nele\">\n"
        + requests + "</UpdateRequests>\n";
}

// Reads every row in model order; a bool role comes out as "true" or "false" through
// QVariant::toString, which staleIdsWarn compares against.
QStringList column(const UpdateHistoryListModel *model, int role)
{
    QStringList values;
    for (int row = 0; row < model->rowCount(); ++row)
        values << model->data(model->index(row), role).toString();
    return values;
}

} // namespace

// The update history: entries, their file, sorting, the limit of 100 and the list model.
class TestUpdateHistory : public QObject
{
    Q_OBJECT

private:
    // Stores the data as if the device had just reported it; createUpdateLogEntry takes the type,
    // serial and old version from here.
    void setDevice(const QString &type, const QString &serial, const QString &version)
    {
        Quilo3Server::DeviceData data;
        data.type = type;
        data.serialNumber = serial;
        data.softwareVersion = version;
        m_communication->quilo3Server()->setLastReceivedDeviceData(data);
    }

    void writeLog(const QByteArray &bytes)
    {
        // Replaces the whole log file, so a second call drops what the first wrote.
        QVERIFY(FileSystem::saveByteArrayToFile(logPath(), bytes));
    }

    std::unique_ptr<PeerSettings> m_peers;
    std::unique_ptr<CommunicationController> m_communication;
    std::unique_ptr<UpdateHistoryViewController> m_history;
    QDateTime m_now;

private slots:
    void initTestCase() { TestLog::initialize(); }

    void init()
    {
        // Removing the whole users folder keeps any log or FIFO from a previous test out of this
        // one.
        QDir(FileSystem::getUsersFolderPath()).removeRecursively();
        FileSystem::createUserFolders(kUser);
        m_peers = std::make_unique<PeerSettings>(PeerSettings::closedPort(),
                                                 PeerSettings::closedPort());
        m_communication = std::make_unique<CommunicationController>(m_peers->settings());
        m_history = std::make_unique<UpdateHistoryViewController>(nullptr, m_communication.get(),
                                                                  nullptr);
        m_now = QDateTime(QDate(2026, 3, 7), QTime(14, 5));
        // New entries are stamped with m_now, so createAndSave can expect a fixed time in the
        // "yyyy.MM.dd hh:mm" form.
        m_history->setClock([this] { return m_now; });
        // Cleared after setup so each test sees only the log lines its own calls produce.
        TestLog::clear();
    }

    void cleanup()
    {
        // The history controller was given the communication controller's pointer, and that
        // controller was built from the peers' settings, so they are reset in reverse order of
        // creation.
        m_history.reset();
        m_communication.reset();
        m_peers.reset();
    }

    // These rows show that names of 27 or more characters give the five characters after the first
    // 21 with underscores turned into dots, while the 26-character name comes back unchanged.
    void newVersionFromTheName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("version");
        QTest::newRow("usual name") << kName << "1.6.0";
        QTest::newRow("27 characters") << "QUILO3_Firmware_Pack_1_6_0_"
                                       << "1.6.0";
        QTest::newRow("26 characters kept whole") << "QUILO3_Firmware_P_1_6_.esb"
                                                  << "QUILO3_Firmware_P_1_6_.esb";
    }

    void newVersionFromTheName()
    {
        QFETCH(QString, name);
        QFETCH(QString, version);
        QCOMPARE(UpdateHistoryViewController::versionFromName(name), version);
    }

    void createAndSave()
    {
        // The load sets the user folder that the save inside createUpdateLogEntry writes to.
        m_history->loadUpdateHistory(kUser);
        setDevice(QStringLiteral("QUILO3"), QStringLiteral("100234"), QStringLiteral("1.5.2"));
        m_history->createUpdateLogEntry(kName, true, true);
        const UpdateHistoryListModel *model = m_history->model();
        QCOMPARE(model->rowCount(), 1);
        const QModelIndex index = model->index(0);
        QCOMPARE(model->data(index, UpdateHistoryListModel::updateHistoryDateRole).toString(),
                 QStringLiteral("2026.03.07 14:05"));
        QCOMPARE(model->data(index, UpdateHistoryListModel::updateHistoryTypRole).toString(),
                 QStringLiteral("QUILO3"));
        QCOMPARE(model->data(index, UpdateHistoryListModel::updateHistoryOldVersionRole).toString(),
                 QStringLiteral("1.5.2"));
        QCOMPARE(model->data(index, UpdateHistoryListModel::updateHistoryNewVersionRole).toString(),
                 QStringLiteral("1.6.0"));
        QCOMPARE(model->data(index, UpdateHistoryListModel::updateHistoryUpdateStatusRole),
                 QVariant(true));

        // Read back by a new load: the same entry under a new id.
        const QString oldId
            = model->data(index, UpdateHistoryListModel::updateHistoryIdRole).toString();
        // Reloading reads the saved file back and assigns a fresh id, so the serial matches but
        // the id does not.
        m_history->loadUpdateHistory(kUser);
        QCOMPARE(column(model, UpdateHistoryListModel::updateHistorySerialNumberRole),
                 QStringList{QStringLiteral("100234")});
        QVERIFY(column(model, UpdateHistoryListModel::updateHistoryIdRole).constFirst() != oldId);
        const QString file = QString::fromUtf8(FileSystem::getFileContents(logPath()));
        QVERIFY(file.startsWith(QLatin1String("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n")));
        QVERIFY(file.contains(QLatin1String("<UpdateRequests Username=\"nele\">")));
        // Saved requests are indented by four spaces under the root element.
        QVERIFY(file.contains(QLatin1String("\n    <Request ")));
        // Owner-only, as every file of the application.
        QCOMPARE(TestEnvironment::modeOf(logPath()), 0600);
    }

    // Nobody logged in: nothing is read or written, and the entry stays in memory.
    void noUserFolder()
    {
        // With an empty user there is no log path, and the load logs nothing.
        m_history->loadUpdateHistory(QString());
        QVERIFY(TestLog::entries().isEmpty());
        m_history->createUpdateLogEntry(kName, true, true);
        QCOMPARE(m_history->model()->rowCount(), 1);
        // The save still runs and logs one error; nothing follows the colon because no user folder
        // is set.
        QCOMPARE(TestLog::entries(),
                 QStringList{"ERROR UpdateHistoryViewController::saveUpdateHistoryCould not open "
                             "UpdateLog file for writing: "});
        QVERIFY(!QFileInfo::exists(logPath()));
    }

    void noDeviceDataGivesEmptyFields()
    {
        m_history->loadUpdateHistory(kUser);
        // The second argument is the update status and the third the transfer status: false and
        // true are stored as "FALSE" and "TRUE".
        m_history->createUpdateLogEntry(kName, false, true);
        // No setDevice call was made, so there is no device data to copy and the three fields stay
        // empty.
        const UpdateRequest *entry = m_history->entries().front().get();
        QCOMPARE(entry->oldVersion, QString());
        QCOMPARE(entry->serialNumber, QString());
        QCOMPARE(entry->type, QString());
        QCOMPARE(entry->updateStatus, QStringLiteral("FALSE"));
        QCOMPARE(entry->transferStatus, QStringLiteral("TRUE"));
    }

    void deviceDataFromTheStartOfTheUpload()
    {
        m_history->loadUpdateHistory(kUser);
        setDevice(QStringLiteral("QUILO3"), QStringLiteral("100234"), QStringLiteral("1.5.2"));
        // Starting a device-software upload fixes the device data used for the next entry.
        emit m_communication->quilo3Server()->fileUploadTypeChanged(Protocol::FILE_DEVICESOFTWARE);
        // The rebooted generator reports its new software before the user answers.
        setDevice(QStringLiteral("QUILO3"), QStringLiteral("100234"), QStringLiteral("1.6.0"));
        // Upload type 0 ends the upload; the entry below must still take 1.5.2 from the upload's
        // start, not the 1.6.0 reported later.
        emit m_communication->quilo3Server()->fileUploadTypeChanged(0);
        m_history->createUpdateLogEntry(kName, true, true);
        QCOMPARE(m_history->entries().back()->oldVersion, QStringLiteral("1.5.2"));
    }

    void theHundredAndFirstDropsTheEarliest()
    {
        QByteArray requests;
        for (int i = 0; i < 100; ++i) {
            // Oldest at row 50, so neither end of the list.
            const int minutes = (i + 50) % 100;
            // Row i is stamped (i + 50) % 100 minutes after midnight: i = 50 gets 0 minutes and is
            // the oldest, i = 49 gets 99 minutes and is the newest.
            requests += request(QDateTime(QDate(2025, 1, 1), QTime(0, 0))
                                    .addSecs(60 * minutes)
                                    .toString(QStringLiteral("yyyy.MM.dd hh:mm")),
                                QString::number(i));
        }
        writeLog(document(requests));
        m_history->loadUpdateHistory(kUser);
        // Sorting by device first shows that the 101st entry removes the oldest by date, not
        // whatever row sits at an end of the displayed order.
        m_history->sortByDevice();
        QCOMPARE(m_history->model()->rowCount(), 100);
        m_history->createUpdateLogEntry(kName, true, true);
        // The count stays at 100: one entry was added and one removed.
        QCOMPARE(m_history->model()->rowCount(), 100);
        const QStringList serials
            = column(m_history->model(), UpdateHistoryListModel::updateHistorySerialNumberRole);
        QVERIFY(!serials.contains(QStringLiteral("50")));
        QVERIFY(serials.contains(QStringLiteral("49")));
        QVERIFY(serials.contains(QStringLiteral("51")));
    }

    // Each expected list starts with the greater key ("200" before "100", "TRUE" before "FALSE"),
    // with newest first within equal keys; date order is newest first.
    void sorting_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QStringList>("dates");
        QTest::newRow("date") << "sortByDatum"
                              << QStringList{"2025.03.01 10:00", "2025.02.01 10:00",
                                             "2025.01.01 10:00", "2024.12.01 10:00"};
        QTest::newRow("device") << "sortByDevice"
                                << QStringList{"2025.01.01 10:00", "2024.12.01 10:00",
                                               "2025.03.01 10:00", "2025.02.01 10:00"};
        QTest::newRow("transfer") << "sortByTransfer"
                                  << QStringList{"2025.03.01 10:00", "2024.12.01 10:00",
                                                 "2025.02.01 10:00", "2025.01.01 10:00"};
    }

    void sorting()
    {
        QFETCH(QString, method);
        QFETCH(QStringList, dates);
        writeLog(document(request("2025.01.01 10:00", "200", "FALSE")
                          + request("2025.03.01 10:00", "100", "TRUE")
                          + request("2024.12.01 10:00", "200", "TRUE")
                          + request("2025.02.01 10:00", "100", "FALSE")));
        m_history->loadUpdateHistory(kUser);
        // Calling by name needs each sort method to be a slot or invokable; the call returns false
        // otherwise.
        QVERIFY(QMetaObject::invokeMethod(m_history.get(), qPrintable(method)));
        QCOMPARE(column(m_history->model(), UpdateHistoryListModel::updateHistoryDateRole), dates);
    }

    void roundTripOfMarkupAndControlCharacters()
    {
        m_history->loadUpdateHistory(kUser);
        TestLog::clear();
        // Markup characters must be escaped on save, while control characters, a noncharacter and
        // a lone surrogate cannot be stored in XML at all.
        setDevice(QStringLiteral("<Q&\"3'>"),
                  QStringLiteral("1\x01"
                                 "00\x0b"
                                 "234\ttab\nline"),
                  QStringLiteral("1.5") + QChar(0xFFFE) + QChar(0xD800) + QStringLiteral(".2"));
        m_history->createUpdateLogEntry(QStringLiteral("QUILO3_Firmware_Pack_1_\x02_0__250615.esb"),
                                        true, true);
        m_history->createUpdateLogEntry(kName, false, false);
        m_history->loadUpdateHistory(kUser);
        QCOMPARE(m_history->entries().size(), size_t(2));
        const UpdateRequest *first = m_history->entries().front().get();
        QCOMPARE(first->type, QStringLiteral("<Q&\"3'>"));
        // \x01 and \x0b are dropped on the way through the file, while tab and newline survive.
        QCOMPARE(first->serialNumber, QStringLiteral("100234\ttab\nline"));
        QCOMPARE(first->oldVersion, QStringLiteral("1.5.2"));
        // The \x02 in the name lands in the version's middle character and is dropped, leaving
        // "1..0".
        QCOMPARE(first->newVersion, QStringLiteral("1..0"));
        QCOMPARE(m_history->entries().back()->updateStatus, QStringLiteral("FALSE"));
        // The characters are removed without any error being logged.
        QVERIFY(!TestLog::contains(QStringLiteral("ERROR")));
    }

    void nestedRequestsLoad()
    {
        // Requests are read at any depth and under any root name, as this file shows.
        writeLog("<?xml version=\"1.0\"?>\n<Other><Group>" + request("2025.01.01 10:00")
                 + "<Deeper>" + request("2025.01.02 10:00") + "</Deeper></Group></Other>\n");
        m_history->loadUpdateHistory(kUser);
        QCOMPARE(m_history->model()->rowCount(), 2);
        QVERIFY(TestLog::entries().isEmpty());
    }

    void readFailures_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QStringList>("log");
        const QString failed
            = QStringLiteral("ERROR UpdateHistoryViewController::loadUpdateHistory: failed!");
        QTest::newRow("invalid XML")
            << document(request("2025.01.01 10:00") + "<Request Typ=\"a\"></Wrong>") << 2
            << QStringList{"ERROR parseUpdateRequests: QXmlStreamReader::Invalid", failed};
        QTest::newRow("DTD")
            << QByteArray("<?xml version=\"1.0\"?>\n<!DOCTYPE r [<!ENTITY a \"aaaa\">]>\n")
                + document(request("2025.01.01 10:00")).mid(39)
            << 0 << QStringList{"ERROR parseUpdateRequests: DTD refused", failed};
    }

    void readFailures()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, rows);
        QFETCH(QStringList, log);
        writeLog(content);
        TestLog::clear();
        m_history->loadUpdateHistory(kUser);
        QCOMPARE(m_history->model()->rowCount(), rows);
        QCOMPARE(TestLog::entries(), log);
    }

    // A user who has sent no update has no history file yet: an empty history, no fault. A
    // link left dangling under its name is still refused by the reader.
    void missingFile_data()
    {
        QTest::addColumn<bool>("danglingLink");
        QTest::addColumn<QStringList>("log");
        QTest::newRow("no file") << false << QStringList();
        QTest::newRow("dangling link")
            << true
            << QStringList{"ERROR Cannot open file " + QFileInfo(logPath()).absoluteFilePath()
                               + " for reading",
                           "ERROR UpdateHistoryViewController::loadUpdateHistory: failed!"};
    }

    void missingFile()
    {
        QFETCH(bool, danglingLink);
        QFETCH(QStringList, log);
        if (danglingLink)
            QVERIFY(QFile::link(logPath() + QStringLiteral(".gone"), logPath()));
        m_history->loadUpdateHistory(kUser);
        QCOMPARE(m_history->model()->rowCount(), 0);
        QCOMPARE(TestLog::entries(), log);
    }

    // A FIFO under the log's name has no writer: opening it plainly would wait for ever.
    void fifoIsNotWaitedOn()
    {
        // Owner-only FIFO at the log path; the expected log matches the dangling link, so both end
        // in the same open failure.
        QVERIFY(::mkfifo(QFile::encodeName(logPath()).constData(), 0600) == 0);
        m_history->loadUpdateHistory(kUser);
        QCOMPARE(m_history->model()->rowCount(), 0);
        QCOMPARE(TestLog::entries(),
                 (QStringList{"ERROR Cannot open file " + QFileInfo(logPath()).absoluteFilePath()
                                  + " for reading",
                              "ERROR UpdateHistoryViewController::loadUpdateHistory: failed!"}));
    }

    void failedSaveLeavesTheOldFileWhole()
    {
        QByteArray requests;
        // 40 requests of roughly 150 bytes each make the saved history well over the 4096-byte
        // limit used below; %1 gives minutes 00 to 39.
        for (int i = 0; i < 40; ++i)
            requests += request(QStringLiteral("2025.01.01 10:%1").arg(i, 2, 10, QLatin1Char('0')));
        writeLog(document(requests));
        m_history->loadUpdateHistory(kUser);
        const QString id
            = column(m_history->model(), UpdateHistoryListModel::updateHistoryIdRole).constFirst();
        const QByteArray old = document(request("2024.01.01 10:00"));
        // The file now differs from the 40 entries held in memory, so any partial write would show
        // up in the comparison below.
        writeLog(old);
        TestLog::clear();
        {
            const FileSizeLimit limit(4096);
            // Changing a status saves the whole in-memory history, which fails while the limit
            // object exists.
            m_history->setUpdateStatusRole(id, false);
        }
        QCOMPARE(FileSystem::getFileContents(logPath()), old);
        const QStringList entries = TestLog::entries();
        QCOMPARE(entries.size(), 2);
        QVERIFY(entries.first().startsWith("ERROR FileSystem::saveByteArrayToFile: write failed: "
                                           "fullPathname="
                                           + logPath()));
        QCOMPARE(entries.last(),
                 "ERROR UpdateHistoryViewController::saveUpdateHistoryCould not "
                 "write UpdateLog file: "
                     + logPath());
        // Only the log file is left in the folder, so a failed save leaves no other file behind.
        QCOMPARE(QDir(QFileInfo(logPath()).path()).entryList(QDir::Files),
                 QStringList{QStringLiteral("UpdateLog.xml")});
    }

    void staleIdsWarn()
    {
        writeLog(document(request("2025.01.01 10:00")));
        m_history->loadUpdateHistory(kUser);
        const QString id
            = column(m_history->model(), UpdateHistoryListModel::updateHistoryIdRole).constFirst();
        // The second load replaces the ids, so the id from the first load no longer matches any
        // entry.
        m_history->loadUpdateHistory(kUser);
        const QByteArray before = FileSystem::getFileContents(logPath());
        TestLog::clear();
        m_history->setUpdateStatusRole(id, false);
        // The stale id is reported twice, once by the lookup and once by the controller, and
        // neither the file nor the model changes.
        QCOMPARE(TestLog::entries(),
                 (QStringList{"WARN  UpdateRequest Id " + id + " not found in the InstanceMap",
                              "WARN  Unknown UpdateRequest Id " + id}));
        QCOMPARE(FileSystem::getFileContents(logPath()), before);
        QCOMPARE(column(m_history->model(), UpdateHistoryListModel::updateHistoryUpdateStatusRole),
                 QStringList{QStringLiteral("true")});

        const QString current
            = column(m_history->model(), UpdateHistoryListModel::updateHistoryIdRole).constFirst();
        m_history->setUpdateStatusRole(current, false);
        QCOMPARE(column(m_history->model(), UpdateHistoryListModel::updateHistoryUpdateStatusRole),
                 QStringList{QStringLiteral("false")});
        // The model shows the status as "false", while the file stores it as upper-case "FALSE".
        QVERIFY(FileSystem::getFileContents(logPath()).contains("Updatestatus=\"FALSE\""));
    }

    void modelRolesAndSetData()
    {
        writeLog(document(request("2025.01.01 10:00")));
        m_history->loadUpdateHistory(kUser);
        UpdateHistoryListModel *model = m_history->model();
        // The tester checks the model's consistency for as long as it exists and reports failures
        // as QtTest failures.
        QAbstractItemModelTester tester(model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Qt::UserRole is 256, so the id role is UserRole + 1 and the update-status role is
        // UserRole + 8.
        QCOMPARE(model->roleNames().value(257), QByteArray("updateHistoryIdRole"));
        QCOMPARE(model->roleNames().value(264), QByteArray("updateHistoryUpdateStatusRole"));
        QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
        QVERIFY(model->setData(model->index(0), false,
                               UpdateHistoryListModel::updateHistoryTransferStatusRole));
        // Written through the model, the bool is stored as lower-case "false", unlike the "FALSE"
        // from createUpdateLogEntry.
        QCOMPARE(m_history->entries().front()->transferStatus, QStringLiteral("false"));
        QCOMPARE(changed.count(), 1);
        // The id role cannot be written, row 3 does not exist in a one-row model, and role 300 is
        // unknown, so its data is invalid.
        QVERIFY(!model->setData(model->index(0), QStringLiteral("9"),
                                UpdateHistoryListModel::updateHistoryIdRole));
        QVERIFY(!model->setData(model->index(3), QStringLiteral("9"),
                                UpdateHistoryListModel::updateHistoryDateRole));
        QVERIFY(!model->data(model->index(0), 300).isValid());
        // Logging out empties the model and clears the user folder.
        m_history->userHasLoggedOut();
        QCOMPARE(model->rowCount(), 0);
        QCOMPARE(m_history->userFolder(), QString());
    }
};

OSTREL_TEST_MAIN(TestUpdateHistory)
#include "tst_updatehistory.moc"
