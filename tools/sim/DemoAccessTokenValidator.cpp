/*
 * Maps an access token to a user name: a token in three dot-separated parts is decoded for a user
 * claim, else the known names are matched, else a fallback name is used.
 */
#include "tools/sim/DemoAccessTokenValidator.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

QString claimedUserName(const QString &token)
{
    // Any other number of parts gives an empty name, and userNameFor falls back to the known
    // names.
    const QStringList parts = token.split(QLatin1Char('.'));
    if (parts.size() != 3)
        return QString();
    // The middle part is base64url without padding; input that does not decode to a JSON object
    // gives an empty claims object.
    const QByteArray payload = QByteArray::fromBase64(
        parts.at(1).toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    const QJsonObject claims = QJsonDocument::fromJson(payload).object();
    // Claims are tried in this order, and the first non-empty string wins.
    for (const char *claim : {"email", "preferred_username", "upn"}) {
        const QString value = claims.value(QLatin1String(claim)).toString();
        if (!value.isEmpty())
            return value;
    }
    return QString();
}

} // namespace

DemoAccessTokenValidator::DemoAccessTokenValidator(const QStringList &knownUserNames)
    : m_knownUserNames(knownUserNames)
{ }

QString DemoAccessTokenValidator::userNameFor(const QString &accessToken) const
{
    if (accessToken.isEmpty())
        return QString();
    const QString claimed = claimedUserName(accessToken);
    if (!claimed.isEmpty())
        return claimed;
    // A known name matches case-insensitively but is returned as the token spelled it.
    if (m_knownUserNames.contains(accessToken, Qt::CaseInsensitive))
        return accessToken;
    // The first known name, or a fixed demo address when there are none, so every non-empty token
    // yields a user.
    return m_knownUserNames.value(0, QStringLiteral("demo.user@example.org"));
}
