#pragma once

#include "userset/ModeType.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// One side (cutting or coagulation) of an instrument: its activation source, selected mode,
// flow, autostop, record number and the stored parameters of every mode it has used.
class CutCoag
{
public:
    CutCoag() = default;
    CutCoag(const CutCoag &other);
    CutCoag &operator=(const CutCoag &other);
    virtual ~CutCoag();

    const std::vector<std::unique_ptr<ModeType>> &modes() const { return m_modes; }
    ModeType *findMode(const QString &name) const;
    // False when a mode of that name is already there; otherwise appends one with the
    // catalogue's defaults for the instrument type.
    bool addMode(const QString &name, const QString &instrumentType);
    // Replaces a mode of the same name in place, else appends.
    void putMode(std::unique_ptr<ModeType> mode);
    void clearModes() { m_modes.clear(); }

    QString selectedModeSummary(bool withFlow) const;
    QString selectedModeDisplayName(const QStringList &allowedModes, bool withGasSuffix) const;
    bool setModeValue(const QString &mode, int index, const QString &value);

    QString activationSource;
    QString selectedMode;
    QString flow;
    QString autostop;
    QString recordNumber;

private:
    std::vector<std::unique_ptr<ModeType>> m_modes;
};
