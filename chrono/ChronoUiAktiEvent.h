#pragma once

#include "chrono/ChronoEventBase.h"

// An activation assignment set on the user interface.
class ChronoUiAktiEvent : public ChronoEventBase
{
public:
    explicit ChronoUiAktiEvent(const QStringList &fields);

    QString detailString() const override;

private:
    QString m_detail;
};
