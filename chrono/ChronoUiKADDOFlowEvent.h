#pragma once

#include "chrono/ChronoEventBase.h"

// A KADDO flow set on the user interface.
class ChronoUiKADDOFlowEvent : public ChronoEventBase
{
public:
    explicit ChronoUiKADDOFlowEvent(const QStringList &fields);

    QString detailString() const override;

private:
    QString m_detail;
};
