/*
 * Presents a mode's templates as list rows for an editor, reading values straight from the
 * ModeData objects and writing edits back into them. Ranges come from each template unless an
 * instrument limit has been set. A set limit replaces the flow row's minimum and maximum and the
 * effect row's maximum, with isCut choosing the cut or coag limit. setData clamps to that range
 * and marks the row changed, and saveValues and restoreValues let an edit be undone.
 */
#include "userset/ModeListModel.h"

#include "userset/ModeData.h"

#include <QCoreApplication>

#include <algorithm>

namespace {
// A limit equal to this value counts as not set, and the template's own bound is used.
constexpr double Unset = InstrumentDefinition::UnsetValue;

QString translated(const char *source)
{
    return QCoreApplication::translate("QObject", source);
}
} // namespace

ModeListModel::ModeListModel(QObject *parent)
    : QAbstractListModel(parent)
{ }

ModeListModel::ModeListModel(const QVector<ModeData *> &templates, QObject *parent)
    : QAbstractListModel(parent)
    , m_templates(templates)
    , m_changed(templates.size(), false)
{ }

int ModeListModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || m_templates.isEmpty())
        return 0;
    // Without flow the last template is left out, so five templates give four rows; the empty
    // check keeps an empty list from giving -1.
    return m_showFlow ? m_templates.size() : m_templates.size() - 1;
}

ModeData *ModeListModel::templateAt(int row) const
{
    return row >= 0 && row < m_templates.size() ? m_templates.at(row) : nullptr;
}

bool ModeListModel::isFlowRow(int row) const
{
    const ModeData *data = templateAt(row);
    // The row is matched by its translated display name, not by position, using the same QObject
    // context as ModeData::displayName.
    return data && data->displayName() == translated("Flow");
}

bool ModeListModel::isEffectRow(int row) const
{
    const ModeData *data = templateAt(row);
    return data && data->displayName() == translated("Effekt");
}

QVariant ModeListModel::minimumOf(int row) const
{
    if (isFlowRow(row) && m_minFlow != Unset)
        return m_minFlow;
    // Callers pass only rows already checked against rowCount.
    return m_templates.at(row)->min();
}

QVariant ModeListModel::maximumOf(int row) const
{
    if (isEffectRow(row)) {
        // The effect limit depends on isCut, so changing isCut changes the maximum reported for
        // the same row.
        const double limit = isCut ? m_maxCutEffect : m_maxCoagEffect;
        if (limit != Unset)
            return limit;
    } else if (isFlowRow(row) && m_maxFlow != Unset) {
        return m_maxFlow;
    }
    return m_templates.at(row)->max();
}

QVariant ModeListModel::data(const QModelIndex &index, int role) const
{
    const int row = index.row();
    if (!index.isValid() || row < 0 || row >= rowCount())
        return {};
    const ModeData *data = m_templates.at(row);
    switch (role) {
    case idRole:
        return row;
    case titleRole:
        return data->displayName();
    case minValueRole:
        return minimumOf(row);
    case maxValueRole:
        return maximumOf(row);
    case stepSizeRole:
        return data->step();
    case decimalsRole:
        return data->decimals();
    case valueRole:
        return data->value();
    case isCutModeRole:
        return isCut;
    case isSwitchRole:
        return data->type() == ModeData::Switch;
    default:
        return {};
    }
}

bool ModeListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    const int row = index.row();
    if (role != valueRole || !index.isValid() || row < 0 || row >= rowCount())
        return false;
    ModeData *data = m_templates.at(row);
    if (data->type() == ModeData::Switch) {
        data->setValue(value);
    } else {
        // The editor clamps too, but a value from anywhere else must not leave the range
        // either: the writer would store it and the generator refuse the set.
        bool ok = false;
        const double number = value.toDouble(&ok);
        if (!ok || !value.isValid())
            return false;
        const double low = minimumOf(row).toDouble();
        const double high = maximumOf(row).toDouble();
        // Example: with range 1 to 40, an input of 55 gives 40; an integer row then rounds, so 3.6
        // becomes 4.
        const double clamped = std::max(low, std::min(high, number));
        if (data->type() == ModeData::Integer)
            data->setValue(int(qRound(clamped)));
        else
            data->setValue(clamped);
    }
    // The row is marked even when the value written equals the old one.
    m_changed[row] = true;
    return true;
}

QHash<int, QByteArray> ModeListModel::roleNames() const
{
    return {
        {idRole, "idRole"},
        {titleRole, "titleRole"},
        {minValueRole, "minValueRole"},
        {maxValueRole, "maxValueRole"},
        {stepSizeRole, "stepSizeRole"},
        {decimalsRole, "decimalsRole"},
        {valueRole, "valueRole"},
        {isCutModeRole, "isCutModeRole"},
        {isSwitchRole, "isSwitchRole"},
    };
}

void ModeListModel::saveValues()
{
    m_savedValues.clear();
    // Switch values are saved as "EIN"/"AUS" strings, which ModeData::setValue accepts back for
    // switches.
    for (const ModeData *data : qAsConst(m_templates))
        m_savedValues.append(data->value());
}

void ModeListModel::restoreValues()
{
    // Only as many values as both lists hold are restored. Before any saveValues nothing changes,
    // and restored values are neither clamped nor marked changed.
    for (int i = 0; i < m_templates.size() && i < m_savedValues.size(); ++i)
        m_templates.at(i)->setValue(m_savedValues.at(i));
}

void ModeListModel::setFlowRange(double minimum, double maximum)
{
    m_minFlow = minimum;
    m_maxFlow = maximum;
}

void ModeListModel::resetLimits()
{
    m_minFlow = Unset;
    m_maxFlow = Unset;
    m_maxCutEffect = Unset;
    m_maxCoagEffect = Unset;
}

void ModeListModel::setShowFlow(bool show)
{
    if (show == m_showFlow)
        return;
    // The model is reset, since the row count changes by one.
    beginResetModel();
    m_showFlow = show;
    endResetModel();
}
