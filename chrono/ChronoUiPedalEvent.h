#pragma once

#include "chrono/ChronoEventBase.h"

// A foot pedal connected or removed.
class ChronoUiPedalEvent : public ChronoEventBase
{
public:
    explicit ChronoUiPedalEvent(const QStringList &fields);

    QString detailString() const override;

private:
    QString m_detail;
};
