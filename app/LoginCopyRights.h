#pragma once

#include "userset/ICopyRights.h"

class LoginViewController;

// The copy module's rights, read from the login controller at each check.
class LoginCopyRights final : public ICopyRights
{
public:
    explicit LoginCopyRights(const LoginViewController &login)
        : m_login(login)
    { }

    bool isAllowedCopyEdit() const override;
    bool isAllowedCopyDeviceFiletransfer() const override;
    bool isAllowedCopyImportExport() const override;

private:
    const LoginViewController &m_login;
};
