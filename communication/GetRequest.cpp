/*
 * Serializes a get request as the common header followed by GetRequestType and Selector as 32-bit
 * integers and AdditionalInfo as a stream-written QString, and reads it back in that order.
 */
#include "communication/GetRequest.h"

#include "communication/ProtocolTypes.h"

#include <QDataStream>

GetRequest::GetRequest(int messageId, bool isAck, int getRequestType, int selector,
                       const QString &additionalInfo)
    : MessageBase(Protocol::GET_REQUEST, messageId, isAck)
    , GetRequestType(getRequestType)
    , Selector(selector)
    , AdditionalInfo(additionalInfo)
{ }

// For requests that carry only a text, with Selector 0.
GetRequest::GetRequest(int messageId, bool isAck, int getRequestType, const QString &additionalInfo)
    : GetRequest(messageId, isAck, getRequestType, 0, additionalInfo)
{ }

GetRequest::GetRequest(const QByteArray &bytes)
{
    GetRequest::fromByteArray(bytes);
}

QByteArray GetRequest::toByteArray() const
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    prepare(out);
    writeHeader(out);
    out << qint32(GetRequestType) << qint32(Selector) << AdditionalInfo;
    return bytes;
}

bool GetRequest::fromByteArray(const QByteArray &bytes)
{
    QDataStream in(bytes);
    prepare(in);
    readHeader(in);
    qint32 type = 0;
    qint32 selector = 0;
    in >> type >> selector >> AdditionalInfo;
    GetRequestType = type;
    Selector = selector;
    // The fields hold whatever was read even when this returns false for cut-short bytes.
    return isComplete(in);
}

QString GetRequest::toString() const
{
    return QStringLiteral("GetRequest: GetRequestType=%1, Selector=%2, AdditionalInfo=%3")
        .arg(QString::number(GetRequestType), QString::number(Selector), AdditionalInfo);
}
