#pragma once

#include "chrono/ChronoEventBase.h"

// The start of a KADDO activation with its flow.
class ChronoKADDOStaEvent : public ChronoEventBase
{
public:
    explicit ChronoKADDOStaEvent(const QStringList &fields);

    QString detailString() const override;

private:
    QString m_detail;
};
