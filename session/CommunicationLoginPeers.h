/*
 * Adapts the CommunicationController to the ILoginPeers interface the login works against; each
 * override is a one-line forward.
 */
#pragma once

#include "session/ILoginPeers.h"

class CommunicationController;
class WebSocketClient;

// The login's view of the application's two endpoints.
class CommunicationLoginPeers final : public ILoginPeers
{
public:
    explicit CommunicationLoginPeers(CommunicationController &communication);

    bool isKelvroServerConnected() const override;
    Address kelvroServerAddress() const override;
    void sendUserLoginRequest(const QString &accessToken) override;
    void sendUserLogoutRequest() override;
    void requestUpdateInfo() override;

    bool isQuilo3Connected() const override;
    Address quilo3Address() const override;
    void requestDeviceInformation() override;
    void sendUserLoginLogInfo(const QString &userName, int role) override;

private:
    static Address addressOf(const WebSocketClient *client);

    // Held by reference: the controller must outlive this object.
    CommunicationController &m_communication;
};
