#include "SettingsFiles.h"

#include "core/SettingsFormat.h"

#include <QFile>
#include <QSaveFile>

bool SettingsFiles::write(const QString &path, const Values &values)
{
    QSettings::SettingsMap map;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        map.insert(it.key(), it.value());
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && SettingsFormat::writeFile(file, map) && file.commit();
}

QString SettingsFiles::read(const QString &path, const QString &key)
{
    QFile file(path);
    if (!file.exists())
        return QStringLiteral("<missing>");
    QSettings::SettingsMap map;
    if (!file.open(QIODevice::ReadOnly) || !SettingsFormat::readFile(file, map))
        return QStringLiteral("<unreadable>");
    return map.contains(key) ? map.value(key).toString() : QStringLiteral("<missing>");
}
