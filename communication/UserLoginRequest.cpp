/*
 * Converts the login request, which is a header followed by the access token, to and from its
 * record; toString reports only the token's length.
 */
#include "communication/UserLoginRequest.h"

#include "communication/ProtocolTypes.h"

#include <QDataStream>

UserLoginRequest::UserLoginRequest(int messageId, bool isAck, const QString &accessToken)
    : MessageBase(Protocol::USER_LOGIN_REQUEST, messageId, isAck)
    , AccessToken(accessToken)
{ }

UserLoginRequest::UserLoginRequest(const QByteArray &bytes)
{
    UserLoginRequest::fromByteArray(bytes);
}

QByteArray UserLoginRequest::toByteArray() const
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    prepare(out);
    writeHeader(out);
    // The token is the only field after the header, and fromByteArray reads it at this same place.
    out << AccessToken;
    return bytes;
}

bool UserLoginRequest::fromByteArray(const QByteArray &bytes)
{
    QDataStream in(bytes);
    prepare(in);
    readHeader(in);
    in >> AccessToken;
    return isComplete(in);
}

QString UserLoginRequest::toString() const
{
    // An empty token shows nothing after the equals sign; a 40-character token shows as "<hidden,
    // 40 characters>".
    const QString shown = AccessToken.isEmpty()
        ? QString()
        : QStringLiteral("<hidden, %1 characters>").arg(AccessToken.size());
    return QStringLiteral("UserLoginRequest: AccessToken=%1").arg(shown);
}
