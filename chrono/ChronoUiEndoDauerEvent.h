#pragma once

#include "chrono/ChronoEventBase.h"

// An endoscopic cut duration set on the user interface.
class ChronoUiEndoDauerEvent : public ChronoEventBase
{
public:
    explicit ChronoUiEndoDauerEvent(const QStringList &fields);

    QString detailString() const override;

private:
    QString m_detail;
};
