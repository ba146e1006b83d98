/*
 * Implements ILoginPeers by forwarding each call to the CommunicationController. Connection state
 * comes from the controller itself, sends go to its Kelvro and Quilo3 server objects, and
 * addresses are read from their WebSocket clients.
 */
#include "session/CommunicationLoginPeers.h"

#include "communication/CommunicationController.h"
#include "communication/KelvroServer.h"
#include "communication/Quilo3Server.h"
#include "communication/WebSocketClient.h"

CommunicationLoginPeers::CommunicationLoginPeers(CommunicationController &communication)
    : m_communication(communication)
{ }

// Without a client the address is default-constructed, so a peer that does not exist yet reports
// an empty address instead of failing.
ILoginPeers::Address CommunicationLoginPeers::addressOf(const WebSocketClient *client)
{
    if (!client)
        return {};
    return {client->hostName(), client->port(), client->isEncrypted()};
}

bool CommunicationLoginPeers::isKelvroServerConnected() const
{
    return m_communication.isKelvroServerConnected();
}

ILoginPeers::Address CommunicationLoginPeers::kelvroServerAddress() const
{
    return addressOf(m_communication.kelvroServerClient());
}

void CommunicationLoginPeers::sendUserLoginRequest(const QString &accessToken)
{
    m_communication.kelvroServer()->sendUserLoginRequest(accessToken);
}

void CommunicationLoginPeers::sendUserLogoutRequest()
{
    m_communication.kelvroServer()->sendUserLogoutRequest();
}

void CommunicationLoginPeers::requestUpdateInfo()
{
    m_communication.kelvroServer()->requestUpdateInfo();
}

bool CommunicationLoginPeers::isQuilo3Connected() const
{
    return m_communication.isQuilo3Connected();
}

ILoginPeers::Address CommunicationLoginPeers::quilo3Address() const
{
    return addressOf(m_communication.quilo3Client());
}

void CommunicationLoginPeers::requestDeviceInformation()
{
    m_communication.quilo3Server()->requestDeviceInformation();
}

// role is passed on as the plain int the interface carries.
void CommunicationLoginPeers::sendUserLoginLogInfo(const QString &userName, int role)
{
    m_communication.quilo3Server()->sendUserLoginLogInfo(userName, role);
}
