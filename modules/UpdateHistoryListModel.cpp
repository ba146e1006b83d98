/*
 * Exposes a list of UpdateRequest pointers to views, one row per request, with each role naming
 * one of its fields. data reads those fields and turns the two status texts into bools; setData
 * writes any role except the id back as text and reports the change. append and clear bracket
 * every change to the list with Qt's begin/end calls, so attached views stay in step.
 */
#include "modules/UpdateHistoryListModel.h"

#include "modules/UpdateRequest.h"

#include <QQmlEngine>

namespace {

// Qt's text-to-bool rule: empty, "0" and "false" in any case are false.
bool statusValue(const QString &text)
{
    // So "FALSE" reads as false, while "1", "true" or any other non-empty text reads as true.
    return QVariant(text).toBool();
}

} // namespace

UpdateHistoryListModel::UpdateHistoryListModel(QObject *parent)
    : QAbstractListModel(parent)
{
    // Stops the QML engine from deleting this model when the model is handed to QML.
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
}

int UpdateHistoryListModel::rowCount(const QModelIndex &parent) const
{
    // Only the invisible root has rows, so views see a flat list.
    return parent.isValid() ? 0 : m_requests.size();
}

bool UpdateHistoryListModel::isInRange(const QModelIndex &index) const
{
    // Shared guard for data and setData: with 3 requests, row 3 is rejected.
    return index.isValid() && index.row() >= 0 && index.row() < m_requests.size();
}

QVariant UpdateHistoryListModel::data(const QModelIndex &index, int role) const
{
    if (!isInRange(index))
        return QVariant();
    const UpdateRequest *request = m_requests.at(index.row());
    switch (role) {
    case updateHistoryIdRole:
        return request->id();
    case updateHistoryDateRole:
        return request->date;
    case updateHistoryTypRole:
        return request->type;
    case updateHistorySerialNumberRole:
        return request->serialNumber;
    case updateHistoryOldVersionRole:
        return request->oldVersion;
    case updateHistoryNewVersionRole:
        return request->newVersion;
    case updateHistoryTransferStatusRole:
        // The statuses are stored as text but reach views as bools.
        return statusValue(request->transferStatus);
    case updateHistoryUpdateStatusRole:
        return statusValue(request->updateStatus);
    default:
        return QVariant();
    }
}

bool UpdateHistoryListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!isInRange(index))
        return false;
    UpdateRequest *request = m_requests.at(index.row());
    QString *field = nullptr;
    switch (role) {
    case updateHistoryDateRole:
        field = &request->date;
        break;
    case updateHistoryTypRole:
        field = &request->type;
        break;
    case updateHistorySerialNumberRole:
        field = &request->serialNumber;
        break;
    case updateHistoryOldVersionRole:
        field = &request->oldVersion;
        break;
    case updateHistoryNewVersionRole:
        field = &request->newVersion;
        break;
    case updateHistoryTransferStatusRole:
        field = &request->transferStatus;
        break;
    case updateHistoryUpdateStatusRole:
        field = &request->updateStatus;
        break;
    default:
        // The id role lands here too, so ids cannot be written.
        return false;
    }
    *field = value.toString();
    emit dataChanged(index, index);
    return true;
}

QHash<int, QByteArray> UpdateHistoryListModel::roleNames() const
{
    return {
        {updateHistoryIdRole, "updateHistoryIdRole"},
        {updateHistoryDateRole, "updateHistoryDateRole"},
        {updateHistoryTypRole, "updateHistoryTypRole"},
        {updateHistorySerialNumberRole, "updateHistorySerialNumberRole"},
        {updateHistoryOldVersionRole, "updateHistoryOldVersionRole"},
        {updateHistoryNewVersionRole, "updateHistoryNewVersionRole"},
        {updateHistoryTransferStatusRole, "updateHistoryTransferStatusRole"},
        {updateHistoryUpdateStatusRole, "updateHistoryUpdateStatusRole"},
    };
}

void UpdateHistoryListModel::append(UpdateRequest *request)
{
    const int row = m_requests.size();
    beginInsertRows(QModelIndex(), row, row);
    m_requests.append(request);
    endInsertRows();
}

void UpdateHistoryListModel::clear()
{
    if (m_requests.isEmpty())
        return;
    // The early return above matters because with an empty list this range would end at -1, which
    // is not a valid range.
    beginRemoveRows(QModelIndex(), 0, m_requests.size() - 1);
    m_requests.clear();
    endRemoveRows();
}
