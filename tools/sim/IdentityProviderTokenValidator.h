#pragma once

#include "tools/sim/AccessTokenValidator.h"

class StandInIdentityProvider;

// Accepts exactly the access tokens the stand-in identity provider has issued and that are
// still valid; the user is the one the provider issued the token to.
class IdentityProviderTokenValidator : public AccessTokenValidator
{
public:
    // provider must outlive the validator.
    explicit IdentityProviderTokenValidator(const StandInIdentityProvider &provider);

    QString userNameFor(const QString &accessToken) const override;

private:
    const StandInIdentityProvider &m_provider;
};
