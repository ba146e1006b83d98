#pragma once

#include <QAbstractListModel>
#include <QPointer>
#include <QVector>

class Instrument;
class TranslationService;

// The instruments of one program level, or the sub-instruments of one instrument, one row
// each with everything an instrument row shows. Rows are guarded: an instrument that is
// freed leaves the model. Created for QML by the program editor, which owns it.
class InstrumentListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Roles {
        instrumentIdRole = Qt::UserRole + 1,
        instrumentNameRole,
        instrumentTypeRole,
        instrumentTypeDisplayRole,
        instrumentTypeOnlyRole,
        instrumentCutModeRole,
        instrumentCutModeTextRole,
        instrumentCutEffectRole,
        instrumentCoagModeRole,
        instrumentCoagModeTextRole,
        instrumentCoagEffectRole,
        instrumentKaddoValueRole,
        instrumentKaddoEnableRole,
        instrumentKaddo3ProgrammRole,
        instrumentDussoValueRole,
        instrumentDussoEnableRole,
        instrumentActivationImage1Role,
        instrumentActivationImage2Role,
        instrumentActivationImage3Role,
        instrumentMarkedForDeleteRole,
        coagECountRole,
        instrumentCanHaveKaddoRole,
        instrumentImageSourceRole,
        instrumentParentId,
        instrumentIsExpandedRole,
    };

    explicit InstrumentListModel(QObject *parent = nullptr,
                                 TranslationService *translationService = nullptr);

    void addInstrument(Instrument *instrument);
    Instrument *instrumentAt(int row) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    QHash<int, QByteArray> roleNames() const override;

    Q_INVOKABLE int coagECount() const { return m_coagECount; }

public slots:
    void dataHasChanged(int row);
    void dataHasChanged() { dataHasChanged(0); }

private:
    void removeFreedRows();
    int rowOf(const Instrument *instrument) const;
    QString languageName() const;

    QVector<QPointer<Instrument>> m_instruments;
    QPointer<TranslationService> m_translationService;
    int m_coagECount = 0;
};
