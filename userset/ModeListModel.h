#pragma once

#include "userset/InstrumentDefinition.h"

#include <QAbstractListModel>
#include <QVariant>
#include <QVector>

class ModeData;

// The parameters of one mode while the user edits them: one row per template of the mode
// with its range, step, decimals and current value, narrowed by the instrument's limits.
// The templates belong to the mode catalogue; edits write into them.
class ModeListModel : public QAbstractListModel
{
public:
    enum Roles {
        idRole = Qt::UserRole + 1,
        titleRole,
        minValueRole,
        maxValueRole,
        stepSizeRole,
        decimalsRole,
        valueRole,
        isCutModeRole,
        isSwitchRole,
    };

    explicit ModeListModel(QObject *parent = nullptr);
    ModeListModel(const QVector<ModeData *> &templates, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    QHash<int, QByteArray> roleNames() const override;

    ModeData *templateAt(int row) const;
    int templateCount() const { return m_templates.size(); }
    bool isFlowRow(int row) const;
    bool isEffectRow(int row) const;
    // Rows whose value was written through setData since the model was made.
    bool wasChanged(int row) const { return m_changed.value(row, false); }

    void saveValues();
    void restoreValues();
    void setFlowRange(double minimum, double maximum);
    void setMaxCutEffekt(double value) { m_maxCutEffect = value; }
    void setMaxCoagEffekt(double value) { m_maxCoagEffect = value; }
    void resetLimits();
    void setShowFlow(bool show);
    bool showFlow() const { return m_showFlow; }

    int editIndex = 0;
    bool isCut = false;

private:
    QVariant minimumOf(int row) const;
    QVariant maximumOf(int row) const;

    QVector<ModeData *> m_templates;
    QVector<QVariant> m_savedValues;
    QVector<bool> m_changed;
    bool m_showFlow = false;
    double m_maxFlow = InstrumentDefinition::UnsetValue;
    double m_minFlow = InstrumentDefinition::UnsetValue;
    double m_maxCutEffect = InstrumentDefinition::UnsetValue;
    double m_maxCoagEffect = InstrumentDefinition::UnsetValue;
};
