/*
 * Reads and writes the login notice as the header, then UserName, then Role as a 32-bit integer,
 * in the same order both ways; toString gives a one-line form for logs.
 */
#include "communication/UserLoginLogInfo.h"

#include "communication/ProtocolTypes.h"

#include <QDataStream>

UserLoginLogInfo::UserLoginLogInfo(int messageId, bool isAck, const QString &userName, int role)
    : MessageBase(Protocol::USER_LOGIN_LOG_INFO, messageId, isAck)
    , UserName(userName)
    , Role(role)
{ }

UserLoginLogInfo::UserLoginLogInfo(const QByteArray &bytes)
{
    UserLoginLogInfo::fromByteArray(bytes);
}

QByteArray UserLoginLogInfo::toByteArray() const
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    prepare(out);
    writeHeader(out);
    // Role is written as qint32 so that its width on the wire does not depend on int, and it is
    // read back through a qint32 local.
    out << UserName << qint32(Role);
    return bytes;
}

bool UserLoginLogInfo::fromByteArray(const QByteArray &bytes)
{
    QDataStream in(bytes);
    prepare(in);
    readHeader(in);
    qint32 role = 0;
    in >> UserName >> role;
    Role = role;
    return isComplete(in);
}

QString UserLoginLogInfo::toString() const
{
    return QStringLiteral("UserLoginLogInfo: UserName=%1, Role=%2")
        .arg(UserName, QString::number(Role));
}
