#pragma once

#include <QByteArray>
#include <QString>

// Random values for secrets on the wire (state, nonce, PKCE verifier, codes, tokens), drawn
// from the operating system's cryptographic generator through OpenSSL.
class SecureRandom
{
public:
    SecureRandom() = delete;

    static QByteArray bytes(int count);
    // count random bytes as unpadded base64url text.
    static QString urlSafeToken(int count = 32);
};
