#pragma once

#include "chrono/ChronoEventBase.h"

// A change of the wireless state.
class ChronoUiWlanEvent : public ChronoEventBase
{
public:
    explicit ChronoUiWlanEvent(const QStringList &fields);

    QString detailString() const override;

private:
    QString m_detail;
};
