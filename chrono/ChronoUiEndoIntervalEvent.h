#pragma once

#include "chrono/ChronoEventBase.h"

// An endoscopic cut interval set on the user interface.
class ChronoUiEndoIntervalEvent : public ChronoEventBase
{
public:
    explicit ChronoUiEndoIntervalEvent(const QStringList &fields);

    QString detailString() const override;

private:
    QString m_detail;
};
