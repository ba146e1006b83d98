#pragma once

#include <QString>

// What the login needs from the two peers: whether each is connected and where it is, and
// the records the login sends. The application's endpoints stand behind it; tests record.
class ILoginPeers
{
public:
    struct Address
    {
        QString host;
        QString port;
        bool encrypted = false;
    };

    virtual ~ILoginPeers() = default;

    // The server ("KelvroServer").
    virtual bool isKelvroServerConnected() const = 0;
    virtual Address kelvroServerAddress() const = 0;
    virtual void sendUserLoginRequest(const QString &accessToken) = 0;
    virtual void sendUserLogoutRequest() = 0;
    virtual void requestUpdateInfo() = 0;

    // The generator ("QUILO3").
    virtual bool isQuilo3Connected() const = 0;
    virtual Address quilo3Address() const = 0;
    virtual void requestDeviceInformation() = 0;
    virtual void sendUserLoginLogInfo(const QString &userName, int role) = 0;
};
