#pragma once

#include "communication/Quilo3Server.h"
#include "modules/UpdateHistoryListModel.h"
#include "modules/XmlUpdateLogSerializer.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class CommunicationController;
class QQmlContext;
class TranslationService;

// The per-user history of device-software updates sent to a generator, kept in
// "UpdateLog.xml" and shown as a sortable list below the update page.
class UpdateHistoryViewController : public QObject
{
    Q_OBJECT

public:
    static constexpr int MaxEntries = 100;

    // rootContext may be null (no QML); the list is published as "UpdateHistoryList".
    UpdateHistoryViewController(QQmlContext *rootContext, CommunicationController *communication,
                                TranslationService *translation, QObject *parent = nullptr);
    ~UpdateHistoryViewController() override;

    Q_INVOKABLE void setUpdateStatusRole(const QString &updateRequestId, bool updateStatus);
    Q_INVOKABLE void createUpdateLogEntry(const QString &esbFile, bool updateStatus,
                                          bool transferstatus);
    Q_INVOKABLE void sortByDatum();
    Q_INVOKABLE void sortByDevice();
    Q_INVOKABLE void sortByVersion();
    Q_INVOKABLE void sortByTransfer();

    void loadUpdateHistory(const QString &userFolder);
    void userHasLoggedOut();

    UpdateHistoryListModel *model() { return &m_model; }
    const XmlUpdateLogSerializer::Requests &entries() const { return m_entries; }
    QString userFolder() const { return m_userFolder; }

    // The new version an entry records for a description's name.
    static QString versionFromName(const QString &esbFile);
    // Tests set the clock (local time).
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

private slots:
    void onUploadTypeChanged(int type);

private:
    void refreshModel();
    void saveUpdateHistory();
    void dropEarliest();
    void sortBy(QString UpdateRequest::*first);

    CommunicationController *m_communication;
    TranslationService *m_translation;
    QString m_userFolder;
    XmlUpdateLogSerializer::Requests m_entries;
    UpdateHistoryListModel m_model;
    // The generator's data as they were when the running device-software upload started:
    // a rebooted generator already reports the new version by the time the user answers.
    std::optional<Quilo3Server::DeviceData> m_deviceAtUploadStart;
    std::function<QDateTime()> m_clock;
};
