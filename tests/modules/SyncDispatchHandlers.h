#pragma once

#include "FakeDispatchHandlers.h"

#include "modules/SynchronizeService.h"

// The dispatch's calls for the synchronisation reach the service; the rest is recorded.
class SyncDispatchHandlers final : public FakeDispatchHandlers
{
public:
    explicit SyncDispatchHandlers(SynchronizeService &service)
        : m_service(service)
    { }

private:
    void syncFileAckReceived(int fileType, const QString &name) override
    {
        m_service.fileAckReceived(fileType, name);
    }
    void syncFileReceived(const QString &name) override { m_service.fileReceived(name); }
    void syncListReceived(const FileTransfer &record) override { m_service.listReceived(record); }

    SynchronizeService &m_service;
};
