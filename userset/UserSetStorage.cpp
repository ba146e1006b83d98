/*
 * Owns every loaded user set of one user in a map keyed by set id. It reads sets from the user's
 * type folders, writes them back, saves templates, imports files, takes server and generator
 * transfers and exports marked sets on the thread pool. File names are checked with
 * FileSystem::isBareFileName before they are joined to a folder. A set leaves the map through
 * insert, removeAndFree, clear or storeGeneratorUserSet, and each of these emits userSetReleased
 * for its id. setUser must come before any folder work, since every folder look-up uses the stored
 * user name.
 */
#include "userset/UserSetStorage.h"

#include "communication/FileTransfer.h"
#include "communication/KelvroServer.h"
#include "communication/Quilo3Server.h"
#include "core/FileSystem.h"
#include "core/Logger.h"
#include "core/SafeFile.h"
#include "core/TranslationService.h"
#include "core/UserSetTypeEnum.h"
#include "userset/Instrument.h"
#include "userset/InstrumentConfiguration.h"
#include "userset/ProgramGroup.h"
#include "userset/ProgramLevel.h"
#include "userset/UserProgram.h"
#include "userset/UserSetFolders.h"
#include "userset/XmlUserSetSerializer.h"

#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QHash>
#include <QSet>
#include <QtConcurrent>

namespace {

// Start of every logError line, followed by the function name and the text, e.g.
// "UserSetStorage::writeToFile: Could not open ...".
const QString kOrigin = QStringLiteral("UserSetStorage::");

void logError(const char *function, const QString &text)
{
    Logger::error(kOrigin + QLatin1String(function) + text);
}

// Written through the shared writer directly, so that a failure is logged once, in the
// store's own words: a file that could not be opened apart from one that could not be
// written whole.
bool writeSetFile(const QString &path, const QByteArray &bytes, SafeFile::Access access)
{
    QString reason;
    // Only a file that could not be opened gets its own line, without a reason; NotWritten and
    // NotRead fall through to the general line, which carries SafeFile's reason.
    switch (SafeFile::write(path, bytes, access, &reason)) {
    case SafeFile::Outcome::Written:
        return true;
    case SafeFile::Outcome::NotOpened:
        logError(
            "writeToFile",
            QStringLiteral(": Could not open UserSet file for writing! completePath=%1").arg(path));
        return false;
    case SafeFile::Outcome::NotWritten:
    case SafeFile::Outcome::NotRead:
        break;
    }
    logError(
        "writeToFile",
        QStringLiteral(": Could not write UserSet file! completePath=%1 (%2)").arg(path, reason));
    return false;
}

// Removes from every level of every program each instrument whose type has no definition in
// InstrumentConfiguration.
void dropUnknownInstruments(UserSet &set)
{
    for (const auto &group : set.programGroups()) {
        for (const auto &program : group->programs()) {
            for (const auto &level : program->levels()) {
                // Walks from the last index down, so taking instrument i does not shift the
                // indices still to be visited.
                for (int i = int(level->instruments().size()) - 1; i >= 0; --i) {
                    if (!InstrumentConfiguration::findDefinition(level->instrumentAt(i)->type()))
                        level->takeInstrument(i);
                }
            }
        }
    }
}

// False for an empty folder; otherwise only the file-name part of name is joined to folder, so a
// full path is looked up by its last component, and a directory of that name does not count.
bool isFileIn(const QString &folder, const QString &name)
{
    if (folder.isEmpty())
        return false;
    return QFileInfo(QDir(folder).filePath(FileSystem::getFileName(name))).isFile();
}

// The counters of one export, so a second export started meanwhile keeps its own.
struct ExportRun
{
    // Number of write tasks launched; exportFinished is emitted when finished reaches it.
    int started = 0;
    int finished = 0;
    // Starts as Successful; a duplicate name or any failed write turns it to Failed, and nothing
    // turns it back.
    ExportStatusEnum::ExportStatus status = ExportStatusEnum::Successful;
};

} // namespace

UserSetStorage::UserSetStorage() = default;

UserSetStorage::~UserSetStorage()
{
    clear();
}

// clear must run first: it frees the previous user's sets and also empties the name, which is then
// set anew.
void UserSetStorage::setUser(const QString &userName, TranslationService *translationService)
{
    clear();
    m_userName = userName;
    m_translationService = translationService;
}

void UserSetStorage::clear()
{
    // The ids are taken before the sets are freed, so each release is announced after the map is
    // already empty and no listener finds the id.
    const QStringList ids = m_userSets.keys();
    qDeleteAll(m_userSets);
    m_userSets.clear();
    m_userName.clear();
    for (const QString &id : ids)
        emit userSetReleased(id);
}

// Returns the set only when the id is present with a non-null pointer; every other case logs a
// warning and returns null.
UserSet *UserSetStorage::findById(const QString &id) const
{
    const auto it = m_userSets.constFind(id);
    if (it != m_userSets.constEnd() && it.value())
        return it.value();
    if (it == m_userSets.constEnd())
        Logger::warn(QStringLiteral("UserSet Id %1 not found in the InstanceMap").arg(id));
    Logger::warn(QStringLiteral("Unknown UserSet Id %1").arg(id));
    return nullptr;
}

// Scans every set and returns the key of the first one, in hash order, whose type and file name
// both match; an empty string means none.
QString UserSetStorage::findIdByFileName(const QString &fileName, int type) const
{
    for (auto it = m_userSets.constBegin(); it != m_userSets.constEnd(); ++it) {
        if (it.value()->type() == type && it.value()->fileName() == fileName)
            return it.key();
    }
    return QString();
}

UserSet *UserSetStorage::findByFileName(const QString &fileName, int type) const
{
    const QString id = findIdByFileName(fileName, type);
    return id.isEmpty() ? nullptr : m_userSets.value(id);
}

QList<UserSet *> UserSetStorage::localUserSets() const
{
    QList<UserSet *> sets;
    for (UserSet *set : m_userSets) {
        if (UserSetTypeEnum::isLocal(set->type()))
            sets.append(set);
    }
    return sets;
}

QList<UserSet *> UserSetStorage::userSetsOfType(int type) const
{
    QList<UserSet *> sets;
    for (UserSet *set : m_userSets) {
        if (set->type() == type)
            sets.append(set);
    }
    return sets;
}

// A fresh UserSetFolders on each call, so nothing is cached between calls and a folder changed on
// disk is seen anew.
QString UserSetStorage::folderOf(int type) const
{
    return UserSetFolders(m_userName).folderOf(type);
}

// Also creates the type's folder when it is missing; returns an empty string when the type has no
// folder.
QString UserSetStorage::filePath(const UserSet &set) const
{
    return UserSetFolders(m_userName).filePath(set.type(), set.fileName());
}

// Asks the disk, not the map, so a file that was never loaded still counts as present.
bool UserSetStorage::fileExistsInFolder(const QString &name, int type) const
{
    return isFileIn(FileSystem::getUserSetDirectory(m_userName, type), name);
}

// Each call makes a new serializer with the language current at that moment; without a translation
// service the language code and name are empty.
std::unique_ptr<XmlUserSetSerializer> UserSetStorage::newSerializer() const
{
    const QString code
        = m_translationService ? m_translationService->currentLanguageCode() : QString();
    const QString name = m_translationService ? m_translationService->currentLanguage() : QString();
    return std::make_unique<XmlUserSetSerializer>(nullptr, code, name);
}

// Takes ownership. A set already stored under the same id is freed and replaced, and only after
// that is its release announced. The returned pointer stays valid until userSetReleased is emitted
// for its id.
UserSet *UserSetStorage::insert(std::unique_ptr<UserSet> set)
{
    UserSet *raw = set.release();
    const QString id = raw->id();
    UserSet *old = m_userSets.value(id);
    delete old;
    m_userSets.insert(id, raw);
    if (old)
        emit userSetReleased(id);
    return raw;
}

// Emits the release even for an id that is not in the map: take then returns null, and deleting
// null does nothing.
void UserSetStorage::removeAndFree(const QString &id)
{
    delete m_userSets.take(id);
    emit userSetReleased(id);
}

void UserSetStorage::loadLocalUserSets()
{
    // The three local folders are read in this order; a file whose set has an id already loaded
    // replaces the earlier set through insert.
    for (int type : {UserSetTypeEnum::GENERAL_TEMPLATE, UserSetTypeEnum::USER_TEMPLATE,
                     UserSetTypeEnum::QUILO3_DOWNLOAD})
        loadFolder(FileSystem::getUserSetDirectory(m_userName, type), type);
}

void UserSetStorage::loadFolder(const QString &folder, int type)
{
    // A type without a folder has nothing to read.
    if (folder.isEmpty())
        return;
    // Hidden names are not bare file names, so they never become user sets.
    const QFileInfoList files = FileSystem::listRegularFiles(
        folder, {}, QDir::Unsorted, QStringLiteral("UserSetStorage::loadFolder"));
    // One lookup object for the whole loop, so each type's folder is looked up once, however many
    // files need rewriting.
    UserSetFolders folders(m_userName);
    for (const QFileInfo &file : files) {
        auto set = std::make_unique<UserSet>(type);
        // An unreadable file is skipped and leaves no set behind; a fresh serializer is made for
        // each file.
        if (!newSerializer()->readFromFile(file.filePath(), set.get()))
            continue;
        // Flow values that were out of range and were reset are written back at once, so the file
        // matches what is loaded; a failed write does not stop the set from loading.
        if (set->setInvalidFlowValuesToDefault())
            writeToFile(*set, folders.filePath(set->type(), set->fileName()), *newSerializer());
        set->updateLoadState();
        insert(std::move(set));
    }
}

void UserSetStorage::addServerPlaceholders(const QVector<UserSetInfo> &records, int type)
{
    // The count for each server type is replaced, not added to, on every call; other types leave
    // both counts alone.
    if (type == UserSetTypeEnum::KELVRO_SERVER_GENERAL_TEMPLATE)
        m_serverTemplateCount = records.size();
    else if (type == UserSetTypeEnum::KELVRO_SERVER_QUILO3_DOWNLOAD)
        m_serverDownloadCount = records.size();
    for (const UserSetInfo &record : records) {
        auto set = std::make_unique<UserSet>(type);
        set->setUserSetInfo(record);
        insert(std::move(set));
    }
}

// Copies the info of each set of the type and sets its load state from whether a file of that name
// now lies in the type's local folder: ServerSetLocal if it does, else NotLoaded. The stored sets
// keep their own state.
QVector<UserSetInfo> UserSetStorage::serverRecords(int type) const
{
    QVector<UserSetInfo> records;
    UserSetFolders folders(m_userName);
    for (const UserSet *set : userSetsOfType(type)) {
        UserSetInfo record = set->userSetInfo();
        record.setLoadState(isFileIn(folders.folderOf(type), record.fileName())
                                ? UserSetInfo::ServerSetLocal
                                : UserSetInfo::NotLoaded);
        records.append(record);
    }
    return records;
}

// One-off wrapper; a loop over many sets should pass its own UserSetFolders, so each folder is
// looked up once.
bool UserSetStorage::reloadUserSet(UserSet *set)
{
    UserSetFolders folders(m_userName);
    return reloadUserSet(set, folders);
}

bool UserSetStorage::reloadUserSet(UserSet *set, UserSetFolders &folders)
{
    const QString path = folders.folderOf(set->type()) + set->fileName();
    // The set is emptied and its content release announced before the read, so after a failed read
    // the set has no content and listeners have already been told.
    set->reset(set->type());
    emit userSetContentsReleased(set->id());
    return newSerializer()->readFromFile(path, set);
}

// Returns true when there is nothing to check: a name that is not bare, or no regular file at that
// path. Otherwise the file is read into a throwaway probe. A readable file refreshes the set's
// load state and returns true. An unreadable one is deleted, the load state is reset and false is
// returned.
bool UserSetStorage::verifyServerFile(UserSet *set)
{
    const QString path = folderOf(set->type()) + set->fileName();
    if (!FileSystem::isBareFileName(set->fileName()) || !QFileInfo(path).isFile())
        return true;
    UserSet probe(set->type());
    if (newSerializer()->readFromFile(path, &probe)) {
        set->updateLoadState();
        return true;
    }
    set->resetLoadState();
    FileSystem::removeFile(path);
    return false;
}

bool UserSetStorage::writeToFile(const UserSet &set, const QString &path,
                                 const XmlUserSetSerializer &serializer)
{
    // Set files in the user's own folders are written owner-only, unlike exports.
    return writeSetFile(path, serializer.toBytes(set), SafeFile::Access::OwnerOnly);
}

bool UserSetStorage::writeUserSet(UserSet *set)
{
    // A name that is not bare is refused before any path is built from it.
    if (!FileSystem::isBareFileName(set->fileName())) {
        logError("writeUserSet", QStringLiteral(": refused file name <%1>").arg(set->fileName()));
        return false;
    }
    if (!writeToFile(*set, filePath(*set), *newSerializer()))
        return false;
    // The load state is updated only after a write that succeeded.
    set->updateLoadState();
    return true;
}

UserSet *UserSetStorage::saveAsUserTemplate(UserSet *set, const QString &fileName, bool dropUnknown)
{
    if (!FileSystem::isBareFileName(fileName)) {
        logError("saveAsUserTemplate", QStringLiteral(": refused file name <%1>").arg(fileName));
        return nullptr;
    }
    // The saved form is prepared on a detached copy: a failed write leaves the set, its
    // marks and its modified flag as they were, so the user can try again.
    const auto prepare = [dropUnknown](UserSet &target) {
        if (dropUnknown)
            dropUnknownInstruments(target);
        target.deleteMarkedElements();
        target.clearModified();
    };
    const std::unique_ptr<UserSet> prepared = set->clone();
    prepare(*prepared);

    // Saving a user template under its own name writes the prepared clone over its file. Only
    // after that write succeeds are the same steps applied to the set itself, which is then
    // returned.
    if (set->type() == UserSetTypeEnum::USER_TEMPLATE && set->fileName() == fileName) {
        if (!FileSystem::isBareFileName(set->fileName())
            || !writeToFile(*prepared, filePath(*set), *newSerializer())) {
            logError("saveAsUserTemplate", QStringLiteral(": Failed to save %1").arg(fileName));
            return nullptr;
        }
        prepare(*set);
        set->updateLoadState();
        return set;
    }

    // The new content is written before any loaded set changes, so a failed write leaves
    // the template and the given set as they were.
    auto copy = std::make_unique<UserSet>(UserSetTypeEnum::USER_TEMPLATE);
    copy->reinitialize(*prepared, UserSetTypeEnum::USER_TEMPLATE);
    copy->setFileName(fileName, false);
    if (!writeUserSet(copy.get())) {
        logError("saveAsUserTemplate", QStringLiteral(": Failed to save %1").arg(fileName));
        return nullptr;
    }

    UserSet *result = nullptr;
    // A loaded template of that name is looked for only when its file is on disk. When one is
    // found it takes the new content in place and keeps its pointer and id. The unused copy is
    // freed when the function returns.
    UserSet *loaded = fileExistsInFolder(fileName, UserSetTypeEnum::USER_TEMPLATE)
        ? findByFileName(fileName, UserSetTypeEnum::USER_TEMPLATE)
        : nullptr;
    if (loaded) {
        loaded->reinitialize(*copy, UserSetTypeEnum::USER_TEMPLATE);
        loaded->setFileName(fileName, false);
        loaded->updateLoadState();
        result = loaded;
    } else {
        // A file of that name that is not loaded was overwritten with the user's consent;
        // the new template is listed in its place.
        result = insert(std::move(copy));
    }

    // The given set is reset and read back from its own file, so it shows what that file holds
    // rather than the prepared form saved as the template.
    reloadUserSet(set);
    return result;
}

UserSet *UserSetStorage::importUserSet(const QString &path,
                                       ImportRefusalEnum::ImportRefusal &refusal)
{
    refusal = ImportRefusalEnum::NoRefusal;
    const QString name = FileSystem::getFileName(path);
    if (!FileSystem::isBareFileName(name)) {
        logError("importUserSet", QStringLiteral(": refused file name <%1>").arg(name));
        refusal = ImportRefusalEnum::RefusedName;
        return nullptr;
    }
    // Only the file-name part of path is compared against the USER_TEMPLATE folder; a template
    // file of that name stops the import with NameExists before anything is read.
    if (fileExistsInFolder(path, UserSetTypeEnum::USER_TEMPLATE)) {
        Logger::warn(kOrigin
                     + QStringLiteral("importUserSet: The import of this UserSet was aborted "
                                      "because a UserSet file with the same name already "
                                      "exists in the USER_TEMPLATE directory"));
        refusal = ImportRefusalEnum::NameExists;
        return nullptr;
    }
    auto set = std::make_unique<UserSet>(UserSetTypeEnum::USER_TEMPLATE);
    if (!newSerializer()->readFromFile(path, set.get(), XmlUserSetSerializer::NeverRewrite)) {
        refusal = ImportRefusalEnum::Unreadable;
        return nullptr;
    }
    // Out-of-range flow values are reset in the set that gets stored, whether or not any were
    // found.
    set->setInvalidFlowValuesToDefault();
    set->updateLoadState();
    if (!writeToFile(*set, folderOf(UserSetTypeEnum::USER_TEMPLATE) + set->fileName(),
                     *newSerializer())) {
        logError("importUserSet", QStringLiteral(": Failed to import %1").arg(path));
        refusal = ImportRefusalEnum::NotStored;
        return nullptr;
    }
    // If a set with the new set's id is already loaded, insert replaces it.
    return insert(std::move(set));
}

void UserSetStorage::deleteSelectedUserSets()
{
    UserSetFolders folders(m_userName);
    // The keys are copied first, because removeAndFree changes the map during the loop.
    const QStringList ids = m_userSets.keys();
    for (const QString &id : ids) {
        UserSet *set = m_userSets.value(id);
        if (!set->selected())
            continue;
        // A set whose name is not bare is only dropped from the map and its file is left alone;
        // any other set's file is deleted when a path can be built.
        if (FileSystem::isBareFileName(set->fileName())) {
            const QString path = folders.filePath(set->type(), set->fileName());
            if (!path.isEmpty())
                FileSystem::removeFile(path);
        }
        removeAndFree(id);
    }
}

UserSet *UserSetStorage::acceptServerUserSet(UserSet *set, int &newType, bool &alreadyPresent)
{
    newType = 0;
    alreadyPresent = false;
    // The server set's flow values are reset before its type is checked, so even a set of another
    // type is changed here.
    set->setInvalidFlowValuesToDefault();
    int type = 0;
    if (set->type() == UserSetTypeEnum::KELVRO_SERVER_GENERAL_TEMPLATE)
        type = UserSetTypeEnum::GENERAL_TEMPLATE;
    else if (set->type() == UserSetTypeEnum::KELVRO_SERVER_QUILO3_DOWNLOAD)
        type = UserSetTypeEnum::QUILO3_DOWNLOAD;
    else
        return nullptr;
    newType = type;
    // A local set of that name already loaded is returned as is, with alreadyPresent set and
    // newType back at 0; nothing is written.
    if (UserSet *present = findByFileName(set->fileName(), type)) {
        newType = 0;
        alreadyPresent = true;
        return present;
    }
    auto copy = std::make_unique<UserSet>(type);
    copy->reinitialize(*set, type);
    copy->updateLoadState();
    copy->setSynchronized(true);
    // The local copy is written before it is stored; a failed write returns null with newType 0
    // and nothing added to the map.
    if (!writeUserSet(copy.get())) {
        logError("acceptServerUserSet",
                 QStringLiteral(": Failed to store %1").arg(set->fileName()));
        newType = 0;
        return nullptr;
    }
    // Both sets are marked as downloaded only after the write succeeds.
    copy->setDownloaded(true);
    set->setDownloaded(true);
    return insert(std::move(copy));
}

QString UserSetStorage::kelvroServerUserSetReceived(const FileTransfer &transfer)
{
    int type = 0;
    // Selector 1 is a server download and 2 a server general template; any other value is logged
    // and refused with an empty result.
    if (transfer.Selector == 1)
        type = UserSetTypeEnum::KELVRO_SERVER_QUILO3_DOWNLOAD;
    else if (transfer.Selector == 2)
        type = UserSetTypeEnum::KELVRO_SERVER_GENERAL_TEMPLATE;
    if (type == 0) {
        logError("kelvroServerUserSetReceived",
                 QStringLiteral(": Invalid UserSetCategory received! category=%1")
                     .arg(transfer.Selector));
        return QString();
    }
    if (!FileSystem::isBareFileName(transfer.Filename)) {
        logError("kelvroServerUserSetReceived",
                 QStringLiteral(": refused file name <%1>").arg(transfer.Filename));
        return QString();
    }
    const QString folder = folderOf(type);
    // The folder is created if needed and the bytes are saved as received, without being parsed;
    // an empty return means nothing was stored.
    if (folder.isEmpty() || !FileSystem::createDirectory(folder)
        || !FileSystem::saveByteArrayToFile(folder + transfer.Filename, transfer.Data))
        return QString();
    // Returns the id, date and time parts joined by underscores: "p0_id_p2_d_t_v.xml" gives
    // "id_d_t".
    return UserSetName(transfer.Filename).shortName();
}

void UserSetStorage::requestUserSetFromServer(const UserSet &set, KelvroServer &server) const
{
    // Uses the same selector values as a received transfer: 1 for a server download, 2 for any
    // other type.
    const int selector = set.type() == UserSetTypeEnum::KELVRO_SERVER_QUILO3_DOWNLOAD ? 1 : 2;
    server.requestUserSet(
        selector,
        QDir(FileSystem::getUserSetDirectory(m_userName, set.type())).filePath(set.fileName()));
}

void UserSetStorage::uploadUserSet(const UserSet &set, KelvroServer &server) const
{
    if (!FileSystem::isBareFileName(set.fileName()))
        return;
    // Sends what is on disk, not the set in memory; empty content sends nothing.
    const QByteArray bytes = FileSystem::getFileContents(filePath(set));
    if (!bytes.isEmpty())
        server.uploadUserSet(set.serialNumber(), set.fileName(), bytes);
}

void UserSetStorage::sendToGenerator(const UserSet &set, Quilo3Server &generator) const
{
    // Only a set with a bare file name is sent; the generator receives the file's path in the
    // type's folder, which is created if missing.
    if (FileSystem::isBareFileName(set.fileName()))
        generator.uploadUserSet(set.serialNumber(), set.fileName(), filePath(set));
}

QString UserSetStorage::storeGeneratorUserSet(const FileTransfer &transfer,
                                              std::unique_ptr<UserSet> &replaced)
{
    if (!FileSystem::isBareFileName(transfer.Filename)) {
        logError("storeGeneratorUserSet",
                 QStringLiteral(": refused file name <%1>").arg(transfer.Filename));
        return QString();
    }
    std::unique_ptr<UserSet> set
        = newSerializer()->readFromBytes(transfer.Data, UserSetTypeEnum::QUILO3_DOWNLOAD);
    // A set parsed from the transfer whose load state is still NotLoaded counts as unreadable and
    // is rejected before anything is written.
    if (set->loadState() == UserSetInfo::NotLoaded) {
        logError(
            "storeGeneratorUserSet",
            QStringLiteral(": rejected user set %1 from the generator").arg(transfer.Filename));
        return QString();
    }
    // The name is restamped with the current UTC time before writing, so a later transfer of the
    // same set gets a new stamp.
    set->setFileName(transfer.Filename, true);
    set->setInvalidFlowValuesToDefault();
    // The writer has said why in its one line.
    if (!writeUserSet(set.get()))
        return QString();
    // The set being replaced is looked up after the write, by the name the new set now carries.
    const QString replacedId = findIdByFileName(set->fileName(), UserSetTypeEnum::QUILO3_DOWNLOAD);
    if (!replacedId.isEmpty()) {
        // The old set's ownership passes to the caller through replaced rather than being freed;
        // its release is announced while it is still alive.
        replaced.reset(m_userSets.take(replacedId));
        emit userSetReleased(replacedId);
    }
    return insert(std::move(set))->id();
}

void UserSetStorage::markSynchronized(const QList<UserSet *> &sets) const
{
    QSet<QString> names;
    // Per identifying part the stamp that holds the most: an unreadable one, else the latest.
    QHash<QString, QDateTime> held;
    // For each identifying part among the server downloads, keeps the stamp that holds most. Once
    // an unreadable stamp is stored it stays; a readable one is replaced by an unreadable one or a
    // later one. E.g. 10:00 then 11:00 keeps 11:00, and 11:00 then an unreadable stamp keeps the
    // unreadable one.
    for (const UserSet *server : m_userSets) {
        if (server->type() != UserSetTypeEnum::KELVRO_SERVER_QUILO3_DOWNLOAD)
            continue;
        names.insert(server->fileName());
        const UserSetName &name = server->userSetInfo().name();
        const QDateTime stamp = name.timestamp();
        const auto known = held.constFind(name.idPart());
        if (known == held.constEnd() || (known->isValid() && (!stamp.isValid() || *known < stamp)))
            held.insert(name.idPart(), stamp);
    }
    for (UserSet *set : sets) {
        if (set->type() != UserSetTypeEnum::QUILO3_DOWNLOAD)
            continue;
        const UserSetName &name = set->userSetInfo().name();
        const QDateTime stamp = name.timestamp();
        const auto server = held.constFind(name.idPart());
        // A local download is marked when a server download has its exact file name, or when its
        // own stamp is readable and the server stamp held for its id is unreadable or not earlier.
        // E.g. local 11:00 is held by server 11:00, not by server 10:00. Sets are only ever marked
        // here, never unmarked.
        if (names.contains(set->fileName())
            || (stamp.isValid() && server != held.constEnd()
                && UserSetName::heldByServer(stamp, *server)))
            set->setSynchronized(true);
    }
}

void UserSetStorage::exportSelectedUserSets(const QString &folder)
{
    // Shared by every watcher of this export and kept alive by their handlers until the last of
    // them runs.
    auto run = std::make_shared<ExportRun>();
    const auto serializer = newSerializer();
    QSet<QString> names;
    for (UserSet *set : qAsConst(m_userSets)) {
        if (!set->selected())
            continue;
        // Two marked sets of one file name would overwrite each other: the first is kept.
        if (names.contains(set->fileName())) {
            run->status = ExportStatusEnum::Failed;
            logError("exportSelectedUserSets",
                     QStringLiteral(": Another marked UserSet has the same file name, not "
                                    "exported! completePath=%1")
                         .arg(QDir(folder).filePath(set->fileName())));
            continue;
        }
        names.insert(set->fileName());
        ++run->started;
        // The bytes are made here; the pool task only writes them, so no pool thread reads
        // a set the GUI thread may change or free.
        const QByteArray bytes = serializer->toBytes(*set);
        // A name that is not bare gets an empty path, which the task reports as a failed write;
        // the set still counts as started and finished.
        const QString path = FileSystem::isBareFileName(set->fileName())
            ? QDir(folder).filePath(set->fileName())
            : QString();
        // Parented to the storage and freed with deleteLater once its finished handler has run.
        auto *watcher = new QFutureWatcher<bool>(this);
        connect(watcher, &QFutureWatcher<bool>::finished, this, [this, watcher, run] {
            ++run->finished;
            if (!watcher->result())
                run->status = ExportStatusEnum::Failed;
            watcher->deleteLater();
            // The watcher's finished signal arrives through the GUI thread's event loop, after
            // this loop has launched every task. By then started is final, so exportFinished is
            // emitted once, when the last write reports.
            if (run->finished == run->started)
                emit exportFinished(run->status);
        });
        watcher->setFuture(QtConcurrent::run([path, bytes] {
            // A folder of the user's choice: its default mode rather than owner-only.
            return !path.isEmpty() && writeSetFile(path, bytes, SafeFile::Access::FolderDefault);
        }));
    }
    // Nothing marked means no task was started and no watcher will report, so Canceled is emitted
    // at once.
    if (run->started == 0)
        emit exportFinished(ExportStatusEnum::Canceled);
}
