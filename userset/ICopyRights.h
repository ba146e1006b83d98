#pragma once

// The logged-in user's rights that the copy module checks before it acts on a request of the
// copy and edit pages. The login controller is built after the copy controller, so the
// rights are handed over once both exist.
class ICopyRights
{
public:
    virtual ~ICopyRights() = default;

    virtual bool isAllowedCopyEdit() const = 0;
    virtual bool isAllowedCopyDeviceFiletransfer() const = 0;
    virtual bool isAllowedCopyImportExport() const = 0;
};
