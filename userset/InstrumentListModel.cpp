/*
 * Presents a list of instruments to QML as one row per instrument, reading each role from the
 * instrument and its catalogue definition and writing editable roles back through the instrument's
 * setters. Rows hold guarded pointers. addInstrument connects each instrument's change signal to a
 * refresh of the row it currently holds, and its destruction to a sweep that drops every row whose
 * pointer has become null. A count of instruments added with the COAG_E coag mode is kept and
 * served in every row through coagECountRole.
 */
#include "userset/InstrumentListModel.h"

#include "core/ProtectedNameService.h"
#include "core/TranslationService.h"
#include "userset/Instrument.h"
#include "userset/InstrumentActivation.h"
#include "userset/InstrumentConfiguration.h"
#include "userset/InstrumentDefinition.h"
#include "userset/ModeCatalog.h"

#include <QQmlEngine>

#include <algorithm>

namespace {
// Compared with the coag mode only when a row is added, which is the only place m_coagECount
// changes.
const QString CoagE = QStringLiteral("COAG_E");

// The instrument name and the type label with polarity pass through the ProtectedNameService
// display form; the plain type role does not.
QString displayForm(const QString &name)
{
    return ProtectedNameService(name).displayName();
}
} // namespace

InstrumentListModel::InstrumentListModel(QObject *parent, TranslationService *translationService)
    : QAbstractListModel(parent)
    , m_translationService(translationService)
{
    // Keeps the QML engine from deleting the model when it reaches QML without a parent, so its
    // lifetime stays with its C++ owner.
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
}

QString InstrumentListModel::languageName() const
{
    // The service is held by a QPointer, so a freed service also gives an empty name rather than a
    // call through a dangling pointer.
    return m_translationService ? m_translationService->languageName() : QString();
}

void InstrumentListModel::addInstrument(Instrument *instrument)
{
    // A null instrument adds no row.
    if (!instrument)
        return;
    // The new row goes at the end, so its index is the current size: with 3 rows it becomes row 3.
    const int row = m_instruments.size();
    beginInsertRows(QModelIndex(), row, row);
    m_instruments.append(instrument);
    if (instrument->coag().selectedMode == CoagE)
        ++m_coagECount;
    // The number an instrument signals is the row its caller had in mind: often 0, or its
    // row in another list. The row that changed here is the instrument's own.
    connect(instrument, &Instrument::dataChanged, this,
            [this, instrument] { dataHasChanged(rowOf(instrument)); });
    // The tree frees instruments on a delete, a save, a restore, a reload and a logout;
    // a row must never outlive its instrument.
    connect(instrument, &QObject::destroyed, this, [this] { removeFreedRows(); });
    // The connections are in place before endInsertRows, so a view never sees a row whose changes
    // would go unreported.
    endInsertRows();
}

void InstrumentListModel::removeFreedRows()
{
    // Walks backwards so that removing a row never shifts rows still to be checked; one sweep
    // removes every row already freed at that moment.
    for (int row = m_instruments.size() - 1; row >= 0; --row) {
        // A guard reads null once its instrument is destroyed; rows with a live instrument stay.
        if (m_instruments.at(row))
            continue;
        beginRemoveRows(QModelIndex(), row, row);
        m_instruments.removeAt(row);
        endRemoveRows();
    }
}

int InstrumentListModel::rowOf(const Instrument *instrument) const
{
    // Linear search by pointer; -1 when the instrument is no longer held, which dataHasChanged
    // then ignores.
    const auto found = std::find(m_instruments.cbegin(), m_instruments.cend(), instrument);
    return found == m_instruments.cend() ? -1 : int(found - m_instruments.cbegin());
}

Instrument *InstrumentListModel::instrumentAt(int row) const
{
    // Both an out-of-range row and a row whose instrument is gone give null.
    return row >= 0 && row < m_instruments.size() ? m_instruments.at(row).data() : nullptr;
}

void InstrumentListModel::dataHasChanged(int row)
{
    // Rejects rows out of range, including the -1 that rowOf gives for an instrument not held.
    if (row < 0 || row >= m_instruments.size())
        return;
    const QModelIndex at = index(row, 0);
    // An empty role list tells views that any role of the row may have changed.
    emit dataChanged(at, at, {});
}

int InstrumentListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: only the invisible root has children.
    return parent.isValid() ? 0 : m_instruments.size();
}

QVariant InstrumentListModel::data(const QModelIndex &index, int role) const
{
    const Instrument *instrument = index.isValid() ? instrumentAt(index.row()) : nullptr;
    if (!instrument)
        return {};
    // The definition is null for a type the catalogue lacks; each role that uses it checks for
    // that.
    const InstrumentDefinition *definition
        = InstrumentConfiguration::findDefinition(instrument->effectiveType());
    // Falls back from the catalogue name to the alias type, and to the instrument's name when the
    // alias type is empty.
    const auto typeName = [&]() -> QString {
        if (definition)
            return definition->getName(languageName());
        return instrument->alias().type.isEmpty() ? instrument->name() : instrument->alias().type;
    };
    // The image list is rebuilt on each call; a position past its end gives an empty path.
    const auto activationImage = [instrument](int position) -> QString {
        const QStringList images = InstrumentActivation::getActivationImages(instrument);
        return position < images.size() ? images.at(position) : QString();
    };
    const bool gas = instrument->hasGasChannel();
    switch (role) {
    case instrumentIdRole:
        return instrument->id();
    case instrumentNameRole:
        return displayForm(instrument->displayName());
    case instrumentTypeRole:
        return instrument->effectiveType();
    case instrumentTypeDisplayRole:
        // Adds the polarity before the display form, e.g. catalogue name "X" on a monopolar
        // instrument becomes "X mono".
        return displayForm(
            typeName()
            + (instrument->isMonopolar() ? QStringLiteral(" mono") : QStringLiteral(" bipo")));
    case instrumentTypeOnlyRole:
        return typeName();
    case instrumentCutModeRole:
        return instrument->cut().selectedMode;
    case instrumentCutModeTextRole:
        // Without a definition the mode text is built from an empty mode list.
        return instrument->cut().selectedModeDisplayName(
            definition ? definition->cutModes : QStringList(), gas);
    case instrumentCutEffectRole:
        return instrument->cut().selectedModeSummary(false);
    case instrumentCoagModeRole:
        return instrument->coag().selectedMode;
    case instrumentCoagModeTextRole:
        return instrument->coag().selectedModeDisplayName(
            definition ? definition->coagModes : QStringList(), gas);
    case instrumentCoagEffectRole:
        return instrument->coag().selectedModeSummary(false);
    case instrumentKaddoValueRole:
        return instrument->kaddo().value;
    case instrumentKaddoEnableRole:
        return instrument->kaddo().enabled;
    case instrumentKaddo3ProgrammRole:
        return instrument->kaddo().program;
    case instrumentDussoValueRole:
        return instrument->dusso().value;
    case instrumentDussoEnableRole:
        return instrument->dusso().enabled;
    case instrumentActivationImage1Role:
        return activationImage(0);
    case instrumentActivationImage2Role:
        return activationImage(1);
    case instrumentActivationImage3Role:
        return activationImage(2);
    case instrumentMarkedForDeleteRole:
        return instrument->markedForDelete();
    // The same model-wide count in every row, for delegates that read it as a role.
    case coagECountRole:
        return m_coagECount;
    case instrumentCanHaveKaddoRole:
        // Kaddo is allowed only when a definition exists and its kaddoAllowed reads EIN.
        return definition && definition->kaddoAllowed == QLatin1String("EIN");
    case instrumentImageSourceRole:
        if (!definition)
            return {};
        // The white variant of the catalogue icon; a row without a definition gets no image.
        return QStringLiteral("qrc:/Resources/Images/CopyModul/Instrumente/instrument_weiss_%1")
            .arg(definition->icon);
    case instrumentParentId:
        return instrument->parentId();
    case instrumentIsExpandedRole:
        return instrument->isExpanded();
    default:
        return {};
    }
}

bool InstrumentListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Writes go straight to the instrument; the model keeps no copy of row data.
    Instrument *instrument = index.isValid() ? instrumentAt(index.row()) : nullptr;
    if (!instrument)
        return false;
    // Setters that take a row get this one; addInstrument's connection refreshes the instrument's
    // actual row whatever number the instrument signals.
    const int row = index.row();
    switch (role) {
    case instrumentNameRole:
        instrument->setDisplayName(value.toString(), row);
        break;
    case instrumentCutModeRole:
        // A plain field assignment, so no instrument signal is raised for a mode change.
        instrument->cut().selectedMode = value.toString();
        break;
    case instrumentCoagModeRole:
        instrument->coag().selectedMode = value.toString();
        break;
    case instrumentKaddoValueRole:
        instrument->setKaddoValue(value.toString());
        break;
    case instrumentKaddoEnableRole:
        instrument->setKaddoEnabled(value.toBool(), row);
        break;
    case instrumentKaddo3ProgrammRole:
        instrument->setKaddoProgram(value.toString(), row);
        break;
    case instrumentDussoValueRole:
        instrument->setDussoValue(value.toString());
        break;
    case instrumentDussoEnableRole:
        instrument->setDussoEnabled(value.toBool(), row);
        break;
    case instrumentMarkedForDeleteRole:
        instrument->setMarkedForDelete(value.toBool(), row);
        break;
    case instrumentParentId:
        instrument->setParentId(value.toString());
        break;
    case instrumentIsExpandedRole:
        instrument->setExpanded(value.toBool());
        break;
    // Derived and image roles accept a write but change nothing; the call still reports success
    // and emits dataChanged for that role.
    case instrumentCutEffectRole:
    case instrumentCoagEffectRole:
    case instrumentActivationImage1Role:
    case instrumentActivationImage2Role:
    case instrumentActivationImage3Role:
        break;
    default:
        // Unknown roles report failure and emit nothing.
        return false;
    }
    // Announces only the written role, whereas dataHasChanged announces all roles.
    emit dataChanged(index, index, {role});
    return true;
}

QHash<int, QByteArray> InstrumentListModel::roleNames() const
{
    // QML delegates reach each role by a name equal to its enum value.
    return {
        {instrumentIdRole, "instrumentIdRole"},
        {instrumentNameRole, "instrumentNameRole"},
        {instrumentTypeRole, "instrumentTypeRole"},
        {instrumentTypeDisplayRole, "instrumentTypeDisplayRole"},
        {instrumentTypeOnlyRole, "instrumentTypeOnlyRole"},
        {instrumentCutModeRole, "instrumentCutModeRole"},
        {instrumentCutModeTextRole, "instrumentCutModeTextRole"},
        {instrumentCutEffectRole, "instrumentCutEffectRole"},
        {instrumentCoagModeRole, "instrumentCoagModeRole"},
        {instrumentCoagModeTextRole, "instrumentCoagModeTextRole"},
        {instrumentCoagEffectRole, "instrumentCoagEffectRole"},
        {instrumentKaddoValueRole, "instrumentKaddoValueRole"},
        {instrumentKaddoEnableRole, "instrumentKaddoEnableRole"},
        {instrumentKaddo3ProgrammRole, "instrumentKaddo3ProgrammRole"},
        {instrumentDussoValueRole, "instrumentDussoValueRole"},
        {instrumentDussoEnableRole, "instrumentDussoEnableRole"},
        {instrumentActivationImage1Role, "instrumentActivationImage1Role"},
        {instrumentActivationImage2Role, "instrumentActivationImage2Role"},
        {instrumentActivationImage3Role, "instrumentActivationImage3Role"},
        {instrumentMarkedForDeleteRole, "instrumentMarkedForDeleteRole"},
        {coagECountRole, "coagECountRole"},
        {instrumentCanHaveKaddoRole, "instrumentCanHaveKaddoRole"},
        {instrumentImageSourceRole, "instrumentImageSourceRole"},
        {instrumentParentId, "instrumentParentId"},
        {instrumentIsExpandedRole, "instrumentIsExpandedRole"},
    };
}
