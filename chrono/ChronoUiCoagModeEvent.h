#pragma once

#include "chrono/ChronoEventBase.h"

// A coagulation mode chosen on the user interface; a number that is no coagulation mode shows as
// -1.
class ChronoUiCoagModeEvent : public ChronoEventBase
{
public:
    explicit ChronoUiCoagModeEvent(const QStringList &fields);

    QString detailString() const override;

private:
    QString m_detail;
};
