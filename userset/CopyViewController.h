#pragma once

#include "core/ExportStatusEnum.h"
#include "core/ImportRefusalEnum.h"
#include "core/Processing.h"
#include "core/SelectedViewEnum.h"
#include "modules/IPendingUploads.h"
#include "userset/ProgramModelList.h"
#include "userset/UserSetInfo.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariant>
#include <QVariantMap>
#include <QVector>

#include <functional>
#include <optional>
#include <vector>

class AllUserSetsFilterModel;
class AllUserSetsListModel;
class CommunicationController;
class FileTransfer;
class ICopyRights;
class LoggingService;
class MailService;
class QQmlContext;
class StringListModel;
class TranslationService;
class UserSet;
class UserSetStorage;

// The controller of the copy and edit pages: the user-set list and the details of the shown
// set, server and generator transfers, import, export, deletion and the edits of program
// groups and programs. What the pages ask for that needs a right is checked here against
// the logged-in user's rights; a refusal logs a warning and changes nothing.
class CopyViewController : public QObject, public IPendingUploads
{
    Q_OBJECT
    Q_PROPERTY(bool isAddProgramGroupEnabled READ isAddProgramGroupEnabled NOTIFY
                   isAddProgramGroupEnabledChanged)
    Q_PROPERTY(bool isAddUserProgramEnabled READ isAddUserProgramEnabled NOTIFY
                   isAddUserProgramEnabledChanged)
    Q_PROPERTY(QString selectedUserSetBaseName READ selectedUserSetBaseName WRITE
                   setSelectedUserSetBaseName NOTIFY selectedUserSetBaseNameChanged)
    Q_PROPERTY(bool serverViewSelected READ serverViewSelected WRITE setServerViewSelected NOTIFY
                   selectedViewChanged)
    Q_PROPERTY(bool userSetSelected READ userSetSelected NOTIFY selectionChanged)
    Q_PROPERTY(bool serverUserSetSelected READ serverUserSetSelected NOTIFY selectionChanged)
    Q_PROPERTY(bool localUserSetSelected READ localUserSetSelected NOTIFY selectionChanged)
    Q_PROPERTY(bool anyUsersetSelected READ isAnyUsersetSelected NOTIFY selectionChanged)
    Q_PROPERTY(QString LAST_ELEMENT READ lastElement CONSTANT)

public:
    static const QString LAST_ELEMENT;
    static constexpr int MaxProgramGroups = 20;
    static constexpr int MaxUserPrograms = 15;
    static constexpr int MaxTypedNameLength = 30;
    static constexpr int DefaultRequestTimeoutMs = 10000;

    // All must outlive the controller. The root context may be null (no QML); the mail
    // service is only held.
    CopyViewController(QQmlContext *rootContext, UserSetStorage *storage,
                       CommunicationController *communication, LoggingService *activityLog,
                       TranslationService *translationService, MailService *mailService = nullptr,
                       QObject *parent = nullptr);
    ~CopyViewController() override;

    // Without rights every checked request is refused.
    void setRights(const ICopyRights *rights) { m_rights = rights; }
    void setRequestTimeout(int milliseconds) { m_requestTimer.setInterval(milliseconds); }
    int requestTimeout() const { return m_requestTimer.interval(); }

    AllUserSetsListModel *listModel() const { return m_listModel; }
    AllUserSetsFilterModel *listProxy() const { return m_listProxy; }
    StringListModel *hardwareModel() const { return m_hardwareModel; }
    StringListModel *setupModel() const { return m_setupModel; }
    StringListModel *instrumentsModel() const { return m_instrumentsModel; }
    StringListModel *programPackagesModel() const { return m_programPackagesModel; }
    StringListModel *programPackagesModelEditPage() const { return m_programPackagesModelEditPage; }
    int programModelCount() const { return m_programModels.count(); }
    QString currentUserSetId() const { return m_currentSetId; }
    QString pendingRequestId() const { return m_pendingId; }
    QString lastReceivedServerSet() const { return m_lastReceivedServerSet; }
    QVariantMap restoreValuesMap() const { return m_restoreValues; }
    MailService *mailService() const { return m_mailService; }

    bool isAddProgramGroupEnabled() const;
    bool isAddUserProgramEnabled() const;
    QString selectedUserSetBaseName() const { return m_selectedUserSetBaseName; }
    bool serverViewSelected() const { return m_serverViewSelected; }
    bool userSetSelected() const;
    bool serverUserSetSelected() const;
    bool localUserSetSelected() const;
    QString lastElement() const { return LAST_ELEMENT; }

    // Called by the Manager.
    void setUser(const QString &userFolder);
    // A server list that is not given (the run did not get it whole) leaves the server sets
    // listed now, with the state of their files as it is now; an empty one lists none.
    void reloadUserSets(const QString &userFolder,
                        const std::optional<QVector<UserSetInfo>> &serverDownloads,
                        const std::optional<QVector<UserSetInfo>> &serverTemplates);
    void restoreState();
    void onLanguageChanged();
    void kelvroServerUserSetReceived(const FileTransfer &fileTransfer);
    void quilo3UserSetReceived(const FileTransfer &fileTransfer);
    // The generator's set could not be downloaded or written (the download or the writer has
    // said why), the generator listed no set, or it went away: a fetch that waits for the set
    // ends as failed, its downloads still to come are given up, and the page says so. A set
    // nobody waits for (the one fetched back after an upload) ends nothing.
    void generatorDownloadFailed();
    void instrumentCatalogReceived(const FileTransfer &fileTransfer, const QString &userFolder);
    void importMailAttachment(const QString &path);
    int pendingQuilo3UploadCount() const override;

    // Lists and selection
    Q_INVOKABLE void resetLocalIndex();
    Q_INVOKABLE void resetServerIndex();
    Q_INVOKABLE int getElementCount() const;
    Q_INVOKABLE void selectUserSetById(const QString &userSetId);
    Q_INVOKABLE void selectUserSetByName(const QString &name, SelectedViewEnum::SelectedView view);
    Q_INVOKABLE void selectUserSetByName(const QString &name);
    Q_INVOKABLE QVariant openSelectedUserSet();
    Q_INVOKABLE void processUserSetSelection(const QString &userSetId);
    Q_INVOKABLE bool processUserSetSelectionEditPage(const QString &userSetId);
    Q_INVOKABLE bool isAnyUsersetSelected() const;
    Q_INVOKABLE void toggleUserSetMarked(const QString &userSetId);
    Q_INVOKABLE void activateMultiSelection(bool isActive);

    // Set information
    Q_INVOKABLE bool hasValidSerialNumber(const QString &userSetId) const;
    Q_INVOKABLE QString getSerialNumberById(const QString &userSetId) const;
    Q_INVOKABLE QString getSoftwareRevById(const QString &userSetId) const;
    Q_INVOKABLE QVariant getUserSetBasename(const QString &userSetId) const;
    Q_INVOKABLE QVariant getUserSetDisplayName(const QString &userSetId) const;
    Q_INVOKABLE QVariant getUserSetQuilo3SN(const QString &userSetId) const;
    Q_INVOKABLE bool isUserSetModified(const QString &userSetId) const;
    Q_INVOKABLE QList<QString> getSelectedUserSetsFilename() const;
    Q_INVOKABLE bool userTemplateFileAlreadyExistsForCurrentUser(const QString &plainName) const;

    // Detail models
    Q_INVOKABLE StringListModel *getEquipment() const { return m_hardwareModel; }
    Q_INVOKABLE StringListModel *getSetup() const { return m_setupModel; }
    Q_INVOKABLE StringListModel *getInstruments() const { return m_instrumentsModel; }
    Q_INVOKABLE StringListModel *getProgramPackages() const { return m_programPackagesModel; }
    Q_INVOKABLE StringListModel *getProgramsForPackage(const QString &userSetId,
                                                       const QString &packageId);
    Q_INVOKABLE StringListModel *getProgramGroupCatalogCatalog() const;
    Q_INVOKABLE StringListModel *getPiktograms() const;
    Q_INVOKABLE QString getTextOfProgramGroupCatalogId(const QString &Id) const;

    // Editing
    Q_INVOKABLE void createNewProgramGroup(const QString &userSetId,
                                           const QString &programGroupName,
                                           const QString &piktogrammidentifier);
    Q_INVOKABLE void renameProgramGroup(const QString &userSetId, const QString &programGroupId,
                                        const QString &programGroupName);
    Q_INVOKABLE void setProgramGroupIcon(const QString &userSetId, const QString &programGroupId,
                                         const QString &piktogrammidentifier, int index);
    Q_INVOKABLE void createNewProgram(const QString &userSetId, const QString &programGroupId,
                                      const QString &programName, int index);
    Q_INVOKABLE void addProgramGroupCopy(const QString &userSetId, const QString &programGroupId,
                                         const QString &selfProgramGroupId);
    Q_INVOKABLE void addProgramCopy(const QString &userSetId, const QString &programGroupId,
                                    const QString &programId, const QString &selfProgramId);
    Q_INVOKABLE void moveProgramGroup(const QString &userSetId, const QString &groupIdMove,
                                      const QString &groupIdBefore);
    Q_INVOKABLE void swapPrograms(const QString &userSetId, const QString &programGroupId,
                                  const QString &programId1, const QString &programId2,
                                  int groupIndex);
    Q_INVOKABLE void deleteProgramGroup(const QString &userSetId, const QString &programGroupId);
    Q_INVOKABLE void markForDeleteProgramGroup(const QString &userSetId,
                                               const QString &programGroupId,
                                               bool isMarkedForDelete, int row);
    Q_INVOKABLE void markForDeleteProgram(const QString &userSetId, const QString &programId,
                                          bool isMarkedForDelete, int groupIndex, int elementIndex);
    Q_INVOKABLE void setSetupParameter(const QString &userSetId, const QString &parameterId,
                                       bool enabled);
    Q_INVOKABLE void restoreUserSet(const QString &userSetId);
    Q_INVOKABLE void editStart();
    Q_INVOKABLE void exitEditMode(bool restore);
    Q_INVOKABLE void exitCopyModule();
    Q_INVOKABLE void saveUserSet(const QString &userSetId, const QString &filenameNoExt);
    Q_INVOKABLE void setRestoreValue(const QString &key, const QVariant &value);
    Q_INVOKABLE void rememberDragAndDropAction(const QString &action);
    Q_INVOKABLE bool shouldProgramOrProgramGroupDropZoneBeDisplayed() const;

    // Transfers and files
    Q_INVOKABLE void quilo3UploadUserSet(const QString &userSetId);
    // False when refused or not sent (the generator is gone); one not sent has ended as the
    // generator's loss ends a fetch, and the page has been told.
    Q_INVOKABLE bool quilo3DownloadUserSet();
    Q_INVOKABLE void kelvroServerUploadUserSet(const QString &userSetId);
    Q_INVOKABLE void kelvroServerDownloadUserSet(const QString &userSetId);
    Q_INVOKABLE void deleteSelectedUserSets();
    Q_INVOKABLE void exportSelectedUserSets(const QString &targetDirectory);
    Q_INVOKABLE void importUserSet(const QString &pathname);
    Q_INVOKABLE void userHasLoggedOut();

    // The checks of the names the user types, as the page's fields check them.
    static bool isValidGroupOrProgramName(const QString &name);
    static bool isValidSaveAsName(const QString &name);

signals:
    void isAddProgramGroupEnabledChanged();
    void isAddUserProgramEnabledChanged();
    void selectionChanged();
    void deviceBusyChanged(bool isBusy);
    void downloadTimedOut();
    // A set from the server or the generator could not be filed, or the generator's did not
    // come: the fetch has ended.
    void downloadFailed();
    void selectedUserSetBaseNameChanged(QString);
    void selectedViewChanged();
    void languageChanged();
    void exportFinished(ExportStatusEnum::ExportStatus status);
    // A file given to import was not filed (fileName without its folder); nothing changed.
    void importRefused(const QString &fileName, ImportRefusalEnum::ImportRefusal refusal);
    // The outcome of saveUserSet, which may run only once the list is idle.
    void saveUserSetFinished(bool saved);
    void restoreValues(QVariantMap values);

public slots:
    void setSelectedUserSetBaseName(const QString &name);
    void setServerViewSelected(bool selected);
    void onKelvroServerDisconnected();
    void onProcessFinished(Processing::EProcessType procType);
    void onDeviceBusyChanged(bool isBusy);
    void resetStackView();
    void addEditViewToStackView();
    SelectedViewEnum::SelectedView peekViewStack() const;

private:
    enum class Right { Edit, DeviceFiletransfer, ImportExport };
    bool allowed(Right right, const char *operation) const;
    // The edit right and a typed group or program name both checked, each refusal logged.
    bool mayEditWithName(const char *operation, const QString &name) const;
    // Runs the operation now, or right after a list loop that lets the event loop run.
    void whenIdle(std::function<void()> operation);
    UserSet *findSet(const QString &id) const;
    void refreshList(bool all);
    // Reloads each listed set, keeping its list information, to mark which are downloaded.
    void refreshDownloadedFlags();
    void showUserSet(UserSet *set);
    void fillProgramPackagesModel(StringListModel *model, const UserSet &set, bool withMarks);
    void fillSetupModel(const UserSet &set);
    void fillInstrumentsModel(const UserSet &set);
    void fillHardwareModel(const UserSet &set);
    void clearDetailModels();
    void dropProgramModels();
    // Asks the server for the set's file and shows the busy state until it comes; false,
    // asking nothing, while the server is not connected.
    bool requestFromServer(UserSet *set);
    void endRequest();
    void onRequestTimeout();
    void emitAddEnabledChanged();
    // Imports the file as a set, shows it selected in the list and counts the import; false
    // when nothing was filed, which the page is told.
    bool importAndSelect(const QString &path);
    bool isGerman() const;

    UserSetStorage *m_storage;
    CommunicationController *m_communication;
    LoggingService *m_activityLog;
    TranslationService *m_translationService;
    MailService *m_mailService;
    const ICopyRights *m_rights = nullptr;
    QString m_userFolder;

    // The server set whose file was asked for, by id, file name and selector.
    QString m_pendingId;
    QString m_pendingFileName;
    int m_pendingSelector = 0;
    bool m_retried = false;
    // From the user's fetch from the generator until a set of it arrives or the fetch ends.
    bool m_generatorSetAwaited = false;
    QTimer m_requestTimer;

    QVector<int> m_viewStack{SelectedViewEnum::Sel_LocalView};
    AllUserSetsListModel *m_listModel;
    AllUserSetsFilterModel *m_listProxy;
    StringListModel *m_hardwareModel;
    StringListModel *m_setupModel;
    StringListModel *m_instrumentsModel;
    StringListModel *m_programPackagesModel;
    StringListModel *m_programPackagesModelEditPage;
    // What a view is given for a set or group that is not there, and the group pictograms;
    // kept here rather than made for each call, so that no view's model outlives the engine.
    StringListModel *m_noPrograms;
    StringListModel *m_pictograms;
    ProgramModelList m_programModels{this};
    QVariantMap m_restoreValues;
    QString m_currentSetId;
    QString m_lastReceivedServerSet;
    QStringList m_dragAndDropActions;
    QString m_selectedUserSetBaseName;
    bool m_serverViewSelected = false;
};
