/*
 * Builds a set's file record from a name and path, or from a path alone, whose file-name part
 * becomes the name. Copies are made member by member. reset empties the name and path, stamps the
 * record with UserSetName::currentUtc, which may be a clock set by tests, and marks it NotLoaded.
 */
#include "userset/UserSetInfo.h"

#include "core/FileSystem.h"

UserSetInfo::UserSetInfo(const QString &fileName, const QString &path)
    : m_path(path)
    , m_name(fileName)
{ }

UserSetInfo::UserSetInfo(const QString &path)
    : UserSetInfo(FileSystem::getFileName(path), path)
{ }

UserSetInfo::UserSetInfo(const UserSetInfo &other)
    : m_synchronized(other.m_synchronized)
    , m_path(other.m_path)
    , m_timestamp(other.m_timestamp)
    , m_loadState(other.m_loadState)
    , m_name(other.m_name)
{ }

UserSetInfo &UserSetInfo::operator=(const UserSetInfo &other)
{
    m_synchronized = other.m_synchronized;
    m_path = other.m_path;
    m_timestamp = other.m_timestamp;
    m_loadState = other.m_loadState;
    m_name = other.m_name;
    return *this;
}

void UserSetInfo::reset()
{
    m_name.setFileName(QString(), false);
    m_path.clear();
    m_timestamp = UserSetName::currentUtc();
    m_loadState = NotLoaded;
}
