#pragma once

#include "chrono/ChronoEventBase.h"

// A record whose time stamp is written in the ISO form (date, 'T', time). Its type is the
// one whose key is field 0 exactly as written, -1 for none; the detail is every field from
// field 2 on, each followed by two blanks. Always valid.
class ChronoUniversalEvent : public ChronoEventBase
{
public:
    explicit ChronoUniversalEvent(const QStringList &fields);

    QString detailString() const override;

private:
    QString m_detail;
};
