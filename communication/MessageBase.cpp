/*
 * Writes and reads the 16-byte header that opens every record, and gives subclasses the stream
 * helpers for their bodies. A subclass prepares one stream, writes or reads the header through
 * writeHeader or readHeader, then its own fields, and judges a read by the stream's status. The
 * bare header is instead read straight from the bytes.
 */
#include "communication/MessageBase.h"

#include <QDataStream>
#include <QtEndian>

static_assert(QDataStream::Qt_5_2 == MessageBase::StreamVersion,
              "the wire format is data-stream version 15");

MessageBase::MessageBase(int commandType, int messageId, bool isAck)
    : CommandType(commandType)
    , MessageId(messageId)
    , IsAck(isAck)
{ }

MessageBase::MessageBase(const QByteArray &bytes)
{
    // The qualified call reads only the header even while a subclass is being built; each subclass
    // constructor reads its own body.
    MessageBase::fromByteArray(bytes);
}

MessageBase::~MessageBase() = default;

QByteArray MessageBase::toByteArray() const
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    prepare(out);
    writeHeader(out);
    return bytes;
}

bool MessageBase::fromByteArray(const QByteArray &bytes)
{
    // Every received message has its header read at least once on the way: straight from the
    // bytes, as a data stream would (a field cut short reads as 0), without a stream's device.
    const auto field = [&bytes](int index) {
        // Field i sits at byte 4*i: a 10-byte message yields version and command, while MessageId
        // and IsAck stay 0 and the result is false.
        const int offset = 4 * index;
        return bytes.size() >= offset + 4 ? qFromBigEndian<qint32>(bytes.constData() + offset) : 0;
    };
    ProtocolVersion = field(0);
    CommandType = field(1);
    MessageId = field(2);
    IsAck = field(3) != 0;
    return bytes.size() >= HeaderSize;
}

QString MessageBase::toString() const
{
    return QStringLiteral("ProtocolVersion=%1, CommandType=%2, MessageId=%3, IsAck=%4")
        .arg(ProtocolVersion)
        .arg(CommandType)
        .arg(MessageId)
        .arg(IsAck ? 1 : 0);
}

void MessageBase::writeHeader(QDataStream &out) const
{
    out << qint32(ProtocolVersion) << qint32(CommandType) << qint32(MessageId);
    // Each of the four fields is a 32-bit integer, the flag included, which makes the 4 × 4 = 16
    // bytes of HeaderSize.
    writeBool(out, IsAck);
}

void MessageBase::readHeader(QDataStream &in)
{
    qint32 version = 0;
    qint32 command = 0;
    qint32 id = 0;
    in >> version >> command >> id;
    ProtocolVersion = version;
    CommandType = command;
    MessageId = id;
    IsAck = readBool(in);
}

void MessageBase::writeBool(QDataStream &out, bool value)
{
    out << qint32(value ? 1 : 0);
}

bool MessageBase::readBool(QDataStream &in)
{
    qint32 value = 0;
    in >> value;
    return value != 0;
}

void MessageBase::prepare(QDataStream &stream)
{
    stream.setVersion(StreamVersion);
    stream.setByteOrder(QDataStream::BigEndian);
}

bool MessageBase::isComplete(const QDataStream &in)
{
    return in.status() == QDataStream::Ok;
}
