/*
 * Copies the HTML resources with HtmlService, asks it for the local file URL of a help page or the
 * imprint, and loads that URL into the QML HtmlView inside a window built for the test. It then
 * checks that the page finishes loading and that its title contains the row's expected text. Each
 * data row packs its request into one colon-separated string, which the test splits to choose
 * between the help and the imprint lookup.
 */
#include "TestTime.h"
#include "WebEngineTestMain.h"

#include "core/HtmlService.h"

#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>

class TestHtmlView : public QObject
{
    Q_OBJECT

private slots:
    void helpAndLegalPagesRenderFromTheirCopies_data();
    void helpAndLegalPagesRenderFromTheirCopies();
};

void TestHtmlView::helpAndLegalPagesRenderFromTheirCopies_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("expectedText");
    // Rows take the form "help:<language>:<topic>" or "imprint:<language>"; the second row expects
    // a German title, so a page in the wrong language fails that row.
    QTest::newRow("help en") << "help:English:Copy"
                             << "Copy";
    QTest::newRow("help de") << "help:Deutsch:Chrono"
                             << "Hilfe: Chronik";
    QTest::newRow("imprint") << "imprint:English"
                             << "Imprint";
}

void TestHtmlView::helpAndLegalPagesRenderFromTheirCopies()
{
    QFETCH(QString, page);
    QFETCH(QString, expectedText);

    HtmlService html;
    QVERIFY(html.copyHtmlResources());
    // For "imprint:English" the list holds two entries, so parts.at(2) is read only in the help
    // branch.
    const QStringList parts = page.split(QLatin1Char(':'));
    const QString url = parts.first() == QLatin1String("help")
        ? html.getUrlForHelp(QStringLiteral("Windows"), parts.at(1), parts.at(2))
        : html.getUrlForImprint(parts.at(1));
    QVERIFY2(url.startsWith(QLatin1String("file://")), qPrintable(url));

    QQmlApplicationEngine engine;
    QQmlComponent component(&engine);
    // The alias view exposes the item the Loader created, so the test reaches the HtmlView through
    // one window property.
    component.setData(
        "import QtQuick 2.15\nimport QtQuick.Window 2.15\n"
        "Window { width: 800; height: 600; visible: true;\n"
        "  property alias view: loader.item\n"
        "  Loader { id: loader; anchors.fill: parent; source: \"qrc:/HtmlView.qml\" } }",
        QUrl());
    std::unique_ptr<QObject> window(component.create());
    QVERIFY2(window, qPrintable(component.errorString()));
    auto *view = window->property("view").value<QQuickItem *>();
    QVERIFY(view);

    view->setProperty("url", QUrl(url));
    // Both conditions must hold at once before the title is polled on its own, shorter timeout.
    QTRY_VERIFY_WITH_TIMEOUT(!view->property("loading").toBool()
                                 && view->property("loadProgress").toInt() == 100,
                             TestTime::guard(60000));
    QTRY_VERIFY_WITH_TIMEOUT(view->property("title").toString().contains(expectedText),
                             TestTime::guard(10000));
}

OSTREL_WEBENGINE_TEST_MAIN(TestHtmlView)
#include "tst_htmlview.moc"
