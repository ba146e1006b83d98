#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QSslKey>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QVector>

#include <deque>
#include <functional>
#include <map>
#include <memory>

class FileTransfer;
class QFile;
class QWebSocket;
class QWebSocketServer;

// A scriptable peer that speaks the binary message protocol on 127.0.0.1 with an ephemeral
// (or a given) port, plain or encrypted. By default it answers heartbeats, serves chunked
// downloads from a folder (one for all request types, or one per request type), takes
// chunked uploads into another (again per file type if wanted) and acknowledges them;
// everything else is logged and left to the script: per command type a reply mode, a delay,
// a handler that replaces the built-in behaviour or a fallback handler for the records the
// built-in behaviour leaves alone, and for every connection a file-type or file-name
// override of what it sends, a drop after N received records and unsolicited pushes. It
// lives on the thread that made it.
class TestPeer : public QObject
{
    Q_OBJECT

public:
    enum class Reply {
        Normal, // the built-in protocol behaviour, or the handler when one is set
        Echo, // send the record back with IsAck 1 and nothing else
        Silence, // log the record and answer nothing
    };
    // Answers to one received record, sent in order to the connection it came from.
    using Handler = std::function<QList<QByteArray>(const QByteArray &record)>;

    static constexpr int DefaultDownloadChunkSize = 65536;

    explicit TestPeer(QObject *parent = nullptr);
    ~TestPeer() override;

    bool listen(quint16 port = 0);
    bool listenSecure(const QSslCertificate &certificate, const QSslKey &key);
    void close();
    QString host() const { return QStringLiteral("127.0.0.1"); }
    quint16 port() const;
    QUrl url() const;
    int connectionCount() const { return int(m_sessions.size()); }

    void setServeFolder(const QString &folder) { m_serveFolder = folder; }
    // A GetRequest with Selector 2 is served chunked only when a serve folder applies to its
    // request type: this one, else the general one.
    void setServeFolder(int requestType, const QString &folder);
    void setReceiveFolder(const QString &folder) { m_receiveFolder = folder; }
    void setReceiveFolder(int fileType, const QString &folder);
    void setDownloadChunkSize(int bytes) { m_downloadChunkSize = bytes; }
    // Every record the peer sends carries this ProtocolVersion (heartbeats, chunk records,
    // acknowledgements and pushes alike).
    void setProtocolVersion(int version) { m_protocolVersion = version; }
    int protocolVersion() const { return m_protocolVersion; }

    void setReply(int commandType, Reply reply) { m_replies[commandType] = reply; }
    void setDelay(int commandType, int milliseconds) { m_delays[commandType] = milliseconds; }
    // Every received message is taken up this long after it arrived, whatever it is, in the
    // plain modes too: a link that adds this much to every round trip; 0 switches it off.
    void setAnswerDelay(int milliseconds) { m_answerDelay = milliseconds; }
    void setHandler(int commandType, Handler handler);
    // Called for a record of this command type that the built-in behaviour does not handle
    // (a GetRequest that is not served chunked, a FileTransfer outside a chunked transfer,
    // any other command type but heartbeats).
    void setFallbackHandler(int commandType, Handler handler);
    // The fallback handler set for this command type, or an empty one; a script can wrap it.
    Handler fallbackHandler(int commandType) const { return m_fallbackHandlers.value(commandType); }
    void setAnswerHeartbeats(bool answer) { m_answerHeartbeats = answer; }
    // Every file record the peer sends (acknowledgements included) carries this FileType
    // or Filename; 0 or an empty text switches the override off.
    void setFileTypeOverride(int fileType) { m_fileTypeOverride = fileType; }
    void setFileNameOverride(const QString &name) { m_fileNameOverride = name; }
    // Aborts a connection once it has delivered this many records; 0 never.
    void setDropAfter(int records) { m_dropAfter = records; }
    // Plain stop-and-wait, which the benchmark compares the chunked transfers with: every
    // binary message is answered with PlainReply and nothing else.
    void setPlainEcho(bool on) { m_plainEcho = on; }
    // Streams a file as plain binary messages, one answer per received message: PlainReply
    // first, in place of a start record, then the file's chunks in the given sizes, then
    // PlainReply again; then the peer goes back to what it did before. False when the file
    // cannot be opened.
    bool setPlainServe(const QString &path, const QVector<int> &sizes);
    static QByteArray plainReply() { return QByteArray(16, '\0'); }

    void push(const QByteArray &record);
    void sendHeartbeat();
    void dropConnections();

    QStringList recordLog() const { return m_recordLog; }
    void clearRecordLog() { m_recordLog.clear(); }
    // On by default; a peer that stands in for a device in a measurement does without the
    // text form of every record, which costs more than reading the record.
    void setRecordLogEnabled(bool enabled) { m_recordLogEnabled = enabled; }
    // Data sizes of the chunks of the last upload received or download served.
    QVector<int> chunkSizes() const { return m_chunkSizes; }

    static QString describe(const QByteArray &record);

signals:
    void clientConnected();
    void clientDisconnected();
    void recordReceived(QByteArray record);
    void recordSent(QByteArray record);
    void uploadFinished(QString path);
    // A chunked transfer was refused because its name is not a bare file name.
    void uploadRefused(QString name);
    void downloadRefused(QString name);
    void downloadServed(QString name);

private:
    struct Session;
    // A received record, read once: its header and, for file records, the whole record.
    struct Received
    {
        QByteArray bytes;
        int commandType = 0;
        bool isAck = false;
        std::shared_ptr<const FileTransfer> file;
    };

    // A message held back by the answer delay.
    struct Held
    {
        QPointer<QWebSocket> socket;
        QByteArray message;
        qint64 dueNs = 0;
    };

    bool startListening(QWebSocketServer *server, quint16 port);
    void onNewConnection();
    void onBinaryMessage(QWebSocket *socket, const QByteArray &message);
    void takeUp(QWebSocket *socket, const QByteArray &message);
    void releaseHeld();
    void process(QWebSocket *socket, const Received &received);
    void processNormally(QWebSocket *socket, Session &session, const Received &received);
    void handleUploadRecord(QWebSocket *socket, Session &session, const FileTransfer &record);
    void startServing(QWebSocket *socket, Session &session, const QByteArray &message);
    void serveNext(QWebSocket *socket, Session &session);
    void send(QWebSocket *socket, const QByteArray &record);
    QByteArray applyOverrides(const QByteArray &record) const;
    int fileTypeFor(int requestType, const QString &name) const;
    QString serveFolderFor(int requestType) const;
    QString receiveFolderFor(int fileType) const;
    void runFallback(QWebSocket *socket, const Received &received);

    std::unique_ptr<QWebSocketServer> m_server;
    std::map<QWebSocket *, std::unique_ptr<Session>> m_sessions;
    QString m_serveFolder;
    QHash<int, QString> m_serveFolders;
    QString m_receiveFolder;
    QHash<int, QString> m_receiveFolders;
    int m_downloadChunkSize = DefaultDownloadChunkSize;
    int m_protocolVersion = 6;
    QHash<int, Reply> m_replies;
    QHash<int, int> m_delays;
    int m_answerDelay = 0;
    std::deque<Held> m_held;
    QElapsedTimer m_linkClock;
    QTimer m_heldTimer;
    QHash<int, Handler> m_handlers;
    QHash<int, Handler> m_fallbackHandlers;
    bool m_answerHeartbeats = true;
    int m_fileTypeOverride = 0;
    QString m_fileNameOverride;
    int m_dropAfter = 0;
    bool m_plainEcho = false;
    std::unique_ptr<QFile> m_plainServed;
    QVector<int> m_plainSizes;
    int m_plainNext = -1;
    int m_messageCounter = 0;
    QStringList m_recordLog;
    bool m_recordLogEnabled = true;
    QVector<int> m_chunkSizes;
};
