#pragma once

#include <QObject>
#include <QString>

class CommunicationController;

// A read-only view for QML of the two connections and of the generator's identity. It holds
// nothing of its own: every property reads the endpoints when it is read.
class NetworkService : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isQuilo3Connected READ isQuilo3Connected NOTIFY isQuilo3ConnectedChanged)
    Q_PROPERTY(bool isKelvroServerConnected READ isKelvroServerConnected NOTIFY
                   isKelvroServerConnectedChanged)
    Q_PROPERTY(QString quilo3SerialNumber READ quilo3SerialNumber NOTIFY quilo3DeviceDataChanged)
    Q_PROPERTY(QString quilo3Name READ quilo3Name NOTIFY quilo3DeviceDataChanged)
    Q_PROPERTY(QString quilo3Version READ quilo3Version NOTIFY quilo3DeviceDataChanged)

public:
    // controller must outlive the service.
    explicit NetworkService(CommunicationController *controller, QObject *parent = nullptr);

    bool isQuilo3Connected() const;
    bool isKelvroServerConnected() const;
    // "-" while the generator is not connected.
    QString quilo3SerialNumber() const;
    QString quilo3Name() const;
    QString quilo3Version() const;

signals:
    void isQuilo3ConnectedChanged();
    void quilo3DeviceDataChanged();
    void isKelvroServerConnectedChanged();

private:
    CommunicationController *m_controller;
};
