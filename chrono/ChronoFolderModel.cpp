/*
 * Serves the owned entry pointers as a flat list model: row n is m_entries[n], exposing the
 * entry's parent folder name under "name" and the entry object itself under "entry".
 */
#include "chrono/ChronoFolderModel.h"

#include "chrono/ChronoFolderEntry.h"

ChronoFolderModel::ChronoFolderModel(QObject *parent)
    : QAbstractListModel(parent)
{ }

ChronoFolderModel::~ChronoFolderModel()
{
    // Deleting every entry here means entries handed to setEntries must not be deleted by anyone
    // else.
    qDeleteAll(m_entries);
}

int ChronoFolderModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: any valid parent, that is a child level, has no rows.
    return parent.isValid() ? 0 : m_entries.size();
}

QVariant ChronoFolderModel::data(const QModelIndex &index, int role) const
{
    // An invalid index or a row out of range yields an empty QVariant for every role.
    ChronoFolderEntry *entry = index.isValid() ? entryAt(index.row()) : nullptr;
    if (!entry)
        return QVariant();
    if (role == NameRole)
        return entry->parentFolderName();
    if (role == EntryRole)
        return QVariant::fromValue(entry);
    return QVariant();
}

QHash<int, QByteArray> ChronoFolderModel::roleNames() const
{
    return {{NameRole, "name"}, {EntryRole, "entry"}};
}

void ChronoFolderModel::setEntries(const QList<ChronoFolderEntry *> &entries)
{
    beginResetModel();
    // The new list must not share pointers with the current one. The old entries are deleted only
    // after endResetModel, so they are still alive while views handle the reset.
    const QList<ChronoFolderEntry *> previous = m_entries;
    m_entries = entries;
    endResetModel();
    qDeleteAll(previous);
}

ChronoFolderEntry *ChronoFolderModel::entryAt(int row) const
{
    return row >= 0 && row < m_entries.size() ? m_entries.at(row) : nullptr;
}
