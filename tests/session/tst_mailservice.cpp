/*
 * Drives MailService end to end against a simulated server. Each case composes contact messages
 * through write(), which the service either sends over the connected server client or only stores
 * in the Outbox. m_ends records each isBusyChanged signal with its two arguments, m_puts collects
 * the file names of contact-message transfers the simulated peer receives, and storedOnServer()
 * lists what the simulated server kept. Acknowledgements reach the service through a lambda in
 * init() that hands contact-message FILE_TRANSFER records to onContactMessageAckReceived. init()
 * rebuilds the user folders, server, settings, controller, outbox and service for each case and
 * waits for the connection; cleanup() destroys them in reverse order.
 */
#include "session/MailService.h"

#include "PeerSettings.h"
#include "SimConnection.h"
#include "SimStandIns.h"
#include "TestLog.h"
#include "TestMain.h"
#include "TestTime.h"
#include "communication/CommunicationController.h"
#include "communication/KelvroServer.h"
#include "communication/ProtocolTypes.h"
#include "core/FileSystem.h"
#include "session/Outbox.h"
#include "tools/sim/RecordLog.h"
#include "tools/sim/ServerSim.h"
#include "tools/sim/SimDataFolder.h"
#include "tools/sim/SimFaults.h"

#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

// User whose folders init() recreates and whose outbox the Outbox uses; ageMessages and
// strayFilesAreLeftAlone build the outbox path from it.
const QString kUser = QStringLiteral("nele");
// Default sender passed by write(); failedCompositionStoresNothing passes a sender holding a line
// break instead.
const QString kCentre = QStringLiteral("centre@service.example.org");
// Far beyond any wait of these tests: a send that must complete never ends by time-out on a
// loaded machine; the cases of the time-out end it by hand (expireSendTimeout).
constexpr int kLongTimeout = 600000;
// Bound for each serveEventsUntil wait here, so a wait that never comes true fails its check
// instead of hanging.
const int kWait = TestTime::guard(10000);

} // namespace

// Each private slot is one QtTest case run between init() and cleanup(); the helpers below share
// the members that init() fills anew for every case.
class TestMailService : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void acknowledged();
    void unacknowledgedStaysInOutbox();
    void outboxOnlyStores();
    void runOfThreeOldestFirst();
    void unreadableMessageIsSkipped();
    void emptyOutboxRunDoesNothing();
    void newMessageWhileBusyWaits();
    void sendOutboxWhileBusyDoesNothing();
    void nonAcknowledgementDoesNotStopTheTimer();
    void lateAcknowledgementOfEarlierMessage();
    void failedCompositionStoresNothing();
    void strayFilesAreLeftAlone();
    void refusedSerialNumber_data();
    void refusedSerialNumber();
    void mailtoLinks_data();
    void mailtoLinks();

private:
    void setFaults(const QString &fault);
    void write(bool outboxOnly, const QString &serial, const QString &from = kCentre);
    bool waitForEnds(int count);
    bool waitForPuts(int count);
    bool expireSendTimeout(int ends);
    void serveDueEvents();
    QStringList storedOnServer() const;
    void ageMessages();

    // Owns the simulated server and its data folder; destroyed last in cleanup(), after everything
    // that talks to its server.
    std::unique_ptr<SimStandIns> m_sims;
    std::unique_ptr<PeerSettings> m_peers;
    std::unique_ptr<CommunicationController> m_communication;
    std::unique_ptr<Outbox> m_outbox;
    // Built over the controller's server endpoint and a raw pointer to m_outbox, so it must be
    // destroyed before the outbox.
    std::unique_ptr<MailService> m_mail;
    // Spy on isBusyChanged: each entry is one reported end with the signal's two arguments; reset
    // first in cleanup() so it never outlives the service it watches.
    std::unique_ptr<QSignalSpy> m_ends;
    // File names of contact-message transfers the simulated peer received, in arrival order;
    // cleared in init() so counts start at zero.
    QStringList m_puts;
};

void TestMailService::initTestCase()
{
    TestLog::initialize();
}

void TestMailService::init()
{
    // Each case starts with no users folder, so outbox files from an earlier case can never be
    // counted or sent.
    QDir(FileSystem::getUsersFolderPath()).removeRecursively();
    FileSystem::createUserFolders(kUser);
    m_sims = std::make_unique<SimStandIns>();
    QString error;
    QVERIFY2(m_sims->prepare(&error), qPrintable(error));
    QVERIFY(m_sims->makeServer().listen());
    m_puts.clear();
    // Only FILE_TRANSFER records of type FILE_CONTACTMESSAGE are kept, so other records the client
    // sends never show up in m_puts.
    connect(&m_sims->server().peer(), &TestPeer::recordReceived, this,
            [this](const QByteArray &record) {
                const MessageBase header(record);
                if (header.CommandType == Protocol::FILE_TRANSFER) {
                    const FileTransfer put(record);
                    if (put.FileType == Protocol::FILE_CONTACTMESSAGE)
                        m_puts << put.Filename;
                }
            });
    // The generator side gets a closed port, so only the server connection can come up.
    m_peers
        = std::make_unique<PeerSettings>(PeerSettings::closedPort(), m_sims->server().port(), 1000);
    m_peers->set(QStringLiteral("Preferences/ContactMailAddress"),
                 QStringLiteral("contact@demo.ostrel.test"));
    m_communication = std::make_unique<CommunicationController>(m_peers->settings());
    m_outbox = std::make_unique<Outbox>();
    m_outbox->setUserName(kUser);
    m_mail = std::make_unique<MailService>(m_communication->kelvroServer(), m_outbox.get(),
                                           m_peers->settings());
    // Set before any send, so no case ends by time-out unless expireSendTimeout cuts it short.
    m_mail->setSendTimeout(kLongTimeout);
    // Acknowledgements reach the service through this lambda: each contact-message FILE_TRANSFER
    // the client receives is handed to onContactMessageAckReceived. The cases that fake an
    // acknowledgement call that method directly.
    connect(m_communication->kelvroServerClient(), &WebSocketClient::binaryMessageReceived, this,
            [this](const QByteArray &bytes) {
                const MessageBase header(bytes);
                if (header.CommandType != Protocol::FILE_TRANSFER)
                    return;
                const FileTransfer record(bytes);
                if (record.FileType == Protocol::FILE_CONTACTMESSAGE)
                    m_mail->onContactMessageAckReceived(record);
            });
    // Created before any write, so m_ends->at(0) is the first end a case causes and an empty spy
    // means nothing ended.
    m_ends = std::make_unique<QSignalSpy>(m_mail.get(), &MailService::isBusyChanged);
    m_communication->setKelvroServerAutoConnect(true);
    // Sends need the server client connected; isAvailable is then the precondition every case
    // starts from.
    QVERIFY(serveEventsUntil([this] { return m_communication->isKelvroServerConnected(); }, kWait));
    QVERIFY(m_mail->isAvailable());
}

void TestMailService::cleanup()
{
    // The spy and the service go first because they were built on the outbox, controller and
    // settings destroyed after them.
    m_ends.reset();
    m_mail.reset();
    m_outbox.reset();
    m_communication.reset();
    m_peers.reset();
    m_sims.reset();
}

void TestMailService::setFaults(const QString &fault)
{
    // The fault text goes to the simulated server as it stands; unacknowledgedStaysInOutbox clears
    // the faults again with an empty SimFaults().
    SimStandIns::setFaults(m_sims->server(), fault);
}

void TestMailService::write(bool outboxOnly, const QString &serial, const QString &from)
{
    // Only the first three values vary: outboxOnly chooses store-only, serial ends up in the file
    // name (puts start with QUILO3_<serial>_), and from is the sender; the other fields stay
    // fixed.
    m_mail->writeContactMessage(outboxOnly, serial, from, QStringLiteral("Klinik"),
                                QStringLiteral("Name"), QStringLiteral("0123"),
                                QStringLiteral("[Contact DE] Betreff"), QStringLiteral("Text"),
                                QString(), QString(), QString());
}

bool TestMailService::waitForEnds(int count)
{
    // Counts are cumulative since the spy was made or last cleared, so callers pass the total they
    // expect, for example m_ends->count() + 1 for one more end.
    return serveEventsUntil([&] { return m_ends->count() >= count; }, kWait);
}

bool TestMailService::waitForPuts(int count)
{
    return serveEventsUntil([&] { return m_puts.size() >= count; }, kWait);
}

// Ends the running send time-out now (a running timer restarts with a new interval), waits
// for the end it reports and sets the long time-out again.
bool TestMailService::expireSendTimeout(int ends)
{
    m_mail->setSendTimeout(0);
    const bool ended = waitForEnds(ends);
    // Restored at once, so a later send in the same case again waits for an acknowledgement rather
    // than ending by timer.
    m_mail->setSendTimeout(kLongTimeout);
    return ended;
}

// Serves the events already posted and the timers already due: whatever a mistaken run or
// time-out would start or report has started or been reported by then.
void TestMailService::serveDueEvents()
{
    bool served = false;
    QTimer last;
    last.setSingleShot(true);
    connect(&last, &QTimer::timeout, this, [&served] { served = true; });
    // The zero-interval single shot marks the point the wait must reach; the processEvents call
    // afterwards serves what handlers posted on the way there.
    last.start(0);
    QVERIFY(serveEventsUntil([&] { return served; }, kWait));
    QCoreApplication::processEvents();
}

QStringList TestMailService::storedOnServer() const
{
    // Every file the simulated server stored for contact messages; acknowledged compares it with
    // m_puts, so the stored names must be the put names.
    return m_sims->data().fileNames(QLatin1String(SimDataFolder::ServerContact),
                                    {QStringLiteral("*")});
}

void TestMailService::ageMessages()
{
    // Oldest first by modification time: give the files the order of their names' serials.
    const QDir dir(FileSystem::getUserFolderPath(kUser, QStringLiteral("outbox")));
    const QFileInfoList files = dir.entryInfoList({QStringLiteral("*.est")}, QDir::Files);
    for (const QFileInfo &info : files) {
        QFile file(info.filePath());
        QVERIFY(file.open(QIODevice::ReadWrite));
        // restore gives back the plain message, so the serial can be read from its fixed place;
        // the file stays open because setFileTime needs an open file.
        const QByteArray plain = Outbox::restore(file.readAll());
        const int serial = plain.mid(7, 1).toInt(); // "QUILO3_<digit>_..."
        // Worked numbers: serial 1 gets now minus 90 s, 2 gets minus 80 s and 3 gets minus 70 s,
        // so oldest-first equals serial order. Only one digit is read, so serials must be single
        // digits.
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(serial * 10 - 100),
                                 QFileDevice::FileModificationTime));
    }
}

void TestMailService::acknowledged()
{
    write(false, QStringLiteral("4711"));
    // Busy is already set when write returns, before any event is served.
    QVERIFY(m_mail->isBusy());
    QVERIFY(waitForEnds(1));
    // An acknowledged direct send ends with both arguments false and removes the message from the
    // outbox.
    QCOMPARE(m_ends->at(0), (QVariantList{false, false}));
    QVERIFY(!m_mail->isBusy());
    QCOMPARE(m_outbox->outboxCount(), 0);
    QCOMPARE(m_puts.size(), 1);
    QVERIFY(m_puts.at(0).startsWith(QStringLiteral("QUILO3_4711_")));
    // The peer received and the server stored the same single file.
    QCOMPARE(storedOnServer(), m_puts);
}

void TestMailService::unacknowledgedStaysInOutbox()
{
    // With this fault the server still stores the message, as the wait for storedOnServer shows,
    // but no acknowledgement comes back.
    setFaults(QStringLiteral("no-ack=16"));
    write(false, QStringLiteral("4711"));
    QVERIFY(serveEventsUntil([this] { return storedOnServer().size() == 1; }, kWait));
    QVERIFY(m_mail->isBusy());
    // Without an acknowledgement the send only ends by time-out, reported as {false, true}, and
    // the message stays in the outbox.
    QVERIFY(expireSendTimeout(1));
    QCOMPARE(m_ends->at(0), (QVariantList{false, true}));
    QCOMPARE(m_outbox->outboxCount(), 1);
    QCOMPARE(storedOnServer().size(), 1);

    // Once the server acknowledges again, the outbox run delivers it a second time and
    // empties the outbox; the server keeps both copies.
    m_sims->server().setFaults(SimFaults());
    m_mail->sendOutbox();
    QVERIFY(waitForEnds(2));
    QCOMPARE(m_ends->at(1), (QVariantList{true, false}));
    QCOMPARE(m_outbox->outboxCount(), 0);
    QCOMPARE(m_puts.size(), 2);
    // The same file name is put twice, so the outbox run sends the stored message under its
    // original name instead of composing a new one.
    QCOMPARE(m_puts.at(1), m_puts.at(0));
    QCOMPARE(storedOnServer().size(), 2);
}

void TestMailService::outboxOnlyStores()
{
    write(true, QStringLiteral("4711"));
    QVERIFY(waitForEnds(1));
    // A store-only write still reports an end, {true, false}, and never reaches the peer.
    QCOMPARE(m_ends->at(0), (QVariantList{true, false}));
    QCOMPARE(m_outbox->outboxCount(), 1);
    QVERIFY(m_puts.isEmpty());
}

void TestMailService::runOfThreeOldestFirst()
{
    // Written in the order 3, 1, 2, so only the times set by ageMessages, not the write order, can
    // produce the expected send order.
    for (const char *serial : {"3", "1", "2"}) {
        write(true, QLatin1String(serial));
        QVERIFY(waitForEnds(m_ends->count() + 1));
    }
    QCOMPARE(m_outbox->outboxCount(), 3);
    ageMessages();
    // Cleared so the run's single end is at index 0.
    m_ends->clear();
    m_mail->sendOutbox();
    QVERIFY(waitForEnds(1));
    // One end for the whole run of three messages, not one per message.
    QCOMPARE(m_ends->at(0), (QVariantList{true, false}));
    QCOMPARE(m_puts.size(), 3);
    for (int i = 0; i < 3; ++i)
        QVERIFY2(m_puts.at(i).startsWith(QStringLiteral("QUILO3_%1_").arg(i + 1)),
                 qPrintable(m_puts.join(' ')));
    QCOMPARE(m_outbox->outboxCount(), 0);
}

void TestMailService::unreadableMessageIsSkipped()
{
    for (const char *serial : {"1", "2", "3"}) {
        write(true, QLatin1String(serial));
        QVERIFY(waitForEnds(m_ends->count() + 1));
    }
    ageMessages();
    const QList<QByteArray> ids = m_outbox->messageIds();
    QCOMPARE(ids.size(), 3);
    // messageIds follows the age order set above, so index 1 is the message with serial 2.
    const QString middle = m_outbox->messageFilePath(ids.at(1));
    QByteArray bytes = FileSystem::getFileContents(middle);
    // Flipping one bit of a stored byte leaves the file in place but unreadable to the run.
    bytes[20] = char(bytes.at(20) ^ 0x10);
    QFile file(middle);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    ageMessages(); // writing made it the newest; it goes back between the others
    QCOMPARE(m_outbox->messageIds(), ids);

    m_ends->clear();
    m_mail->sendOutbox();
    QVERIFY(waitForEnds(1));
    // The unreadable message gives {true, true}, yet the two around it are still delivered oldest
    // first, and it is the only id left.
    QCOMPARE(m_ends->at(0), (QVariantList{true, true}));
    QCOMPARE(m_puts.size(), 2);
    QVERIFY(m_puts.at(0).startsWith(QStringLiteral("QUILO3_1_")));
    QVERIFY(m_puts.at(1).startsWith(QStringLiteral("QUILO3_3_")));
    QCOMPARE(m_outbox->messageIds(), (QList<QByteArray>{ids.at(1)}));
}

void TestMailService::emptyOutboxRunDoesNothing()
{
    m_mail->sendOutbox();
    QVERIFY(!m_mail->isBusy());
    // A time-out started by mistake now ends at once.
    m_mail->setSendTimeout(0);
    serveDueEvents();
    // A run with nothing to send reports no end at all.
    QCOMPARE(m_ends->count(), 0);
    QVERIFY(!m_mail->isBusy());
}

void TestMailService::newMessageWhileBusyWaits()
{
    // Three writes back to back without waiting: each waits for the one before, and the ends
    // arrive in write order.
    write(false, QStringLiteral("1"));
    write(false, QStringLiteral("2"));
    write(true, QStringLiteral("3"));
    QVERIFY(waitForEnds(3));
    QCOMPARE(m_ends->at(0), (QVariantList{false, false}));
    QCOMPARE(m_ends->at(1), (QVariantList{false, false}));
    QCOMPARE(m_ends->at(2), (QVariantList{true, false}));
    // Only the two direct sends reach the peer; the store-only message stays in the outbox.
    QCOMPARE(m_puts.size(), 2);
    QVERIFY(m_puts.at(0).startsWith(QStringLiteral("QUILO3_1_")));
    QVERIFY(m_puts.at(1).startsWith(QStringLiteral("QUILO3_2_")));
    QCOMPARE(m_outbox->outboxCount(), 1);
    QVERIFY(!m_mail->isBusy());
}

void TestMailService::sendOutboxWhileBusyDoesNothing()
{
    write(true, QStringLiteral("1"));
    QVERIFY(waitForEnds(1));
    setFaults(QStringLiteral("no-ack=16"));
    write(false, QStringLiteral("2"));
    QVERIFY(m_mail->isBusy());
    // Called while a direct send is in flight: it must neither start a run now nor leave one
    // queued for later.
    m_mail->sendOutbox();
    QVERIFY(waitForPuts(1));
    QVERIFY(expireSendTimeout(2));
    QCOMPARE(m_ends->at(1), (QVariantList{false, true}));
    // No outbox run follows later either.
    serveDueEvents();
    QVERIFY(!m_mail->isBusy());
    QVERIFY(!m_outbox->isBusy());
    QCOMPARE(m_ends->count(), 2);
    // Only the direct message was put; the stored message 1 was never sent.
    QCOMPARE(m_puts.size(), 1);
}

void TestMailService::nonAcknowledgementDoesNotStopTheTimer()
{
    setFaults(QStringLiteral("no-ack=16"));
    write(false, QStringLiteral("1"));
    QVERIFY(waitForPuts(1));
    // Same arguments as the acknowledgements built in lateAcknowledgementOfEarlierMessage, except
    // that the second one is false here.
    FileTransfer notAck(1, false, Protocol::FILE_CONTACTMESSAGE, QString(), m_puts.at(0), 0,
                        QByteArray(), 0);
    m_mail->onContactMessageAckReceived(notAck);
    // The negative reply leaves the send running and reports no end.
    QVERIFY(m_mail->isBusy());
    QCOMPARE(m_ends->count(), 0);
    // The time-out still runs: only a running one ends when cut short.
    QVERIFY(expireSendTimeout(1));
    QCOMPARE(m_ends->at(0), (QVariantList{false, true}));
    QCOMPARE(m_outbox->outboxCount(), 1);
}

void TestMailService::lateAcknowledgementOfEarlierMessage()
{
    setFaults(QStringLiteral("no-ack=16"));
    write(false, QStringLiteral("1"));
    QVERIFY(waitForPuts(1));
    // The first send ends by time-out and stays stored; the second then goes out, so both messages
    // sit in the outbox.
    QVERIFY(expireSendTimeout(1));
    const QString first = m_puts.at(0);
    write(false, QStringLiteral("2"));
    QVERIFY(waitForPuts(2));
    QCOMPARE(m_outbox->outboxCount(), 2);

    // The earlier message's acknowledgement arrives now: the one in flight stays.
    FileTransfer late(1, true, Protocol::FILE_CONTACTMESSAGE, QString(), first, 0, QByteArray(), 0);
    // Matching is by file name: the first message's name neither ends the second send nor removes
    // the stored first message.
    m_mail->onContactMessageAckReceived(late);
    QCOMPARE(m_outbox->outboxCount(), 2);
    QVERIFY(m_mail->isBusy());
    QCOMPARE(m_ends->count(), 1);

    // Its own acknowledgement ends it.
    FileTransfer own(2, true, Protocol::FILE_CONTACTMESSAGE, QString(), m_puts.at(1), 0,
                     QByteArray(), 0);
    // Only the acknowledgement naming the file in flight ends the send, and it removes just that
    // message.
    m_mail->onContactMessageAckReceived(own);
    QCOMPARE(m_ends->count(), 2);
    QCOMPARE(m_ends->at(1), (QVariantList{false, false}));
    QCOMPARE(m_outbox->outboxCount(), 1);
}

void TestMailService::failedCompositionStoresNothing()
{
    // The sender holds a line break and a further header line; composition refuses it with {true,
    // true} and stores nothing.
    write(false, QStringLiteral("1"), QStringLiteral("centre@example.org\nBcc: x@y.org"));
    QVERIFY(waitForEnds(1));
    QCOMPARE(m_ends->at(0), (QVariantList{true, true}));
    QVERIFY(!m_mail->isBusy());
    // Serves pending events, so anything the outbox started late would show in isBusy or
    // outboxCount.
    serveDueEvents();
    QVERIFY(!m_outbox->isBusy());
    QCOMPARE(m_outbox->outboxCount(), 0);
    QVERIFY(m_puts.isEmpty());
}

void TestMailService::strayFilesAreLeftAlone()
{
    for (const char *serial : {"1", "2"}) {
        write(true, QLatin1String(serial));
        QVERIFY(waitForEnds(m_ends->count() + 1));
    }
    ageMessages();
    // Older than the messages, so the oldest by time: names that are no message id.
    const QDir dir(FileSystem::getUserFolderPath(kUser, QStringLiteral("outbox")));
    // Four .est names that messageIds does not take as ids: nothing after msg_, no msg_ prefix,
    // letters zz, and a 64-character part.
    const QStringList strays{"msg_.est", "notes.est", "msg_zz.est",
                             "msg_" + QString(64, 'A') + ".est"};
    for (const QString &name : strays) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("x");
        // Dated a day back, so they are the oldest files and would come first in a run that took
        // every .est file.
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addDays(-1),
                                 QFileDevice::FileModificationTime));
    }
    // The strays appear neither in the count nor among the ids.
    QCOMPARE(m_outbox->outboxCount(), 2);
    QCOMPARE(m_outbox->messageIds().size(), 2);

    m_ends->clear();
    m_mail->sendOutbox();
    QVERIFY(waitForEnds(1));
    QCOMPARE(m_ends->at(0), (QVariantList{true, false}));
    QCOMPARE(m_puts.size(), 2);
    QVERIFY(m_puts.at(0).startsWith(QStringLiteral("QUILO3_1_")));
    QCOMPARE(m_outbox->outboxCount(), 0);
    // The run deletes only the messages it delivered; each stray file must still exist.
    for (const QString &name : strays)
        QVERIFY2(QFileInfo::exists(dir.filePath(name)), qPrintable(name));
}

void TestMailService::refusedSerialNumber_data()
{
    QTest::addColumn<QString>("serial");
    // Each row holds one thing a bare file name or the stored item cannot contain: the item
    // separator, a path separator, a drive colon or a NUL.
    QTest::newRow("separator of the stored item") << "100;234";
    QTest::newRow("slash") << "1/2";
    QTest::newRow("backslash") << "1\\2";
    QTest::newRow("colon") << "C:1";
    // The NUL is joined in with QChar(0) because a string literal would end at it.
    QTest::newRow("nul") << QString("1") + QChar(0) + "2";
}

// The generator's serial number makes up the message's file name: one that would not be a
// bare name, or would split the stored item, ends the composition with an error.
void TestMailService::refusedSerialNumber()
{
    QFETCH(QString, serial);
    // Cleared first, so the contains check below can only match this row's error.
    TestLog::clear();
    write(false, serial);
    QVERIFY(waitForEnds(1));
    QCOMPARE(m_ends->at(0), (QVariantList{true, true}));
    QVERIFY(!m_mail->isBusy());
    QVERIFY(TestLog::contains(
        QStringLiteral("ERROR MailService::writeContactMessage: refused serial number")));
    QCOMPARE(m_outbox->outboxCount(), 0);
    QVERIFY(m_puts.isEmpty());
}

void TestMailService::mailtoLinks_data()
{
    QTest::addColumn<QString>("receiver");
    QTest::addColumn<QString>("url");
    // Only a plain address gives a link; a query part, a line feed or no address gives an empty
    // URL, so nothing is opened.
    QTest::newRow("address") << "help@service.example.org"
                             << "mailto:help@service.example.org?subject=Contact&body=";
    QTest::newRow("added field") << "a@b.de?cc=x@y.de" << QString();
    QTest::newRow("line feed") << "a@b.de\n" << QString();
    QTest::newRow("empty") << QString() << QString();
}

void TestMailService::mailtoLinks()
{
    QFETCH(QString, receiver);
    QFETCH(QString, url);
    QList<QUrl> opened;
    // Replaces the opener, so sendEMail only records the link and is told the opening worked.
    m_mail->setUrlOpener([&](const QUrl &link) {
        opened << link;
        return true;
    });
    m_mail->sendEMail(receiver);
    // Refused receivers give an empty URL, whose encoded text is the empty string the row expects.
    QCOMPARE(MailService::mailtoUrl(receiver).toString(QUrl::FullyEncoded), url);
    QCOMPARE(opened.size(), url.isEmpty() ? 0 : 1);
    // The opened link carries exactly two query items, as the address row's subject and body.
    if (!opened.isEmpty())
        QCOMPARE(QUrlQuery(opened.at(0)).queryItems().size(), 2);
}

OSTREL_TEST_MAIN(TestMailService)
#include "tst_mailservice.moc"
