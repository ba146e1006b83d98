#pragma once

#include <QString>

// The passphrase of the enciphered settings files. A deployment sets its own through
// OSTREL_SETTINGS_PASSPHRASE, or OSTREL_SETTINGS_KEY_FILE naming a file that holds it;
// without either, the built-in default (which our shipped templates are written with).
// Read once per process and never logged.
class SettingsPassphrase
{
public:
    SettingsPassphrase() = delete;

    static QString value();
    static QString defaultValue();
    static QString fromEnvironment();
};
