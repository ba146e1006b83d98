#pragma once

#include <QHash>
#include <QSet>
#include <QString>

// The folders of one user's set types, for one loop over many sets: each type's folder is
// looked up once, as the look-up lists the users folder and asks for the documents location.
// Each loop makes its own, so a folder made, removed or renamed between loops is seen anew.
class UserSetFolders
{
public:
    explicit UserSetFolders(const QString &userName);

    // The type's folder with its trailing "/"; "" for a type without a folder, or for a
    // refused user name, whose ERROR line is then logged once for the type.
    QString folderOf(int type);
    // The file of that name in the type's folder, the folder made when missing (looked at once
    // for the type); "" when the type has no folder.
    QString filePath(int type, const QString &fileName);

private:
    QString m_userName;
    QHash<int, QString> m_folders;
    QSet<int> m_checked;
};
