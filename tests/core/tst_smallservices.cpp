/*
 * Tests three small services. ProtectedNameService splits a name at the registered sign into a
 * protected part before it and an unprotected part after it. MainViewController is checked for
 * page-change signals, analytics page reports and restoring the previous page, with analytics
 * requests captured by a local HttpResponder. FileSelectorService is driven through a stub chooser
 * that records each dialog's start folder and filter, to check which answers it remembers as
 * starting places.
 */
#include "HttpResponder.h"
#include "TestMain.h"
#include "analytics/AnalyticsService.h"
#include "core/FileSelectorService.h"
#include "core/MainViewController.h"
#include "core/ProtectedNameService.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrlQuery>

namespace {

// The registered sign character that ProtectedNameService splits names at.
const QString R = QString(QChar(0x00AE));

} // namespace

class TestSmallServices : public QObject
{
    Q_OBJECT

private:
    // Points analytics at the local responder and keeps unsent events in the temporary folder, so
    // no outside server or shared file is touched.
    std::unique_ptr<AnalyticsService> makeAnalytics()
    {
        AnalyticsService::Config config;
        config.baseUrl = m_responder.baseUrl();
        config.storeFile = m_dir.filePath(QStringLiteral("UnsentAnalytics.xml"));
        return std::make_unique<AnalyticsService>(config);
    }

    // Each request carries the tracked page in its "url" query item; only the decoded path is
    // kept, so pages compare as "/Login" or "/Copy" without host or query.
    QStringList trackedPaths() const
    {
        QStringList paths;
        const QList<QUrl> requests = m_responder.requests();
        for (const QUrl &url : requests)
            paths << QUrl(QUrlQuery(url).queryItemValue("url", QUrl::FullyDecoded)).path();
        return paths;
    }

    HttpResponder m_responder;
    QTemporaryDir m_dir;

private slots:
    // The responder lives for the whole run, so requests from earlier tests are dropped here.
    void init() { m_responder.clear(); }

    void protectedNameSplit_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("protectedPart");
        QTest::addColumn<QString>("unprotectedPart");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("displayName");
        QTest::addColumn<QString>("withoutSign");

        QTest::newRow("no sign") << "Hook"
                                 << ""
                                 << "Hook"
                                 << "Hook"
                                 << "Hook"
                                 << "Hook";
        // Text before a single sign is protected; the name keeps the sign while displayName drops
        // it.
        QTest::newRow("one sign") << "Brand" + R + " Hook"
                                  << "Brand"
                                  << " Hook"
                                  << "Brand" + R + " Hook"
                                  << "Brand Hook"
                                  << "Brand Hook";
        // A trailing sign gives an empty unprotected part, but the name still counts as protected.
        QTest::newRow("sign at the end") << "Brand" + R << "Brand"
                                         << ""
                                         << "Brand" + R << "Brand"
                                         << "Brand";
        // A leading sign leaves the protected part empty, so the name is not protected and the
        // sign is dropped from it.
        QTest::newRow("sign at the start") << R + "Hook"
                                           << ""
                                           << "Hook"
                                           << "Hook"
                                           << "Hook"
                                           << "Hook";
        // With two signs no split is made and every part, name included, is empty;
        // removeRegisteredSign still strips both signs to give "AB".
        QTest::newRow("two signs") << "A" + R + "B" + R + "C"
                                   << ""
                                   << ""
                                   << ""
                                   << ""
                                   << "AB";
    }

    void protectedNameSplit()
    {
        QFETCH(QString, input);
        QFETCH(QString, protectedPart);
        QFETCH(QString, unprotectedPart);
        QFETCH(QString, name);
        QFETCH(QString, displayName);
        QFETCH(QString, withoutSign);
        ProtectedNameService service;
        QSignalSpy changed(&service, &ProtectedNameService::nameChanged);
        service.setName(input);
        // nameChanged carries the raw input, even in rows where getName returns something else,
        // such as "Hook" for a leading sign.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toString(), input);
        QCOMPARE(service.getProtectedPart(), protectedPart);
        QCOMPARE(service.getUnprotectedPart(), unprotectedPart);
        // A name counts as protected exactly when its protected part is non-empty.
        QCOMPARE(service.isProtected(), !protectedPart.isEmpty());
        QCOMPARE(service.getName(), name);
        QCOMPARE(service.displayName(), displayName);
        QCOMPARE(ProtectedNameService::removeRegisteredSign(input), withoutSign);
        QCOMPARE(ProtectedNameService::containsRegisteredSign(input), input.contains(R));
    }

    void unprotectedPartDropsTheSign()
    {
        ProtectedNameService service("Brand" + R + "Hook");
        QSignalSpy changed(&service, &ProtectedNameService::nameChanged);
        // A sign in the new unprotected part is removed, and the emitted name is rebuilt as
        // protected part, sign, then the new part.
        service.setUnprotectedPart("Lo" + R + "op");
        QCOMPARE(service.getUnprotectedPart(), QStringLiteral("Loop"));
        QCOMPARE(changed.at(0).at(0).toString(), "Brand" + R + "Loop");
    }

    void pageChangesAreReportedOnce()
    {
        auto analytics = makeAnalytics();
        QQmlEngine engine;
        MainViewController controller(engine.rootContext(), nullptr, analytics.get());
        // The constructor publishes the controller in the given QML context under the name
        // "MainViewController".
        QCOMPARE(engine.rootContext()->contextProperty("MainViewController").value<QObject *>(),
                 &controller);
        QSignalSpy changed(&controller, &MainViewController::currentPageChanged);

        controller.setCurrentPage(MainViewController::PAGE_LOGIN);
        controller.setCurrentPage(MainViewController::PAGE_COPY);
        controller.setCurrentPage(MainViewController::PAGE_COPY);
        // Four calls give three changes: the repeated PAGE_COPY emits nothing, and CLOSE_APP
        // changes the page but is not reported to analytics.
        controller.setCurrentPage(MainViewController::CLOSE_APP);
        QCOMPARE(changed.count(), 3);
        // Analytics sends its requests asynchronously, so the paths are polled for up to five
        // seconds.
        QTRY_COMPARE_WITH_TIMEOUT(
            trackedPaths(), QStringList({QStringLiteral("/Login"), QStringLiteral("/Copy")}), 5000);
    }

    void forcedRebuildAndRestore()
    {
        auto analytics = makeAnalytics();
        MainViewController controller(nullptr, nullptr, analytics.get());
        controller.setCurrentPage(MainViewController::PAGE_COPY);
        // 66 is not one of the named pages; setting it as an int and then going back to PAGE_COPY
        // records 66 as the last page.
        controller.setCurrentPageAsInt(66);
        controller.setCurrentPage(MainViewController::PAGE_COPY);
        QCOMPARE(int(controller.getLastPage()), 66);
        QCOMPARE(controller.currentPage(), MainViewController::PAGE_COPY);

        controller.setCurrentPage(MainViewController::PAGE_UPDATE);
        // Without the restore flag restoreLastPage leaves the page alone.
        controller.restoreLastPage();
        QCOMPARE(controller.currentPage(), MainViewController::PAGE_UPDATE);
        controller.setRestorePage(true);
        // With the flag set it returns to PAGE_COPY, the page before PAGE_UPDATE, and clears the
        // flag.
        controller.restoreLastPage();
        QCOMPARE(controller.currentPage(), MainViewController::PAGE_COPY);
        QVERIFY(!controller.isRestorePage());
    }

    void fileDialogsRememberOnlyChosenPlaces()
    {
        FileSelectorService service;
        QStringList starts;
        QString answer;
        // Each call records "start|filter" and returns the answer current at that moment; an empty
        // answer acts as a cancelled dialog.
        service.setChooser([&](FileSelectorService::DialogKind, const QString &,
                               const QString &start, const QString &filter) {
            starts << start + QLatin1Char('|') + filter;
            return answer;
        });
        answer = QStringLiteral("/data/chrono/a/events.flex");
        QCOMPARE(service.getChronoFiles(QStringLiteral("Import")), answer);
        answer.clear();
        QCOMPARE(service.getChronoFiles(QStringLiteral("Import")), QString());
        QCOMPARE(service.getChronoFiles(QStringLiteral("Import")), QString());
        // Index 1 starts in the folder of the file chosen at index 0, with the chrono filter.
        QCOMPARE(starts.at(1), QStringLiteral("/data/chrono/a|Chrono Files (*.fix *.flex *.zip)"));
        // The cancel at index 1 did not change the remembered place, so index 2 starts there too.
        QCOMPARE(starts.at(2), starts.at(1));

        answer = QStringLiteral("/data/export/target");
        service.getDirectory(QStringLiteral("Export"));
        answer = QStringLiteral("/data/sets/x.xml");
        service.getExistingFile(QStringLiteral("Import"));
        service.getDirectory(QStringLiteral("Export"));
        service.getExistingDirectory(QStringLiteral("Export"));
        service.getEsbFile(QStringLiteral("Update"));
        // Index 5 starts in the parent of the folder returned at index 3; directory dialogs pass
        // an empty filter.
        QCOMPARE(starts.at(5), QStringLiteral("/data/export|"));
        // Index 6 starts in the folder of the file path returned at indices 4 and 5.
        QCOMPARE(starts.at(6), QStringLiteral("/data/sets|"));
        // The update file dialog at index 7 uses its own filter and starts somewhere none of the
        // earlier answers point to.
        QVERIFY(starts.at(7).endsWith(QLatin1String("|Update Files (*.esb)")));
        QVERIFY(!starts.at(7).startsWith(QLatin1String("/data")));
    }
};

OSTREL_TEST_MAIN(TestSmallServices)
#include "tst_smallservices.moc"
