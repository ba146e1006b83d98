/*
 * Declares the login answer, which holds the user's names, company, role, institutions and a
 * result flag.
 */
#pragma once

#include "communication/MessageBase.h"

#include <QMetaType>

// The server's answer to a login: who the user is and the user's role (command type 6).
class UserLoginReply : public MessageBase
{
public:
    // Gives an empty reply of this command type; Q_DECLARE_METATYPE below needs a default
    // constructor.
    UserLoginReply();
    UserLoginReply(int messageId, bool isAck, const QString &userName, int role,
                   const QString &firstName, const QString &lastName, const QString &company,
                   bool result, const QString &institution1, const QString &institution2);
    explicit UserLoginReply(const QByteArray &bytes);

    QByteArray toByteArray() const override;
    bool fromByteArray(const QByteArray &bytes) override;
    QString toString() const override;

    QString UserName = QStringLiteral("");
    int Role = 0;
    QString FirstName = QStringLiteral("");
    QString LastName = QStringLiteral("");
    QString Company = QStringLiteral("");
    bool Result = false;
    QString Institution1 = QStringLiteral("");
    QString Institution2 = QStringLiteral("");
};

// Registers the type with the meta-type system so that a reply can be held in a QVariant.
Q_DECLARE_METATYPE(UserLoginReply)
