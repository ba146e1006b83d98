/*
 * Writes and reads the application's enciphered settings files directly through SettingsFormat.
 * writePayload() instead enciphers arbitrary bytes itself and frames them, so that malformed
 * contents can be planted.
 */
#include "SettingsFiles.h"

#include "core/SettingsCipher.h"
#include "core/SettingsFormat.h"
#include "core/SettingsPassphrase.h"

#include <QFile>
#include <QSaveFile>
#include <QtEndian>

bool SettingsFiles::write(const QString &path, const Values &values)
{
    QSettings::SettingsMap map;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        map.insert(it.key(), it.value());
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any existing file as it was.
    return file.open(QIODevice::WriteOnly) && SettingsFormat::writeFile(file, map) && file.commit();
}

bool SettingsFiles::writePayload(const QString &path, const QByteArray &payload)
{
    // The key is derived from the application's passphrase, so the application can decipher the
    // file.
    const SettingsCipher cipher = SettingsCipher::deriveKey(SettingsPassphrase::value());
    const QByteArray text = cipher.encryptToBase64(payload).toLatin1();
    if (text.isEmpty())
        return false;
    QByteArray bytes(4, Qt::Uninitialized);
    // Big-endian 4-byte length of the base64 text: 1000 bytes of text give 00 00 03 E8.
    qToBigEndian<quint32>(quint32(text.size()), bytes.data());
    QSaveFile file(path);
    // The write counts only if every byte of prefix and text was written.
    return file.open(QIODevice::WriteOnly) && file.write(bytes + text) == bytes.size() + text.size()
        && file.commit();
}

QString SettingsFiles::read(const QString &path, const QString &key)
{
    QFile file(path);
    if (!file.exists())
        return QStringLiteral("<missing>");
    QSettings::SettingsMap map;
    if (!file.open(QIODevice::ReadOnly) || !SettingsFormat::readFile(file, map))
        return QStringLiteral("<unreadable>");
    // An existing but unreadable file and a missing key give different markers.
    return map.contains(key) ? map.value(key).toString() : QStringLiteral("<missing>");
}
