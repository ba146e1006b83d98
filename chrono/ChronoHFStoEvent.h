#pragma once

#include "chrono/ChronoEventBase.h"

// The end of a high-frequency activation with its measured values.
class ChronoHFStoEvent : public ChronoEventBase
{
    Q_OBJECT

public:
    // Changes the record it is given.
    explicit ChronoHFStoEvent(QStringList &fields);

    QString detailString() const override;

private:
    QString m_detail;
};
