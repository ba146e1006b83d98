#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QCoreApplication>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// Shared by the fuzz targets, which run under libFuzzer or the plain replay driver.

// A broken promise of the code under test is a crash, so both drivers report it.
#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition);     \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)

namespace Fuzz {

// A private temporary HOME (so nothing the code writes touches a real one) and the
// application some readers need, made once on the first call and kept until exit. With gui,
// a QGuiApplication on the offscreen platform, as values of Qt's GUI types need one.
void initializeApplication(bool gui = false);

// An enciphered settings file as our writer makes it, around a payload (a serialised map of
// at most SettingsCipher::MaxPayloadSize bytes), so that a target reaches what lies behind
// the cipher. Fixed first block and IV: an input always makes the same file.
QByteArray sealedSettingsFile(const QByteArray &payload);
// The same around deciphered content of any kind (first block, length, checksum, payload).
QByteArray encipheredSettingsFile(const QByteArray &plain);

inline QByteArray bytesOf(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), int(size));
}

// What a folder holds, every entry by name (hidden ones too); what cannot be read is empty.
QMap<QString, QByteArray> folderContents(const QString &folder);

// An input cut into at most maxParts parts at each "\0--\0"; the last part keeps the rest.
QList<QByteArray> splitParts(const QByteArray &input, int maxParts);

} // namespace Fuzz
