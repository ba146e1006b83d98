#include "TestEnvironment.h"
#include "app/Manager.h"

#include <QQmlEngine>
#include <QtQuickTest>

// Runs the QML test cases in this folder with the application's QML types registered.
class Setup : public QObject
{
    Q_OBJECT

public slots:
    void applicationAvailable() { Manager::registerQmlTypes(); }
    void qmlEngineAvailable(QQmlEngine *) { }
};

static TestEnvironment environment;
QUICK_TEST_MAIN_WITH_SETUP(qml, Setup)

#include "tst_qml.moc"
