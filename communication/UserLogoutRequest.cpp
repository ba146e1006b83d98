/*
 * Builds and parses the logout request, which has a header and no body, so the byte constructor
 * leaves all parsing to MessageBase.
 */
#include "communication/UserLogoutRequest.h"

#include "communication/ProtocolTypes.h"

UserLogoutRequest::UserLogoutRequest(int messageId, bool isAck)
    : MessageBase(Protocol::USER_LOGOUT_REQUEST, messageId, isAck)
{ }

UserLogoutRequest::UserLogoutRequest(const QByteArray &bytes)
    : MessageBase(bytes)
{ }

QString UserLogoutRequest::toString() const
{
    return QStringLiteral("UserLogoutRequest");
}
