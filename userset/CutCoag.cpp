/*
 * Keeps one side's modes as owned objects, at most one per name. addMode and putMode keep names
 * unique, and findMode looks a mode up by name. The mode catalogue turns the selected mode into
 * summary and display text. setModeValue creates a mode if needed, then sends each edit either to
 * the side's flow or to the catalogue's parameter parser.
 */
#include "userset/CutCoag.h"

#include "userset/ModeCatalog.h"

CutCoag::CutCoag(const CutCoag &other)
{
    *this = other;
}

CutCoag &CutCoag::operator=(const CutCoag &other)
{
    if (this == &other)
        return *this;
    activationSource = other.activationSource;
    selectedMode = other.selectedMode;
    flow = other.flow;
    autostop = other.autostop;
    recordNumber = other.recordNumber;
    m_modes.clear();
    m_modes.reserve(other.m_modes.size());
    // Each mode is copied into a new object, so two sides never share a ModeType after copying.
    for (const auto &mode : other.m_modes)
        m_modes.push_back(std::make_unique<ModeType>(*mode));
    return *this;
}

CutCoag::~CutCoag() = default;

ModeType *CutCoag::findMode(const QString &name) const
{
    for (const auto &mode : m_modes) {
        if (mode->name == name)
            return mode.get();
    }
    return nullptr;
}

bool CutCoag::addMode(const QString &name, const QString &instrumentType)
{
    if (findMode(name))
        return false;
    auto mode = std::make_unique<ModeType>(name);
    ModeCatalog::instance().setModeDefaults(*mode, instrumentType);
    m_modes.push_back(std::move(mode));
    return true;
}

void CutCoag::putMode(std::unique_ptr<ModeType> mode)
{
    for (auto &existing : m_modes) {
        if (existing->name == mode->name) {
            existing = std::move(mode);
            return;
        }
    }
    m_modes.push_back(std::move(mode));
}

QString CutCoag::selectedModeSummary(bool withFlow) const
{
    const ModeType *mode = findMode(selectedMode);
    if (!mode)
        return {};
    QString summary = ModeCatalog::instance().getModeValuesSummary(*mode);
    if (withFlow)
        summary += QLatin1Char('/') + flow;
    return summary;
}

QString CutCoag::selectedModeDisplayName(const QStringList &allowedModes, bool withGasSuffix) const
{
    // A selected mode outside the allowed list shows as "no sync" instead of its catalogue name.
    if (!allowedModes.contains(selectedMode))
        return QStringLiteral("no sync");
    return ModeCatalog::getModeDisplayName(selectedMode, withGasSuffix);
}

bool CutCoag::setModeValue(const QString &modeName, int index, const QString &value)
{
    // Creating the mode first means findMode below never returns null.
    const bool added = addMode(modeName, QStringLiteral("Nothing"));
    ModeType *mode = findMode(modeName);
    static const QStringList threeParameters{"CUT_D1", "CUT_D2", "CUT_D3"};
    static const QStringList twoParameters{"CUT_B", "COAG_B", "ARGON_C", "COAG_B_BIPOLAR",
                                           "SEAL_B"};
    // Flow comes after the mode's parameters. For CUT_D2, index 3 writes flow; for COAG_B, index
    // 2; for any other mode, index 1. All other indices go to the catalogue.
    const int flowIndex
        = threeParameters.contains(modeName) ? 3 : (twoParameters.contains(modeName) ? 2 : 1);
    if (index == flowIndex) {
        flow = value;
        return true;
    }
    const bool changed = ModeCatalog::instance().setParameterText(*mode, index, value);
    // A newly created mode counts as a change even when the catalogue reports none.
    return changed || added;
}
