/*
 * Declares the record that carries a user name and a numeric role, either built from values to
 * send or parsed from received bytes.
 */
#pragma once

#include "communication/MessageBase.h"

// Tells the generator who is logged in (command type 7).
class UserLoginLogInfo : public MessageBase
{
public:
    UserLoginLogInfo(int messageId, bool isAck, const QString &userName, int role);
    explicit UserLoginLogInfo(const QByteArray &bytes);

    QByteArray toByteArray() const override;
    bool fromByteArray(const QByteArray &bytes) override;
    QString toString() const override;

    QString UserName = QStringLiteral("");
    int Role = 0;
};
