/*
 * Drives AnalyticsService and its storage against a local HTTP responder that records each request
 * URL and answers as it is told. Each test gets a fresh temporary folder and responder from
 * init(). Services built by makeService read their time from m_now, so stored and sent times
 * compare as exact numbers. The tests cover immediate sending, storing failed sends in the XML
 * store file, retrying that store, the bounded store size, the deadline of a waiting visit, and
 * the store on a full disk or with a broken file.
 */
#include "HttpResponder.h"
#include "SmallDisk.h"
#include "TestMain.h"
#include "TestTime.h"
#include "TrickleHttpServer.h"
#include "analytics/AnalyticsService.h"
#include "analytics/AnalyticsStorageService.h"
#include "analytics/CustomEvent.h"
#include "analytics/CustomVisit.h"

#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>
#include <QUrlQuery>

OSTREL_PRIVATE_MOUNTS;

namespace {

const qint64 kNow = 1750000000;
const QString kToken = QStringLiteral("0123456789abcdef0123456789abcdef");

// Gives the fully decoded value, so escaped characters in the query compare as plain text.
QString item(const QUrl &url, const QString &key)
{
    return QUrlQuery(url).queryItemValue(key, QUrl::FullyDecoded);
}

bool hasItem(const QUrl &url, const QString &key)
{
    return QUrlQuery(url).hasQueryItem(key);
}

} // namespace

class TestAnalyticsService : public QObject
{
    Q_OBJECT

private:
    // The clock lambda reads m_now on each call, so a test moves the service's time by changing
    // m_now.
    std::unique_ptr<AnalyticsService> makeService(int maximum = 500, int timeoutMs = 3000)
    {
        AnalyticsService::Config config;
        config.baseUrl = m_responder->baseUrl();
        config.token = kToken;
        config.transferTimeoutMs = timeoutMs;
        config.storeFile = storeFile();
        config.maximumStoredEntries = maximum;
        auto service = std::make_unique<AnalyticsService>(config);
        service->setClock([this] { return m_now; });
        return service;
    }

    QString storeFile() const { return m_dir->filePath(QStringLiteral("UnsentAnalytics.xml")); }

    // Gives an empty document when the file is missing or unreadable, so the element chains below
    // yield null elements instead of failing.
    QDomDocument storedDocument() const
    {
        QFile file(storeFile());
        QDomDocument document;
        if (file.open(QIODevice::ReadOnly))
            document.setContent(&file);
        return document;
    }

    void waitForRequests(int count)
    {
        QTRY_COMPARE_WITH_TIMEOUT(m_responder->requests().size(), count, TestTime::guard(5000));
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<HttpResponder> m_responder;
    qint64 m_now = kNow;

private slots:
    // Runs before every test, so no store file or recorded request carries over from one test to
    // the next.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_responder = std::make_unique<HttpResponder>();
        m_now = kNow;
    }

    // Status 500 makes the send fail, so the visit goes into the store with the clock time as Cdt.
    // Page value 3 is stored with path "Copy".
    void failedVisitIsStoredAndNextSentFresh()
    {
        auto service = makeService();
        m_responder->setStatus(500);
        service->trackVisit(3, true);
        QCOMPARE(service->storage().visits().size(), 1);
        const QDomElement visit = storedDocument()
                                      .firstChildElement("UnsentEntries")
                                      .firstChildElement("Visits")
                                      .firstChildElement("Visit");
        QCOMPARE(visit.attribute("Path"), QStringLiteral("Copy"));
        QCOMPARE(visit.attribute("Cdt"), QString::number(kNow));
        QCOMPARE(visit.attribute("Uid"), service->tracker().getClientId());
        QVERIFY(storedDocument()
                    .firstChildElement("UnsentEntries")
                    .firstChildElement("Events")
                    .isNull());

        m_now += 5;
        service->trackVisit(3, true);
        QCOMPARE(m_responder->requests().size(), 2);
        // The second send is a live one, not a retry, so it carries no stored time even though an
        // entry is already waiting.
        QVERIFY(!hasItem(m_responder->requests().at(1), "cdt"));
        // Each failure is its own entry with its own time.
        QCOMPARE(service->storage().visits().size(), 2);
        QCOMPARE(service->storage().visits().at(1)->cdt(), kNow + 5);
    }

    // Only the last call sends anything; 5, 66 and -1 produce no request, and page value 1 becomes
    // the path "Chrono".
    void pageValuesOutsideTheTableTrackNothing()
    {
        auto service = makeService();
        service->trackVisit(5, false);
        service->trackVisit(66, false);
        service->trackVisit(-1, false);
        service->trackVisit(1, true);
        QCOMPARE(m_responder->requests().size(), 1);
        QCOMPARE(item(m_responder->requests().at(0), "url"),
                 "http://" + QCoreApplication::applicationName() + "/Chrono");
    }

    // The two rows sit on either side of the boundary: at 86399 seconds the token is left out, and
    // from 86400 seconds on it is sent.
    void retrySendsStoredTimeAndTokenOnlyWhenOld_data()
    {
        QTest::addColumn<qint64>("age");
        QTest::addColumn<bool>("withToken");
        QTest::newRow("a second short of a day") << qint64(86399) << false;
        QTest::newRow("one day") << qint64(86400) << true;
    }

    void retrySendsStoredTimeAndTokenOnlyWhenOld()
    {
        QFETCH(qint64, age);
        QFETCH(bool, withToken);
        auto service = makeService();
        service->storage().appendVisit(
            std::make_shared<CustomVisit>("Update", QString(), "feedfeedfeedfeed", kNow));
        m_now = kNow + age;
        // Retrying runs asynchronously, hence the waits for the request and for the end of the
        // retry.
        service->retrySendingUnsentTrackings();
        waitForRequests(1);
        const QUrl url = m_responder->requests().at(0);
        QCOMPARE(item(url, "cdt"), QString::number(kNow));
        QCOMPARE(item(url, "_id"), QStringLiteral("feedfeedfeedfeed"));
        QCOMPARE(hasItem(url, "token_auth"), withToken);
        if (withToken)
            QCOMPARE(item(url, "token_auth"), kToken);
        QTRY_VERIFY_WITH_TIMEOUT(!service->isRetrying(), TestTime::guard(5000));
        QVERIFY(service->storage().visits().isEmpty());
    }

    // The retry sends the visit before the event, so the queued answers 200 and 503 make the visit
    // succeed and the event fail. After the retry, only the event is left in memory and on disk.
    void retryKeepsExactlyTheFailedEntry()
    {
        auto service = makeService();
        service->storage().appendVisit(std::make_shared<CustomVisit>("Copy", "", "u1", kNow));
        service->storage().appendEvent(std::make_shared<CustomEvent>(
            "Copy", "Data Transfer", "Click", "Export", 0, "u1", kNow + 1));
        m_responder->queueStatuses({200, 503});
        service->retrySendingUnsentTrackings();
        QTRY_VERIFY_WITH_TIMEOUT(!service->isRetrying(), TestTime::guard(5000));
        QCOMPARE(m_responder->requests().size(), 2);
        QVERIFY(service->storage().visits().isEmpty());
        QCOMPARE(service->storage().events().size(), 1);

        const QDomElement root = storedDocument().firstChildElement("UnsentEntries");
        QVERIFY(root.firstChildElement("Visits").isNull());
        const QDomElement event = root.firstChildElement("Events").firstChildElement("Event");
        QCOMPARE(event.attribute("Name"), QStringLiteral("Export"));
        QCOMPARE(event.attribute("Category"), QStringLiteral("Data Transfer"));
        QCOMPARE(event.attribute("Cdt"), QString::number(kNow + 1));
        QVERIFY(event.nextSiblingElement("Event").isNull());

        // What is on disk comes back on the next start.
        const AnalyticsStorageService restored(nullptr, storeFile());
        QCOMPARE(restored.events().size(), 1);
        QCOMPARE(restored.events().at(0)->action(), QStringLiteral("Click"));
        QCOMPARE(restored.events().at(0)->uid(), QStringLiteral("u1"));
    }

    void retryDoesNotOverlapARunningRetry()
    {
        auto service = makeService();
        service->storage().appendVisit(std::make_shared<CustomVisit>("Copy", "", "u", kNow));
        // Silent means the responder never answers, so the first retry stays running. The 50 ms
        // wait gives a second retry time to send, if it wrongly did.
        m_responder->setMode(HttpResponder::Mode::Silent);
        service->retrySendingUnsentTrackings();
        waitForRequests(1);
        QVERIFY(service->isRetrying());
        service->retrySendingUnsentTrackings();
        QTest::qWait(50);
        QCOMPARE(m_responder->requests().size(), 1);
    }

    // With nothing stored, no retry starts and the store file is not even created.
    void emptyStoreSendsAndWritesNothing()
    {
        auto service = makeService();
        service->retrySendingUnsentTrackings();
        QVERIFY(!service->isRetrying());
        QVERIFY(!QFile::exists(storeFile()));
    }

    void waitingVisitEndsAfterTheTransferTimeout()
    {
        // A 100 ms transfer timeout with a silent server: the waiting call must return well within
        // 3000 ms and keep the visit in the store.
        auto service = makeService(500, 100);
        m_responder->setMode(HttpResponder::Mode::Silent);
        QElapsedTimer timer;
        timer.start();
        service->trackVisit(QStringLiteral("Quit"), true);
        QVERIFY(timer.elapsed() < 3000);
        QCOMPARE(service->storage().visits().size(), 1);
        QCOMPARE(service->storage().visits().at(0)->path(), QStringLiteral("Quit"));
    }

    void waitingVisitEndsAtItsDeadlineWhileTheAnswerTrickles()
    {
        // Every byte of the answer restarts the transfer time-out; the whole answer would
        // take 400 intervals.
        TrickleHttpServer server(400, 10);
        AnalyticsService::Config config;
        config.baseUrl = server.baseUrl();
        config.storeFile = storeFile();
        AnalyticsService service(config);
        service.setClock([this] { return m_now; });
        // The 50 ms deadline counts from the start of the wait. The trickling answer keeps
        // resetting the per-byte timeout, so only this deadline can end the wait.
        service.setWaitTimeout(50);

        service.trackVisit(QStringLiteral("Quit"), true);

        // Given up while the answer was still arriving, and kept for later.
        QCOMPARE(server.completedAnswers(), 0);
        QCOMPARE(service.storage().visits().size(), 1);
        QCOMPARE(service.storage().visits().at(0)->path(), QStringLiteral("Quit"));
        QCOMPARE(service.storage().visits().at(0)->cdt(), kNow);
    }

    // A transfer timeout of zero or less falls back to the 3000 ms default.
    void waitDeadlineIsTheTransferTimeout_data()
    {
        QTest::addColumn<int>("transferTimeout");
        QTest::addColumn<int>("waitTimeout");
        QTest::newRow("set") << 1234 << 1234;
        QTest::newRow("zero takes the default") << 0 << 3000;
        QTest::newRow("negative takes the default") << -5 << 3000;
    }

    void waitDeadlineIsTheTransferTimeout()
    {
        QFETCH(int, transferTimeout);
        QFETCH(int, waitTimeout);
        AnalyticsService::Config config;
        config.transferTimeoutMs = transferTimeout;
        config.storeFile = storeFile();
        QCOMPARE(AnalyticsService(config).waitTimeout(), waitTimeout);
    }

    // With room for three, the fourth append drops the oldest entry, the Login visit at time 10.
    // That leaves the Copy visit and both Edit events.
    void storeKeepsABoundedNumberDroppingTheOldest()
    {
        auto service = makeService(3);
        AnalyticsStorageService &storage = service->storage();
        storage.appendVisit(std::make_shared<CustomVisit>("Login", "", "", 10));
        storage.appendEvent(std::make_shared<CustomEvent>("Edit", "Edit", "A", "N", 0, "", 11));
        storage.appendVisit(std::make_shared<CustomVisit>("Copy", "", "", 12));
        storage.appendEvent(std::make_shared<CustomEvent>("Edit", "Edit", "B", "N", 0, "", 13));
        QCOMPARE(storage.getAllEntries().size(), 3);
        QCOMPARE(storage.visits().size(), 1);
        QCOMPARE(storage.visits().at(0)->path(), QStringLiteral("Copy"));
        QCOMPARE(storage.events().size(), 2);
    }

    // A store that no longer fits reports failure and keeps the last complete one.
    void fullDiskKeepsTheLastStore()
    {
        // A 256-sized mount that the test fills. Without it the test is skipped rather than
        // failed.
        const QString folder = m_dir->filePath(QStringLiteral("small"));
        SmallDisk disk(folder, 256);
        if (!disk.isMounted())
            QSKIP(qPrintable(QStringLiteral("no small disk to fill: ") + disk.reason()));
        const QString file = folder + QStringLiteral("/UnsentAnalytics.xml");
        AnalyticsStorageService storage(nullptr, file);
        storage.appendVisit(std::make_shared<CustomVisit>("Login", "", "", 10));
        QVERIFY(storage.writeCurrentStateToXmlFile());
        QFile stored(file);
        QVERIFY(stored.open(QIODevice::ReadOnly));
        const QByteArray before = stored.readAll();
        stored.close();
        QVERIFY(before.contains("Login"));
        QVERIFY(disk.fill());

        storage.appendEvent(std::make_shared<CustomEvent>("Edit", "Edit", "A", "N", 0, "", 11));
        QVERIFY(!storage.writeCurrentStateToXmlFile());
        QVERIFY(stored.open(QIODevice::ReadOnly));
        QCOMPARE(stored.readAll(), before);
        // The store file stays readable and writable by its owner only (0600), even after a failed
        // write.
        QCOMPARE(TestEnvironment::modeOf(file), 0600);
    }

    // The truncated XML does not parse, so loading gives an empty store instead of part of a
    // visit.
    void unreadableStoreStartsEmpty()
    {
        QFile file(storeFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<UnsentEntries><Visits><Visit Path=");
        file.close();
        const AnalyticsStorageService storage(nullptr, storeFile());
        QVERIFY(storage.getAllEntries().isEmpty());
    }

    // Import is filed under the Copy page with category "Data Transfer"; ChangeSubProgram carries
    // the action "DragAndDrop". Live sends have no stored time, so no cdt.
    void eventRecordsOfTheApplication()
    {
        auto service = makeService();
        service->trackEvent(AnalyticsService::Event::Import, true);
        service->trackEvent(AnalyticsService::Event::ChangeSubProgram, true);
        QCOMPARE(m_responder->requests().size(), 2);
        const QUrl import = m_responder->requests().at(0);
        QCOMPARE(item(import, "url"), "http://" + QCoreApplication::applicationName() + "/Copy");
        QCOMPARE(item(import, "e_c"), QStringLiteral("Data Transfer"));
        QCOMPARE(item(import, "e_n"), QStringLiteral("Import"));
        const QUrl move = m_responder->requests().at(1);
        QCOMPARE(item(move, "e_a"), QStringLiteral("DragAndDrop"));
        QCOMPARE(item(move, "e_n"), QStringLiteral("ChangeSubProgram"));
        QVERIFY(!hasItem(move, "cdt"));
    }
};

OSTREL_TEST_MAIN(TestAnalyticsService)
#include "tst_analyticsservice.moc"
