#pragma once

#include "chrono/ChronoEventBase.h"

// An exception of the user interface.
class ChronoUiExceptionEvent : public ChronoEventBase
{
public:
    explicit ChronoUiExceptionEvent(const QStringList &fields);

    QString detailString() const override;

private:
    QString m_detail;
};
