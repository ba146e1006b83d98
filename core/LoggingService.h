#pragma once

#include "core/ActivityLogFile.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

// The activity log of the logged-in user: logins, connections, transfers, errors and device
// information, kept as finished XML lines and written to one file per login in the user's
// log folder, each new entry added to the file without rewriting the ones before it. Every
// entry also goes to the application log.
class LoggingService : public QObject
{
    Q_OBJECT

public:
    static constexpr const char *Quilo3System = "QUILO3";
    static constexpr const char *KelvroServerSystem = "KELVRO_SERVER";
    static constexpr const char *UserSetFileType = "USERSET";

    explicit LoggingService(QObject *parent = nullptr);
    ~LoggingService() override;

    // folderName is the user's encoded folder name; it, not the login name, forms the path.
    void login(const QString &user, const QString &folderName, const QString &roleKey,
               const QString &language, const QString &startModule, const QString &appVersion);
    void logout(const QString &user, const QString &roleKey);
    void connectSystem(const QString &systemName, const QString &host, const QString &port,
                       bool ssl);
    void disconnectSystem(const QString &systemName, const QString &host, const QString &port,
                          bool ssl);
    void connectQuilo3Server(const QString &host, const QString &port, bool ssl);
    void disconnectQuilo3Server(const QString &host, const QString &port, bool ssl);
    void connectKelvroServer(const QString &host, const QString &port, bool ssl);
    void disconnectKelvroServer(const QString &host, const QString &port, bool ssl);
    void upload(const QString &fileType, const QString &system, const QString &filename);
    void download(const QString &fileType, const QString &system, const QString &filename);
    void error(const QString &message);
    void quilo3DeviceInfo(const QString &serialNumber, const QString &name,
                          const QString &softwareVersion, const QString &type);

    void startLoggingToFile();
    void stopLoggingToFile();
    bool isLoggingToFile() const { return m_loggingToFile; }
    bool saveLogfile();

    QString logFilePath() const { return m_logFilePath; }
    QStringList entries() const { return m_entries; }

    // The clock that stamps entries and names files; tests set a fixed one.
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

private:
    void append(const QString &entry);
    void connectionEntry(const char *operation, const QString &element, const QString &systemName,
                         const QString &host, const QString &port, bool ssl);
    void transferEntry(const char *operation, const QString &element, const QString &fileType,
                       const QString &system, const QString &filename);
    void formPath();
    QString now() const;

    QStringList m_entries;
    // How many of m_entries the file holds.
    int m_entriesInFile = 0;
    ActivityLogFile m_file;
    QString m_userName;
    QString m_folderName;
    QString m_roleKey;
    QString m_logFilePath;
    bool m_loggingToFile = false;
    std::function<QDateTime()> m_clock;
};
