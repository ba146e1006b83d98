/*
 * Each copy right is asked of the login controller at every call, so it always reflects the
 * current session.
 */
#include "app/LoginCopyRights.h"

#include "session/LoginViewController.h"

bool LoginCopyRights::isAllowedCopyEdit() const
{
    return m_login.isAllowedCopyEdit();
}

bool LoginCopyRights::isAllowedCopyDeviceFiletransfer() const
{
    return m_login.isAllowedCopyDeviceFiletransfer();
}

bool LoginCopyRights::isAllowedCopyImportExport() const
{
    return m_login.isAllowedCopyImportExport();
}
