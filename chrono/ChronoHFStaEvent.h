#pragma once

#include "chrono/ChronoEventBase.h"

// The start of a high-frequency activation with temperatures, slot, instrument, mode, effect and
// fan.
class ChronoHFStaEvent : public ChronoEventBase
{
    Q_OBJECT

public:
    // Changes the record it is given.
    explicit ChronoHFStaEvent(QStringList &fields);

    QString detailString() const override;

private:
    QString m_detail;
};
