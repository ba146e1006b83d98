/*
 * Carries the generator's type, serial number, name and software version after the header, written
 * and read as four data-stream strings in that order.
 */
#include "communication/Quilo3DeviceInformation.h"

#include "communication/ProtocolTypes.h"

#include <QDataStream>

Quilo3DeviceInformation::Quilo3DeviceInformation(int messageId, bool isAck, const QString &type,
                                                 const QString &serialNumber, const QString &name,
                                                 const QString &softwareVersion)
    : MessageBase(Protocol::DEVICE_INFORMATION, messageId, isAck)
    , Type(type)
    , SerialNumber(serialNumber)
    , Name(name)
    , SoftwareVersion(softwareVersion)
{ }

// The base is default-built, so the header keeps its defaults until the qualified call below reads
// it together with the body.
Quilo3DeviceInformation::Quilo3DeviceInformation(const QByteArray &bytes)
{
    Quilo3DeviceInformation::fromByteArray(bytes);
}

QByteArray Quilo3DeviceInformation::toByteArray() const
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    prepare(out);
    writeHeader(out);
    out << Type << SerialNumber << Name << SoftwareVersion;
    return bytes;
}

bool Quilo3DeviceInformation::fromByteArray(const QByteArray &bytes)
{
    QDataStream in(bytes);
    prepare(in);
    readHeader(in);
    in >> Type >> SerialNumber >> Name >> SoftwareVersion;
    // False when the bytes end before the last string is read whole; bytes left over after it
    // still count as complete.
    return isComplete(in);
}

QString Quilo3DeviceInformation::toString() const
{
    return QStringLiteral("Quilo3DeviceInformation: Type=%1, SerialNumber=%2, Name=%3, "
                          "SoftwareVersion=%4")
        .arg(Type, SerialNumber, Name, SoftwareVersion);
}
