#pragma once

#include "chrono/ChronoEventBase.h"

// A cut mode chosen on the user interface; a number that is no cut mode shows as -1.
class ChronoUiCutModeEvent : public ChronoEventBase
{
public:
    explicit ChronoUiCutModeEvent(const QStringList &fields);

    QString detailString() const override;

private:
    QString m_detail;
};
