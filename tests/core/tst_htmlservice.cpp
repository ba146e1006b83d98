#include "TestMain.h"
#include "core/HtmlService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

class TestHtmlService : public QObject
{
    Q_OBJECT

private slots:
    void copiesAFreshOwnerOnlyTree()
    {
        HtmlService service;
        const QString root = service.rootFolder();
        QVERIFY(root.startsWith(qEnvironmentVariable("XDG_RUNTIME_DIR")));
        QVERIFY(!root.startsWith(QDir::tempPath() + QStringLiteral("/KelvroOstrel")));
        QVERIFY(service.copyHtmlResources());
        QFile stale(root + QStringLiteral("/stale.html"));
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.close();

        QVERIFY(service.copyHtmlResources());
        QVERIFY(!QFile::exists(stale.fileName()));
        const QStringList pages = {"/Help/Windows/English/Copy.html",
                                   "/Help/Windows/Deutsch/Chrono.html",
                                   "/Legal/Deutsch/PrivacyPolicy.html",
                                   "/Legal/English/GTC.html",
                                   "/style.css",
                                   "/fonts/OpenSans-Regular.ttf"};
        for (const QString &page : pages)
            QVERIFY2(QFileInfo(root + page).size() > 0, qPrintable(page));
        QCOMPARE(QFile::permissions(root) & 0x0077, QFileDevice::Permissions());
        QCOMPARE(QFile::permissions(root + pages.first()) & 0x0077, QFileDevice::Permissions());
        QVERIFY(service.getHtmlFromFile(root + pages.first()).contains(QLatin1String("<h1>")));
        QCOMPARE(service.getHtmlFromFile(root + QStringLiteral("/missing.html")), QString());
    }

    void addresses_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("expectedFolder");
        QTest::newRow("ios") << "ios"
                             << "iOS";
        QTest::newRow("iOS spelled otherwise") << "iOS"
                                               << "Windows";
        QTest::newRow("linux") << "linux"
                               << "Windows";
        QTest::newRow("empty") << ""
                               << "Windows";
    }

    void addresses()
    {
        QFETCH(QString, platform);
        QFETCH(QString, expectedFolder);
        HtmlService service(nullptr, QStringLiteral("/run/user/1000/KelvroOstrel_Html"));
        QCOMPARE(service.getUrlForHelp(platform, "English", "Copy"),
                 "file:///run/user/1000/KelvroOstrel_Html/Help/" + expectedFolder
                     + "/English/Copy.html");
        QCOMPARE(service.getUrlForGTC("Deutsch"),
                 QStringLiteral("file:///run/user/1000/KelvroOstrel_Html/Legal/Deutsch/GTC.html"));
        QCOMPARE(
            QUrl(service.getUrlForPrivacy("English")).toLocalFile(),
            QStringLiteral("/run/user/1000/KelvroOstrel_Html/Legal/English/PrivacyPolicy.html"));
        QCOMPARE(service.getUrlForImprint("../../etc"), QStringLiteral("about:blank"));
        QCOMPARE(service.getUrlForHelp(platform, "English", "../Copy"),
                 QStringLiteral("about:blank"));
    }
};

OSTREL_TEST_MAIN(TestHtmlService)
#include "tst_htmlservice.moc"
