/*
 * Turns a user's data into one "|"-separated credentials line and back, and derives the user's
 * folder name and settings key from the user name. On writing, text fields lose their "|" so that
 * reading back finds exactly FieldCount parts. The role travels as its UserRoleEnum key text, not
 * as a number.
 */
#include "session/UserCredentials.h"

#include "session/UserRoleEnum.h"

#include <QStringList>

namespace {

const QLatin1Char Separator('|');

// Tested per UTF-8 byte. Bytes of non-ASCII characters match no case and pass unchanged. "#" is
// escaped too, so every "#" in a folder name begins an escape.
bool needsEscape(char byte)
{
    switch (byte) {
    case '#':
    case '|':
    case '\\':
    case '/':
    case ':':
    case '*':
    case '?':
    case '"':
    case '<':
    case '>':
    case '%':
        return true;
    default:
        return false;
    }
}

QString fieldText(QString text)
{
    return text.replace(Separator, QLatin1Char(' '));
}

} // namespace

UserCredentials::UserCredentials()
{
    reset();
}

void UserCredentials::reset(const QDateTime &now)
{
    userName.clear();
    folderName.clear();
    reserved.clear();
    role = 0;
    firstName.clear();
    lastName.clear();
    company.clear();
    institution1.clear();
    institution2.clear();
    institutionsFromServer = false;
    lastLogin = now;
    valid = false;
    refreshToken.clear();
}

// Example: "Ann/B" becomes "ann/b", then "ann#2fb", because "/" is byte 0x2f.
QString UserCredentials::folderNameFor(const QString &userName)
{
    static const char Hex[] = "0123456789abcdef";
    const QByteArray bytes = userName.toLower().toUtf8();
    QByteArray encoded;
    // An escaped byte takes three characters, so this is only a lower bound on the size.
    encoded.reserve(bytes.size());
    for (const char byte : bytes) {
        if (needsEscape(byte)) {
            encoded.append('#');
            encoded.append(Hex[(uchar(byte) >> 4) & 0xF]);
            encoded.append(Hex[uchar(byte) & 0xF]);
        } else {
            encoded.append(byte);
        }
    }
    return QString::fromUtf8(encoded);
}

QString UserCredentials::credentialsKey(const QString &userName)
{
    return QStringLiteral("Credentials/") + userName.toLower();
}

QString UserCredentials::toCredentialsLine() const
{
    // A role without a key writes an empty field; reading it back gives valueOf's -1. Institutions
    // are not part of the line.
    return QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8")
        .arg(fieldText(folderName), fieldText(reserved), UserRoleEnum::keyOf(role),
             fieldText(firstName), fieldText(lastName), fieldText(company),
             lastLogin.toString(QLatin1String(DateFormat)),
             refreshToken.contains(Separator) ? QString() : refreshToken);
}

std::optional<UserCredentials> UserCredentials::fromCredentialsLine(const QString &userName,
                                                                    const QString &line)
{
    // KeepEmptyParts keeps empty fields in place: "a||b" splits into three parts, not two.
    const QStringList parts = line.split(Separator, Qt::KeepEmptyParts);
    if (parts.size() != FieldCount)
        return std::nullopt;
    // The constructor's reset leaves the institutions empty and institutionsFromServer false,
    // because the line carries neither.
    UserCredentials credentials;
    credentials.userName = userName;
    credentials.folderName = parts.at(0);
    credentials.reserved = parts.at(1);
    credentials.role = UserRoleEnum::valueOf(parts.at(2));
    credentials.firstName = parts.at(3);
    credentials.lastName = parts.at(4);
    credentials.company = parts.at(5);
    // Text that does not match DateFormat gives an invalid QDateTime; the line is still accepted.
    credentials.lastLogin = QDateTime::fromString(parts.at(6), QLatin1String(DateFormat));
    credentials.refreshToken = parts.at(7);
    credentials.valid = true;
    return credentials;
}
