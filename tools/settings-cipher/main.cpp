// Enciphers readable settings sources into the application's settings format and back.
//   ostrel-settings-cipher encipher <plain source> <enciphered file>
//   ostrel-settings-cipher decipher <enciphered file>
// The passphrase comes from the same settings as the application's
// (OSTREL_SETTINGS_PASSPHRASE / OSTREL_SETTINGS_KEY_FILE, else the built-in default).

#include "PlainSettings.h"

#include "core/SettingsCipher.h"
#include "core/SettingsFormat.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QTextStream>

namespace {

// Printed when the arguments match neither command; exit code 2 marks wrong usage, apart from the
// failures that return 1.
int usage()
{
    QTextStream(stderr) << "usage: ostrel-settings-cipher encipher <plain> <out>\n"
                           "       ostrel-settings-cipher decipher <file>\n";
    return 2;
}

int encipher(const QString &plainPath, const QString &outPath)
{
    QSettings::SettingsMap map;
    QString error;
    if (!PlainSettings::read(plainPath, map, error)) {
        QTextStream(stderr) << error << '\n';
        return 1;
    }
    // Serialized here only to measure the size against the format's limit; writeFile is given the
    // map itself.
    const QByteArray payload = SettingsFormat::serializeMap(map);
    if (payload.size() > SettingsCipher::MaxPayloadSize) {
        QTextStream(stderr) << plainPath << ": payload of " << payload.size()
                            << " bytes does not fit the settings format (at most "
                            << SettingsCipher::MaxPayloadSize << ")\n";
        return 1;
    }
    // QSaveFile replaces the target only on commit, so a failed open, write or commit leaves any
    // existing file as it was.
    QSaveFile out(outPath);
    if (!out.open(QIODevice::WriteOnly) || !SettingsFormat::writeFile(out, map) || !out.commit()) {
        QTextStream(stderr) << "cannot write " << outPath << '\n';
        return 1;
    }
    return 0;
}

// Decodes an enciphered file and prints it to standard output as UTF-8, in the form
// PlainSettings::read accepts.
int decipher(const QString &path)
{
    QFile file(path);
    QSettings::SettingsMap map;
    if (!file.open(QIODevice::ReadOnly) || !SettingsFormat::readFile(file, map)) {
        QTextStream(stderr) << "cannot read " << path << " in the settings format\n";
        return 1;
    }
    QTextStream out(stdout);
    out.setCodec("UTF-8");
    out << PlainSettings::write(map);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // arguments() holds the program name at index 0, so encipher needs four entries and decipher
    // three.
    const QStringList args = app.arguments();
    if (args.size() == 4 && args.at(1) == QLatin1String("encipher"))
        return encipher(args.at(2), args.at(3));
    if (args.size() == 3 && args.at(1) == QLatin1String("decipher"))
        return decipher(args.at(2));
    return usage();
}
