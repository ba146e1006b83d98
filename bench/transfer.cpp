// Chunked transfer throughput over loopback, against the stop-and-wait limit.
//
// Uploads and downloads a file (64 MiB unless told otherwise) through the real FileUpload /
// FileDownload workers to the in-process test peer, which runs on a thread of its own as a
// peer process would. The limit sends the same bytes over the same client connection to the
// same peer as plain binary messages, each answered by one short message, in the same
// chunk sizes, with the same file reads and writes and the same extra round trip at the
// start: what the two differ in is the workers' own machinery (their threads, records,
// timers and checks). Worker and limit take turns at going first, and the verdict is taken
// from medians, so that neither order nor a noisy run decides it.
//
// Two modes: over bare loopback, and over a link where the peer takes up every message a
// fixed time after it arrived (1 ms unless told otherwise), as a real link adds to every
// round trip; the limit goes over the same link. Both modes run unless one is chosen.
// Usage: transfer [--mode both|loopback|delayed] [--delay ms] [MiB] [runs]

#include "BenchFigures.h"

#include "communication/FileDownload.h"
#include "communication/FileUpload.h"
#include "communication/ProtocolTypes.h"
#include "communication/WebSocketClient.h"
#include "tools/peer/TestPeer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

using BenchFigures::loadAverage;
using BenchFigures::median;

constexpr int kTimeout = 20000;
constexpr double kLoopbackTarget = 0.85;
constexpr double kDelayedTarget = 0.95;

long peakResidentKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

bool writeRandomFile(const QString &path, qint64 size)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QRandomGenerator generator(42);
    QByteArray block(1 << 20, Qt::Uninitialized);
    for (qint64 written = 0; written < size; written += block.size()) {
        generator.fillRange(reinterpret_cast<quint32 *>(block.data()), block.size() / 4);
        if (file.write(block.constData(), std::min<qint64>(block.size(), size - written)) < 0)
            return false;
    }
    return true;
}

QByteArray sha256(const QString &path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (file.open(QIODevice::ReadOnly))
        hash.addData(&file);
    return hash.result();
}

// Runs code in the thread that context lives in and waits for it.
template<typename Function> void runIn(QObject &context, Function function)
{
    QMetaObject::invokeMethod(&context, function, Qt::BlockingQueuedConnection);
}

// Seconds from the start of a worker to the end of its thread, or a negative value.
double timeWorker(TransferWorker &worker)
{
    QEventLoop loop;
    QObject::connect(&worker, &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    QElapsedTimer clock;
    clock.start();
    worker.start();
    loop.exec();
    worker.wait();
    return worker.exitCode() == 0 ? clock.nsecsElapsed() / 1e9 : -1.0;
}

// A stop-and-wait exchange over the client's connection: start() sends the first message,
// every answer goes to onAnswer, which returns false to stop; gives the seconds taken, or a
// negative value when it failed or timed out.
template<typename Start, typename OnAnswer>
double timeExchange(WebSocketClient &client, Start start, OnAnswer onAnswer)
{
    QEventLoop loop;
    bool good = true;
    QObject::connect(&client, &WebSocketClient::binaryMessageReceived, &loop,
                     [&](const QByteArray &answer) {
                         if (!onAnswer(answer, &good) || !good)
                             loop.quit();
                     });
    QTimer::singleShot(kTimeout, &loop, [&] {
        good = false;
        loop.quit();
    });
    QElapsedTimer clock;
    clock.start();
    start();
    loop.exec();
    return good ? clock.nsecsElapsed() / 1e9 : -1.0;
}

// The upload's limit: a short message in place of the start record, then the file's chunks,
// each sent when the previous message was answered.
double limitUpload(WebSocketClient &client, const QString &path, const QVector<int> &sizes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    int next = 0;
    return timeExchange(
        client, [&] { client.sendMessage(TestPeer::plainReply()); },
        [&](const QByteArray &, bool *good) {
            if (next == sizes.size())
                return false;
            const QByteArray chunk = file.read(sizes.at(next++));
            *good = chunk.size() == sizes.at(next - 1);
            client.sendMessage(chunk);
            return true;
        });
}

// The download's limit: the peer answers the request with a short message in place of the
// start record, then with the chunks, each after the previous one was answered, and ends with
// a short message; the file is created at the start, written unbuffered and closed at the end, as
// the worker does.
double limitDownload(WebSocketClient &client, const QString &storePath)
{
    QFile store(storePath);
    return timeExchange(
        client, [&] { client.sendMessage(TestPeer::plainReply()); },
        [&](const QByteArray &answer, bool *good) {
            if (!store.isOpen()) {
                *good = store.open(QIODevice::WriteOnly | QIODevice::Truncate
                                   | QIODevice::Unbuffered);
            } else if (answer == TestPeer::plainReply()) {
                store.close();
                return false;
            } else {
                *good = store.write(answer) == answer.size();
            }
            client.sendMessage(TestPeer::plainReply());
            return true;
        });
}

struct Direction
{
    QVector<double> worker;
    QVector<double> limit;

    void add(double megabytes, double workerSeconds, double limitSeconds)
    {
        worker << megabytes / workerSeconds;
        limit << megabytes / limitSeconds;
    }
    double ratio() const { return median(worker) / median(limit); }
    QVector<double> ratios() const
    {
        QVector<double> result;
        for (int run = 0; run < worker.size(); ++run)
            result << worker.at(run) / limit.at(run);
        std::sort(result.begin(), result.end());
        return result;
    }
    void print(const QString &name, double target) const
    {
        const QVector<double> perRun = ratios();
        std::printf("%-18s worker %.1f MB/s, stop-and-wait limit %.1f MB/s, ratio %.2f (medians "
                    "of %d runs; per-run ratios %.2f to %.2f, median %.2f): target %.2f %s\n",
                    qPrintable(name), median(worker), median(limit), ratio(), int(worker.size()),
                    perRun.first(), perRun.last(), median(perRun), target,
                    ratio() >= target ? "met" : "NOT met");
    }
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Chunked transfer throughput against the stop-and-wait limit, over loopback and over a "
        "link that delays every answer."));
    parser.addHelpOption();
    const QCommandLineOption modeOption(
        QStringLiteral("mode"),
        QStringLiteral("Which modes to measure: both (default), loopback or delayed."),
        QStringLiteral("mode"), QStringLiteral("both"));
    const QCommandLineOption delayOption(
        QStringLiteral("delay"),
        QStringLiteral("Milliseconds the peer waits before it takes up a message in the "
                       "delayed mode (default 1)."),
        QStringLiteral("ms"), QStringLiteral("1"));
    parser.addOption(modeOption);
    parser.addOption(delayOption);
    parser.addPositionalArgument(QStringLiteral("MiB"), QStringLiteral("File size (default 64)."));
    parser.addPositionalArgument(QStringLiteral("runs"),
                                 QStringLiteral("Runs per mode (default 9)."));
    parser.process(app);
    const QStringList args = parser.positionalArguments();
    const qint64 mebibytes = !args.isEmpty() ? std::max(1LL, args.at(0).toLongLong()) : 64;
    const int runs = args.size() > 1 ? std::max(1, args.at(1).toInt()) : 9;
    const QString mode = parser.value(modeOption);
    bool delayGood = false;
    const int delay = parser.value(delayOption).toInt(&delayGood);
    if (!delayGood || delay < 1
        || (mode != QLatin1String("both") && mode != QLatin1String("loopback")
            && mode != QLatin1String("delayed"))) {
        std::fprintf(stderr, "%s\n", qPrintable(parser.helpText()));
        return 2;
    }
    const qint64 size = mebibytes << 20;
    const double megabytes = double(size) / 1e6;

    QTemporaryDir folder;
    const QString sourceFolder = folder.filePath(QStringLiteral("source"));
    const QString source = sourceFolder + QStringLiteral("/bench.bin");
    const QString received = folder.filePath(QStringLiteral("received"));
    const QString downloads = folder.filePath(QStringLiteral("downloads"));
    const QString workerStore = downloads + QStringLiteral("/bench.bin");
    const QString limitStore = downloads + QStringLiteral("/limit.bin");
    QDir().mkpath(sourceFolder);
    QDir().mkpath(received);
    QDir().mkpath(downloads);
    if (!writeRandomFile(source, size)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(source));
        return 1;
    }
    const QByteArray sourceHash = sha256(source);

    QThread peerThread;
    peerThread.start();
    QObject anchor;
    anchor.moveToThread(&peerThread);
    std::unique_ptr<TestPeer> peer;
    bool listening = false;
    runIn(anchor, [&] {
        peer = std::make_unique<TestPeer>();
        peer->setServeFolder(sourceFolder);
        peer->setReceiveFolder(received);
        peer->setDownloadChunkSize(FileUpload::MaxChunkSize);
        // A device keeps no text log of every record; the chunk sizes are kept all the same.
        peer->setRecordLogEnabled(false);
        listening = peer->listen();
    });
    if (!listening)
        return 1;

    WebSocketClient client;
    {
        QEventLoop loop;
        QObject::connect(&client, &WebSocketClient::isProtocolConnectedChanged, &loop,
                         &QEventLoop::quit);
        QObject::connect(&client, &WebSocketClient::connectAttemptFailed, &loop, &QEventLoop::quit);
        client.connectToHostUnencrypted(QStringLiteral("QUILO3"), QStringLiteral("127.0.0.1"),
                                        QString::number(peer->port()));
        loop.exec();
        if (!client.isProtocolConnected())
            return 1;
    }
    // Progress reaches the GUI thread as it reaches an endpoint there.
    QObject endpoint;
    // The upload's end record is not answered, so the worker is done before the peer has
    // taken it up; what follows waits for that, so that no record of one transfer reaches
    // the peer after it was switched to the next.
    int uploadsEnded = 0;
    QObject::connect(peer.get(), &TestPeer::uploadFinished, &endpoint, [&] { ++uploadsEnded; });
    const auto upload = [&] {
        const int ended = uploadsEnded;
        FileUpload worker(&client, QStringLiteral("bench.bin"), source,
                          Protocol::FILE_DEVICESOFTWARE, kTimeout);
        QObject::connect(&worker, &FileUpload::progressChanged, &endpoint, [] {});
        QObject::connect(&worker, &FileUpload::estimatedTimeChanged, &endpoint, [] {});
        const double seconds = timeWorker(worker);
        QElapsedTimer waited;
        waited.start();
        while (seconds > 0 && uploadsEnded == ended && waited.elapsed() < kTimeout)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
        return uploadsEnded == ended ? -1.0 : seconds;
    };
    const auto download = [&] {
        FileDownload worker(&client, QStringLiteral("bench.bin"), downloads,
                            Protocol::FILE_DEVICESOFTWARE, Protocol::GET_FIRMWARE_FILE, kTimeout);
        QObject::connect(&worker, &FileDownload::progressChanged, &endpoint, [] {});
        return timeWorker(worker);
    };
    // What a round leaves behind is the peer's log and chunk sizes; the sizes of the worker's
    // last round are what the limit replays.
    QVector<int> uploadSizes;
    QVector<int> downloadSizes;
    const auto takeSizes = [&](QVector<int> *sizes) {
        runIn(anchor, [&] {
            *sizes = peer->chunkSizes();
            peer->clearRecordLog();
        });
    };

    // One checked round first, which also warms the caches: the peer keeps the upload, and
    // both copies must be intact.
    const bool intact = upload() > 0 && download() > 0
        && sha256(received + QStringLiteral("/bench.bin")) == sourceHash
        && sha256(workerStore) == sourceHash;
    // Timed rounds: the peer discards what it receives, so that the application end alone
    // touches files: the upload reads the file, the download stores it.
    runIn(anchor, [&] { peer->setReceiveFolder(QString()); });

    const long startRss = peakResidentKiB();
    std::printf("transfer benchmark: %lld MiB, %d runs per mode, peak RSS %ld KiB\n", mebibytes,
                runs, startRss);

    const auto limitUp = [&] { return limitUpload(client, source, uploadSizes); };
    const auto limitDown = [&] {
        bool served = false;
        runIn(anchor, [&] { served = peer->setPlainServe(source, downloadSizes); });
        return served ? limitDownload(client, limitStore) : -1.0;
    };
    const auto setPlain = [&](bool on) { runIn(anchor, [&] { peer->setPlainEcho(on); }); };

    // Runs one mode: the peer takes up every message answerDelay ms after it arrived.
    const auto measure = [&](const QString &name, int answerDelay, double target) {
        runIn(anchor, [&] { peer->setAnswerDelay(answerDelay); });
        std::printf("%s: load average %s at the start\n", qPrintable(name),
                    qPrintable(loadAverage()));
        // The chunk sizes depend on the link: one untimed round over it gives the sizes that
        // the limit replays first.
        QFile::remove(workerStore);
        if (upload() <= 0)
            return false;
        takeSizes(&uploadSizes);
        if (download() <= 0)
            return false;
        takeSizes(&downloadSizes);

        Direction up;
        Direction down;
        for (int run = 0; run < runs; ++run) {
            const bool limitFirst = run % 2 == 1;
            double workerUp = 0;
            double limitUpSeconds = 0;
            if (limitFirst) {
                setPlain(true);
                limitUpSeconds = limitUp();
                setPlain(false);
            }
            workerUp = upload();
            takeSizes(&uploadSizes);
            if (!limitFirst) {
                setPlain(true);
                limitUpSeconds = limitUp();
                setPlain(false);
            }

            // Both stores start from nothing, so that neither pays for removing the last copy.
            QFile::remove(workerStore);
            QFile::remove(limitStore);
            double workerDown = 0;
            double limitDownSeconds = 0;
            if (limitFirst)
                limitDownSeconds = limitDown();
            workerDown = download();
            takeSizes(&downloadSizes);
            if (!limitFirst)
                limitDownSeconds = limitDown();

            if (workerUp <= 0 || limitUpSeconds <= 0 || workerDown <= 0 || limitDownSeconds <= 0) {
                std::fprintf(stderr, "%s: run %d failed\n", qPrintable(name), run + 1);
                return false;
            }
            up.add(megabytes, workerUp, limitUpSeconds);
            down.add(megabytes, workerDown, limitDownSeconds);
            std::printf("run %d (%s first): upload %.1f MB/s, limit %.1f (%.2f); download %.1f "
                        "MB/s, limit %.1f (%.2f); %d / %d chunks\n",
                        run + 1, limitFirst ? "limit" : "worker", up.worker.last(), up.limit.last(),
                        up.worker.last() / up.limit.last(), down.worker.last(), down.limit.last(),
                        down.worker.last() / down.limit.last(), int(uploadSizes.size()),
                        int(downloadSizes.size()));
        }
        up.print(name + QStringLiteral(" upload:"), target);
        down.print(name + QStringLiteral(" download:"), target);
        std::printf("%s: load average %s at the end\n", qPrintable(name),
                    qPrintable(loadAverage()));
        return true;
    };

    bool measured = true;
    if (mode != QLatin1String("delayed"))
        measured = measure(QStringLiteral("loopback"), 0, kLoopbackTarget);
    if (measured && mode != QLatin1String("loopback"))
        measured = measure(QStringLiteral("delayed %1 ms").arg(delay), delay, kDelayedTarget);

    const long endRss = peakResidentKiB();
    std::printf("files intact: %s; peak RSS %ld KiB, %ld KiB more than before the timed runs "
                "(the file has %lld KiB)\n",
                intact ? "yes" : "NO", endRss, endRss - startRss, size >> 10);

    runIn(anchor, [&] { peer.reset(); });
    peerThread.quit();
    peerThread.wait();
    return intact && measured ? 0 : 1;
}
