#pragma once

#include <QString>

// Decides whether the stand-in server accepts an access token and whose it is. The demo
// validator below accepts any non-empty token; a validator that checks the tokens issued by
// the stand-in identity provider can take its place.
class AccessTokenValidator
{
public:
    virtual ~AccessTokenValidator() = default;

    // The user name the token was issued to; empty when the token is not accepted.
    virtual QString userNameFor(const QString &accessToken) const = 0;
};
