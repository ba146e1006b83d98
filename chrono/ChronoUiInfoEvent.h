#pragma once

#include "chrono/ChronoEventBase.h"

// Mode additions set on the user interface.
class ChronoUiInfoEvent : public ChronoEventBase
{
public:
    explicit ChronoUiInfoEvent(const QStringList &fields);

    QString detailString() const override;

private:
    QString m_detail;
};
