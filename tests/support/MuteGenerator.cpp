/*
 * Wraps a TestPeer that stays silent on GET_REQUEST and listens on loopback. connect() enables
 * auto-connect and polls until the controller reports the link up. goAway() closes the peer and
 * waits for the link to drop, and comeBack() listens again on the remembered port before
 * reconnecting.
 */
#include "MuteGenerator.h"

#include "TestTime.h"

#include "communication/CommunicationController.h"
#include "communication/ProtocolTypes.h"

#include <QTest>

MuteGenerator::MuteGenerator()
{
    m_peer.setReply(Protocol::GET_REQUEST, TestPeer::Reply::Silence);
    m_listening = m_peer.listen();
    // The port is kept so that comeBack can reopen it, because the controller's settings still
    // point at it.
    m_port = m_peer.port();
}

bool MuteGenerator::connect(CommunicationController &communication)
{
    communication.setQuilo3ServerAutoConnect(true);
    return QTest::qWaitFor([&communication] { return communication.isQuilo3Connected(); },
                           TestTime::guard(10000));
}

bool MuteGenerator::goAway(CommunicationController &communication)
{
    m_peer.close();
    return QTest::qWaitFor([&communication] { return !communication.isQuilo3Connected(); },
                           TestTime::guard(10000));
}

bool MuteGenerator::comeBack(CommunicationController &communication)
{
    // If listening fails, connect is not called and no time is spent waiting.
    return m_peer.listen(m_port) && connect(communication);
}
