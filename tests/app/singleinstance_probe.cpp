// Holds the single-instance lock the way the first Ostrel instance does and reports on
// standard output: "ready" once listening, "raised" when a second start asks for the window.

#include "TestTime.h"

#include "app/SingleInstance.h"

#include <QCoreApplication>
#include <QTextStream>
#include <QTimer>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    SingleInstance instance(QStringLiteral("Ostrel"));
    QTextStream out(stdout);
    if (!instance.tryLock()) {
        out << "locked-out" << Qt::endl;
        return 3;
    }
    if (!instance.listen()) {
        out << "listen-failed" << Qt::endl;
        return 4;
    }
    QObject::connect(&instance, &SingleInstance::raiseRequested, &app, [&] {
        out << "raised" << Qt::endl;
        app.quit();
    });
    QTimer::singleShot(TestTime::guard(20000), &app, [&] { app.exit(5); });
    out << "ready" << Qt::endl;
    return app.exec();
}
