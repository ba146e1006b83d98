#pragma once

#include "userset/UserSetName.h"

#include <QDateTime>
#include <QString>

// What a user set knows about its file: name, path, a time stamp, the load state and
// whether a local copy of a server set exists.
class UserSetInfo
{
public:
    // 2 a local set that was read; 1 a server set with its file in the local folder;
    // 0 anything else.
    enum LoadState { NotLoaded = 0, ServerSetLocal = 1, LocalSetRead = 2 };

    UserSetInfo() = default;
    UserSetInfo(const QString &fileName, const QString &path);
    explicit UserSetInfo(const QString &path);
    UserSetInfo(const UserSetInfo &other);
    UserSetInfo &operator=(const UserSetInfo &other);

    void reset();
    QString fileName() const { return m_name.fileName(); }
    const UserSetName &name() const { return m_name; }
    UserSetName &name() { return m_name; }
    QString path() const { return m_path; }
    void setPath(const QString &path) { m_path = path; }
    bool synchronized() const { return m_synchronized; }
    void setSynchronized(bool flag) { m_synchronized = flag; }
    int loadState() const { return m_loadState; }
    void setLoadState(int state) { m_loadState = state; }
    QDateTime timestamp() const { return m_timestamp; }
    void setTimestamp(const QDateTime &timestamp) { m_timestamp = timestamp; }

private:
    bool m_synchronized = false;
    QString m_path;
    QDateTime m_timestamp;
    int m_loadState = NotLoaded;
    UserSetName m_name;
};
