#pragma once

#include "chrono/ChronoEventBase.h"

// An instrument plugged into a socket.
class ChronoNewSocEvent : public ChronoEventBase
{
public:
    explicit ChronoNewSocEvent(const QStringList &fields);

    QString detailString() const override;

private:
    QString m_detail;
};
