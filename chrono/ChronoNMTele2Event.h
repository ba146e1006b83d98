#pragma once

#include "chrono/ChronoEventBase.h"

// Telemetry of the NM module: t, I, U and phi.
class ChronoNMTele2Event : public ChronoEventBase
{
public:
    explicit ChronoNMTele2Event(const QStringList &fields);

    QString detailString() const override;

private:
    QString m_detail;
};
