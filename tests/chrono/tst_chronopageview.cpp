#include "QmlProblems.h"
#include "TestMain.h"

#include "app/Manager.h"
#include "chrono/ChronoEventListModel.h"
#include "chrono/ChronoFolderEntry.h"
#include "chrono/ChronoFolderModel.h"
#include "chrono/ChronoViewController.h"
#include "core/FileSystem.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlPropertyMap>
#include <QQuickItem>
#include <QTemporaryDir>

namespace {

const QString kUser = QStringLiteral("nele@demo.test");

} // namespace

// The chronicle page over the real controller and its models: what it lists and shows after
// a file is filed and selected, without a QML warning.
class TestChronoPageView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        Manager::registerQmlTypes();
        QmlProblems::install();
    }

    void showsFilesEventsAndTotals()
    {
        QDir(FileSystem::getUsersFolderPath()).removeRecursively();
        FileSystem::createUserFolders(kUser);
        ChronoViewController controller(nullptr, nullptr);
        controller.setUserDirectory(kUser);

        QQmlEngine engine;
        QQmlPropertyMap translation;
        translation.insert(QStringLiteral("updateString"), QString());
        engine.rootContext()->setContextProperty(QStringLiteral("TranslationService"),
                                                 &translation);
        engine.rootContext()->setContextProperty(QStringLiteral("ChronoViewController"),
                                                 &controller);
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/Gui/Pages/ChronoPage.qml")));
        std::unique_ptr<QObject> page(component.create());
        QVERIFY2(page, qPrintable(component.errorString()));
        auto *item = qobject_cast<QQuickItem *>(page.get());
        item->setSize(QSizeF(1000, 700));

        QTemporaryDir outside;
        const QString flex = outside.filePath("QUILO3_100234_1.flex");
        const QString fix = outside.filePath("QUILO3_100234.fix");
        QVERIFY(FileSystem::saveByteArrayToFile(
            flex, "header\nERR_MSG;240307_101542123;1;2\nP_ON;240308_101542123\n"));
        QVERIFY(FileSystem::saveByteArrayToFile(fix, "SYS_VER;1.5\nHFT_TOT;7\n"));
        QVERIFY(controller.importChronoFile(fix));
        QVERIFY(controller.importChronoFile(flex));

        auto *folders = item->findChild<QQuickItem *>(QStringLiteral("folderList"));
        QVERIFY(folders);
        QTRY_COMPARE(folders->property("count").toInt(), 2);

        // The totals view first: its lines.
        QCOMPARE(item->property("fixSelected").toBool(), true);
        auto *fixList = item->findChild<QQuickItem *>(QStringLiteral("fixList"));
        QTRY_COMPARE(fixList->property("count").toInt(), 3);

        // The event view: its list, filtered to errors at first, and the count.
        QObject *entry = controller.folderModel()->entryAt(1);
        QCOMPARE(entry->property("fileSuffix").toString(), QStringLiteral("flex"));
        QVERIFY(QMetaObject::invokeMethod(item, "selectEntry",
                                          Q_ARG(QVariant, QVariant::fromValue(entry))));
        QCOMPARE(item->property("fixSelected").toBool(), false);
        auto *loader = item->findChild<QQuickItem *>(QStringLiteral("flexLoader"));
        QTRY_VERIFY(loader->property("item").value<QObject *>());
        QTRY_COMPARE(controller.fileService()->flexDataEventFilter(), QStringLiteral("ERR_MSG"));
        QTRY_COMPARE(controller.fileService()->flexData()->rowCount(), 1);
        auto *count = item->findChild<QObject *>(QStringLiteral("eventCount"));
        QTRY_COMPARE(count->property("text").toString(), QStringLiteral("Einträge: 1"));

        controller.deleteFile(controller.fileService()->selectedFlexFile());
        QTRY_COMPARE(folders->property("count").toInt(), 1);
        QTRY_COMPARE(count->property("text").toString(), QStringLiteral("Einträge: 0"));
        QVERIFY2(QmlProblems::list().isEmpty(), qPrintable(QmlProblems::list().join('\n')));
    }

    // The scan stopped at the listed-event limit: the event view says that the list holds the
    // newest events only, with their number, above the list; a whole list says nothing.
    void saysWhenOnlyTheNewestEventsAreListed()
    {
        QDir(FileSystem::getUsersFolderPath()).removeRecursively();
        FileSystem::createUserFolders(kUser);
        ChronoViewController controller(nullptr, nullptr);
        controller.setUserDirectory(kUser);
        controller.fileService()->setMaxListedEvents(2);

        QQmlEngine engine;
        QQmlPropertyMap translation;
        translation.insert(QStringLiteral("updateString"), QString());
        engine.rootContext()->setContextProperty(QStringLiteral("TranslationService"),
                                                 &translation);
        engine.rootContext()->setContextProperty(QStringLiteral("ChronoViewController"),
                                                 &controller);
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/Gui/Pages/ChronoPage.qml")));
        std::unique_ptr<QObject> page(component.create());
        QVERIFY2(page, qPrintable(component.errorString()));
        auto *item = qobject_cast<QQuickItem *>(page.get());
        item->setSize(QSizeF(1000, 700));
        auto *notice = item->findChild<QQuickItem *>(QStringLiteral("flexNotice"));
        QVERIFY(notice);

        QTemporaryDir outside;
        const QString flex = outside.filePath("QUILO3_100234_1.flex");
        QVERIFY(FileSystem::saveByteArrayToFile(flex,
                                                "header\nERR_MSG;240307_101542123;1;2\n"
                                                "ERR_MSG;240308_101542123;3;4\n"
                                                "ERR_MSG;240309_101542123;5;6\n"));
        QVERIFY(controller.importChronoFile(flex));
        QObject *entry = controller.folderModel()->entryAt(0);
        QVERIFY(entry);
        QVERIFY(QMetaObject::invokeMethod(item, "selectEntry",
                                          Q_ARG(QVariant, QVariant::fromValue(entry))));
        QTRY_COMPARE(controller.fileService()->flexDataEventFilter(), QStringLiteral("ERR_MSG"));
        QTRY_VERIFY(notice->isVisible());
        QCOMPARE(notice->property("text").toString(),
                 QStringLiteral("Nur die neuesten 2 Ereignisse werden angezeigt."));
        QCOMPARE(controller.fileService()->flexData()->rowCount(), 2);
        auto *loader = item->findChild<QQuickItem *>(QStringLiteral("flexLoader"));
        QVERIFY(loader->y() >= notice->y() + notice->height());
        auto *count = item->findChild<QObject *>(QStringLiteral("eventCount"));
        QTRY_COMPARE(count->property("text").toString(), QStringLiteral("Einträge: 2"));

        // The whole file listed: the text goes and the list takes its place.
        controller.fileService()->setMaxListedEvents(3);
        controller.fileService()->reloadFlexFile(controller.fileService()->selectedFlexFile());
        QTRY_VERIFY(!notice->isVisible());
        QCOMPARE(controller.fileService()->flexData()->rowCount(), 3);
        QCOMPARE(loader->y(), notice->y());
        QVERIFY2(QmlProblems::list().isEmpty(), qPrintable(QmlProblems::list().join('\n')));
    }
};

OSTREL_TEST_MAIN(TestChronoPageView)
#include "tst_chronopageview.moc"
