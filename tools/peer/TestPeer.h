#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QSslKey>
#include <QStringList>
#include <QUrl>
#include <QVector>

#include <functional>
#include <map>
#include <memory>

class FileTransfer;
class QWebSocket;
class QWebSocketServer;

// A scriptable peer that speaks the binary message protocol on 127.0.0.1 with an ephemeral
// port, plain or encrypted. By default it answers heartbeats, serves chunked downloads from
// a folder, takes chunked uploads into another and acknowledges them; everything else is
// logged and left to the script: per command type a reply mode, a delay or a handler of its
// own, and for every connection a file-type or file-name override of what it sends, a drop
// after N received records and unsolicited pushes. It lives on the thread that made it.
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

    bool listen();
    bool listenSecure(const QSslCertificate &certificate, const QSslKey &key);
    void close();
    QString host() const { return QStringLiteral("127.0.0.1"); }
    quint16 port() const;
    QUrl url() const;
    int connectionCount() const { return int(m_sessions.size()); }

    void setServeFolder(const QString &folder) { m_serveFolder = folder; }
    void setReceiveFolder(const QString &folder) { m_receiveFolder = folder; }
    void setDownloadChunkSize(int bytes) { m_downloadChunkSize = bytes; }
    void setProtocolVersion(int version) { m_protocolVersion = version; }

    void setReply(int commandType, Reply reply) { m_replies[commandType] = reply; }
    void setDelay(int commandType, int milliseconds) { m_delays[commandType] = milliseconds; }
    void setHandler(int commandType, Handler handler);
    void setAnswerHeartbeats(bool answer) { m_answerHeartbeats = answer; }
    // Every file record the peer sends (acknowledgements included) carries this FileType
    // or Filename; 0 or an empty text switches the override off.
    void setFileTypeOverride(int fileType) { m_fileTypeOverride = fileType; }
    void setFileNameOverride(const QString &name) { m_fileNameOverride = name; }
    // Aborts a connection once it has delivered this many records; 0 never.
    void setDropAfter(int records) { m_dropAfter = records; }
    // Answers every binary message with its first 16 bytes and does nothing else: the
    // plain stop-and-wait echo the benchmark compares with.
    void setPlainEcho(bool on) { m_plainEcho = on; }

    void push(const QByteArray &record);
    void sendHeartbeat();
    void dropConnections();

    QStringList recordLog() const { return m_recordLog; }
    void clearRecordLog() { m_recordLog.clear(); }
    // Data sizes of the chunks of the last upload received or download served.
    QVector<int> chunkSizes() const { return m_chunkSizes; }

    static QString describe(const QByteArray &record);

signals:
    void clientConnected();
    void clientDisconnected();
    void recordReceived(QByteArray record);
    void uploadFinished(QString path);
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

    bool startListening(QWebSocketServer *server);
    void onNewConnection();
    void onBinaryMessage(QWebSocket *socket, const QByteArray &message);
    void process(QWebSocket *socket, const Received &received);
    void processNormally(QWebSocket *socket, Session &session, const Received &received);
    void handleUploadRecord(QWebSocket *socket, Session &session, const FileTransfer &record);
    void startServing(QWebSocket *socket, Session &session, const QByteArray &message);
    void serveNext(QWebSocket *socket, Session &session);
    void send(QWebSocket *socket, const QByteArray &record);
    QByteArray applyOverrides(const QByteArray &record) const;
    int fileTypeFor(int requestType, const QString &name) const;

    std::unique_ptr<QWebSocketServer> m_server;
    std::map<QWebSocket *, std::unique_ptr<Session>> m_sessions;
    QString m_serveFolder;
    QString m_receiveFolder;
    int m_downloadChunkSize = DefaultDownloadChunkSize;
    int m_protocolVersion = 6;
    QHash<int, Reply> m_replies;
    QHash<int, int> m_delays;
    QHash<int, Handler> m_handlers;
    bool m_answerHeartbeats = true;
    int m_fileTypeOverride = 0;
    QString m_fileNameOverride;
    int m_dropAfter = 0;
    bool m_plainEcho = false;
    int m_messageCounter = 0;
    QStringList m_recordLog;
    QVector<int> m_chunkSizes;
};
