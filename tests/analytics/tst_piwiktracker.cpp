/*
 * Tests the analytics tracker against a local HTTP responder. Each case builds a tracker for site
 * 14 pointed at the responder's base address, sends a visit or an event, waits for the reply, and
 * compares the decoded query of the last recorded request with an expected list. That list starts
 * from common(), which copies the tracker's own resolution, user agent and language. withVisitor()
 * or the event case then moves the visitor ids, and the row's tail is appended. The lists are
 * compared position by position, so the order of items is part of what is checked.
 */
#include "HttpResponder.h"
#include "TestMain.h"
#include "analytics/PiwikTracker.h"

#include <QNetworkReply>
#include <QRegularExpression>
#include <QSettings>
#include <QUrlQuery>

using Items = QList<QPair<QString, QString>>;
// Registering Items as a metatype is what lets it serve as a QTest data column and be read back
// with QFETCH.
Q_DECLARE_METATYPE(Items)

class TestPiwikTracker : public QObject
{
    Q_OBJECT

private:
    // FullyDecoded makes values such as "a b+c&d" compare as the tracker was given them rather
    // than percent-encoded. queryItems keeps the request's item order, which the QCOMPARE calls
    // depend on.
    static Items received(const QUrl &url) { return QUrlQuery(url).queryItems(QUrl::FullyDecoded); }

    // The items every request starts with, for this tracker, up to "lang".
    static Items common(const PiwikTracker &tracker, const QString &path)
    {
        Items items{{"idsite", "14"},
                    {"_id", tracker.getClientId()},
                    {"cid", tracker.getClientId()},
                    {"url", "http://" + QCoreApplication::applicationName() + "/" + path},
                    {"rec", "1"},
                    {"apiv", "1"}};
        // "res" is only expected when the tracker reports a resolution; when it is empty, "ua"
        // follows "apiv" directly.
        if (!tracker.resolution().isEmpty())
            items.append({"res", tracker.resolution()});
        items.append({"ua", tracker.userAgent()});
        items.append({"lang", tracker.userLanguage()});
        return items;
    }

    // An empty visitor leaves the items as they are, so the tracker's own client id stays in
    // positions 1 and 2.
    static Items withVisitor(Items items, const QString &visitor)
    {
        if (visitor.isEmpty())
            return items;
        // Index 2 ("cid") goes before index 1 ("_id"). The other order would shift "cid" down to 1
        // and then delete "url" at 2. For example [idsite,_id,cid,url,...] becomes
        // [idsite,url,...,_id=visitor,cid=visitor], with the ids after any action_name already
        // appended.
        items.removeAt(2);
        items.removeAt(1);
        items.append({"_id", visitor});
        items.append({"cid", visitor});
        return items;
    }

    // Waits at most 5000 ms; on timeout it returns an empty QUrl, so the caller's comparisons fail
    // instead of the test hanging.
    QUrl sendAndWait(QNetworkReply *reply)
    {
        if (!QTest::qWaitFor([reply] { return reply->isFinished(); }, 5000))
            return QUrl();
        reply->deleteLater();
        // The responder keeps every request it has seen, so only the last one belongs to this
        // send; with none recorded an empty QUrl is returned.
        return m_responder.requests().isEmpty() ? QUrl() : m_responder.requests().constLast();
    }

    // One responder serves every test function of the object, which is why requests accumulate
    // across cases.
    HttpResponder m_responder;

private slots:
    // Removing the key first forces a fresh id, which must be 16 lowercase hex digits, be written
    // to QSettings, and be read back unchanged by a second tracker.
    void clientIdIsKeptAcrossRuns()
    {
        QSettings().remove(QLatin1String(PiwikTracker::ClientIdKey));
        const PiwikTracker first(nullptr, m_responder.baseUrl(), 14, QString());
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{16}$"))
                    .match(first.getClientId())
                    .hasMatch());
        QCOMPARE(QSettings().value(QLatin1String(PiwikTracker::ClientIdKey)).toString(),
                 first.getClientId());
        const PiwikTracker second(nullptr, m_responder.baseUrl(), 14, QString());
        QCOMPARE(second.getClientId(), first.getClientId());
        // Kept where QSettings keeps the application's own settings, owner-only.
        QCOMPARE(PiwikTracker::clientIdStoreFile(), QSettings().fileName());
        // 0600 means only the owner can read and write the store file.
        QCOMPARE(TestEnvironment::modeOf(PiwikTracker::clientIdStoreFile()), 0600);
        // An id kept there before is read as it was written.
        {
            // The block scope destroys this QSettings, writing its values out, before the next
            // tracker reads the store.
            QSettings before;
            before.setValue(QLatin1String(PiwikTracker::ClientIdKey),
                            QStringLiteral("0123456789abcdef"));
            // This unrelated key is there to prove that storing a new id later leaves the store's
            // other keys in place.
            before.setValue(QStringLiteral("Other/Key"), QStringLiteral("kept"));
        }
        QCOMPARE(PiwikTracker(nullptr, m_responder.baseUrl(), 14, QString()).getClientId(),
                 QStringLiteral("0123456789abcdef"));
        // A new id goes in beside the store's other keys.
        QSettings().remove(QLatin1String(PiwikTracker::ClientIdKey));
        const PiwikTracker third(nullptr, m_responder.baseUrl(), 14, QString());
        QCOMPARE(QSettings().value(QLatin1String(PiwikTracker::ClientIdKey)).toString(),
                 third.getClientId());
        QCOMPARE(QSettings().value(QStringLiteral("Other/Key")).toString(), QStringLiteral("kept"));
        // Only the fixed prefix and suffix of the user agent are checked, not the platform text
        // between them.
        QVERIFY(first.userAgent().startsWith(QLatin1String("Mozilla/5.0 (")));
        QVERIFY(first.userAgent().endsWith(QLatin1String(") PiwikTracker/0.1 (Qt/5.15.16 )")));
    }

    void addressKeepsTheBasePath_data()
    {
        QTest::addColumn<QString>("basePath");
        QTest::newRow("root with slash") << "/";
        QTest::newRow("path without slash") << "/tracker";
        QTest::newRow("path with slash") << "/tracker/";
    }

    // Every trailing slash is stripped before "/piwik.php" is appended. So "/" expects
    // "/piwik.php" and both "/tracker" and "/tracker/" expect "/tracker/piwik.php".
    void addressKeepsTheBasePath()
    {
        QFETCH(QString, basePath);
        QUrl base = m_responder.baseUrl();
        base.setPath(basePath);
        PiwikTracker tracker(nullptr, base, 14, QString());
        const QUrl url = sendAndWait(tracker.sendVisit("Copy", "", "", "", ""));
        QString expectedPath = basePath;
        while (expectedPath.endsWith(QLatin1Char('/')))
            expectedPath.chop(1);
        QCOMPARE(url.path(), expectedPath + QStringLiteral("/piwik.php"));
    }

    void visitQuery_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("visitor");
        QTest::addColumn<QString>("cdt");
        QTest::addColumn<QString>("token");
        QTest::addColumn<Items>("tail");

        // In each row, tail lists the items expected after the common part. When action is set,
        // the tail's first item is its action_name, which visitQuery moves in front of the visitor
        // ids.
        QTest::newRow("fresh") << ""
                               << ""
                               << ""
                               << "" << Items{};
        QTest::newRow("action name") << "Opened"
                                     << ""
                                     << ""
                                     << "" << Items{{"action_name", "Opened"}};
        QTest::newRow("stored, recent") << ""
                                        << "abcdef0123456789"
                                        << "1700000000"
                                        << "" << Items{{"cdt", "1700000000"}};
        QTest::newRow("stored, old, token")
            << ""
            << "abcdef0123456789"
            << "1600000000"
            << "0123456789abcdef0123456789abcdef"
            << Items{{"cdt", "1600000000"}, {"token_auth", "0123456789abcdef0123456789abcdef"}};
        // A space, '+' and '&' inside the action name must arrive as one decoded value, not split
        // or turned into other characters.
        QTest::newRow("blank and plus survive") << "a b+c&d"
                                                << ""
                                                << ""
                                                << "" << Items{{"action_name", "a b+c&d"}};
    }

    void visitQuery()
    {
        QFETCH(QString, action);
        QFETCH(QString, visitor);
        QFETCH(QString, cdt);
        QFETCH(QString, token);
        QFETCH(Items, tail);
        PiwikTracker tracker(nullptr, m_responder.baseUrl(), 14, QString());
        const QUrl url = sendAndWait(tracker.sendVisit("Copy", action, visitor, cdt, token));
        QCOMPARE(url.path(), QStringLiteral("/piwik.php"));
        // The encoded query must not contain a raw space.
        QVERIFY(!url.query(QUrl::FullyEncoded).contains(QLatin1Char(' ')));
        Items expected = common(tracker, "Copy");
        // The item order checked is common items, action_name, the visitor's ids, then cdt and
        // token_auth. For "stored, old, token" that gives ...lang, _id, cid, cdt=1600000000,
        // token_auth.
        if (!action.isEmpty())
            expected.append(tail.takeFirst());
        expected = withVisitor(expected, visitor);
        expected += tail;
        QCOMPARE(received(url), expected);
    }

    void eventQuery_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("visitor");
        QTest::addColumn<QString>("cdt");
        QTest::addColumn<Items>("tail");

        QTest::newRow("export, fresh")
            << "Data Transfer"
            << "Click"
            << "Export"
            << ""
            << ""
            << Items{{"e_c", "Data Transfer"}, {"e_a", "Click"}, {"e_n", "Export"}, {"e_v", "0"}};
        QTest::newRow("empty category keeps e_v")
            << ""
            << "DragAndDrop"
            << ""
            << ""
            << "" << Items{{"e_a", "DragAndDrop"}, {"e_v", "0"}};
        QTest::newRow("stored")
            << "Edit"
            << "DragAndDrop"
            << "ChangeProgram"
            << "0011223344556677"
            << "1700000000"
            << Items{{"e_c", "Edit"},      {"e_a", "DragAndDrop"},      {"e_n", "ChangeProgram"},
                     {"e_v", "0"},         {"_id", "0011223344556677"}, {"cid", "0011223344556677"},
                     {"cdt", "1700000000"}};
    }

    // Events are sent with value 0, so every row expects "e_v"="0", including the row with an
    // empty category where "e_c" and "e_n" are absent.
    void eventQuery()
    {
        QFETCH(QString, category);
        QFETCH(QString, action);
        QFETCH(QString, name);
        QFETCH(QString, visitor);
        QFETCH(QString, cdt);
        QFETCH(Items, tail);
        PiwikTracker tracker(nullptr, m_responder.baseUrl(), 14, QString());
        const QUrl url = sendAndWait(
            tracker.sendEvent("Edit", category, action, name, 0, visitor, cdt, QString()));
        Items expected = common(tracker, "Edit");
        // With a visitor, only the tracker's own ids are removed. The row's tail carries the
        // visitor's _id and cid itself, after e_v and before cdt.
        if (!visitor.isEmpty()) {
            expected.removeAt(2);
            expected.removeAt(1);
        }
        QCOMPARE(received(url), expected + tail);
    }
};

OSTREL_TEST_MAIN(TestPiwikTracker)
#include "tst_piwiktracker.moc"
