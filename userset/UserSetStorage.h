#pragma once

#include "core/ExportStatusEnum.h"
#include "core/ImportRefusalEnum.h"
#include "userset/UserSet.h"
#include "userset/UserSetInfo.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QVector>

#include <memory>

class FileTransfer;
class KelvroServer;
class Quilo3Server;
class TranslationService;
class UserSetFolders;
class XmlUserSetSerializer;

// The loaded user sets of the logged-in user, keyed by id, and all file work on them. Every
// write goes through a whole-file replacement, so a failed write leaves the old file intact.
class UserSetStorage : public QObject
{
    Q_OBJECT

public:
    UserSetStorage();
    ~UserSetStorage() override;

    void setUser(const QString &userName, TranslationService *translationService);
    void clear();
    QString userName() const { return m_userName; }

    UserSet *findById(const QString &id) const;
    QString findIdByFileName(const QString &fileName, int type) const;
    UserSet *findByFileName(const QString &fileName, int type) const;
    QList<UserSet *> localUserSets() const;
    QList<UserSet *> userSetsOfType(int type) const;
    QString filePath(const UserSet &set) const;
    bool fileExistsInFolder(const QString &name, int type) const;

    void loadLocalUserSets();
    void loadFolder(const QString &folder, int type);
    void addServerPlaceholders(const QVector<UserSetInfo> &records, int type);
    // The records of the server sets of this type held now, each with the load state of a
    // listed server set: 1 when its file is in the type's folder, else 0.
    QVector<UserSetInfo> serverRecords(int type) const;
    bool reloadUserSet(UserSet *set);
    // The same within a loop over many sets, with the loop's folders.
    bool reloadUserSet(UserSet *set, UserSetFolders &folders);
    bool verifyServerFile(UserSet *set);

    static bool writeToFile(const UserSet &set, const QString &path,
                            const XmlUserSetSerializer &serializer);
    bool writeUserSet(UserSet *set);
    UserSet *saveAsUserTemplate(UserSet *set, const QString &fileName, bool dropUnknownInstruments);
    // Null when nothing was filed; refusal then says why.
    UserSet *importUserSet(const QString &path, ImportRefusalEnum::ImportRefusal &refusal);
    void deleteSelectedUserSets();

    UserSet *acceptServerUserSet(UserSet *set, int &newType, bool &alreadyPresent);
    QString kelvroServerUserSetReceived(const FileTransfer &transfer);
    void requestUserSetFromServer(const UserSet &set, KelvroServer &server) const;
    void uploadUserSet(const UserSet &set, KelvroServer &server) const;
    void sendToGenerator(const UserSet &set, Quilo3Server &generator) const;
    // A loaded set of the same file name leaves the store and is handed to the caller in
    // replaced, so it stays alive until the caller's list has let go of it.
    QString storeGeneratorUserSet(const FileTransfer &transfer, std::unique_ptr<UserSet> &replaced);
    // Marks each generator download among sets that the server holds: a server download of
    // its file name, or of its identifying part stamped the same or later (the synchronisation
    // never uploads such a download). The server's records are gathered once per call.
    void markSynchronized(const QList<UserSet *> &sets) const;

    void exportSelectedUserSets(const QString &folder);

    int serverDownloadCount() const { return m_serverDownloadCount; }
    int serverTemplateCount() const { return m_serverTemplateCount; }

signals:
    void exportFinished(ExportStatusEnum::ExportStatus status);
    // The set of this id left the store and is freed: whoever remembers it by id lets go.
    void userSetReleased(const QString &id);
    // The groups and programs of the set were dropped to be read anew: whoever remembers one
    // of them by id lets go.
    void userSetContentsReleased(const QString &id);

private:
    std::unique_ptr<XmlUserSetSerializer> newSerializer() const;
    QString folderOf(int type) const;
    UserSet *insert(std::unique_ptr<UserSet> set);
    void removeAndFree(const QString &id);

    QString m_userName;
    QMap<QString, UserSet *> m_userSets;
    TranslationService *m_translationService = nullptr;
    int m_serverDownloadCount = 0;
    int m_serverTemplateCount = 0;
};
