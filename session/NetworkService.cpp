/*
 * Exposes the connection state of the two servers and the generator's device data as properties,
 * and forwards the controller's change signals as its own notify signals. Every getter asks the
 * controller again each time it is read, and treats a missing server object as not connected.
 */
#include "session/NetworkService.h"

#include "communication/CommunicationController.h"
#include "communication/KelvroServer.h"
#include "communication/Quilo3Server.h"

namespace {

// Shown in the three device fields while the generator is not connected.
const QString kNotConnected = QStringLiteral("-");

} // namespace

NetworkService::NetworkService(CommunicationController *controller, QObject *parent)
    : QObject(parent)
    , m_controller(controller)
{
    connect(m_controller, &CommunicationController::isQuilo3ConnectedChanged, this,
            &NetworkService::isQuilo3ConnectedChanged);
    connect(m_controller, &CommunicationController::quilo3DeviceDataChanged, this,
            &NetworkService::quilo3DeviceDataChanged);
    connect(m_controller, &CommunicationController::isKelvroServerConnectedChanged, this,
            &NetworkService::isKelvroServerConnectedChanged);
}

bool NetworkService::isQuilo3Connected() const
{
    // The null check comes first, so a controller without a server object reads as not connected.
    return m_controller->quilo3Server() && m_controller->quilo3Server()->isConnected();
}

bool NetworkService::isKelvroServerConnected() const
{
    return m_controller->kelvroServer() && m_controller->kelvroServer()->isConnected();
}

QString NetworkService::quilo3SerialNumber() const
{
    return isQuilo3Connected() ? m_controller->quilo3Server()->deviceData().serialNumber
                               : kNotConnected;
}

QString NetworkService::quilo3Name() const
{
    return isQuilo3Connected() ? m_controller->quilo3Server()->deviceData().name : kNotConnected;
}

QString NetworkService::quilo3Version() const
{
    return isQuilo3Connected() ? m_controller->quilo3Server()->deviceData().softwareVersion
                               : kNotConnected;
}
