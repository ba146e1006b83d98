#pragma once

#include "chrono/ChronoEventBase.h"

// Telemetry of the NM module: C, R, X and Z.
class ChronoNMTele1Event : public ChronoEventBase
{
public:
    explicit ChronoNMTele1Event(const QStringList &fields);

    QString detailString() const override;

private:
    QString m_detail;
};
