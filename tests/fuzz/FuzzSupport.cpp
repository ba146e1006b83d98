#include "FuzzSupport.h"

#include "TestEnvironment.h"
#include "core/SettingsCipher.h"
#include "core/SettingsPassphrase.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QtEndian>

#include <memory>

namespace {

const SettingsCipher &cipher()
{
    static const SettingsCipher key = SettingsCipher::deriveKey(SettingsPassphrase::value());
    return key;
}

QByteArray fileOfCipher(const QByteArray &enciphered)
{
    const QByteArray text = enciphered.toBase64();
    QByteArray file;
    QDataStream stream(&file, QIODevice::WriteOnly);
    stream << quint32(text.size());
    stream.writeRawData(text.constData(), text.size());
    return file;
}

// Enciphered like SettingsCipher::encrypt, with a fixed first block and IV.
QByteArray enciphered(QByteArray plain)
{
    plain.append(QByteArray((SettingsCipher::BlockSize - plain.size() % SettingsCipher::BlockSize)
                                % SettingsCipher::BlockSize,
                            '\0'));
    return cipher().encipherBlocks(plain, QByteArray(SettingsCipher::BlockSize, '\x5a'));
}

} // namespace

namespace Fuzz {

void initializeApplication(bool gui)
{
    // Destroyed in reverse order at exit: the application first, then the temporary HOME.
    static TestEnvironment environment;
    static int argc = 1;
    static char name[] = "ostrel-fuzz";
    static char *argv[] = {name, nullptr};
    static const std::unique_ptr<QCoreApplication> application(
        gui ? new QGuiApplication(argc, argv) : new QCoreApplication(argc, argv));
}

QByteArray sealedSettingsFile(const QByteArray &payload)
{
    QByteArray plain(SettingsCipher::HeadSize, '\x33');
    qToBigEndian<quint16>(quint16(payload.size()), plain.data() + SettingsCipher::BlockSize);
    qToBigEndian<quint16>(SettingsCipher::checksum(payload),
                          plain.data() + SettingsCipher::BlockSize + 2);
    return fileOfCipher(enciphered(plain + payload));
}

QByteArray encipheredSettingsFile(const QByteArray &plain)
{
    return fileOfCipher(enciphered(plain));
}

QMap<QString, QByteArray> folderContents(const QString &folder)
{
    QMap<QString, QByteArray> contents;
    const QDir dir(folder);
    const QStringList names = dir.entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &name : names) {
        QFile file(dir.filePath(name));
        contents.insert(name, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
    }
    return contents;
}

QList<QByteArray> splitParts(const QByteArray &input, int maxParts)
{
    const QByteArray separator("\0--\0", 4);
    QList<QByteArray> parts;
    int from = 0;
    for (int at = input.indexOf(separator); at >= 0 && parts.size() < maxParts - 1;
         at = input.indexOf(separator, from)) {
        parts.append(input.mid(from, at - from));
        from = at + separator.size();
    }
    parts.append(input.mid(from));
    return parts;
}

} // namespace Fuzz
