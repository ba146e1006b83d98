#pragma once

#include "chrono/ChronoEventBase.h"

// An error of the generator: two function codes, or the module text of a note.
class ChronoErrMsgEvent : public ChronoEventBase
{
    Q_OBJECT

public:
    explicit ChronoErrMsgEvent(const QStringList &fields);

    QString detailString() const override;

private:
    QString m_detail;
};
