#pragma once

#include <QDateTime>
#include <QMetaType>
#include <QString>

#include <optional>

// The logged-in user as the other parts see it, and one line of the credentials file per
// user who logged in on this computer.
class UserCredentials
{
public:
    static constexpr const char *DateFormat = "yyyy-MM-dd HH:mm:ss";
    static constexpr int FieldCount = 8;

    UserCredentials();

    // Empties every text, role 0, not valid, last login = now.
    void reset(const QDateTime &now = QDateTime::currentDateTime());

    // The user's folder name: the lower-case name with "#", "|", the backslash, "/", ":", "*",
    // "?", "\"", "<", ">" and "%" written as "#" and two hexadecimal digits.
    static QString folderNameFor(const QString &userName);
    // "Credentials/" and the user name in lower case.
    static QString credentialsKey(const QString &userName);

    // The eight fields joined by "|". A "|" inside a text field would split the line when it
    // is read back, so it is written as a blank; a refresh token holding one is not stored.
    QString toCredentialsLine() const;
    // Nothing unless the line has exactly eight fields; userName is taken as given.
    static std::optional<UserCredentials> fromCredentialsLine(const QString &userName,
                                                              const QString &line);

    QString userName;
    QString folderName;
    QString reserved;
    int role = 0;
    QString firstName;
    QString lastName;
    QString company;
    QString institution1;
    QString institution2;
    // The institutions came with the server's reply to this login; the credentials line does
    // not store them, so an offline login knows none.
    bool institutionsFromServer = false;
    QDateTime lastLogin;
    bool valid = false;
    QString refreshToken;
};

Q_DECLARE_METATYPE(UserCredentials)
