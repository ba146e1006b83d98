#pragma once

#include "communication/MessageBase.h"

// Carries the identity provider's access token to the server (command type 5).
class UserLoginRequest : public MessageBase
{
public:
    UserLoginRequest(int messageId, bool isAck, const QString &accessToken);
    explicit UserLoginRequest(const QByteArray &bytes);

    QByteArray toByteArray() const override;
    bool fromByteArray(const QByteArray &bytes) override;
    // The token is a credential: the text form never shows it.
    QString toString() const override;

    QString AccessToken = QStringLiteral("");
};
