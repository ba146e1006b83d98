#pragma once

#include <QObject>
#include <QString>

class CommunicationController;
class IPendingUploads;
class ISynchronizer;
class TranslationService;

// Texts and the synchronisation command for the connection-status bubbles and for the
// dialogs that show the generator's device data. It keeps no state of its own.
class MenubarViewController : public QObject
{
    Q_OBJECT

public:
    // All must outlive the controller. Without a copy module nothing counts as pending;
    // without a synchronisation there is nothing to start and no time to show.
    MenubarViewController(CommunicationController *communicationController,
                          const IPendingUploads *copyController, ISynchronizer *synchronizer,
                          TranslationService *translationService, QObject *parent = nullptr);

    Q_INVOKABLE QString getKELVROServerLastSynchronization() const;
    Q_INVOKABLE QString getKELVROServerPendingQuilo3Uploads() const;
    Q_INVOKABLE QString getKELVROServerPendingChronoUploads() const;
    Q_INVOKABLE void sync();

    // The generator endpoint's device data as it is now; empty while it is disconnected.
    Q_INVOKABLE QString getQuilo3Name() const;
    Q_INVOKABLE QString getQuilo3Type() const;
    Q_INVOKABLE QString getQuilo3SerialNumber() const;
    Q_INVOKABLE QString getQuilo3SoftwareVersion() const;

private:
    CommunicationController *m_communicationController;
    const IPendingUploads *m_copyController;
    ISynchronizer *m_synchronizer;
    TranslationService *m_translationService;
};
