#pragma once

#include <QSortFilterProxyModel>

// Shows the rows of the user-set list that are visible in its current view.
class AllUserSetsFilterModel : public QSortFilterProxyModel
{
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
};
