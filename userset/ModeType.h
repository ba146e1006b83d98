#pragma once

#include <QString>

// The stored parameters of one cut or coag mode, as the user-set file holds them.
class ModeType
{
public:
    ModeType() = default;
    explicit ModeType(const QString &name)
        : name(name)
    { }
    ModeType(const ModeType &) = default;
    ModeType &operator=(const ModeType &) = default;
    virtual ~ModeType() = default;

    QString name;
    QString effect;
    QString cutDuration;
    QString cutInterval;
    QString app;
    QString fast;
    QString mic;
    QString modulation;
};
