/*
 * Runs a scriptable WebSocket peer on the loopback address for tests and measurements. Each
 * incoming binary message takes the same path: onBinaryMessage may hold it back for the answer
 * delay, takeUp handles the plain modes, parses and logs the record, applies the drop limit and
 * the per-command delay, and process picks the reply mode or a handler. processNormally then
 * handles heartbeats and the chunked upload and download exchanges. Every record except the plain
 * replies leaves through send, which applies the protocol version and file overrides.
 * Per-connection state lives in m_sessions; the chunk-size list and the message counter are shared
 * by all connections.
 */
#include "tools/peer/TestPeer.h"

#include "communication/AuthorizationMatrix.h"
#include "communication/FileTransfer.h"
#include "communication/GetRequest.h"
#include "communication/MessageBase.h"
#include "communication/ProtocolTypes.h"
#include "communication/Quilo3DeviceInformation.h"
#include "communication/UpdateInfoReply.h"
#include "communication/UserLoginLogInfo.h"
#include "communication/UserLoginReply.h"
#include "communication/UserLoginRequest.h"
#include "communication/UserLogoutRequest.h"
#include "core/FileSystem.h"

#include <QFile>
#include <QPointer>
#include <QSslConfiguration>
#include <QTimer>
#include <QWebSocket>
#include <QWebSocketServer>
#include <QtDebug>

#include <algorithm>

// State of one connection. received counts messages taken up, for the drop limit. upload is the
// file being written by a chunked upload. served, with its name, type, bytes sent and a size fixed
// at start, is the file being sent by a chunked download.
struct TestPeer::Session
{
    int received = 0;
    std::unique_ptr<QFile> upload;
    std::unique_ptr<QFile> served;
    QString servedName;
    int servedType = 0;
    qint64 servedBytes = 0;
    qint64 servedSize = 0;
};

// The single-shot, precise timer releases held messages. The link clock starts here, so each due
// time is measured from construction.
TestPeer::TestPeer(QObject *parent)
    : QObject(parent)
{
    m_heldTimer.setSingleShot(true);
    m_heldTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_heldTimer, &QTimer::timeout, this, &TestPeer::releaseHeld);
    m_linkClock.start();
}

TestPeer::~TestPeer()
{
    close();
}

bool TestPeer::listen(quint16 port)
{
    return startListening(
        new QWebSocketServer(QStringLiteral("TestPeer"), QWebSocketServer::NonSecureMode), port);
}

// Always on a free port. The peer does not ask clients for a certificate.
bool TestPeer::listenSecure(const QSslCertificate &certificate, const QSslKey &key)
{
    auto *server = new QWebSocketServer(QStringLiteral("TestPeer"), QWebSocketServer::SecureMode);
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(certificate);
    configuration.setPrivateKey(key);
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    server->setSslConfiguration(configuration);
    return startListening(server, 0);
}

// Closes first, which drops the previous server and all its connections. The new server is owned
// even when listen fails, and it accepts connections on the loopback address only.
bool TestPeer::startListening(QWebSocketServer *server, quint16 port)
{
    close();
    m_server.reset(server);
    connect(server, &QWebSocketServer::newConnection, this, &TestPeer::onNewConnection);
    return server->listen(QHostAddress::LocalHost, port);
}

// Each socket is disconnected from this object before the abort, so its disconnected handler does
// not erase from m_sessions during this loop or emit clientDisconnected. Held messages are
// dropped, and their pending timer with them.
void TestPeer::close()
{
    m_heldTimer.stop();
    m_held.clear();
    for (auto &entry : m_sessions) {
        entry.first->disconnect(this);
        entry.first->abort();
        delete entry.first;
    }
    m_sessions.clear();
    if (m_server)
        m_server->close();
    m_server.reset();
}

quint16 TestPeer::port() const
{
    return m_server ? m_server->serverPort() : 0;
}

QUrl TestPeer::url() const
{
    const bool secure = m_server && m_server->secureMode() == QWebSocketServer::SecureMode;
    return QUrl(QStringLiteral("%1://%2:%3")
                    .arg(secure ? QStringLiteral("wss") : QStringLiteral("ws"), host())
                    .arg(port()));
}

void TestPeer::setHandler(int commandType, Handler handler)
{
    m_handlers[commandType] = std::move(handler);
}

void TestPeer::setFallbackHandler(int commandType, Handler handler)
{
    m_fallbackHandlers[commandType] = std::move(handler);
}

void TestPeer::setServeFolder(int requestType, const QString &folder)
{
    m_serveFolders[requestType] = folder;
}

void TestPeer::setReceiveFolder(int fileType, const QString &folder)
{
    m_receiveFolders[fileType] = folder;
}

// The per-type folder, else the general one; an empty result means nothing is served.
QString TestPeer::serveFolderFor(int requestType) const
{
    return m_serveFolders.value(requestType, m_serveFolder);
}

QString TestPeer::receiveFolderFor(int fileType) const
{
    return m_receiveFolders.value(fileType, m_receiveFolder);
}

// Without a fallback handler the record gets no answer. The answers go through send, so overrides
// apply to them as well.
void TestPeer::runFallback(QWebSocket *socket, const Received &received)
{
    const auto handler = m_fallbackHandlers.constFind(received.commandType);
    if (handler == m_fallbackHandlers.constEnd())
        return;
    const QList<QByteArray> answers = (*handler)(received.bytes);
    for (const QByteArray &answer : answers)
        send(socket, answer);
}

// Loops because several connections can be pending for one signal. LowDelayOption is set on the
// underlying sockets, so small records are not held back by the transport. On disconnect the
// session is erased, which closes any open upload or served file.
void TestPeer::onNewConnection()
{
    while (QWebSocket *socket = m_server->nextPendingConnection()) {
        socket->setParent(this);
        for (QAbstractSocket *transport : socket->findChildren<QAbstractSocket *>())
            transport->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        m_sessions[socket] = std::make_unique<Session>();
        connect(socket, &QWebSocket::binaryMessageReceived, this,
                [this, socket](const QByteArray &message) { onBinaryMessage(socket, message); });
        connect(socket, &QWebSocket::disconnected, this, [this, socket] {
            m_sessions.erase(socket);
            socket->deleteLater();
            emit clientDisconnected();
        });
        emit clientConnected();
    }
}

// m_plainNext -1 means the next message is answered with PlainReply. For example, sizes {100, 50}
// give PlainReply, 100 bytes, 50 bytes, PlainReply, and then the plain mode ends. A file set
// earlier is replaced.
bool TestPeer::setPlainServe(const QString &path, const QVector<int> &sizes)
{
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly))
        return false;
    m_plainServed = std::move(file);
    m_plainSizes = sizes;
    m_plainNext = -1;
    return true;
}

// Goes to every connection through send, so version and file overrides apply.
void TestPeer::push(const QByteArray &record)
{
    for (auto &entry : m_sessions)
        send(entry.first, record);
}

void TestPeer::sendHeartbeat()
{
    MessageBase heartbeat(Protocol::HEARTBEAT, 0, false);
    heartbeat.ProtocolVersion = m_protocolVersion;
    push(heartbeat.toByteArray());
}

// The sockets are copied first, because an abort emits disconnected, whose handler erases from
// m_sessions.
void TestPeer::dropConnections()
{
    std::vector<QWebSocket *> sockets;
    for (auto &entry : m_sessions)
        sockets.push_back(entry.first);
    for (QWebSocket *socket : sockets)
        socket->abort();
}

// Messages are queued even when the delay is 0 but some are still held, so a later message never
// overtakes an earlier one.
void TestPeer::onBinaryMessage(QWebSocket *socket, const QByteArray &message)
{
    if (m_answerDelay <= 0 && m_held.empty()) {
        takeUp(socket, message);
        return;
    }
    // Held back in arrival order; what is still held when the delay is switched off goes
    // first.
    const qint64 delayNs = qint64(std::max(m_answerDelay, 0)) * 1000000;
    m_held.push_back(Held{socket, message, m_linkClock.nsecsElapsed() + delayNs});
    if (!m_heldTimer.isActive())
        releaseHeld();
}

// Takes up every due message in queue order and stops at the first that is not yet due. A message
// whose socket was deleted meanwhile is dropped.
void TestPeer::releaseHeld()
{
    while (!m_held.empty()) {
        const qint64 waitNs = m_held.front().dueNs - m_linkClock.nsecsElapsed();
        if (waitNs > 0) {
            // Timers count whole milliseconds; rounding up never takes a message up early.
            m_heldTimer.start(int((waitNs + 999999) / 1000000));
            return;
        }
        const Held held = std::move(m_held.front());
        m_held.pop_front();
        if (held.socket)
            takeUp(held.socket, held.message);
    }
}

// Messages for a connection that is already gone are ignored. The received counter includes
// plain-mode messages as well.
void TestPeer::takeUp(QWebSocket *socket, const QByteArray &message)
{
    const auto found = m_sessions.find(socket);
    if (found == m_sessions.end())
        return;
    Session &session = *found->second;
    ++session.received;
    // The plain modes answer without parsing the message, and none of their replies goes through
    // send.
    if (m_plainServed) {
        if (m_plainNext < 0) {
            ++m_plainNext;
            socket->sendBinaryMessage(plainReply());
            return;
        }
        if (m_plainNext < m_plainSizes.size()) {
            socket->sendBinaryMessage(m_plainServed->read(m_plainSizes.at(m_plainNext++)));
            return;
        }
        m_plainServed.reset();
        socket->sendBinaryMessage(plainReply());
        return;
    }
    if (m_plainEcho) {
        socket->sendBinaryMessage(plainReply());
        return;
    }
    Received received;
    received.bytes = message;
    const MessageBase header(message);
    received.commandType = header.CommandType;
    received.isAck = header.IsAck;
    // The file record is parsed once and shared, so copying Received into the delayed lambda below
    // does not copy the FileTransfer.
    if (header.CommandType == Protocol::FILE_TRANSFER) {
        // A chunk's data is not copied: it refers into the bytes that travel along with it.
        auto file = std::make_shared<FileTransfer>();
        file->readSharingData(received.bytes);
        received.file = std::move(file);
        if (m_recordLogEnabled)
            m_recordLog.append(received.file->toString());
    } else if (m_recordLogEnabled) {
        m_recordLog.append(describe(message));
    }
    emit recordReceived(message);
    // The limit is checked after logging and recordReceived, so the last record is still seen.
    // With a limit of 3, the third record is logged and the connection is aborted without an
    // answer.
    if (m_dropAfter > 0 && session.received >= m_dropAfter) {
        socket->abort();
        return;
    }
    const int delay = m_delays.value(received.commandType, 0);
    if (delay <= 0) {
        process(socket, received);
        return;
    }
    // The guard becomes null if the socket is deleted during the delay; process also checks again
    // that the session still exists.
    const QPointer<QWebSocket> guard(socket);
    QTimer::singleShot(delay, this, [this, guard, received] {
        if (guard)
            process(guard, received);
    });
}

// The reply mode is checked before the handler, so Silence or Echo win over a handler for the same
// command type.
void TestPeer::process(QWebSocket *socket, const Received &received)
{
    const auto found = m_sessions.find(socket);
    if (found == m_sessions.end())
        return;
    switch (m_replies.value(received.commandType, Reply::Normal)) {
    case Reply::Silence:
        return;
    case Reply::Echo: {
        QByteArray echo = received.bytes;
        // Sets the four bytes at offset 12 to the value 1; a record shorter than a header goes
        // back unchanged.
        if (echo.size() >= MessageBase::HeaderSize)
            echo.replace(12, 4, QByteArray::fromHex("00000001"));
        send(socket, echo);
        return;
    }
    case Reply::Normal:
        break;
    }
    // A handler replaces the built-in behaviour completely, including uploads, downloads and
    // heartbeats.
    const auto handler = m_handlers.constFind(received.commandType);
    if (handler != m_handlers.constEnd()) {
        const QList<QByteArray> answers = (*handler)(received.bytes);
        for (const QByteArray &answer : answers)
            send(socket, answer);
        return;
    }
    processNormally(socket, *found->second, received);
}

void TestPeer::processNormally(QWebSocket *socket, Session &session, const Received &received)
{
    // A heartbeat is answered by sending it back with IsAck set, and only when it is not itself an
    // acknowledgement and answering is on; acknowledgements are swallowed.
    if (received.commandType == Protocol::HEARTBEAT) {
        if (!received.isAck && m_answerHeartbeats) {
            MessageBase echo(received.bytes);
            echo.IsAck = true;
            send(socket, echo.toByteArray());
        }
        return;
    }
    if (received.commandType == Protocol::GET_REQUEST) {
        const GetRequest request(received.bytes);
        if (request.Selector == Protocol::ChunkedSelector
            && !serveFolderFor(request.GetRequestType).isEmpty())
            startServing(socket, session, received.bytes);
        else
            runFallback(socket, received);
        return;
    }
    // In a chunked transfer, an acknowledgement from the client asks for the next download chunk;
    // a record that is not an acknowledgement carries upload data.
    if (!received.file || received.file->Selector != Protocol::ChunkedSelector) {
        runFallback(socket, received);
        return;
    }
    if (received.file->IsAck)
        serveNext(socket, session);
    else
        handleUploadRecord(socket, session, *received.file);
}

// A start record clears the shared chunk sizes and any unfinished upload. Without a receive folder
// the upload is still acknowledged but its data is discarded. A refused name or a file that cannot
// be opened gets no acknowledgement. The end record emits the path, which is empty when nothing
// was kept, and is not acknowledged. Each record in between adds its size to the chunk list.
void TestPeer::handleUploadRecord(QWebSocket *socket, Session &session,
                                  const FileTransfer &received)
{
    FileTransfer record(received);
    if (record.Progress == Protocol::ChunkStartProgress) {
        m_chunkSizes.clear();
        session.upload.reset();
        const QString folder = receiveFolderFor(record.FileType);
        if (!folder.isEmpty()) {
            if (!FileSystem::isBareFileName(record.Filename)) {
                qInfo("TestPeer: refused upload name <%s>", qPrintable(record.Filename));
                emit uploadRefused(record.Filename);
                return;
            }
            session.upload = std::make_unique<QFile>(folder + QLatin1Char('/') + record.Filename);
            if (!session.upload->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                session.upload.reset();
                return;
            }
            session.upload->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
    } else if (record.Progress == Protocol::ChunkEndProgress) {
        QString path;
        if (session.upload) {
            path = session.upload->fileName();
            session.upload->close();
            session.upload.reset();
        }
        emit uploadFinished(path);
        return;
    } else {
        m_chunkSizes.append(record.Data.size());
        if (session.upload)
            session.upload->write(record.Data);
    }
    // The acknowledgement is the received record with empty data and IsAck set.
    record.Data = QByteArray("");
    record.IsAck = true;
    send(socket, record.toByteArray());
}

// Chrono files are typed by suffix: "a.flex.zip" gives FILE_CHRONOFLEXZIP, "a.flex" gives
// FILE_CHRONOFLEX and any other name FILE_CHRONOFIX.
int TestPeer::fileTypeFor(int requestType, const QString &name) const
{
    switch (requestType) {
    case Protocol::GET_CHRONO_FILES:
        if (name.endsWith(QLatin1String(".flex.zip")))
            return Protocol::FILE_CHRONOFLEXZIP;
        if (name.endsWith(QLatin1String(".flex")))
            return Protocol::FILE_CHRONOFLEX;
        return Protocol::FILE_CHRONOFIX;
    case Protocol::GET_FIRMWARE_FILE:
        return Protocol::FILE_DEVICESOFTWARE;
    default:
        return Protocol::USERSET;
    }
}

// A name that is not bare, or a request type without a folder, is refused with downloadRefused. A
// file that cannot be opened gets no answer and no signal. Only the start record is sent here;
// each chunk follows a client acknowledgement.
void TestPeer::startServing(QWebSocket *socket, Session &session, const QByteArray &message)
{
    const GetRequest request(message);
    const QString name = request.AdditionalInfo;
    const QString folder = serveFolderFor(request.GetRequestType);
    if (!FileSystem::isBareFileName(name) || folder.isEmpty()) {
        qInfo("TestPeer: refused download name <%s>", qPrintable(name));
        emit downloadRefused(name);
        return;
    }
    auto file = std::make_unique<QFile>(folder + QLatin1Char('/') + name);
    if (!file->open(QIODevice::ReadOnly)) {
        qInfo("TestPeer: no file <%s> to serve", qPrintable(name));
        return;
    }
    m_chunkSizes.clear();
    session.served = std::move(file);
    session.servedName = name;
    session.servedType = fileTypeFor(request.GetRequestType, name);
    session.servedBytes = 0;
    // Taken once: the file is not expected to change while it is served.
    session.servedSize = session.served->size();
    send(socket,
         FileTransfer(++m_messageCounter, false, session.servedType, QStringLiteral(""), name,
                      Protocol::ChunkedSelector, QByteArray(""), Protocol::ChunkStartProgress)
             .toByteArray());
}

// Each acknowledgement from the client brings one chunk. For a 150000-byte file with 65536-byte
// chunks, the chunks are 65536, 65536 and 18928 bytes with Progress 43, 87 and 100, and the fourth
// acknowledgement brings the end record. An empty file gets the end record at once, before any
// division by size.
void TestPeer::serveNext(QWebSocket *socket, Session &session)
{
    if (!session.served)
        return;
    const qint64 size = session.servedSize;
    if (session.servedBytes >= size) {
        send(socket,
             FileTransfer(++m_messageCounter, false, session.servedType, QStringLiteral(""),
                          session.servedName, Protocol::ChunkedSelector, QByteArray(""),
                          Protocol::ChunkEndProgress)
                 .toByteArray());
        session.served.reset();
        emit downloadServed(session.servedName);
        return;
    }
    // The chunk is read straight into its record, as a peer that streams files would do.
    const int wanted = int(std::min<qint64>(m_downloadChunkSize, size - session.servedBytes));
    FileTransfer record(++m_messageCounter, false, session.servedType, QStringLiteral(""),
                        session.servedName, Protocol::ChunkedSelector, QByteArray(), 0);
    int offset = 0;
    QByteArray bytes = record.toByteArrayWithRoom(wanted, &offset);
    // toByteArrayWithRoom leaves room for wanted bytes at offset. A failed read, which returns -1,
    // counts as 0 bytes.
    const int read = int(std::max<qint64>(session.served->read(bytes.data() + offset, wanted), 0));
    // A file that shrank meanwhile ends where its data ends.
    if (read < wanted)
        session.servedSize = session.servedBytes + read;
    session.servedBytes += read;
    m_chunkSizes.append(read);
    record.Progress = int(session.servedBytes * 100 / size);
    record.fillRoom(bytes, offset, read);
    send(socket, bytes);
}

// recordSent carries the bytes as actually sent, after overrides.
void TestPeer::send(QWebSocket *socket, const QByteArray &record)
{
    const QByteArray sent = applyOverrides(record);
    socket->sendBinaryMessage(sent);
    emit recordSent(sent);
}

// The version is restamped only when the record holds a full header. A file record is parsed again
// and rebuilt, and only when an override is set.
QByteArray TestPeer::applyOverrides(const QByteArray &record) const
{
    const MessageBase header(record);
    QByteArray stamped = record;
    if (header.ProtocolVersion != m_protocolVersion && record.size() >= MessageBase::HeaderSize) {
        MessageBase restamped(record);
        restamped.ProtocolVersion = m_protocolVersion;
        stamped.replace(0, MessageBase::HeaderSize, restamped.toByteArray());
    }
    if (header.CommandType != Protocol::FILE_TRANSFER
        || (m_fileTypeOverride == 0 && m_fileNameOverride.isEmpty()))
        return stamped;
    FileTransfer changed(stamped);
    if (m_fileTypeOverride != 0)
        changed.FileType = m_fileTypeOverride;
    if (!m_fileNameOverride.isEmpty())
        changed.Filename = m_fileNameOverride;
    return changed.toByteArray();
}

// The text form used by the record log; unlisted command types fall back to the generic header
// text.
QString TestPeer::describe(const QByteArray &record)
{
    switch (MessageBase(record).CommandType) {
    case Protocol::GET_REQUEST:
        return GetRequest(record).toString();
    case Protocol::FILE_TRANSFER:
        return FileTransfer(record).toString();
    case Protocol::USER_LOGIN_REQUEST:
        return UserLoginRequest(record).toString();
    case Protocol::USER_LOGIN_REPLY:
        return UserLoginReply(record).toString();
    case Protocol::USER_LOGIN_LOG_INFO:
        return UserLoginLogInfo(record).toString();
    case Protocol::AUTHORIZATION_MATRIX:
        return AuthorizationMatrix(record).toString();
    case Protocol::DEVICE_INFORMATION:
        return Quilo3DeviceInformation(record).toString();
    case Protocol::USER_LOGOUT_REQUEST:
        return UserLogoutRequest(record).toString();
    case Protocol::UPDATE_INFO_REPLY:
        return UpdateInfoReply(record).toString();
    default:
        return MessageBase(record).toString();
    }
}
