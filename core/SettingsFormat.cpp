#include "core/SettingsFormat.h"

#include "core/Logger.h"
#include "core/SettingsCipher.h"
#include "core/SettingsPassphrase.h"

#include <QDataStream>
#include <QIODevice>

namespace {

constexpr QDataStream::Version kPayloadVersion = QDataStream::Qt_5_15;

} // namespace

QSettings::Format SettingsFormat::registerFormat()
{
    static const QSettings::Format format
        = QSettings::registerFormat(QStringLiteral("ini"), &SettingsFormat::readFile,
                                    &SettingsFormat::writeFile, Qt::CaseSensitive);
    return format;
}

QByteArray SettingsFormat::serializeMap(const QSettings::SettingsMap &map)
{
    QByteArray payload;
    QDataStream stream(&payload, QIODevice::WriteOnly);
    stream.setVersion(kPayloadVersion);
    stream << quint32(map.size());
    for (auto it = map.constEnd(); it != map.constBegin();) {
        --it;
        stream << it.key() << it.value();
    }
    return payload;
}

bool SettingsFormat::deserializeMap(const QByteArray &payload, QSettings::SettingsMap &map)
{
    QDataStream stream(payload);
    stream.setVersion(kPayloadVersion);
    quint32 count = 0;
    stream >> count;
    for (quint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
        QString key;
        QVariant value;
        stream >> key >> value;
        if (stream.status() == QDataStream::Ok)
            map.insert(key, value);
    }
    return stream.status() == QDataStream::Ok;
}

bool SettingsFormat::readFile(QIODevice &device, QSettings::SettingsMap &map)
{
    QDataStream stream(&device);
    quint32 length = 0;
    stream >> length;
    if (stream.status() != QDataStream::Ok || length > quint32(device.bytesAvailable()))
        return false;
    const QByteArray text = device.read(qint64(length));
    const SettingsCipher cipher = SettingsCipher::deriveKey(SettingsPassphrase::value());
    const QByteArray payload = cipher.decryptFromBase64(QString::fromLatin1(text));
    if (payload.isEmpty())
        return false;
    return deserializeMap(payload, map);
}

bool SettingsFormat::writeFile(QIODevice &device, const QSettings::SettingsMap &map)
{
    const QByteArray payload = serializeMap(map);
    if (payload.size() > SettingsCipher::MaxPayloadSize) {
        // The 16-bit length field cannot describe it; refusing keeps the previous file.
        Logger::error(QStringLiteral("SettingsFormat::writeFile")
                      + QStringLiteral(": payload of %1 bytes exceeds %2 bytes, file not written")
                            .arg(payload.size())
                            .arg(SettingsCipher::MaxPayloadSize));
        return false;
    }
    const SettingsCipher cipher = SettingsCipher::deriveKey(SettingsPassphrase::value());
    const QByteArray text = cipher.encryptToBase64(payload).toLatin1();
    QDataStream stream(&device);
    stream << quint32(text.size());
    stream.writeRawData(text.constData(), text.size());
    return stream.status() == QDataStream::Ok;
}
