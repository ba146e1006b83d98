/*
 * Drives the chronicle page. It asks the generator for chronicle files through the communication
 * controller, and files received or imported .fix, .flex and zip files into one folder per
 * generator below the logged-in user's chronicle root. After each filing it rebuilds the folder
 * model for the page and selects a file in the file service. Two awaited flags track the open data
 * request; the first request holds off the screen lock, and the lock is released once both flags
 * are clear. Logout keeps the selected files, and the same user's return gets them back through
 * applyRestoreValues together with the page's restore values. Export zips a folder's files on a
 * worker thread and reports the outcome through exportFinished.
 */
#include "chrono/ChronoViewController.h"

#include "chrono/ChronoFolderEntry.h"
#include "communication/CommunicationController.h"
#include "communication/ProtocolTypes.h"
#include "communication/Quilo3Server.h"
#include "core/FileSystem.h"
#include "core/Logger.h"
#include "core/NativeFunctionsWrapperLinux.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFutureWatcher>
#include <QTemporaryDir>
#include <QtConcurrent>

#include <zip.h>

namespace {

// Both paths lie below a user folder. The chronicle root holds one subfolder per generator; the
// import folder is where received archives are unpacked.
const QLatin1String kChronoSubPath("device_dataFiles/QUILO3/chrono");
const QLatin1String kImportSubPath("ostrel_configFiles/chrono/temp_QUILO3");

// A generator folder's name from a file's base name: its first two "_"-separated parts.
QString generatorFolderName(const QString &baseName)
{
    const QStringList parts = baseName.split(QLatin1Char('_'));
    // With fewer than two parts the name is kept whole. For example "G_7_a" gives "G 7", while
    // "G7" stays "G7".
    if (parts.size() < 2)
        return baseName;
    return parts.at(0) + QLatin1Char(' ') + parts.at(1);
}

// Files of a folder matching the patterns with their suffix in its case.
QFileInfoList filesOf(const QString &folder, const QStringList &patterns, QDir::SortFlags sort)
{
    return FileSystem::listRegularFiles(folder, patterns, sort,
                                        QStringLiteral("ChronoViewController::filesOf"),
                                        QDir::CaseSensitive);
}

} // namespace

// The native-function wrapper defaults to the Linux one; setNativeFunctions swaps it, for example
// in a test.
ChronoViewController::ChronoViewController(QQmlContext *, CommunicationController *communication,
                                           QObject *parent)
    : QObject(parent)
    , m_communication(communication)
    , m_folderModel(this)
    , m_fileService(this)
    , m_nativeFunctions(std::make_unique<NativeFunctionsWrapperLinux>())
{ }

ChronoViewController::~ChronoViewController()
{
    // A keep-awake period never outlives its owner.
    if (m_keepingAwake)
        m_nativeFunctions->endPreventLock();
}

// Whichever wrapper is current receives the endPreventLock call. Swapping it during a keep-awake
// period therefore sends the end to the new wrapper, not the one that started it.
void ChronoViewController::setNativeFunctions(
    std::unique_ptr<INativeFunctionsWrapper> nativeFunctions)
{
    m_nativeFunctions = std::move(nativeFunctions);
}

// Awaited flags and the data request

void ChronoViewController::setChronoFlexAwaited(bool awaited)
{
    // Emits only on a real change, so the repeated clears from the request paths raise no extra
    // notifications.
    if (m_chronoFlexAwaited == awaited)
        return;
    m_chronoFlexAwaited = awaited;
    emit chronoFlexAwaitedChanged(awaited);
}

void ChronoViewController::setChronoFixAwaited(bool awaited)
{
    if (m_chronoFixAwaited == awaited)
        return;
    m_chronoFixAwaited = awaited;
    emit chronoFixAwaitedChanged(awaited);
}

void ChronoViewController::setFixSelected(bool fixSelected)
{
    if (m_fixSelected == fixSelected)
        return;
    m_fixSelected = fixSelected;
    emit fixSelectedChanged(fixSelected);
}

// The signal goes out even when the selection did not change, so the page switches to that file
// every time.
void ChronoViewController::showFiledFile(bool fixFile)
{
    setFixSelected(fixFile);
    emit filedFileSelected(fixFile);
}

void ChronoViewController::startKeepAwake()
{
    // The flag pairs start and end: a second start while held makes no second startPreventLock
    // call, so one endPreventLock balances it.
    if (m_keepingAwake)
        return;
    m_keepingAwake = true;
    m_nativeFunctions->startPreventLock();
}

void ChronoViewController::endKeepAwakeWhenNothingAwaited()
{
    // A file that answers only one half of the request leaves the lock held until the other half
    // arrives or the request is cancelled.
    if (!m_keepingAwake || m_chronoFlexAwaited || m_chronoFixAwaited)
        return;
    m_keepingAwake = false;
    m_nativeFunctions->endPreventLock();
}

bool ChronoViewController::getQuilo3ChronoListOrFiles()
{
    // Both halves are awaited and the screen is kept awake before asking. A missing communication
    // controller or a refused request goes to generatorLost, which clears both flags, releases the
    // lock and emits dataRequestAborted.
    setChronoFlexAwaited(true);
    setChronoFixAwaited(true);
    startKeepAwake();
    if (m_communication && m_communication->quilo3Server()->requestChronoListOrFiles())
        return true;
    // Nothing will answer a request that never went out.
    generatorLost();
    return false;
}

void ChronoViewController::cancelDataRequest()
{
    // The request's files still to come are not fetched; other requests' files stay queued.
    if ((m_chronoFlexAwaited || m_chronoFixAwaited) && m_communication)
        m_communication->quilo3Server()->abandonDownloads(
            {Protocol::FILE_CHRONOFLEXZIP, Protocol::FILE_CHRONOFLEX, Protocol::FILE_CHRONOFIX});
    // Both flags must be false before endKeepAwakeWhenNothingAwaited runs, or it keeps the lock.
    setChronoFlexAwaited(false);
    setChronoFixAwaited(false);
    endKeepAwakeWhenNothingAwaited();
}

void ChronoViewController::downloadFailed()
{
    // Emits dataRequestFailed even when nothing was awaited, unlike generatorLost.
    cancelDataRequest();
    emit dataRequestFailed();
}

void ChronoViewController::generatorLost()
{
    // With no open request, a lost generator changes nothing and emits no signal.
    if (!m_chronoFlexAwaited && !m_chronoFixAwaited)
        return;
    cancelDataRequest();
    emit dataRequestAborted();
}

void ChronoViewController::dataRequestProgress()
{
    emit dataRequestChanged();
}

// User and restore values

void ChronoViewController::setUserDirectory(const QString &user)
{
    // Compared before m_user is overwritten; only a different name clears the selected files.
    const bool otherUser = user != m_user;
    m_user = user;
    // An unusable name gives no root, so nothing is listed or filed.
    m_chronoRoot = FileSystem::isValidUserFolderName(user)
        ? FileSystem::getUserFolderPath(user, kChronoSubPath)
        : QString();
    if (otherUser)
        m_fileService.clearSelection();
    // A re-login of the same user keeps them for the page's return; nobody else gets them.
    if (!user.isEmpty() && user != m_restoreUser) {
        // For example, A logs out and B logs in: B's first call clears A's values and kept files
        // and records B, while an empty name clears nothing.
        m_restoreMap.clear();
        m_keptFlexFile.clear();
        m_keptFixFile.clear();
        m_restoreUser = user;
    }
    // With an empty root the model ends up empty.
    rebuildFolderModel();
}

void ChronoViewController::userHasLoggedOut()
{
    cancelDataRequest();
    // Saved before clearSelection wipes them; applyRestoreValues selects them again only if they
    // are still files under the next root.
    m_keptFlexFile = m_fileService.selectedFlexFile();
    m_keptFixFile = m_fileService.selectedFixFile();
    m_user.clear();
    m_chronoRoot.clear();
    m_fileService.clearSelection();
    // The next user starts on the totals view.
    setFixSelected(true);
    // The next user starts with every date and description, their inputs empty, and with the
    // event-type buttons' first state, which the event list sets for an empty event filter.
    m_fileService.setFlexEventFilter(QString());
    m_fileService.setFlexDateFilter(QString());
    m_fileService.setFlexDescriptionFilter(QString());
    rebuildFolderModel();
}

bool ChronoViewController::hasUser(const QString &origin) const
{
    // Only the root is checked, so a user whose folder name was refused counts as none; origin
    // starts the log line.
    if (!m_chronoRoot.isEmpty())
        return true;
    Logger::error(origin + QStringLiteral(": no user logged in, nothing filed"));
    return false;
}

QString ChronoViewController::importFolder() const
{
    // Empty for a name the user-folder check refuses.
    return FileSystem::isValidUserFolderName(m_user)
        ? FileSystem::getUserFolderPath(m_user, kImportSubPath)
        : QString();
}

void ChronoViewController::setRestoreValue(const QString &key, const QVariant &value)
{
    // A later value under the same key replaces the earlier one.
    m_restoreMap.insert(key, value);
}

bool ChronoViewController::isChronicleFile(const QString &path) const
{
    const QFileInfo file(path);
    // Canonical paths resolve links and "..", so a path that only appears to lie under the root
    // fails. The appended "/" keeps a sibling such as the root's name plus "2" from matching, and
    // a missing file or an empty root gives false.
    const QString root = m_chronoRoot.isEmpty() ? QString() : QDir(m_chronoRoot).canonicalPath();
    return !root.isEmpty() && file.isFile()
        && file.canonicalFilePath().startsWith(root + QLatin1Char('/'));
}

void ChronoViewController::applyRestoreValues()
{
    // Each kept file is checked against the current user's root, then both are dropped whether or
    // not they were selected.
    if (isChronicleFile(m_keptFixFile))
        m_fileService.setSelectedFixFile(m_keptFixFile);
    if (isChronicleFile(m_keptFlexFile))
        m_fileService.setSelectedFlexFile(m_keptFlexFile);
    m_keptFixFile.clear();
    m_keptFlexFile.clear();
    // Emitted from a copy, so a slot that changes m_restoreMap during the emit cannot alter the
    // map it is reading; the whole map is cleared afterwards.
    const QVariantMap values = m_restoreMap;
    emit restoreValues(values);
    m_restoreMap.clear();
}

// Filing

bool ChronoViewController::importChronoFile(const QString &pathname)
{
    // An empty path is the only case that returns false; every other path returns true, and its
    // failures are reported by signal.
    if (pathname.isEmpty())
        return false;
    // A file that answers the data request ends it when it cannot be filed, as one that could
    // not be downloaded does; the page's own import leaves the request alone and tells the
    // page instead.
    bool answersRequest = false;
    bool filed = true;
    // The suffix test is case-sensitive: "X.FIX" falls to the error branch.
    if (pathname.endsWith(QLatin1String(".fix"))) {
        Logger::info(QStringLiteral(".fix file received: ") + pathname);
        // Read before processFixFile clears the fix flag, which it does even when no user is
        // logged in.
        answersRequest = m_chronoFixAwaited;
        filed = processFixFile(pathname);
    } else if (pathname.endsWith(QLatin1String(".flex"))) {
        Logger::info(QStringLiteral(".flex file received: ") + pathname);
        answersRequest = m_chronoFlexAwaited;
        // processFlexFiles leaves the flex flag alone, so it is cleared here; a zip also answers
        // the flex half.
        setChronoFlexAwaited(false);
        filed = processFlexFiles({QFileInfo(pathname)});
    } else if (pathname.endsWith(QLatin1String(".zip"))) {
        Logger::info(QStringLiteral("flex.zip file received: ") + pathname);
        answersRequest = m_chronoFlexAwaited;
        setChronoFlexAwaited(false);
        filed = importArchive(pathname);
    } else {
        Logger::error(QStringLiteral("ChronoViewController::importChronoFile: not a chronicle "
                                     "file (.fix, .flex or .zip): ")
                      + pathname);
        filed = false;
    }
    // For example, a .flex arriving while the flex half is awaited with no user logged in fails to
    // file. downloadFailed then cancels the rest of the request and emits dataRequestFailed,
    // whereas the same file imported by the page emits importFailed.
    if (!filed) {
        if (answersRequest)
            downloadFailed();
        else
            emit importFailed();
    }
    // Runs after the flags have changed, so a file that answered the last awaited half releases
    // the lock.
    endKeepAwakeWhenNothingAwaited();
    // The mobile platform's mail inbox is emptied after an import; the desktop has none.
    return true;
}

bool ChronoViewController::importArchive(const QString &path)
{
    const QLatin1String origin("ChronoViewController::importChronoFile");
    if (!hasUser(origin))
        return false;
    // Each import unpacks into a folder of its own, so only this archive's files are filed;
    // the shared import folder also holds the contact module's files.
    const QString parent = importFolder();
    if (!createFolder(parent, origin))
        return false;
    // Archives kept by earlier imports are removed before this one is unpacked, except the archive
    // now being imported.
    removeKeptArchives(path);
    // QTemporaryDir removes the folder and its contents when it goes out of scope at return. That
    // is why unreadable archives are moved out before then.
    QTemporaryDir unpackFolder(parent + QStringLiteral("/import-XXXXXX"));
    if (!unpackFolder.isValid()) {
        Logger::error(origin + QStringLiteral(": no unpack folder below ") + parent);
        return false;
    }
    // Unpacking a copy leaves the received file untouched until the removal below.
    const QString copy = unpackFolder.filePath(QFileInfo(path).fileName());
    if (!FileSystem::copyFile(path, copy))
        return false;
    QStringList unreadable;
    if (!unzipInPlace(copy, &unreadable))
        return false;
    const QFileInfoList files
        = filesOf(unpackFolder.path(), {QStringLiteral("*.flex"), QStringLiteral("*.fix")},
                  QDir::Name | QDir::IgnoreCase);
    const bool filed = processFlexFiles(files);
    // An archive received from the generator lies in the shared import folder; once
    // unpacked it is done with, as an archive unpacked in place always was. One that could not
    // be read comes back there below.
    const QFileInfo source(path);
    // Canonical paths are compared, so an archive opened from elsewhere is never removed here.
    if (source.absoluteDir().canonicalPath() == QDir(parent).canonicalPath())
        QFile::remove(source.absoluteFilePath());
    keepUnreadableArchives(unreadable, parent);
    // An archive that cannot be read at all filed nothing; an unreadable one inside it is only
    // kept, its readable neighbours being filed.
    return filed && !unreadable.contains(copy);
}

void ChronoViewController::keepUnreadableArchives(const QStringList &archives,
                                                  const QString &importFolder)
{
    // Left for a look at what arrived; the unpack folder goes with this import.
    for (const QString &archive : archives) {
        const QString kept = importFolder + QLatin1Char('/') + QFileInfo(archive).fileName();
        if (!QFileInfo(archive).isFile()) // replaced by a later entry of its name
            continue;
        // QFile::rename does not overwrite, so an earlier kept archive of the same name is removed
        // first.
        QFile::remove(kept);
        if (!QFile::rename(archive, kept)) {
            Logger::error(QStringLiteral("ChronoViewController::importChronoFile")
                          + QStringLiteral(": archive cannot be read and could not be kept: ")
                          + archive);
            continue;
        }
        // The list holds each kept path once, however often it is kept again.
        if (!m_keptArchives.contains(kept))
            m_keptArchives.append(kept);
        Logger::error(QStringLiteral("ChronoViewController::importChronoFile")
                      + QStringLiteral(": archive cannot be read, kept: ") + kept);
    }
}

void ChronoViewController::removeKeptArchives(const QString &importing)
{
    const QFileInfo imported(importing);
    // Each new import drops what earlier imports kept; the list is emptied either way.
    for (const QString &kept : qAsConst(m_keptArchives)) {
        // Importing a kept archive again reads it first.
        if (QFileInfo(kept) != imported)
            QFile::remove(kept);
    }
    m_keptArchives.clear();
}

bool ChronoViewController::unzipInPlace(const QString &archivePath, QStringList *unreadable)
{
    // The unpacker works within m_limits. Its unreadable list is handed back even when unpacking
    // fails, and a null pointer skips that hand-back.
    ChronoArchiveUnpacker unpacker(m_limits);
    const bool unpacked = unpacker.unpack(archivePath);
    if (unreadable)
        *unreadable = unpacker.unreadable();
    return unpacked;
}

bool ChronoViewController::processFixFile(const QString &path)
{
    // An empty path returns true without touching the fix flag.
    if (path.isEmpty())
        return true;
    setChronoFixAwaited(false);
    const QLatin1String origin("ChronoViewController::processFixFile");
    if (!hasUser(origin))
        return false;
    const QFileInfo source(path);
    // A name containing "A0000" goes to the "undefined" folder; any other takes its first two "_"
    // parts, for example "G_7_t.fix" goes to "G 7".
    const QString folderName = source.fileName().contains(QLatin1String("A0000"))
        ? QStringLiteral("undefined")
        : generatorFolderName(source.completeBaseName());
    // A name the check refuses is logged and nothing is copied.
    if (!FileSystem::isBareFileName(folderName)) {
        Logger::error(origin
                      + QStringLiteral(": refused generator folder name <%1>").arg(folderName));
        return false;
    }
    const QString folder = m_chronoRoot + QLatin1Char('/') + folderName;
    bool filed = createFolder(folder, origin);
    const QString target = folder + QLatin1Char('/') + source.fileName();
    // A totals file of that name already filed is kept.
    if (filed && !QFileInfo::exists(target))
        filed = FileSystem::copyFile(source.absoluteFilePath(), target);
    // Rebuilt even when the copy failed, so the model shows what is actually on disk.
    rebuildFolderModel();

    // The first totals file by name is selected, which need not be the one just received.
    const QFileInfoList totals = filesOf(folder, {QStringLiteral("*.fix")}, QDir::Name);
    if (!totals.isEmpty()) {
        qDebug().noquote() << totals.constFirst().absoluteFilePath();
        m_fileService.setSelectedFixFile(totals.constFirst().absoluteFilePath());
        showFiledFile(true);
    }
    return filed;
}

bool ChronoViewController::processFlexFiles(const QList<QFileInfo> &files)
{
    const QLatin1String origin("ChronoViewController::processFlexFiles");
    // Nothing to file must not clear the "undefined" folder's event files.
    if (files.isEmpty())
        return true;
    if (!hasUser(origin))
        return false;
    // The folder comes from the last file whose base name lacks "A0000". For example, "G_7_a.flex"
    // and "A0000_b.flex" go to "G 7"; files that all contain it go to "undefined".
    QString folderName = QStringLiteral("undefined");
    for (const QFileInfo &file : files) {
        const QString baseName = file.baseName();
        Logger::info(QStringLiteral("Processing flex file: ") + baseName);
        if (!baseName.contains(QLatin1String("A0000")))
            folderName = generatorFolderName(baseName);
    }
    if (!FileSystem::isBareFileName(folderName)) {
        Logger::error(origin
                      + QStringLiteral(": refused generator folder name <%1>").arg(folderName));
        return false;
    }
    const QString folder = m_chronoRoot + QLatin1Char('/') + folderName;
    if (!createFolder(folder, origin))
        return false;
    const QStringList eventPattern{QStringLiteral("*.flex")};
    const QFileInfoList previous = filesOf(folder, eventPattern, QDir::Name);

    // The new files first; the old event files go only once the new ones are in place.
    QStringList filed;
    bool allInPlace = true;
    bool totalsFiled = true;
    for (const QFileInfo &file : files) {
        const QString target = folder + QLatin1Char('/') + file.fileName();
        // Event files always replace a file of the same name; other files (totals from an archive)
        // are copied only when none of that name is filed yet.
        const bool isEventFile = file.fileName().endsWith(QLatin1String(".flex"));
        // A file imported from its own target folder is already in place, so copying it onto
        // itself is skipped.
        if (QFileInfo(target) == file) {
            // Imported from its own folder: already in place.
        } else if (isEventFile) {
            allInPlace = FileSystem::copyFile(file.absoluteFilePath(), target) && allInPlace;
        } else if (!QFileInfo::exists(target)) {
            totalsFiled = FileSystem::copyFile(file.absoluteFilePath(), target) && totalsFiled;
        }
        // Recorded even when its copy failed, so the removal below never deletes a filed name.
        filed << file.fileName();
    }
    // Old event files go only if every event copy succeeded. For example, with a.flex and b.flex
    // filed and b.flex and c.flex received, a.flex is removed.
    if (allInPlace) {
        for (const QFileInfo &old : previous) {
            if (!filed.contains(old.fileName()))
                QFile::remove(old.absoluteFilePath());
        }
    }
    rebuildFolderModel();

    const QFileInfoList events = filesOf(folder, eventPattern, QDir::Name);
    if (!events.isEmpty()) {
        // The first event file by name in the folder is loaded and shown.
        m_fileService.reloadFlexFile(events.constFirst().absoluteFilePath());
        showFiledFile(false);
    }
    // Totals that were skipped because they already existed do not count as failures.
    return allInPlace && totalsFiled;
}

bool ChronoViewController::createFolder(const QString &folder, const QString &origin)
{
    // Logs and returns false when the folder is missing and cannot be created.
    if (FileSystem::createDirectory(folder))
        return true;
    Logger::error(origin
                  + QStringLiteral(": could not create the folder %1, nothing filed").arg(folder));
    return false;
}

void ChronoViewController::rebuildFolderModel()
{
    // One entry per .flex or .fix file in each direct subfolder of the root; files lying directly
    // in the root are not listed. The entries are created with this controller as their parent.
    QList<ChronoFolderEntry *> entries;
    if (!m_chronoRoot.isEmpty()) {
        const QFileInfoList folders
            = QDir(m_chronoRoot)
                  .entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
        for (const QFileInfo &folder : folders) {
            const QFileInfoList files = FileSystem::listRegularFiles(
                folder.absoluteFilePath(), {QStringLiteral("*.flex"), QStringLiteral("*.fix")},
                QDir::Name | QDir::IgnoreCase,
                QStringLiteral("ChronoViewController::rebuildFolderModel"));
            for (const QFileInfo &file : files)
                entries.append(new ChronoFolderEntry(file.absoluteFilePath(), this));
        }
    }
    m_folderModel.setEntries(entries);
}

void ChronoViewController::deleteFile(const QString &absoluteFilePath)
{
    const QFileInfo file(absoluteFilePath);
    // A path that does not exist is ignored without a log line.
    if (!file.exists())
        return;
    // Only the user's own chronicle files.
    if (!isChronicleFile(absoluteFilePath)) {
        Logger::error(QStringLiteral("ChronoViewController::deleteFile")
                      + QStringLiteral(": refused, not a chronicle file: ") + absoluteFilePath);
        return;
    }
    // Taken before the removal, while the root is known to exist.
    const QString root = QDir(m_chronoRoot).canonicalPath();
    QFile::remove(file.canonicalFilePath());
    // The selection is cleared even if the removal failed.
    m_fileService.clearSelection();
    QDir folder = file.absoluteDir();
    // A generator folder left empty is removed, but the root never is. Hidden and system entries
    // count as contents, so a folder holding any of them stays.
    if (folder.canonicalPath() != root
        && folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
               .isEmpty())
        folder.rmdir(folder.absolutePath());
    rebuildFolderModel();
}

// Export

void ChronoViewController::compressDirectory(const QString &path, const QString &destinationPath)
{
    // An empty destination means the choice was cancelled.
    if (destinationPath.isEmpty()) {
        emit exportFinished(ExportStatusEnum::Canceled);
        return;
    }
    const QDir source(path);
    if (path.isEmpty() || !source.exists() || !QDir(destinationPath).exists()) {
        emit exportFinished(ExportStatusEnum::Failed);
        return;
    }
    // Only the folder's direct entries are taken; a subfolder among them fails the export in
    // zipFiles.
    const QFileInfoList entries = source.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot,
                                                       QDir::Name | QDir::IgnoreCase);
    if (entries.isEmpty()) {
        emit exportFinished(ExportStatusEnum::Failed);
        return;
    }
    // The name is the folder's name, " Chrono_Files_", the local time as yyyyMMdd_hhmmss and
    // ".zip". Two exports within the same second write to the same name, which zip_open truncates.
    const QString archive = QDir::toNativeSeparators(
        destinationPath + QLatin1Char('/') + source.dirName() + QStringLiteral(" Chrono_Files_")
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_hhmmss"))
        + QStringLiteral(".zip"));
    // The watcher is parented to this controller and reports on its thread. It deletes itself
    // after emitting, so each export has its own watcher.
    auto *watcher = new QFutureWatcher<bool>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        emit exportFinished(watcher->result() ? ExportStatusEnum::Successful
                                              : ExportStatusEnum::Failed);
        watcher->deleteLater();
    });
    watcher->setFuture(QtConcurrent::run(&ChronoViewController::zipFiles, entries, archive));
}

// Runs on a worker thread: it touches only libzip, the log and its arguments, never the
// controller's members.
bool ChronoViewController::zipFiles(const QList<QFileInfo> &entries, const QString &archivePath)
{
    // One line for a failed export, with the archive and the reason.
    const auto failed = [&archivePath](const QString &reason) {
        Logger::error(
            QStringLiteral("ChronoViewController::zipFiles")
            + QStringLiteral(": Could not write the archive %1 (%2)").arg(archivePath, reason));
        return false;
    };
    // Discarding closes the archive without writing it, so no partial file is left from an archive
    // that was opened.
    const auto discarded = [&failed](zip_t *archive, const QString &reason) {
        zip_discard(archive);
        return failed(reason);
    };
    // zip_open reports its failure only through this code, turned into text below.
    int error = 0;
    zip_t *archive
        = zip_open(QFile::encodeName(archivePath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) {
        zip_error_t reason;
        zip_error_init_with_code(&reason, error);
        const QString text = QString::fromLocal8Bit(zip_error_strerror(&reason));
        zip_error_fini(&reason);
        return failed(text);
    }
    for (const QFileInfo &entry : entries) {
        // Read at the end; a file that cannot be read then fails the close.
        zip_source_t *source = entry.isFile()
            ? zip_source_file_create(QFile::encodeName(entry.absoluteFilePath()).constData(), 0, -1,
                                     nullptr)
            : nullptr;
        if (!source) {
            return discarded(archive,
                             QStringLiteral("%1 is not a readable file").arg(entry.filePath()));
        }
        // Stored under its bare file name with UTF-8 flagged; the entry's path is not kept.
        const zip_int64_t index = zip_file_add(archive, entry.fileName().toUtf8().constData(),
                                               source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            // A source that zip_file_add rejected still belongs to the caller and must be freed
            // here.
            zip_source_free(source);
            return discarded(archive, QString::fromLocal8Bit(zip_strerror(archive)));
        }
        // Deflate at level 9, the strongest.
        if (zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 9) != 0)
            return discarded(archive, QString::fromLocal8Bit(zip_strerror(archive)));
    }
    // No partial archive is left behind on failure.
    if (zip_close(archive) != 0)
        return discarded(archive, QString::fromLocal8Bit(zip_strerror(archive)));
    // Reached only after zip_close has written the archive.
    return true;
}
