#pragma once

#include "chrono/ChronoEventBase.h"

// A free note of the user interface: its fields joined by blanks; any field count.
class ChronoUiNoteEvent : public ChronoEventBase
{
public:
    explicit ChronoUiNoteEvent(const QStringList &fields);

    QString detailString() const override;

private:
    QString m_detail;
};
