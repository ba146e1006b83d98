#pragma once

#include "chrono/ChronoEventBase.h"

// The generator switched on; its detail text stays empty.
class ChronoPOnEvent : public ChronoEventBase
{
public:
    explicit ChronoPOnEvent(const QStringList &fields);

    QString detailString() const override;

private:
    QString m_detail;
};
