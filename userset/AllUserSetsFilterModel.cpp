/*
 * Keeps a source row only when the list model reports isVisibleRole true for column 0 of that row,
 * which already combines hidden, collapsed and filtered-out state for its current view.
 */
#include "userset/AllUserSetsFilterModel.h"

#include "userset/AllUserSetsListModel.h"

bool AllUserSetsFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    const QModelIndex index = sourceModel()->index(sourceRow, 0, sourceParent);
    return sourceModel()->data(index, AllUserSetsListModel::isVisibleRole).toBool();
}
