/*
 * Reads the login's user claims from a decoded token payload; missing or non-string fields become
 * empty strings, and the role falls back to 0 unless it is a decimal string.
 */
#include "session/IdentityClaims.h"

#include <QJsonObject>
#include <QJsonValue>

IdentityClaims IdentityClaims::fromPayload(const QJsonObject &payload)
{
    IdentityClaims claims;
    claims.userName = payload.value(QLatin1String("email")).toString();
    const QJsonValue role = payload.value(QLatin1String("ul_role"));
    // A JSON number is not accepted: {"ul_role": 12} leaves the role 0, while "12" gives 12 and
    // "abc" gives 0.
    if (role.isString()) {
        bool ok = false;
        const int value = role.toString().toInt(&ok, 10);
        claims.role = ok ? value : 0;
    }
    claims.firstName = payload.value(QLatin1String("given_name")).toString();
    claims.lastName = payload.value(QLatin1String("family_name")).toString();
    return claims;
}

bool IdentityClaims::operator==(const IdentityClaims &other) const
{
    // All four claims count, so a change to any of them makes two claim sets unequal.
    return userName == other.userName && role == other.role && firstName == other.firstName
        && lastName == other.lastName;
}
