#pragma once

#include <QByteArray>
#include <QString>

class QDataStream;

// The 16-byte header that starts every record, and the base of all records. A record is
// written and read as a big-endian data stream of version 15; one WebSocket binary message
// holds exactly one record. Readers never throw and never log: a short message leaves the
// missing fields at 0, false or empty, and fromByteArray reports whether it was read whole.
class MessageBase
{
public:
    static constexpr int StreamVersion = 15;
    static constexpr int ApplicationProtocolVersion = 6;
    static constexpr int HeaderSize = 16;

    MessageBase() = default;
    MessageBase(int commandType, int messageId, bool isAck);
    explicit MessageBase(const QByteArray &bytes);
    virtual ~MessageBase();

    MessageBase(const MessageBase &) = default;
    MessageBase &operator=(const MessageBase &) = default;

    virtual QByteArray toByteArray() const;
    virtual bool fromByteArray(const QByteArray &bytes);
    virtual QString toString() const;

    int ProtocolVersion = ApplicationProtocolVersion;
    int CommandType = 0;
    int MessageId = 0;
    bool IsAck = false;

protected:
    void writeHeader(QDataStream &out) const;
    void readHeader(QDataStream &in);
    static void writeBool(QDataStream &out, bool value);
    static bool readBool(QDataStream &in);
    static void prepare(QDataStream &stream);
    static bool isComplete(const QDataStream &in);
};
