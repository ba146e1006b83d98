#pragma once

#include "communication/FileTransfer.h"
#include "communication/MessageBase.h"
#include "communication/WebSocketClient.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QList>
#include <QObject>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

// Serves events until done() holds, without the sleeps of QTest::qWaitFor, so that a
// request and its answer take the time the loopback takes.
template<typename Done> bool serveEventsUntil(Done done, int timeoutMs = 2000)
{
    const QDeadlineTimer deadline(timeoutMs);
    QTimer wake;
    wake.start(5);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// The application's WebSocket client connected to a stand-in peer, keeping every record it
// receives.
class SimConnection
{
public:
    SimConnection()
        : m_received(&m_client, &WebSocketClient::binaryMessageReceived)
    { }

    WebSocketClient &client() { return m_client; }

    bool open(const QString &name, quint16 port)
    {
        m_client.connectToHostUnencrypted(name, QStringLiteral("127.0.0.1"), QString::number(port));
        return serveEventsUntil([this] { return m_client.isProtocolConnected(); });
    }

    void send(const MessageBase &record) { m_client.sendMessage(record.toByteArray()); }

    // Waits until count records have arrived in all; false when they do not.
    bool waitFor(int count)
    {
        return serveEventsUntil([&] { return received() >= count; });
    }
    int received() const { return m_received.count(); }
    QByteArray record(int index) const { return m_received.at(index).at(0).toByteArray(); }
    MessageBase header(int index) const { return MessageBase(record(index)); }
    FileTransfer file(int index) const { return FileTransfer(record(index)); }
    void clear() { m_received.clear(); }

private:
    WebSocketClient m_client;
    QSignalSpy m_received;
};
