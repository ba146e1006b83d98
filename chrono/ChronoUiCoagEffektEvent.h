#pragma once

#include "chrono/ChronoEventBase.h"

// A coagulation effect set on the user interface.
class ChronoUiCoagEffektEvent : public ChronoEventBase
{
public:
    explicit ChronoUiCoagEffektEvent(const QStringList &fields);

    QString detailString() const override;

private:
    QString m_detail;
};
