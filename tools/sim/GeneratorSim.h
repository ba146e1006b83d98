#pragma once

#include "tools/sim/SimPeer.h"

// The stand-in generator. An old one (protocol version 4) pushes whole files inside one
// message: its user set for GET_USERSET, every chronicle file for GET_CHRONO_FILES. A new
// one (version 5 or more) answers list requests with the names of its files and serves each
// file as a chunked download. Both answer GET_DEVICE_INFORMATION and take chunked uploads of
// user sets and device software, acknowledging every record. It holds one user set: a
// complete upload replaces it, under the uploaded name. Every record it sends carries its
// protocol version.
class GeneratorSim : public SimPeer
{
    Q_OBJECT

public:
    static constexpr int OldProtocolVersion = 4;
    static constexpr int NewProtocolVersion = 6;
    static constexpr int RebootDelay = 100;

    struct DeviceInfo
    {
        QString type;
        QString serialNumber;
        QString name;
        QString softwareVersion;
    };

    GeneratorSim(const SimDataFolder &data, RecordLog *log, QObject *parent = nullptr);

    void setProtocolVersion(int version);
    int protocolVersion() const { return m_peer.protocolVersion(); }
    bool isNew() const { return protocolVersion() > OldProtocolVersion; }

    // Read from "generator/device.ini" at construction, with built-in defaults.
    DeviceInfo deviceInfo() const { return m_device; }
    void setDeviceInfo(const DeviceInfo &device) { m_device = device; }

    // Pushes its stored user set whole.
    void pushUnsolicited() override;

protected:
    void configurePeer() override;

private:
    QList<QByteArray> onGetRequest(const QByteArray &record);
    QList<QByteArray> onUnhandled(const QByteArray &record);
    QList<QByteArray> wholeUserSet();
    QList<QByteArray> wholeChronoFiles();
    QByteArray wholeFile(int fileType, const QString &area, const QString &name);
    QByteArray nameList(int fileType, const QString &area, const QStringList &filters);
    void onUploadFinished(const QString &received);
    // Moves a complete user-set upload into the store and removes every other stored set;
    // the stored path, or an empty text when it could not be moved.
    QString replaceStoredUserSet(const QString &received);
    void rebootWithSoftwareOf(const QString &name);

    DeviceInfo m_device;
};
