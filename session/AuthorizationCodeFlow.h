#pragma once

#include <QOAuth2AuthorizationCodeFlow>

// The authorization-code flow with one repair: a token request that failed leaves Qt's flow
// in its requesting state, in which it refuses every later refresh.
class AuthorizationCodeFlow : public QOAuth2AuthorizationCodeFlow
{
    Q_OBJECT

public:
    using QOAuth2AuthorizationCodeFlow::QOAuth2AuthorizationCodeFlow;

    void abandonTokenRequest();
};
