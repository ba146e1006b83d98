/*
 * Backs the read-only QML version properties: the version and name are read from the application
 * object on each call, and the release date and QUILO3 minimum come from the class's constants.
 */
#include "app/VersionInfo.h"

#include <QCoreApplication>

QString VersionInfo::fileVersion() const
{
    return QCoreApplication::applicationVersion();
}

QString VersionInfo::productVersion() const
{
    return QCoreApplication::applicationVersion();
}

QString VersionInfo::releaseDate() const
{
    return QLatin1String(ReleaseDate);
}

QString VersionInfo::name() const
{
    return QCoreApplication::applicationName();
}

QString VersionInfo::minQUILO3Version() const
{
    return QLatin1String(MinQuilo3Version);
}

QString VersionInfo::optForQUILO3Version() const
{
    // Returns the same constant as minQUILO3Version.
    return QLatin1String(MinQuilo3Version);
}
