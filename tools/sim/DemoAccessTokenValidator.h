#pragma once

#include "tools/sim/AccessTokenValidator.h"

#include <QStringList>

// Accepts every non-empty token. The user is the token's "email", "preferred_username" or
// "upn" claim when the token has the JWT form (its signature is not checked: this only
// picks a demo user), else the token itself when it is one of the known user names, else
// the first known user.
class DemoAccessTokenValidator : public AccessTokenValidator
{
public:
    explicit DemoAccessTokenValidator(const QStringList &knownUserNames);

    QString userNameFor(const QString &accessToken) const override;

private:
    QStringList m_knownUserNames;
};
