#pragma once

#include "chrono/ChronoEventBase.h"

// A note of a generator module: module, error, state, hint and info.
class ChronoNoteMsgEvent : public ChronoEventBase
{
    Q_OBJECT

public:
    explicit ChronoNoteMsgEvent(const QStringList &fields);

    QString detailString() const override;

    // Shared with the seven-field error record.
    static QString noteText(const QStringList &fields);

private:
    QString m_detail;
};
