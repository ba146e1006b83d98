// Chunked transfer throughput over loopback, against the stop-and-wait limit.
//
// Uploads and downloads a 64 MiB file through the real FileUpload / FileDownload workers to
// the in-process test peer, then sends the same bytes as plain binary WebSocket messages,
// one short echo per message, with the same sequence of chunk sizes. Prints MB/s for each,
// the ratio worker / limit per direction and the peak resident memory. The peer runs on a
// thread of its own, as a peer process would. Usage: transfer [MiB] [runs]

#include "communication/FileDownload.h"
#include "communication/FileUpload.h"
#include "communication/ProtocolTypes.h"
#include "communication/WebSocketClient.h"
#include "tools/peer/TestPeer.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWebSocket>
#include <QWebSocketServer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

constexpr int kEchoSize = 16;

long peakResidentKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void setLowDelay(QObject &socket)
{
    for (QAbstractSocket *transport : socket.findChildren<QAbstractSocket *>())
        transport->setSocketOption(QAbstractSocket::LowDelayOption, 1);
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

// The plain counterpart of the peer: echoes the first bytes of every message, or streams a
// file in the given chunk sizes, each chunk after the previous one was echoed.
class PlainPeer : public QObject
{
public:
    bool listen()
    {
        m_server = std::make_unique<QWebSocketServer>(QStringLiteral("plain"),
                                                      QWebSocketServer::NonSecureMode);
        connect(m_server.get(), &QWebSocketServer::newConnection, this, [this] {
            m_socket.reset(m_server->nextPendingConnection());
            setLowDelay(*m_socket);
            connect(m_socket.get(), &QWebSocket::binaryMessageReceived, this,
                    [this](const QByteArray &message) { onMessage(message); });
        });
        return m_server->listen(QHostAddress::LocalHost, 0);
    }
    quint16 port() const { return m_server->serverPort(); }
    void stop()
    {
        m_socket.reset();
        m_server.reset();
    }
    void serve(const QString &path, const QVector<int> &sizes)
    {
        m_file = std::make_unique<QFile>(path);
        m_file->open(QIODevice::ReadOnly);
        m_sizes = sizes;
        m_next = 0;
    }

private:
    void onMessage(const QByteArray &message)
    {
        if (!m_file) {
            m_socket->sendBinaryMessage(message.left(kEchoSize));
            return;
        }
        if (m_next < m_sizes.size()) {
            m_socket->sendBinaryMessage(m_file->read(m_sizes.at(m_next++)));
            return;
        }
        m_file.reset();
        m_socket->sendBinaryMessage(QByteArray("END"));
    }

    std::unique_ptr<QWebSocketServer> m_server;
    std::unique_ptr<QWebSocket> m_socket;
    std::unique_ptr<QFile> m_file;
    QVector<int> m_sizes;
    int m_next = 0;
};

// Stop-and-wait over a plain socket: returns the seconds taken, or a negative value.
double plainUpload(quint16 port, const QString &path, const QVector<int> &sizes)
{
    QWebSocket socket;
    QEventLoop loop;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    int next = 0;
    QElapsedTimer clock;
    const auto sendNext = [&] {
        if (next == sizes.size()) {
            loop.quit();
            return;
        }
        socket.sendBinaryMessage(file.read(sizes.at(next++)));
    };
    QObject::connect(&socket, &QWebSocket::connected, &loop, [&] {
        setLowDelay(socket);
        clock.start();
        sendNext();
    });
    QObject::connect(&socket, &QWebSocket::binaryMessageReceived, &loop, sendNext);
    socket.open(QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(port)));
    loop.exec();
    return clock.elapsed() / 1000.0;
}

double plainDownload(quint16 port, const QString &storePath)
{
    QFile store(storePath);
    if (!storePath.isEmpty() && !store.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return -1;
    QWebSocket socket;
    QEventLoop loop;
    QElapsedTimer clock;
    QObject::connect(&socket, &QWebSocket::connected, &loop, [&] {
        setLowDelay(socket);
        clock.start();
        socket.sendBinaryMessage(QByteArray("GET"));
    });
    QObject::connect(&socket, &QWebSocket::binaryMessageReceived, &loop,
                     [&](const QByteArray &message) {
                         if (message == "END") {
                             loop.quit();
                             return;
                         }
                         if (store.isOpen())
                             store.write(message);
                         socket.sendBinaryMessage(message.left(kEchoSize));
                     });
    socket.open(QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(port)));
    loop.exec();
    return clock.elapsed() / 1000.0;
}

double runWorker(TransferWorker &worker)
{
    QEventLoop loop;
    QObject::connect(&worker, &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    QElapsedTimer clock;
    clock.start();
    worker.start();
    loop.exec();
    worker.wait();
    return worker.exitCode() == 0 ? clock.elapsed() / 1000.0 : -1.0;
}

using Rates = QVector<double>;

double best(const Rates &values)
{
    return *std::max_element(values.begin(), values.end());
}

double median(Rates values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const qint64 mebibytes = args.size() > 1 ? args.at(1).toLongLong() : 64;
    const int runs = args.size() > 2 ? std::max(1, args.at(2).toInt()) : 3;
    const qint64 size = mebibytes << 20;
    const double megabytes = double(size) / 1e6;

    QTemporaryDir folder;
    const QString source = folder.filePath(QStringLiteral("source/bench.bin"));
    const QString received = folder.filePath(QStringLiteral("received"));
    const QString downloads = folder.filePath(QStringLiteral("downloads"));
    QDir().mkpath(folder.filePath(QStringLiteral("source")));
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
    std::unique_ptr<PlainPeer> plain;
    bool listening = false;
    runIn(anchor, [&] {
        peer = std::make_unique<TestPeer>();
        peer->setServeFolder(folder.filePath(QStringLiteral("source")));
        peer->setReceiveFolder(received);
        peer->setDownloadChunkSize(FileUpload::MaxChunkSize);
        plain = std::make_unique<PlainPeer>();
        listening = peer->listen() && plain->listen();
    });
    if (!listening)
        return 1;

    WebSocketClient client;
    {
        QEventLoop loop;
        QObject::connect(&client, &WebSocketClient::isProtocolConnectedChanged, &loop,
                         &QEventLoop::quit);
        client.connectToHostUnencrypted(QStringLiteral("QUILO3"), QStringLiteral("127.0.0.1"),
                                        QString::number(peer->port()));
        loop.exec();
        if (!client.isProtocolConnected())
            return 1;
    }

    std::printf("transfer benchmark: %lld MiB over loopback, %d runs, peak RSS at start %ld KiB\n",
                mebibytes, runs, peakResidentKiB());

    // One checked round first: the peer keeps the upload, and both copies must be intact.
    bool intact = false;
    {
        FileUpload uploader(&client, QStringLiteral("bench.bin"), source,
                            Protocol::FILE_DEVICESOFTWARE, 20000);
        FileDownload downloader(&client, QStringLiteral("bench.bin"), downloads,
                                Protocol::FILE_DEVICESOFTWARE, Protocol::GET_FIRMWARE_FILE, 10000);
        intact = runWorker(uploader) > 0 && runWorker(downloader) > 0
            && sha256(received + QStringLiteral("/bench.bin")) == sourceHash
            && sha256(downloads + QStringLiteral("/bench.bin")) == sourceHash;
    }
    // Timed rounds: the peer discards what it receives, so that the application end alone
    // touches files: the upload reads the file, the download stores it.
    runIn(anchor, [&] { peer->setReceiveFolder(QString()); });

    Rates upload, uploadLimit, download, downloadLimit, downloadWireLimit;
    const QString plainStore = folder.filePath(QStringLiteral("downloads/plain.bin"));
    for (int run = 0; run < runs; ++run) {
        FileUpload uploader(&client, QStringLiteral("bench.bin"), source,
                            Protocol::FILE_DEVICESOFTWARE, 20000);
        const double up = runWorker(uploader);
        QVector<int> sizes;
        runIn(anchor, [&] { sizes = peer->chunkSizes(); });
        const double upLimit = plainUpload(plain->port(), source, sizes);

        FileDownload downloader(&client, QStringLiteral("bench.bin"), downloads,
                                Protocol::FILE_DEVICESOFTWARE, Protocol::GET_FIRMWARE_FILE, 10000);
        const double down = runWorker(downloader);
        runIn(anchor, [&] {
            sizes = peer->chunkSizes();
            plain->serve(source, sizes);
        });
        const double downLimit = plainDownload(plain->port(), plainStore);
        runIn(anchor, [&] { plain->serve(source, sizes); });
        const double downWire = plainDownload(plain->port(), QString());
        if (up <= 0 || down <= 0 || upLimit <= 0 || downLimit <= 0 || downWire <= 0) {
            std::fprintf(stderr, "run %d failed\n", run + 1);
            return 1;
        }
        upload << megabytes / up;
        uploadLimit << megabytes / upLimit;
        download << megabytes / down;
        downloadLimit << megabytes / downLimit;
        downloadWireLimit << megabytes / downWire;
        std::printf("run %d: upload %.1f MB/s (limit %.1f), download %.1f MB/s (limit %.1f, "
                    "without storing %.1f), %d chunks\n",
                    run + 1, upload.last(), uploadLimit.last(), download.last(),
                    downloadLimit.last(), downloadWireLimit.last(), int(sizes.size()));
    }
    std::printf("upload:   worker %.1f MB/s, stop-and-wait limit %.1f MB/s, ratio %.2f "
                "(medians; best runs %.1f / %.1f)\n",
                median(upload), median(uploadLimit), median(upload) / median(uploadLimit),
                best(upload), best(uploadLimit));
    std::printf("download: worker %.1f MB/s, stop-and-wait limit %.1f MB/s, ratio %.2f "
                "(medians; best runs %.1f / %.1f)\n",
                median(download), median(downloadLimit), median(download) / median(downloadLimit),
                best(download), best(downloadLimit));
    std::printf("download against the wire alone (limit without storing the file): %.1f MB/s, "
                "ratio %.2f\n",
                median(downloadWireLimit), median(download) / median(downloadWireLimit));
    std::printf("files intact: %s; peak RSS %ld KiB\n", intact ? "yes" : "NO", peakResidentKiB());

    runIn(anchor, [&] {
        peer.reset();
        plain.reset();
    });
    peerThread.quit();
    peerThread.wait();
    return intact ? 0 : 1;
}
