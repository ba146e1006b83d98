/*
 * Returns a flow left mid-request to NotAuthenticated; a granted flow keeps its state.
 */
#include "session/AuthorizationCodeFlow.h"

void AuthorizationCodeFlow::abandonTokenRequest()
{
    if (status() != Status::Granted)
        setStatus(Status::NotAuthenticated);
}
