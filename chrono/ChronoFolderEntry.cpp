/*
 * Splits one absolute path into the base name, suffix, absolute path and parent folder name that
 * the folder list shows.
 */
#include "chrono/ChronoFolderEntry.h"

#include <QFileInfo>
#include <QStringList>

ChronoFolderEntry::ChronoFolderEntry(const QString &absoluteFilePath, QObject *parent)
    : QObject(parent)
{
    const QFileInfo info(absoluteFilePath);
    m_fileName = info.baseName();
    m_fileSuffix = info.completeSuffix();
    m_absoluteFilePath = info.absoluteFilePath();
    // For example, "/data/gen1/log.txt" splits into "", "data", "gen1" and "log.txt", so the
    // parent name is "gen1".
    const QStringList parts = absoluteFilePath.split(QLatin1Char('/'));
    m_parentFolderName = parts.size() < 2 ? QStringLiteral("root") : parts.at(parts.size() - 2);
}
