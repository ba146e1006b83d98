#pragma once

#include "communication/FileTransfer.h"
#include "core/INativeFunctionsWrapper.h"
#include "core/StringListModel.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <memory>

class CommunicationController;
class MailService;
class QQmlContext;
class SCTranslation;
class SettingsService;
class ServiceCenter;
class TranslationService;

// The contact page: the service centres the user may contact, the chosen and the default
// centre, the sort order, and a contact message that carries the generator's user set and
// chronicle, fetched before the form opens and sent through the mail service.
class ContactViewController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool userSetAwaited READ userSetAwaited NOTIFY userSetAwaitedChanged)
    Q_PROPERTY(bool chronoFlexAwaited READ chronoFlexAwaited NOTIFY chronoFlexAwaitedChanged)
    Q_PROPERTY(bool chronoFixAwaited READ chronoFixAwaited NOTIFY chronoFixAwaitedChanged)
    Q_PROPERTY(bool dataRequested READ dataRequested NOTIFY dataRequestedChanged)
    Q_PROPERTY(int selectedServiceCenterIndex READ selectedServiceCenterIndex WRITE
                   setSelectedServiceCenterIndex NOTIFY selectedServiceCenterIndexChanged)
    Q_PROPERTY(bool isServiceCenterSelected READ isServiceCenterSelected NOTIFY
                   selectedServiceCenterIndexChanged)
    Q_PROPERTY(QString serviceCenterID READ serviceCenterID NOTIFY serviceCenterDataChanged)
    Q_PROPERTY(QString countryTag READ countryTag NOTIFY serviceCenterDataChanged)
    Q_PROPERTY(QString city READ city NOTIFY serviceCenterDataChanged)
    Q_PROPERTY(QString organization READ organization NOTIFY serviceCenterDataChanged)
    Q_PROPERTY(QString address1 READ address1 NOTIFY serviceCenterDataChanged)
    Q_PROPERTY(QString address2 READ address2 NOTIFY serviceCenterDataChanged)
    Q_PROPERTY(QString zip READ zip NOTIFY serviceCenterDataChanged)
    Q_PROPERTY(QString phone READ phone NOTIFY serviceCenterDataChanged)
    Q_PROPERTY(QString fax READ fax NOTIFY serviceCenterDataChanged)
    Q_PROPERTY(QString web READ web NOTIFY serviceCenterDataChanged)
    Q_PROPERTY(QString email READ email NOTIFY serviceCenterDataChanged)
    Q_PROPERTY(QString country READ country NOTIFY serviceCenterDataChanged)
    Q_PROPERTY(QString languages READ languages NOTIFY serviceCenterDataChanged)
    Q_PROPERTY(QString reachability1Days READ reachability1Days NOTIFY serviceCenterDataChanged)
    Q_PROPERTY(QString reachability1Hours READ reachability1Hours NOTIFY serviceCenterDataChanged)
    Q_PROPERTY(QString reachability2Days READ reachability2Days NOTIFY serviceCenterDataChanged)
    Q_PROPERTY(QString reachability2Hours READ reachability2Hours NOTIFY serviceCenterDataChanged)
    Q_PROPERTY(bool showMailPage READ showMailPage WRITE setShowMailPage NOTIFY showMailPageChanged)

public:
    static constexpr qint64 MaxAttachmentSize = 20000000;
    using FolderChooser = std::function<QString(const QString &caption)>;
    using UrlOpener = std::function<bool(const QUrl &url)>;

    // rootContext may be null (tests); hooks null means the platform's own.
    ContactViewController(QQmlContext *rootContext, CommunicationController *communication,
                          MailService *mail, SettingsService *settings,
                          TranslationService *translation,
                          std::unique_ptr<INativeFunctionsWrapper> hooks = nullptr,
                          QObject *parent = nullptr);
    ~ContactViewController() override;

    // Whether the logged-in user may write contact messages with the generator's data;
    // answered by the login controller, handed in once it exists. Until then: no.
    void setMessageRightCheck(std::function<bool()> check) { m_mayWriteMessage = std::move(check); }
    void setFolderChooser(FolderChooser chooser) { m_chooseFolder = std::move(chooser); }
    void setUrlOpener(UrlOpener opener) { m_openUrl = std::move(opener); }

    StringListModel *serviceCenterListModel() { return &m_model; }
    const QList<ServiceCenter *> &serviceCenters() const { return m_centres; }

    bool userSetAwaited() const { return m_userSetAwaited; }
    bool chronoFlexAwaited() const { return m_chronoFlexAwaited; }
    bool chronoFixAwaited() const { return m_chronoFixAwaited; }
    bool dataRequested() const { return m_dataRequested; }
    int selectedServiceCenterIndex() const;
    bool isServiceCenterSelected() const { return selectedServiceCenterIndex() >= 0; }
    QString serviceCenterID() const;
    QString countryTag() const;
    QString city() const;
    QString organization() const;
    QString address1() const;
    QString address2() const;
    QString zip() const;
    QString phone() const;
    QString fax() const;
    QString web() const;
    QString email() const;
    QString country() const;
    QString languages() const;
    QString reachability1Days() const;
    QString reachability1Hours() const;
    QString reachability2Days() const;
    QString reachability2Hours() const;
    bool showMailPage() const { return m_showMailPage; }
    QString sortKey() const { return m_sortKey; }
    QString userSetPath() const { return m_userSetPath; }
    QString chronoFlexPath() const { return m_chronoFlexPath; }
    QString chronoFixPath() const { return m_chronoFixPath; }

    // Called by the Manager.
    void loadServiceCenters(const QString &userFolder, bool allowAll);
    void reloadServiceCenters(const QString &userFolder, bool allowAll);
    void onServiceCenterFileReceived(const FileTransfer &record, const QString &userFolder,
                                     bool allowAll);
    void onUserSetReceived(const FileTransfer &record, const QString &userFolder);
    void onChronoFixReceived(const FileTransfer &record, const QString &userFolder);
    void onChronoFlexReceived(const FileTransfer &record, const QString &userFolder);
    void applyRestoreValues();
    // Every logout ends a data request; with restore (a re-login comes back to the form) the
    // files received so far and the centres stay.
    void userHasLoggedOut(bool restore = false);

    Q_INVOKABLE void openHtmlLink();
    Q_INVOKABLE void openMailAdress();
    Q_INVOKABLE int getIndexForDefaultServiceCenter() const;
    Q_INVOKABLE void setDefaultServiceCenter(const QString &serviceCenterId);
    Q_INVOKABLE void setSort(const QString &sortBy);
    // False when the request was refused or could not be sent (the generator is gone); one
    // that could not be sent has ended as the generator's loss ends one, and the page has
    // been told.
    Q_INVOKABLE bool getQuilo3Data();
    Q_INVOKABLE bool getQuilo3UserSet();
    Q_INVOKABLE bool getQuilo3Chrono();
    // Both return the mail service's operation id, with which its contactMessageFinished
    // reports this message's end.
    Q_INVOKABLE int sendSupportEmail(const QString &hospital, const QString &senderName,
                                     const QString &senderPhone, const QString &subject,
                                     const QString &problemDescription);
    Q_INVOKABLE int writeToOutbox(const QString &hospital, const QString &senderName,
                                  const QString &senderPhone, const QString &subject,
                                  const QString &problemDescription);
    Q_INVOKABLE void exportData();
    Q_INVOKABLE bool isMailTooBig() const;
    Q_INVOKABLE void setRestoreValue(const QString &key, const QVariant &value);

signals:
    void userSetAwaitedChanged();
    void chronoFlexAwaitedChanged();
    void chronoFixAwaitedChanged();
    void dataRequestedChanged();
    void selectedServiceCenterIndexChanged();
    void serviceCenterDataChanged();
    void showMailPageChanged(bool showMailPage);
    void restoreValues(QVariantMap values);
    // A file of the data request could not be downloaded or written; the request has ended.
    void dataRequestFailed();
    // The generator went away during the data request; the request has ended.
    void dataRequestAborted();

public slots:
    void languageChanged();
    void setSelectedServiceCenterIndex(qint32 &v);
    void cancelDataRequest();
    // A file of the data request could not be downloaded or written (the download or the
    // writer has said why): the request ends as a cancel does, and the page says so.
    void downloadFailed();
    // The generator went away: a request that waits ends as a cancel does, and the page says
    // so; without one nothing happens.
    void generatorLost();
    void setShowMailPage(bool showMailPage);

private:
    const ServiceCenter *selectedCentre() const;
    const SCTranslation *selectedTranslation() const;
    // The selected centre's field; empty without a selected centre.
    QString centreText(QString ServiceCenter::*field) const;
    QString orBlank(const QString &value) const;
    QString reachability(int line, bool hours) const;
    void rebuild(bool selectDefault);
    void clearCentres();
    void setDataRequested(bool requested);
    void endDataRequest();
    // The generator's downloads still to come for what is awaited are not fetched.
    void abandonAwaitedDownloads();
    bool requestUserSet();
    bool requestChrono();
    // Where a received file goes; empty for a name that is no bare file name.
    QString receivedPath(const FileTransfer &record, const QString &userFolder,
                         const QString &subFolder) const;
    // Saves a transfer only while it is awaited, and then awaits it no longer.
    bool takeAwaited(bool &awaited, QString &path, const FileTransfer &record,
                     const QString &userFolder, const QString &subFolder);
    void chronoFileArrived();
    bool mayWriteMessage(const char *origin) const;
    int writeToDestination(bool outboxOnly, const QString &hospital, const QString &senderName,
                           const QString &senderPhone, const QString &subject,
                           const QString &problemDescription);
    qint64 attachmentSize() const;

    CommunicationController *m_communication;
    MailService *m_mail;
    SettingsService *m_settings;
    TranslationService *m_translation;
    std::unique_ptr<INativeFunctionsWrapper> m_hooks;
    QList<ServiceCenter *> m_centres;
    StringListModel m_model;
    bool m_userSetAwaited = false;
    bool m_chronoFlexAwaited = false;
    bool m_chronoFixAwaited = false;
    QString m_userSetPath;
    QString m_chronoFlexPath;
    QString m_chronoFixPath;
    bool m_dataRequested = false;
    QString m_sortKey;
    QString m_selected;
    QVariantMap m_restoreValues;
    bool m_showMailPage = false;
    std::function<bool()> m_mayWriteMessage;
    FolderChooser m_chooseFolder;
    UrlOpener m_openUrl;
};
