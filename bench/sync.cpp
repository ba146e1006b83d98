// One synchronisation run against the stand-in server, against the limit of one exchange
// after the other.
//
// The server runs on a thread of its own, as a server process would; the run goes through
// the real client, dispatch and service. The user folder holds 200 generator downloads that
// the server lacks and 50 log files, and the activity log is not on file yet; the server
// holds 20 descriptions. The run makes N = 3 lists + catalogue + centres + 200 + 50 + 20 +
// re-fetch = 276 exchanges one after the other, each started by a tick at most, so it cannot
// beat N x (tick + round trip); the round trip is the median of 20 user-set puts over the
// same connection. Everything runs in a temporary home folder.
// Usage: sync

#include "PeerSettings.h"
#include "SyncDispatchHandlers.h"

#include "app/MessageDispatcher.h"
#include "communication/CommunicationController.h"
#include "communication/KelvroServer.h"
#include "communication/WebSocketClient.h"
#include "core/FileSystem.h"
#include "core/LoggingService.h"
#include "core/SettingsService.h"
#include "core/TranslationService.h"
#include "modules/SynchronizePlanning.h"
#include "modules/SynchronizeService.h"
#include "tools/sim/RecordLog.h"
#include "tools/sim/ServerSim.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

const QString kUser = QStringLiteral("bench");
constexpr int kDownloads = 200;
constexpr int kLogs = 50;
constexpr int kDescriptions = 20;
constexpr int kRoundTrips = 20;
// Changing any of the counts above changes N and with it the bound the run is judged against,
// because the bound is N times tick plus round trip.
constexpr int kExchanges = 3 + 1 + 1 + kDownloads + kLogs + kDescriptions + 1;
// The run passes when run time divided by the bound is at most this value. For example, a bound of
// 3000 ms allows a run of up to 3600 ms.
constexpr double kTarget = 1.2;

// BlockingQueuedConnection makes the caller wait until the function has run in the thread that
// context lives in. It must therefore never be called from that same thread, or it would wait on
// itself.
template<typename Function> void runIn(QObject &context, Function function)
{
    QMetaObject::invokeMethod(&context, function, Qt::BlockingQueuedConnection);
}

// Serves events until done() holds; false after timeoutMs.
template<typename Done> bool waitUntil(Done done, int timeoutMs)
{
    QElapsedTimer elapsed;
    elapsed.start();
    // The 5 ms timer wakes processEvents(WaitForMoreEvents) regularly, so the timeout and done()
    // are checked even when nothing else arrives.
    QTimer wake;
    wake.start(5);
    while (!done()) {
        if (elapsed.hasExpired(timeoutMs))
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// Builds one record per index. For example, prefix "QUILO3_DeviceSoftware_", index 3 and ending
// "__x.esb" give "QUILO3_DeviceSoftware_3__x.esb", with an empty second field.
QVector<UserSetInfo> records(const QString &prefix, int count, const QString &ending)
{
    QVector<UserSetInfo> result;
    for (int i = 0; i < count; ++i)
        result.append(UserSetInfo(prefix + QString::number(i) + ending, QString()));
    return result;
}

} // namespace

int main(int argc, char *argv[])
{
    // Nothing of the run may reach the real home folder.
    QTemporaryDir home;
    // The environment is changed before the application object exists and before any user folder
    // is created, so every path resolved later points into the temporary home.
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral(".config"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral(".local/share"))));
    qunsetenv("XDG_DOCUMENTS_DIR");
    QCoreApplication app(argc, argv);

    FileSystem::createUserFolders(kUser);
    const QString localDownloads = FileSystem::getUserSetDirectory(kUser, 3) + QLatin1Char('/');
    const QString logFolder
        = FileSystem::getUserFolderPath(kUser, QStringLiteral("ostrel_logFiles/"));
    // The same 6000-byte payload is used for the local downloads and for the round-trip puts, so
    // both carry the same message size.
    const QByteArray setBytes(6000, 's');
    for (int i = 0; i < kDownloads; ++i)
        FileSystem::saveByteArrayToFile(
            localDownloads + QStringLiteral("QUILO3_B%1_x_250610_080000_V1.xml").arg(i), setBytes);
    for (int i = 0; i < kLogs; ++i)
        FileSystem::saveByteArrayToFile(logFolder + QStringLiteral("ostrel_%1.xml").arg(i),
                                        QByteArray(20000, 'l'));

    QTemporaryDir simFolder;
    const SimDataFolder data(simFolder.filePath(QStringLiteral("data")));
    QString error;
    if (!data.prepare(SimDataFolder::demoRoot(), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    // The firmware folder is emptied first, so the server holds exactly the descriptions stored
    // below and nothing from the demo data.
    const QString firmware = data.folder(QLatin1String(SimDataFolder::ServerFirmware));
    for (const QString &name : QDir(firmware).entryList(QDir::Files))
        QFile::remove(firmware + QLatin1Char('/') + name);
    for (int i = 0; i < kDescriptions; ++i)
        data.store(QLatin1String(SimDataFolder::ServerFirmware),
                   QStringLiteral("QUILO3_DeviceSoftware_%1__250615_120000.esb").arg(i),
                   QByteArray(3000, 'd'));

    QThread serverThread;
    serverThread.start();
    // Objects created through runIn on the anchor belong to the server thread, so the server's
    // sockets and timers are served there and not on this thread.
    QObject anchor;
    anchor.moveToThread(&serverThread);
    // The server gets a raw pointer to the log, so the log must outlive it; the teardown at the
    // end resets the server first.
    std::unique_ptr<RecordLog> log;
    std::unique_ptr<ServerSim> server;
    bool listening = false;
    runIn(anchor, [&] {
        log = std::make_unique<RecordLog>();
        server = std::make_unique<ServerSim>(data, log.get());
        listening = server->listen();
    });
    if (!listening)
        return 1;

    PeerSettings peers(PeerSettings::closedPort(), server->port(), 1000);
    CommunicationController communication(peers.settings());
    LoggingService activityLog;
    TranslationService translation;
    SettingsService settings(&translation, nullptr, peers.settings());
    settings.loadUserSettings(kUser);
    SynchronizeService service(&communication, &activityLog, &settings);
    service.userHasLoggedIn(kUser);
    SyncDispatchHandlers handlers(service);
    MessageDispatcher dispatcher(handlers);
    // The service is the context object, so the lambda is dropped when the service is destroyed
    // and runs in the service's thread.
    QObject::connect(
        communication.kelvroServerClient(), &WebSocketClient::binaryMessageReceived, &service,
        [&dispatcher](const QByteArray &bytes) { dispatcher.kelvroServerMessage(bytes); });
    communication.setKelvroServerAutoConnect(true);
    if (!waitUntil([&] { return communication.isKelvroServerConnected(); }, 10000)) {
        std::fprintf(stderr, "no connection to the stand-in server\n");
        return 1;
    }

    // Round trip: one put and its acknowledgement, outside any run.
    int acks = 0;
    // This second connection sees every binary message the client receives, including those the
    // dispatcher also handles. It is disconnected before the run so that the run's messages are
    // not counted.
    const QMetaObject::Connection counting = QObject::connect(
        communication.kelvroServerClient(), &WebSocketClient::binaryMessageReceived,
        [&acks](const QByteArray &) { ++acks; });
    QVector<double> trips;
    for (int i = 0; i < kRoundTrips; ++i) {
        QElapsedTimer trip;
        trip.start();
        communication.kelvroServer()->uploadUserSet(
            QStringLiteral("R%1").arg(i),
            QStringLiteral("QUILO3_R%1_x_250610_080000_V1.xml").arg(i), setBytes);
        // Each put is expected to bring one acknowledgement. After put i, the count therefore
        // exceeds i once its answer has arrived.
        if (!waitUntil([&] { return acks > i; }, 10000))
            return 1;
        trips.append(trip.nsecsElapsed() / 1e6);
    }
    QObject::disconnect(counting);
    std::sort(trips.begin(), trips.end());
    // With 20 sorted times, the median is the mean of the entries at indices 9 and 10.
    const double roundTrip = (trips.at(kRoundTrips / 2 - 1) + trips.at(kRoundTrips / 2)) / 2;

    // Planning on the GUI thread, for the same folder and lists.
    QElapsedTimer planning;
    planning.start();
    // Planning is timed on its own and is not part of the run time compared with the bound.
    const SynchronizePlanning::Plan plan = SynchronizePlanning::plan(
        kUser, records(QStringLiteral("QUILO3_DeviceSoftware_"), kDescriptions, "__x.esb"), {}, {},
        false);
    const double planningMs = planning.nsecsElapsed() / 1e6;

    bool completed = false;
    bool timedOut = false;
    // Either signal ends the wait below; a timeout counts as a failure even when it arrives before
    // the 120 s limit.
    QObject::connect(&service, &SynchronizeService::syncResetComplete,
                     [&completed] { completed = true; });
    QObject::connect(&service, &SynchronizeService::syncTimeout, [&timedOut] { timedOut = true; });
    QElapsedTimer run;
    run.start();
    service.synchronize();
    if (!waitUntil([&] { return completed || timedOut; }, 120000) || timedOut) {
        std::fprintf(stderr, "the run did not complete\n");
        return 1;
    }
    const double runMs = run.nsecsElapsed() / 1e6;

    int held = 0;
    // Each file found in the server's folders adds one, because the bool converts to 0 or 1. Logs
    // are looked for under the user's own subfolder.
    for (int i = 0; i < kDownloads; ++i) {
        held += QFileInfo::exists(data.folder(QLatin1String(SimDataFolder::ServerDownloads))
                                  + QStringLiteral("/QUILO3_B%1_x_250610_080000_V1.xml").arg(i));
    }
    for (int i = 0; i < kLogs; ++i) {
        held += QFileInfo::exists(data.folder(QLatin1String(SimDataFolder::ServerLogs)) + "/"
                                  + kUser + QStringLiteral("/ostrel_%1.xml").arg(i));
    }

    const int tick = SynchronizeService::WorkingInterval;
    // For example, with a tick of 10 ms and a round trip of 0.5 ms, the bound is 276 × 10.5 = 2898
    // ms.
    const double bound = kExchanges * (tick + roundTrip);
    std::printf("run time        %10.1f ms\n", runMs);
    std::printf("exchanges N     %10d\n", kExchanges);
    std::printf("tick            %10d ms\n", tick);
    std::printf("round trip      %10.3f ms (median of %d puts)\n", roundTrip, kRoundTrips);
    std::printf("bound N x (tick + round trip) %10.1f ms\n", bound);
    std::printf("ratio           %10.3f (target <= %.1f)\n", runMs / bound, kTarget);
    std::printf("planning        %10.3f ms on the GUI thread (%d uploads, %d logs)\n", planningMs,
                int(plan.uploads.size()), int(plan.logs.size()));
    std::printf("server holds    %10d of %d files\n", held, kDownloads + kLogs);

    // The server and its log live in the server thread, so they are destroyed there before that
    // thread is stopped and joined.
    runIn(anchor, [&] {
        server.reset();
        log.reset();
    });
    serverThread.quit();
    serverThread.wait();
    // Returns 2 when a file is missing or the ratio exceeds the target; setup failures above
    // return 1.
    return held == kDownloads + kLogs && runMs / bound <= kTarget ? 0 : 2;
}
