/*
 * Declares the get-request message, a MessageBase with a request type, a selector and a text,
 * convertible to and from its bytes and printable for logs.
 */
#pragma once

#include "communication/MessageBase.h"

// Asks a peer for a list, a file or information (command type 1).
class GetRequest : public MessageBase
{
public:
    GetRequest(int messageId, bool isAck, int getRequestType, int selector = 0,
               const QString &additionalInfo = QStringLiteral(""));
    // A string as fourth argument picks this overload, so the text never lands in the selector.
    GetRequest(int messageId, bool isAck, int getRequestType, const QString &additionalInfo);
    explicit GetRequest(const QByteArray &bytes);

    QByteArray toByteArray() const override;
    bool fromByteArray(const QByteArray &bytes) override;
    QString toString() const override;

    int GetRequestType = 0;
    int Selector = 0;
    QString AdditionalInfo = QStringLiteral("");
};
