#pragma once

#include "communication/FileTransfer.h"
#include "core/INativeFunctionsWrapper.h"
#include "modules/ISynchronizer.h"
#include "userset/UserSetInfo.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVector>

#include <functional>
#include <memory>
#include <optional>

class CommunicationController;
class LoggingService;
class SettingsService;

// One synchronisation run of the logged-in user's folder with the maker's server: the three
// lists, the catalogue and the service-centre list, uploads of generator downloads and log
// files, the missing device-software descriptions and a closing re-fetch of the download
// list. A timer drives the run; one request is outstanding at a time and only an answer
// under the awaited name moves it on. Every run ends by completing, a time-out or a cancel.
class SynchronizeService : public QObject, public ISynchronizer
{
    Q_OBJECT
    Q_PROPERTY(bool isActive READ isActive NOTIFY isActiveChanged)
    Q_PROPERTY(bool isSynching READ isSynching NOTIFY isSynchingChanged)
    Q_PROPERTY(EState status READ status NOTIFY statusChanged)
    Q_PROPERTY(int position READ position NOTIFY positionChanged)
    Q_PROPERTY(bool canCancel READ canCancel NOTIFY canCancelChanged)
    Q_PROPERTY(bool instrumentCatalogReceived READ instrumentCatalogReceived NOTIFY
                   instrumentCatalogReceivedChanged)
    Q_PROPERTY(bool serviceCenterFileReceived READ serviceCenterFileReceived NOTIFY
                   serviceCenterFileReceivedChanged)
    Q_PROPERTY(int firmwareTotalCount READ firmwareTotalCount NOTIFY firmwareTotalCountChanged)
    Q_PROPERTY(int userSetTemplatesTotalCount READ userSetTemplatesTotalCount NOTIFY
                   userSetTemplatesTotalCountChanged)
    Q_PROPERTY(int userSetDownloadTotalCount READ userSetDownloadTotalCount NOTIFY
                   userSetDownloadTotalCountChanged)
    Q_PROPERTY(int userSetUploadTotalCount READ userSetUploadTotalCount NOTIFY
                   userSetUploadTotalCountChanged)
    Q_PROPERTY(
        int appLogUploadTotalCount READ appLogUploadTotalCount NOTIFY appLogUploadTotalCountChanged)
    Q_PROPERTY(int cFirmware READ cFirmware NOTIFY cFirmwareChanged)
    Q_PROPERTY(int cUserSetTemplates READ cUserSetTemplates NOTIFY cUserSetTemplatesChanged)
    Q_PROPERTY(int cUserSetDownload READ cUserSetDownload NOTIFY cUserSetDownloadChanged)
    Q_PROPERTY(int cUserSetUpload READ cUserSetUpload NOTIFY cUserSetUploadChanged)
    Q_PROPERTY(int cAppLogUpload READ cAppLogUpload NOTIFY cAppLogUploadChanged)

public:
    enum EState { STATE_DOWNLOADING = 0, STATE_UPLOADING, STATE_PROCESSING, STATE_SYNC_DONE };
    Q_ENUM(EState)

    static constexpr int CollectingInterval = 200;
    static constexpr int WorkingInterval = 30;
    static constexpr int Timeout = 30000;
    static constexpr quint8 RunHeartbeatMissLimit = 10;
    // The causes syncTimeout reports.
    static constexpr uint TimedOut = 0;
    static constexpr uint Cancelled = 1;
    static constexpr uint ListOverLimit = 2;

    // hooks null means the platform's own.
    SynchronizeService(CommunicationController *communication, LoggingService *activityLog,
                       SettingsService *settings, QObject *parent = nullptr,
                       std::unique_ptr<INativeFunctionsWrapper> hooks = nullptr);
    ~SynchronizeService() override;

    bool isActive() const { return m_isActive; }
    bool isSynching() const { return m_isSynching; }
    EState status() const { return m_status; }
    int position() const { return m_position; }
    bool canCancel() const { return m_canCancel; }
    bool instrumentCatalogReceived() const { return m_instrumentCatalogReceived; }
    bool serviceCenterFileReceived() const { return m_serviceCenterFileReceived; }
    int firmwareTotalCount() const { return m_firmwareTotalCount; }
    int userSetTemplatesTotalCount() const { return m_userSetTemplatesTotalCount; }
    int userSetDownloadTotalCount() const { return m_userSetDownloadTotalCount; }
    int userSetUploadTotalCount() const { return m_userSetUploadTotalCount; }
    int appLogUploadTotalCount() const { return m_appLogUploadTotalCount; }
    int cFirmware() const { return m_firmwareTotalCount - m_firmwareQueue.size(); }
    int cUserSetTemplates() const { return m_templateList.size(); }
    int cUserSetDownload() const { return m_downloadList.size(); }
    int cUserSetUpload() const { return m_userSetUploadTotalCount - m_uploadList.size(); }
    int cAppLogUpload() const { return m_appLogUploadTotalCount - m_logList.size(); }

    // The server's generator downloads and templates that the copy module reloads from when
    // a run ends; none for a list the run has not got whole (the run did not reach its end,
    // or the list came over its limit), so that the lists of the last completed run stay.
    std::optional<QVector<UserSetInfo>> downloadList() const;
    std::optional<QVector<UserSetInfo>> templateList() const;

    QString user() const { return m_user; }
    QString lastFile() const { return m_lastFile; }
    int category() const { return m_category; }

    // Tests shorten the ticks and the time-out and set the clock (UTC).
    void setTickIntervals(int collectingMs, int workingMs);
    void setTimeout(int milliseconds) { m_timeout = milliseconds; }
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

signals:
    void isActiveChanged();
    void isSynchingChanged();
    void statusChanged();
    void positionChanged();
    void canCancelChanged();
    void instrumentCatalogReceivedChanged();
    void serviceCenterFileReceivedChanged();
    void firmwareTotalCountChanged();
    void userSetTemplatesTotalCountChanged();
    void userSetDownloadTotalCountChanged();
    void userSetUploadTotalCountChanged();
    void appLogUploadTotalCountChanged();
    void cFirmwareChanged();
    void cUserSetTemplatesChanged();
    void cUserSetDownloadChanged();
    void cUserSetUploadChanged();
    void cAppLogUploadChanged();
    void syncCompleted();
    // A run that did not complete: timed out in category while waiting for lastFile, was
    // cancelled, or reached its end with a list over its limit (category and lastFile are
    // the list's, limit is its limit; 0 for the other causes).
    void syncTimeout(uint cause, uint category, QString lastFile, int limit);
    void syncResetComplete();

public slots:
    void synchronize() override;
    void listReceived(const FileTransfer &message);
    void fileReceived(const QString &receivedName);
    // fileType is the acknowledged record's: 1 for a user set, 14 for a log file.
    void fileAckReceived(int fileType, const QString &receivedName);
    void userHasLoggedIn(const QString &userName);
    // Ends a running run without reporting an ending (nothing reloads for a user who has
    // gone) and forgets the user.
    void userHasLoggedOut();
    QDateTime getLastSyncDateTime() const override;
    void cancel();

private slots:
    void onWaitTimerTimeout();

private:
    struct Snapshot;
    Snapshot snapshot() const;
    void emitChanges(const Snapshot &before);
    void reset();
    void endWithoutRun();
    void endWithListOverLimit();
    bool awaits(const QString &name) const;
    // The run waits for the head of the firmware queue, whatever its name.
    bool awaitsFirmware(const QString &name) const;
    void progressMade();
    void progress(EState status, int position, bool canCancel);
    void plan();
    bool allDone() const;
    void nextStep();
    void uploadHead(const UserSetInfo &record, bool isLog);
    QDateTime now() const;

    CommunicationController *m_communication;
    LoggingService *m_activityLog;
    SettingsService *m_settings;
    std::unique_ptr<INativeFunctionsWrapper> m_hooks;

    bool m_isActive = false;
    bool m_isSynching = false;
    bool m_canCancel = false;
    EState m_status = STATE_DOWNLOADING;
    int m_position = 0;
    QString m_user;
    bool m_instrumentCatalogReceived = false;
    bool m_firmwareListReceived = false;
    bool m_templateListReceived = false;
    bool m_downloadListReceived = false;
    bool m_serviceCenterFileReceived = false;
    bool m_relistRequested = false;
    bool m_relistReceived = false;
    bool m_waited = false;
    int m_userSetDownloadTotalCount = 0;
    int m_userSetTemplatesTotalCount = 0;
    int m_firmwareTotalCount = 0;
    int m_userSetUploadTotalCount = 0;
    int m_appLogUploadTotalCount = 0;
    QString m_lastFile;
    QDateTime m_lastActivity;
    int m_category = 0;
    QVector<UserSetInfo> m_firmwareQueue;
    QVector<UserSetInfo> m_templateList;
    QVector<UserSetInfo> m_downloadList;
    QVector<UserSetInfo> m_uploadList;
    QVector<UserSetInfo> m_logList;
    // The lists that came over their limit in this run, in that order, each reported once
    // and left unused.
    QStringList m_overLimitLists;
    // The run has done all its steps, so the lists within their limits are whole.
    bool m_reachedEnd = false;
    // Set by an ending before its first signal, so that nothing a handler lets run (ticks,
    // answers, a cancel or a new start) acts on the run being ended.
    bool m_ending = false;

    QTimer m_stepTimer;
    int m_collectingInterval = CollectingInterval;
    int m_workingInterval = WorkingInterval;
    int m_timeout = Timeout;
    std::function<QDateTime()> m_clock;
};
