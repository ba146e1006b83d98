#pragma once

#include "chrono/ChronoEventBase.h"

// The start of an argon activation with its flow.
class ChronoAPCStaEvent : public ChronoEventBase
{
    Q_OBJECT

public:
    explicit ChronoAPCStaEvent(const QStringList &fields);

    QString detailString() const override;

private:
    QString m_detail;
};
