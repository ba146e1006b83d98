#include "TestEnvironment.h"
#include "app/Manager.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlPropertyMap>
#include <QtQuickTest>

// Runs the QML test cases in this folder with the application's QML types registered and a
// translation service that never changes the language, so dialogs show their source texts.
class Setup : public QObject
{
    Q_OBJECT

public slots:
    void applicationAvailable() { Manager::registerQmlTypes(); }
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        m_translationService.insert(QStringLiteral("updateString"), QString());
        engine->rootContext()->setContextProperty(QStringLiteral("TranslationService"),
                                                  &m_translationService);
    }

private:
    QQmlPropertyMap m_translationService;
};

static TestEnvironment environment;
QUICK_TEST_MAIN_WITH_SETUP(qml, Setup)

#include "tst_qml.moc"
