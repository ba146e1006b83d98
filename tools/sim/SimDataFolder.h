#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The stand-in peers' data folder: one sub-folder ("area") per kind of file, see
// tools/sim/demo/README.md. Every name that comes from the application passes the shared
// bare-name check before it becomes part of a path; a name that fails it yields no path and
// nothing is read or written.
class SimDataFolder
{
public:
    static constexpr const char *GeneratorUserSets = "generator/usersets";
    // Uploaded user sets while they arrive; a complete one replaces the stored set.
    static constexpr const char *GeneratorIncoming = "generator/incoming";
    static constexpr const char *GeneratorChrono = "generator/chrono";
    static constexpr const char *GeneratorSoftware = "generator/software";
    static constexpr const char *ServerDownloads = "server/usersets/downloads";
    static constexpr const char *ServerTemplates = "server/usersets/templates";
    static constexpr const char *ServerCatalog = "server/catalog";
    static constexpr const char *ServerServiceCenters = "server/servicecenters";
    static constexpr const char *ServerFirmware = "server/firmware";
    static constexpr const char *ServerLogs = "server/logs";
    static constexpr const char *ServerContact = "server/contact";
    // The stand-in identity provider's signing key and refresh tokens.
    static constexpr const char *IdentityProvider = "idp";

    explicit SimDataFolder(const QString &root);

    // The compiled-in demo set.
    static QString demoRoot();

    QString root() const { return m_root; }
    QString folder(const QString &area) const;

    // When the folder does not exist or is empty, copies the demo tree into it; then makes
    // sure every area exists. False with a reason when a file or folder cannot be made.
    bool prepare(const QString &demoSource, QString *error) const;

    // area/name for a bare file name, else an empty text.
    QString filePath(const QString &area, const QString &name) const;
    // The plain files of an area matching one of the filters, sorted by name.
    QStringList fileNames(const QString &area, const QStringList &filters) const;
    // The last of fileNames in case-insensitive order: with dated names, the newest file.
    QString latestFileName(const QString &area, const QStringList &filters) const;
    // The most recently modified of fileNames.
    QString lastModifiedFileName(const QString &area, const QStringList &filters) const;
    // One "name:time" line per file, time the modification time in UTC as yyyyMMddHHmmss,
    // lines joined by carriage return and line feed, as UTF-8.
    QByteArray timestampedList(const QString &area, const QStringList &filters) const;

    // Reads area/name; false for a name that is not bare or a file that cannot be read.
    bool read(const QString &area, const QString &name, QByteArray *bytes) const;
    // Replaces area/name (owner-only) as a whole; false for a name that is not bare.
    bool store(const QString &area, const QString &name, const QByteArray &bytes) const;

    static QByteArray joinLines(const QStringList &lines);

private:
    QString m_root;
};
