#include "RecordingNativeFunctions.h"
#include "TestLog.h"
#include "TestMain.h"

#include "app/Manager.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQuickWindow>

class TestManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void initializeCallsPlatformHooksInOrder();
    void contextPropertiesExistBeforeTheMainWindow();
    void mainWindowLoadsOnceAndHidesTheSplash();
};

void TestManager::initTestCase()
{
    TestLog::initialize();
    QCoreApplication::setApplicationVersion(QStringLiteral("1.5.0"));
}

void TestManager::initializeCallsPlatformHooksInOrder()
{
    auto calls = std::make_shared<QStringList>();
    Manager manager(std::make_unique<RecordingNativeFunctions>(calls));
    QVERIFY(calls->isEmpty());
    manager.initialize();
    QCOMPARE(*calls, (QStringList{"operation4", "operation5"}));
}

void TestManager::contextPropertiesExistBeforeTheMainWindow()
{
    Manager manager;
    manager.initialize();
    QQmlComponent component(&manager.engine());
    component.setData(
        "import QtQml 2.15\nQtObject { property string version: VersionInfo.productVersion }",
        QUrl());
    std::unique_ptr<QObject> object(component.create());
    QVERIFY2(object, qPrintable(component.errorString()));
    QCOMPARE(object->property("version").toString(), QStringLiteral("1.5.0"));
}

void TestManager::mainWindowLoadsOnceAndHidesTheSplash()
{
    Manager manager;
    manager.initialize();
    QSignalSpy hide(&manager, &Manager::hideSplashSignal);
    manager.startConnections();
    QTRY_VERIFY(manager.isMainWindowLoaded());
    QCOMPARE(hide.count(), 1);
    const QList<QObject *> roots = manager.engine().rootObjects();
    QCOMPARE(roots.size(), 1);
    auto *window = qobject_cast<QQuickWindow *>(roots.first());
    QVERIFY(window);
    QCOMPARE(window->title(), QStringLiteral("Ostrel"));
}

OSTREL_TEST_MAIN(TestManager)
#include "tst_manager.moc"
