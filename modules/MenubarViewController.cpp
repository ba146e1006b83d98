/*
 * Answers the menu bar's queries. The last synchronisation time comes from the synchroniser and
 * the pending upload count from the copy module; either may be absent. The generator's device data
 * is read from the communication controller's endpoint on every call. A sync request is passed on
 * to the synchroniser.
 */
#include "modules/MenubarViewController.h"

#include "communication/CommunicationController.h"
#include "communication/Quilo3Server.h"
#include "modules/IPendingUploads.h"
#include "modules/ISynchronizer.h"

#include <QDateTime>

MenubarViewController::MenubarViewController(CommunicationController *communicationController,
                                             const IPendingUploads *copyController,
                                             ISynchronizer *synchronizer,
                                             TranslationService *translationService,
                                             QObject *parent)
    : QObject(parent)
    , m_communicationController(communicationController)
    , m_copyController(copyController)
    , m_synchronizer(synchronizer)
    , m_translationService(translationService)
{ }

QString MenubarViewController::getKELVROServerLastSynchronization() const
{
    // Without a synchroniser the text is empty; otherwise the time is shown year first, down to
    // the second.
    if (!m_synchronizer)
        return QString();
    return m_synchronizer->getLastSyncDateTime().toString(QStringLiteral("yyyy.MM.dd hh:mm:ss"));
}

QString MenubarViewController::getKELVROServerPendingQuilo3Uploads() const
{
    // Without a copy module nothing counts as pending, so the text is "0".
    return QString::number(m_copyController ? m_copyController->pendingQuilo3UploadCount() : 0);
}

QString MenubarViewController::getKELVROServerPendingChronoUploads() const
{
    // Always reports zero.
    return QStringLiteral("0");
}

void MenubarViewController::sync()
{
    if (m_synchronizer)
        m_synchronizer->synchronize();
}

QString MenubarViewController::getQuilo3Name() const
{
    // Read anew on each call, so the dialog sees the endpoint's current device data.
    return m_communicationController->quilo3Server()->deviceData().name;
}

QString MenubarViewController::getQuilo3Type() const
{
    return m_communicationController->quilo3Server()->deviceData().type;
}

QString MenubarViewController::getQuilo3SerialNumber() const
{
    return m_communicationController->quilo3Server()->deviceData().serialNumber;
}

QString MenubarViewController::getQuilo3SoftwareVersion() const
{
    return m_communicationController->quilo3Server()->deviceData().softwareVersion;
}
