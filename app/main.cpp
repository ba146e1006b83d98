#include "analytics/AnalyticsService.h"
#include "app/OstrelApplication.h"
#include "app/SingleInstance.h"
#include "app/VersionInfo.h"

#include <QCoreApplication>
#include <QtWebEngine>

#include <cstdio>

#include <sys/stat.h>

int main(int argc, char *argv[])
{
    // A fixed hash seed keeps hash-ordered output (the attribute order of DOM-written XML)
    // the same on every run; it must be set before Qt hashes anything.
    qputenv("QT_HASH_SEED", "0");

    SingleInstance singleInstance{QLatin1String(VersionInfo::ProductName)};
    const SingleInstance::LockResult lock = singleInstance.lock();
    if (lock == SingleInstance::LockResult::HeldByOther) {
        QCoreApplication probe(argc, argv);
        singleInstance.requestRaise();
        return 0;
    }
    if (lock == SingleInstance::LockResult::Unavailable) {
        std::fprintf(stderr,
                     "Ostrel: cannot use the single-instance lock %s; starting without it\n",
                     qPrintable(singleInstance.lockFilePath()));
    }

    // Everything this program writes (credentials among it) is the owner's alone.
    ::umask(S_IRWXG | S_IRWXO);

    QCoreApplication::setApplicationVersion(QLatin1String(VersionInfo::FileVersion));
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QtWebEngine::initialize();

    OstrelApplication app(argc, argv, lock == SingleInstance::LockResult::Acquired);
    singleInstance.listen();
    QObject::connect(&singleInstance, &SingleInstance::raiseRequested, &app,
                     [] { SingleInstance::raiseWindow(QLatin1String(VersionInfo::ProductName)); });

    AnalyticsService::instance()->trackVisit(QStringLiteral("Start"), false);
    QCoreApplication::setApplicationVersion(QLatin1String(VersionInfo::ApplicationVersion));
    app.initializeManager();
    return app.exec();
}
