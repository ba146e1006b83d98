#pragma once

#include "chrono/ChronoEventBase.h"

// The generator switched off; no detail text.
class ChronoPOffEvent : public ChronoEventBase
{
public:
    explicit ChronoPOffEvent(const QStringList &fields);

    QString detailString() const override;
};
