#pragma once

#include <QByteArray>
#include <QString>

// A chronicle event file of a chosen size, the same for the same seed: days of power cycles,
// activations with their measured values, settings, telemetry and repeated errors. The stand-in
// generator serves it zipped (--chrono-size) and the chronicle benchmark parses it.
class SyntheticChronicle
{
public:
    static constexpr quint32 DefaultSeed = 20250501;

    // At least `bytes` bytes of whole lines, header line first.
    static QByteArray generate(qint64 bytes, quint32 seed = DefaultSeed);

    // Writes the bytes as the only entry `entryName` of a new zip archive at `archivePath`.
    static bool writeZipped(const QString &archivePath, const QString &entryName,
                            const QByteArray &bytes);
};
