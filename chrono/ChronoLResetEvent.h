#pragma once

#include "chrono/ChronoEventBase.h"

// A reset of the generator; no detail text.
class ChronoLResetEvent : public ChronoEventBase
{
public:
    explicit ChronoLResetEvent(const QStringList &fields);

    QString detailString() const override;
};
