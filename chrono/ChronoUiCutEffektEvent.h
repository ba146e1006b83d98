#pragma once

#include "chrono/ChronoEventBase.h"

// A cut effect set on the user interface.
class ChronoUiCutEffektEvent : public ChronoEventBase
{
public:
    explicit ChronoUiCutEffektEvent(const QStringList &fields);

    QString detailString() const override;

private:
    QString m_detail;
};
