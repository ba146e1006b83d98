#pragma once

// What the menu bar needs of the copy module: how many generator downloads are not yet
// saved on the server.
class IPendingUploads
{
public:
    virtual ~IPendingUploads() = default;

    virtual int pendingQuilo3UploadCount() const = 0;
};
