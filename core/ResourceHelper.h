#pragma once

#include <QString>

// Copies out of the compiled-in resources, never overwriting what is already there.
class ResourceHelper
{
public:
    ResourceHelper() = delete;

    static QString getWritableLocation();
    static QString getResourcePath(const QString &relativePath);
    static bool copyFile(const QString &sourceFolder, const QString &targetFolder,
                         const QString &fileName);
    static bool copyDirectory(const QString &source, const QString &target);
    static QString getUserSetDirectory(const QString &user, int userSetType);
};
