#pragma once

#include "core/StringListElement.h"

#include <QAbstractListModel>

#include <memory>
#include <vector>

// The general-purpose list model behind most QML lists. Rows are addressed by row number and
// by element id; the model owns its elements.
class StringListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Roles {
        listIdRole = Qt::UserRole + 1,
        listTextRole,
        listTypeRole,
        listParentInstrumentRole,
        listMarkedForDeleteRole,
        listImageSourceRole,
        listIsSelectedRole,
        listIsDownloadedRole,
        listIsProgramExpandedRole,
    };

    // A model that is not temporary stays C++-owned, so QML never deletes one a controller
    // holds.
    explicit StringListModel(QObject *parent = nullptr, bool temporary = false);
    ~StringListModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QHash<int, QByteArray> roleNames() const override;

    void addElement(const QString &text);
    void addElement(const QString &id, const QString &text);
    void addElement(const QString &id, const QString &text, bool markedForDelete);
    void addElement(const QString &id, const QString &text, bool markedForDelete,
                    const QString &imageSource);
    void addElement(const QString &id, const QString &text, bool markedForDelete,
                    const QString &imageSource, bool isSelected);
    void addElement(const QString &id, const QString &text, bool markedForDelete,
                    const QString &imageSource, bool isSelected, bool isDownloaded);
    void addElement(const QString &id, const QString &text, const QString &imageSource,
                    const QString &type);
    void addElement(const QString &id, const QString &text, const QString &parentInstrument,
                    bool markedForDelete, const QString &imageSource);

    void insertElement(const QString &beforeId, const QString &id, const QString &text);
    // The row of an element, -1 when there is none: pages find a row by its id here, since
    // their delegates exist only for the rows on screen.
    Q_INVOKABLE int indexOf(const QString &id) const;
    StringListElement *getElement(const QString &id) const;
    StringListElement *elementAt(int row) const;
    Q_INVOKABLE QString getText(const QString &id) const;
    void moveElement(const QString &id, const QString &targetId);
    void moveRow(int from, int to);
    void moveElementToEnd(const QString &id);
    void clear();

public slots:
    void update(int row);
    void updateAll();

private:
    void append(std::unique_ptr<StringListElement> element);
    void insertAt(int row, std::unique_ptr<StringListElement> element);
    std::unique_ptr<StringListElement> takeAt(int row);

    std::vector<std::unique_ptr<StringListElement>> m_elements;
};
