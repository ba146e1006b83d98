#pragma once

#include "communication/MessageBase.h"

// Tells the server that the user logged out (command type 10); header only.
class UserLogoutRequest : public MessageBase
{
public:
    UserLogoutRequest(int messageId, bool isAck);
    explicit UserLogoutRequest(const QByteArray &bytes);

    QString toString() const override;
};
