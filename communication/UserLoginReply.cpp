/*
 * Converts the login answer to and from its record. The order is: header, user name, role as a
 * 32-bit integer, first and last name, company, the result flag, then both institutions. Writing
 * and reading keep this one order, so a new field must go at the same place in both.
 */
#include "communication/UserLoginReply.h"

#include "communication/ProtocolTypes.h"

#include <QDataStream>

UserLoginReply::UserLoginReply()
    : MessageBase(Protocol::USER_LOGIN_REPLY, 0, false)
{ }

UserLoginReply::UserLoginReply(int messageId, bool isAck, const QString &userName, int role,
                               const QString &firstName, const QString &lastName,
                               const QString &company, bool result, const QString &institution1,
                               const QString &institution2)
    : MessageBase(Protocol::USER_LOGIN_REPLY, messageId, isAck)
    , UserName(userName)
    , Role(role)
    , FirstName(firstName)
    , LastName(lastName)
    , Company(company)
    , Result(result)
    , Institution1(institution1)
    , Institution2(institution2)
{ }

UserLoginReply::UserLoginReply(const QByteArray &bytes)
{
    UserLoginReply::fromByteArray(bytes);
}

QByteArray UserLoginReply::toByteArray() const
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    prepare(out);
    writeHeader(out);
    out << UserName << qint32(Role) << FirstName << LastName << Company;
    // Result goes through writeBool rather than <<, so its form on the wire is whatever writeBool
    // defines. fromByteArray reads it with the matching readBool at the same position.
    writeBool(out, Result);
    out << Institution1 << Institution2;
    return bytes;
}

bool UserLoginReply::fromByteArray(const QByteArray &bytes)
{
    QDataStream in(bytes);
    prepare(in);
    readHeader(in);
    qint32 role = 0;
    in >> UserName >> role >> FirstName >> LastName >> Company;
    Role = role;
    Result = readBool(in);
    in >> Institution1 >> Institution2;
    return isComplete(in);
}

QString UserLoginReply::toString() const
{
    return QStringLiteral("UserLoginReply: UserName=%1, Role=%2, FirstName=%3, LastName=%4, "
                          "Company=%5, Result=%6, Institution1=%7, Institution2=%8")
        .arg(UserName, QString::number(Role), FirstName, LastName, Company,
             QString::number(Result ? 1 : 0), Institution1, Institution2);
}
