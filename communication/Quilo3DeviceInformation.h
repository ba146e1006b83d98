/*
 * The device-information record: the common header followed by four strings.
 */
#pragma once

#include "communication/MessageBase.h"

// The generator's identity, its answer to GET_DEVICE_INFORMATION (command type 9).
class Quilo3DeviceInformation : public MessageBase
{
public:
    // The command type is always DEVICE_INFORMATION; the caller gives the id and the
    // acknowledgement flag.
    Quilo3DeviceInformation(int messageId, bool isAck, const QString &type,
                            const QString &serialNumber, const QString &name,
                            const QString &softwareVersion);
    explicit Quilo3DeviceInformation(const QByteArray &bytes);

    QByteArray toByteArray() const override;
    bool fromByteArray(const QByteArray &bytes) override;
    QString toString() const override;

    QString Type = QStringLiteral("");
    QString SerialNumber = QStringLiteral("");
    QString Name = QStringLiteral("");
    QString SoftwareVersion = QStringLiteral("");
};
