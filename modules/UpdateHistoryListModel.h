/*
 * Exposes a list of UpdateRequest pointers to QML, one row per entry and one role per field. The
 * owner rebuilds it with clear followed by append.
 */
#pragma once

#include <QAbstractListModel>
#include <QList>

class UpdateRequest;

// The update history as QML sees it. The rows point at the controller's entries, which it
// does not own.
class UpdateHistoryListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Roles {
        // Roles start above Qt::UserRole so they never clash with Qt's own; the eight follow one
        // another from Qt::UserRole + 1.
        updateHistoryIdRole = Qt::UserRole + 1,
        updateHistoryDateRole,
        updateHistoryTypRole,
        updateHistorySerialNumberRole,
        updateHistoryOldVersionRole,
        updateHistoryNewVersionRole,
        updateHistoryTransferStatusRole,
        updateHistoryUpdateStatusRole,
    };

    explicit UpdateHistoryListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    QHash<int, QByteArray> roleNames() const override;

    void append(UpdateRequest *request);
    void clear();

private:
    bool isInRange(const QModelIndex &index) const;

    // Raw pointers only: the list must be cleared before any entry it points at is destroyed.
    QList<UpdateRequest *> m_requests;
};
