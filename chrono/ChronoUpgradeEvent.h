#pragma once

#include "chrono/ChronoEventBase.h"

// A software upgrade: its fields joined by " - "; any field count.
class ChronoUpgradeEvent : public ChronoEventBase
{
public:
    explicit ChronoUpgradeEvent(const QStringList &fields);

    QString detailString() const override;

private:
    QString m_detail;
};
