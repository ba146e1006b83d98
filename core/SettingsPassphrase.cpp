/*
 * Picks the settings passphrase from the passphrase variable, then from the trimmed UTF-8 contents
 * of the key file that variable names, then the built-in default. An empty value at any step falls
 * through to the next.
 */
#include "core/SettingsPassphrase.h"

#include "core/SafeFile.h"

#include <QFile>

QString SettingsPassphrase::defaultValue()
{
    return QStringLiteral("Ostrel-Settings-Key-2025-0605");
}

QString SettingsPassphrase::fromEnvironment()
{
    const QString direct = qEnvironmentVariable("OSTREL_SETTINGS_PASSPHRASE");
    if (!direct.isEmpty())
        return direct;
    const QString keyFile = qEnvironmentVariable("OSTREL_SETTINGS_KEY_FILE");
    if (!keyFile.isEmpty()) {
        QFile file;
        // A FIFO or device named there must not hold up the start.
        if (SafeFile::openRegular(keyFile, file)) {
            const QString fromFile = QString::fromUtf8(file.readAll()).trimmed();
            if (!fromFile.isEmpty())
                return fromFile;
        }
    }
    return defaultValue();
}

QString SettingsPassphrase::value()
{
    // A function-local static, so the passphrase is resolved once per process on the first call
    // and later changes to the environment are not seen.
    static const QString passphrase = fromEnvironment();
    return passphrase;
}
