#pragma once

#include "chrono/ChronoArchiveUnpacker.h"
#include "chrono/ChronoFileService.h"
#include "chrono/ChronoFolderModel.h"
#include "core/ExportStatusEnum.h"
#include "core/INativeFunctionsWrapper.h"

#include <QFileInfo>
#include <QList>
#include <QObject>
#include <QVariantMap>

#include <memory>

class CommunicationController;
class QQmlContext;

// The chronicle page's controller: asks the generator for its chronicle, files received and
// imported chronicle files into the user's generator folders, deletes and exports them, and
// keeps the page's settings across a synchronisation reset.
class ChronoViewController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(ChronoFileService *fileService READ fileService CONSTANT)
    Q_PROPERTY(ChronoFolderModel *folderModel READ folderModel CONSTANT)
    Q_PROPERTY(bool chronoFlexAwaited READ chronoFlexAwaited NOTIFY chronoFlexAwaitedChanged)
    Q_PROPERTY(bool chronoFixAwaited READ chronoFixAwaited NOTIFY chronoFixAwaitedChanged)
    Q_PROPERTY(bool fixSelected READ fixSelected WRITE setFixSelected NOTIFY fixSelectedChanged)

public:
    ChronoViewController(QQmlContext *context, CommunicationController *communication,
                         QObject *parent = nullptr);
    ~ChronoViewController() override;

    bool chronoFlexAwaited() const { return m_chronoFlexAwaited; }
    bool chronoFixAwaited() const { return m_chronoFixAwaited; }
    // The view the page shows: the totals (true) or the events. Kept here, so that the page
    // comes back on it after another module; the totals view again after a logout.
    bool fixSelected() const { return m_fixSelected; }
    void setFixSelected(bool fixSelected);

    // The user whose files are shown and filed; an empty or unusable name files nothing.
    // Another user than the one the restore values were stored for starts without them.
    void setUserDirectory(const QString &user);
    // At logout: forgets the user, the shown files and view, the event, date and description
    // filters and both awaited flags. The restore values and the shown files are kept for a
    // re-login of the same user.
    void userHasLoggedOut();
    QString chronoRoot() const { return m_chronoRoot; }

    // After a re-login's run: the files shown at the logout are shown again, if still there,
    // and the page gets its values back.
    void applyRestoreValues();
    Q_INVOKABLE void setRestoreValue(const QString &key, const QVariant &value);

    // Both file into the user's generator folders; false when a file could not be filed (an
    // ERROR line says why). A file of that name already filed is no failure.
    bool processFixFile(const QString &path);
    bool processFlexFiles(const QList<QFileInfo> &files);
    // Unpacks into the archive's own folder; false when a cap refused it. The archives that
    // could not be read, at any level, are left in that folder and go to unreadable.
    bool unzipInPlace(const QString &archivePath, QStringList *unreadable = nullptr);
    void rebuildFolderModel();
    static bool zipFiles(const QList<QFileInfo> &entries, const QString &archivePath);

    // For tests: the platform hooks and the archive caps.
    void setNativeFunctions(std::unique_ptr<INativeFunctionsWrapper> nativeFunctions);
    void setArchiveLimits(const ChronoArchiveUnpacker::Limits &limits) { m_limits = limits; }

signals:
    void chronoFlexAwaitedChanged(bool chronoFlexAwaited);
    void chronoFixAwaitedChanged(bool chronoFixAwaited);
    void fixSelectedChanged(bool fixSelected);
    void restoreValues(QVariantMap values);
    void dataRequestChanged();
    // A file of the data request could not be downloaded, written or filed; the request has
    // ended.
    void dataRequestFailed();
    // The generator went away during the data request; the request has ended.
    void dataRequestAborted();
    // A file the user chose to import was not filed, or not wholly (an ERROR line says why).
    void importFailed();
    void exportFinished(ExportStatusEnum::ExportStatus status);
    // Filing selected a file of its generator folder: the page shows that file's view.
    void filedFileSelected(bool fixFile);

public slots:
    bool importChronoFile(const QString &pathname);
    void deleteFile(const QString &absoluteFilePath);
    // False when the request could not be sent (the generator is gone): it has then ended as
    // the generator's loss ends one, and the page has been told.
    bool getQuilo3ChronoListOrFiles();
    void cancelDataRequest();
    // A file of the data request could not be downloaded, written or filed (the download or
    // the writer has said why): the request ends as a cancel does, and the page says so.
    void downloadFailed();
    // The generator went away: a request that waits ends as a cancel does, and the page says
    // so; without one nothing happens.
    void generatorLost();
    void dataRequestProgress();
    void compressDirectory(const QString &path, const QString &destinationPath);
    ChronoFolderModel *folderModel() { return &m_folderModel; }
    ChronoFileService *fileService() { return &m_fileService; }

private:
    void setChronoFlexAwaited(bool awaited);
    void setChronoFixAwaited(bool awaited);
    // Filing selected a file: its view is shown.
    void showFiledFile(bool fixFile);
    // Starts and ends of the keep-awake period always pair.
    void startKeepAwake();
    void endKeepAwakeWhenNothingAwaited();
    bool hasUser(const QString &origin) const;
    // A regular file below the user's chronicle root.
    bool isChronicleFile(const QString &path) const;
    QString importFolder() const;
    bool importArchive(const QString &path);
    bool createFolder(const QString &folder, const QString &origin);
    void keepUnreadableArchives(const QStringList &archives, const QString &importFolder);
    void removeKeptArchives(const QString &importing);

    CommunicationController *m_communication;
    ChronoFolderModel m_folderModel;
    ChronoFileService m_fileService;
    QString m_user;
    QString m_chronoRoot;
    QVariantMap m_restoreMap;
    // The user the restore values belong to, and the files that user was shown at logout.
    QString m_restoreUser;
    QString m_keptFlexFile;
    QString m_keptFixFile;
    std::unique_ptr<INativeFunctionsWrapper> m_nativeFunctions;
    bool m_chronoFlexAwaited = false;
    bool m_chronoFixAwaited = false;
    bool m_fixSelected = true;
    bool m_keepingAwake = false;
    ChronoArchiveUnpacker::Limits m_limits;
    // Archives that could not be read, kept in the import folder until the next archive import.
    QStringList m_keptArchives;
};
