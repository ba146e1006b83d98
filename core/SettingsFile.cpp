#include "core/SettingsFile.h"

#include "core/Logger.h"
#include "core/SafeFile.h"
#include "core/SettingsCipher.h"
#include "core/SettingsFormat.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

// Larger than any file the format can hold (a 4-byte length and the Base64 text of at most
// 64 KiB of payload with its head): more is not read into memory.
constexpr qint64 kMaxFileSize = 4 + (SettingsCipher::MaxPayloadSize + 36) / 3 * 4 + 64;

// What QSettings makes of a key: no empty parts, no leading or trailing "/".
QString normalized(const QString &key)
{
    return key.split(QLatin1Char('/'), Qt::SkipEmptyParts).join(QLatin1Char('/'));
}

SettingsFile::Identity identityOf(const QString &path)
{
    SettingsFile::Identity identity;
    struct stat status = {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return identity;
    identity.exists = true;
    identity.device = quint64(status.st_dev);
    identity.inode = quint64(status.st_ino);
    identity.size = qint64(status.st_size);
    identity.modified = qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    return identity;
}

bool isResource(const QString &path)
{
    return path.startsWith(QLatin1Char(':'));
}

} // namespace

bool SettingsFile::Identity::operator==(const Identity &other) const
{
    return exists == other.exists && device == other.device && inode == other.inode
        && size == other.size && modified == other.modified;
}

SettingsFile::SettingsFile(const QString &path, const QString &origin)
    : m_path(path)
    , m_origin(origin)
{
    if (!SafeFile::isRegularOrMissing(path)) {
        m_refused = true;
        Logger::error(origin + QStringLiteral(": refused %1: not a regular file").arg(path));
        return;
    }
    read(origin);
}

void SettingsFile::read(const QString &origin) const
{
    m_values.clear();
    m_identity = isResource(m_path) ? Identity() : identityOf(m_path);
    if (!QFileInfo::exists(m_path))
        return;
    QFile file;
    QString error;
    if (!SafeFile::openRegular(m_path, file, &error)) {
        Logger::error(origin + QStringLiteral(": Could not read %1 (%2)").arg(m_path, error));
        return;
    }
    if (file.size() > kMaxFileSize) {
        Logger::error(origin
                      + QStringLiteral(": Could not read %1 (%2 bytes, more than a settings "
                                       "file holds); the file counts as holding no keys")
                            .arg(m_path)
                            .arg(file.size()));
        return;
    }
    // A file that does not decipher holds no keys, as QSettings would see it.
    QSettings::SettingsMap values;
    if (SettingsFormat::readFileBytes(file.read(kMaxFileSize), values,
                                      QFileInfo(m_path).absoluteFilePath()))
        m_values = values;
}

void SettingsFile::refresh() const
{
    if (m_refused || isResource(m_path))
        return;
    if (!(identityOf(m_path) == m_identity) && SafeFile::isRegularOrMissing(m_path))
        read(m_origin);
}

bool SettingsFile::contains(const QString &key) const
{
    refresh();
    return m_values.contains(normalized(key));
}

QVariant SettingsFile::value(const QString &key, const QVariant &defaultValue) const
{
    refresh();
    return m_values.value(normalized(key), defaultValue);
}

void SettingsFile::setValue(const QString &key, const QVariant &value)
{
    // Another writer's values stay; this one goes on top of them.
    refresh();
    m_values.insert(normalized(key), value);
}

bool SettingsFile::remove(const QString &key)
{
    refresh();
    const QString name = normalized(key);
    const QString below = name + QLatin1Char('/');
    bool removed = false;
    for (auto it = m_values.begin(); it != m_values.end();) {
        if (name.isEmpty() || it.key() == name || it.key().startsWith(below)) {
            it = m_values.erase(it);
            removed = true;
        } else {
            ++it;
        }
    }
    return removed;
}

bool SettingsFile::write(const QString &origin)
{
    QString error;
    QByteArray bytes;
    // Checked again now: what stands at the path may have changed since it was read.
    if (m_refused || !SafeFile::isRegularOrMissing(m_path))
        error = QStringLiteral("not a regular file");
    else if (SettingsFormat::encode(m_values, bytes, &error)
             && SafeFile::write(m_path, bytes, SafeFile::Access::OwnerOnly, &error)
                 == SafeFile::Outcome::Written) {
        m_identity = identityOf(m_path);
        return true;
    }
    Logger::error(
        origin + QStringLiteral(": Could not write the settings file %1 (%2)").arg(m_path, error));
    return false;
}
