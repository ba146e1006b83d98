/*
 * Accepts a token only when the identity provider knows it, and answers with the e-mail of the
 * user it belongs to, or an empty name otherwise.
 */
#include "tools/sim/IdentityProviderTokenValidator.h"

#include "StandInIdentityProvider.h"

IdentityProviderTokenValidator::IdentityProviderTokenValidator(
    const StandInIdentityProvider &provider)
    : m_provider(provider)
{ }

QString IdentityProviderTokenValidator::userNameFor(const QString &accessToken) const
{
    if (accessToken.isEmpty())
        return QString();
    const auto user = m_provider.userForAccessToken(accessToken);
    return user ? user->email : QString();
}
