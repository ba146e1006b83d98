#pragma once

#include "chrono/ChronoEventBase.h"

// An argon flow set on the user interface.
class ChronoUiAPCFlowEvent : public ChronoEventBase
{
public:
    explicit ChronoUiAPCFlowEvent(const QStringList &fields);

    QString detailString() const override;

private:
    QString m_detail;
};
