#pragma once

#include "tools/sim/SimPeer.h"

#include <QVector>

#include <memory>

class AccessTokenValidator;

// The stand-in maker's server. It answers GET_ON_CONNECT with the authorization matrix,
// GET_UPDATEINFO with the update notice, a login with the reply for the token's demo user,
// the list requests with "name:time" lines, the file requests with whole files (user sets,
// catalogue, service-centre list, device-software descriptions) and a device-software
// container request with a chunked download. Puts of user sets, log files and contact
// messages are stored under checked names and acknowledged.
class ServerSim : public SimPeer
{
    Q_OBJECT

public:
    static constexpr int ProtocolVersion = 6;
    static constexpr int DownloadChunkSize = 8192;

    struct User
    {
        QString userName;
        int role = 0;
        QString firstName;
        QString lastName;
        QString company;
        QString institution1;
        QString institution2;
    };

    ServerSim(const SimDataFolder &data, RecordLog *log, QObject *parent = nullptr);
    ~ServerSim() override;

    // Users from "server/users.ini", read at construction.
    QVector<User> users() const { return m_users; }
    // Adds users, or replaces those of the same name (case-insensitive).
    void addUsers(const QVector<User> &users);
    // Replaces the demo validator, which accepts every non-empty token.
    void setAccessTokenValidator(std::unique_ptr<AccessTokenValidator> validator);

    // The role value of a role key ("ADMIN"), or of a number; -1 when neither.
    static int roleFromText(const QString &text);

    // Pushes the service-centre list whole.
    void pushUnsolicited() override;

protected:
    void configurePeer() override;

private:
    QList<QByteArray> onGetRequest(const QByteArray &record);
    QList<QByteArray> onLogin(const QByteArray &record);
    QList<QByteArray> onFileTransfer(const QByteArray &record);
    QList<QByteArray> onLogout(const QByteArray &record);
    QByteArray authorizationMatrix();
    QByteArray updateInfo();
    QString freeContactName(const QString &name) const;
    QByteArray wholeFile(int fileType, int selector, const QString &area, const QString &name);
    QByteArray latestWholeFile(int fileType, const QString &area, const QStringList &filters);
    QByteArray list(int fileType, int selector, const QString &area, const QStringList &filters);
    void loadUsers();

    QVector<User> m_users;
    int m_defaultRole = 0;
    std::unique_ptr<AccessTokenValidator> m_validator;
};
