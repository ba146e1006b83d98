/*
 * Declares the list model the folder view binds to; its roles start just after Qt::UserRole, so
 * they don't clash with Qt's built-in roles.
 */
#pragma once

#include <QAbstractListModel>
#include <QList>

class ChronoFolderEntry;

// The chronicle files of the user, in generator-folder order; owns its entries.
class ChronoFolderModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        NameRole = Qt::UserRole + 1,
        EntryRole,
    };

    explicit ChronoFolderModel(QObject *parent = nullptr);
    ~ChronoFolderModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setEntries(const QList<ChronoFolderEntry *> &entries);
    // Returns nullptr for a row out of range; the model keeps ownership of what it returns.
    ChronoFolderEntry *entryAt(int row) const;

private:
    QList<ChronoFolderEntry *> m_entries;
};
