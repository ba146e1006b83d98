#pragma once

#include <QDateTime>

// What the menu bar needs of the synchronisation run: start one, and when the last one
// completed.
class ISynchronizer
{
public:
    virtual ~ISynchronizer() = default;

    virtual void synchronize() = 0;
    virtual QDateTime getLastSyncDateTime() const = 0;
};
