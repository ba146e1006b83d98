#pragma once

#include "chrono/ChronoEventBase.h"

// A line of unknown type, or one whose type rejected its field count: every field, each followed by
// "; ". The parser decides whether it counts as valid.
class ChronoUndefinedEvent : public ChronoEventBase
{
public:
    explicit ChronoUndefinedEvent(const QStringList &fields);

    QString detailString() const override;

private:
    QString m_detail;
};
