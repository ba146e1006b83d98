/*
 * Keeps an ordered vector of uniquely owned StringListElement rows and exposes each field as a
 * named QML role. Every insertion goes through insertAt, which connects the element's dataChanged
 * to update so that element setters refresh their row. Removal goes through takeAt or clear. Rows
 * are found by position or by id: indexOf takes the first match and getText the last. Moves are a
 * removal followed by an insertion, so views see two changes rather than a move.
 */
#include "core/StringListModel.h"

#include "core/RegisteredSign.h"

#include <QQmlEngine>

StringListModel::StringListModel(QObject *parent, bool temporary)
    : QAbstractListModel(parent)
{
    // Registers the pointer type once per process so that DisplayRole can hand the element itself
    // to QML inside a QVariant.
    static const int elementType = qRegisterMetaType<StringListElement *>("StringListElement*");
    Q_UNUSED(elementType)
    if (!temporary)
        QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
}

StringListModel::~StringListModel()
{
    // clear announces the removal of all rows before the elements are destroyed.
    clear();
}

int StringListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: only the invalid root index has children.
    return parent.isValid() ? 0 : int(m_elements.size());
}

StringListElement *StringListModel::elementAt(int row) const
{
    // Out-of-range rows, including -1 from a failed indexOf, give null.
    if (row < 0 || row >= int(m_elements.size()))
        return nullptr;
    return m_elements[size_t(row)].get();
}

QVariant StringListModel::data(const QModelIndex &index, int role) const
{
    const StringListElement *element = index.isValid() ? elementAt(index.row()) : nullptr;
    if (!element)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        // DisplayRole yields the element object itself. The const_cast is needed because data is
        // const while QML receives a mutable pointer.
        return QVariant::fromValue(const_cast<StringListElement *>(element));
    case listIdRole:
        return element->m_id;
    case listTextRole:
        return element->m_text;
    case listTypeRole:
        return element->m_type;
    case listParentInstrumentRole:
        // The parent instrument is read through RegisteredSign::removeFrom, while setData stores
        // the value as given.
        return RegisteredSign::removeFrom(element->m_parentInstrument);
    case listMarkedForDeleteRole:
        return element->m_markedForDelete;
    case listImageSourceRole:
        return element->m_imageSource;
    case listIsSelectedRole:
        return element->m_isSelected;
    case listIsDownloadedRole:
        return element->m_isDownloaded;
    case listIsProgramExpandedRole:
        return element->m_isProgramExpanded;
    default:
        return {};
    }
}

bool StringListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    StringListElement *element = index.isValid() ? elementAt(index.row()) : nullptr;
    if (!element)
        return false;
    // Writes the field directly, bypassing the element's setters, so the element emits nothing.
    // DisplayRole and unknown roles return false without any change.
    switch (role) {
    case listIdRole:
        element->m_id = value.toString();
        break;
    case listTextRole:
        element->m_text = value.toString();
        break;
    case listTypeRole:
        element->m_type = value.toString();
        break;
    case listParentInstrumentRole:
        element->m_parentInstrument = value.toString();
        break;
    case listImageSourceRole:
        element->m_imageSource = value.toString();
        break;
    case listMarkedForDeleteRole:
        element->m_markedForDelete = value.toBool();
        break;
    case listIsSelectedRole:
        element->m_isSelected = value.toBool();
        break;
    case listIsDownloadedRole:
        element->m_isDownloaded = value.toBool();
        break;
    case listIsProgramExpandedRole:
        element->m_isProgramExpanded = value.toBool();
        break;
    default:
        return false;
    }
    // An empty role list tells views that every role of the row may have changed.
    emit dataChanged(index, index, {});
    return true;
}

Qt::ItemFlags StringListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return QAbstractListModel::flags(index);
    // Every valid row is editable, which lets QML delegates assign to the role properties.
    return QAbstractListModel::flags(index) | Qt::ItemIsEditable;
}

QHash<int, QByteArray> StringListModel::roleNames() const
{
    return {
        {listIdRole, "listIdRole"},
        {listTextRole, "listTextRole"},
        {listTypeRole, "listTypeRole"},
        {listParentInstrumentRole, "listParentInstrumentRole"},
        {listMarkedForDeleteRole, "listMarkedForDeleteRole"},
        {listImageSourceRole, "listImageSourceRole"},
        {listIsSelectedRole, "listIsSelectedRole"},
        {listIsDownloadedRole, "listIsDownloadedRole"},
        {listIsProgramExpandedRole, "listIsProgramExpandedRole"},
    };
}

void StringListModel::insertAt(int row, std::unique_ptr<StringListElement> element)
{
    // Elements have no parent; mark them C++-owned so QML never collects one it was handed.
    QQmlEngine::setObjectOwnership(element.get(), QQmlEngine::CppOwnership);
    // The row an element setter passes reaches update, which refreshes that index.
    connect(element.get(), &StringListElement::dataChanged, this, &StringListModel::update);
    // row must lie between 0 and the row count; insertAt does not check it.
    beginInsertRows(QModelIndex(), row, row);
    m_elements.insert(m_elements.begin() + row, std::move(element));
    endInsertRows();
}

void StringListModel::append(std::unique_ptr<StringListElement> element)
{
    insertAt(int(m_elements.size()), std::move(element));
}

std::unique_ptr<StringListElement> StringListModel::takeAt(int row)
{
    // row must be a valid row. The returned element keeps its connection to this model's update
    // slot.
    beginRemoveRows(QModelIndex(), row, row);
    std::unique_ptr<StringListElement> element = std::move(m_elements[size_t(row)]);
    m_elements.erase(m_elements.begin() + row);
    endRemoveRows();
    return element;
}

void StringListModel::addElement(const QString &text)
{
    append(std::make_unique<StringListElement>(text));
}

void StringListModel::addElement(const QString &id, const QString &text)
{
    append(std::make_unique<StringListElement>(id, text));
}

void StringListModel::addElement(const QString &id, const QString &text, bool markedForDelete)
{
    append(std::make_unique<StringListElement>(id, text, markedForDelete));
}

void StringListModel::addElement(const QString &id, const QString &text, bool markedForDelete,
                                 const QString &imageSource)
{
    append(std::make_unique<StringListElement>(id, text, markedForDelete, imageSource));
}

void StringListModel::addElement(const QString &id, const QString &text, bool markedForDelete,
                                 const QString &imageSource, bool isSelected)
{
    append(std::make_unique<StringListElement>(id, text, markedForDelete, imageSource, isSelected));
}

void StringListModel::addElement(const QString &id, const QString &text, bool markedForDelete,
                                 const QString &imageSource, bool isSelected, bool isDownloaded)
{
    append(std::make_unique<StringListElement>(id, text, markedForDelete, imageSource, isSelected,
                                               isDownloaded));
}

void StringListModel::addElement(const QString &id, const QString &text, const QString &imageSource,
                                 const QString &type)
{
    append(std::make_unique<StringListElement>(id, text, imageSource, type));
}

void StringListModel::addElement(const QString &id, const QString &text,
                                 const QString &parentInstrument, bool markedForDelete,
                                 const QString &imageSource)
{
    append(std::make_unique<StringListElement>(id, text, parentInstrument, markedForDelete,
                                               imageSource));
}

void StringListModel::insertElement(const QString &beforeId, const QString &id, const QString &text)
{
    const int row = indexOf(beforeId);
    // An unknown beforeId appends. Otherwise the new row takes beforeId's place and pushes that
    // element down.
    insertAt(row < 0 ? int(m_elements.size()) : row, std::make_unique<StringListElement>(id, text));
}

int StringListModel::indexOf(const QString &id) const
{
    // A linear scan that returns the first element with the id.
    for (size_t row = 0; row < m_elements.size(); ++row) {
        if (m_elements[row]->m_id == id)
            return int(row);
    }
    return -1;
}

StringListElement *StringListModel::getElement(const QString &id) const
{
    return elementAt(indexOf(id));
}

QString StringListModel::getText(const QString &id) const
{
    // Scans from the end, so with duplicate ids this returns the text of the last match, unlike
    // indexOf. No match gives an empty string.
    for (auto it = m_elements.rbegin(); it != m_elements.rend(); ++it) {
        if ((*it)->m_id == id)
            return (*it)->m_text;
    }
    return {};
}

void StringListModel::moveElement(const QString &id, const QString &targetId)
{
    const int from = indexOf(id);
    const int to = indexOf(targetId);
    // Nothing happens when either id is missing.
    if (from >= 0 && to >= 0)
        moveRow(from, to);
}

void StringListModel::moveRow(int from, int to)
{
    const int count = int(m_elements.size());
    if (from < 0 || from >= count)
        return;
    // Out-of-range targets append.
    const StringListElement *target = (to >= 0 && to < count) ? elementAt(to) : nullptr;
    // The target is held by pointer because its row shifts once the moved element is taken out.
    std::unique_ptr<StringListElement> moved = takeAt(from);
    // Example with A B C D. moveRow(0, 2) targets C, leaves B C D, finds C at row 1 and gives B A
    // C D. moveRow(3, 1) targets B and gives A D B C. A downward move lands just above the target,
    // an upward move lands at the target's row, and a missing target appends.
    int row = int(m_elements.size());
    // When from equals to, the element goes back to the row it came from.
    if (target == moved.get()) {
        row = from;
    } else if (target) {
        for (size_t i = 0; i < m_elements.size(); ++i) {
            if (m_elements[i].get() == target)
                row = int(i);
        }
    }
    beginInsertRows(QModelIndex(), row, row);
    m_elements.insert(m_elements.begin() + row, std::move(moved));
    endInsertRows();
}

void StringListModel::moveElementToEnd(const QString &id)
{
    const int row = indexOf(id);
    if (row < 0)
        return;
    // Taking the element out first makes end the count without it, so it lands as the last row.
    std::unique_ptr<StringListElement> moved = takeAt(row);
    const int end = int(m_elements.size());
    beginInsertRows(QModelIndex(), end, end);
    m_elements.push_back(std::move(moved));
    endInsertRows();
}

void StringListModel::clear()
{
    // Skipped when empty, since beginRemoveRows needs last to be at least first.
    if (m_elements.empty())
        return;
    beginRemoveRows(QModelIndex(), 0, int(m_elements.size()) - 1);
    m_elements.clear();
    endRemoveRows();
}

void StringListModel::update(int row)
{
    // Refreshes every role of the one row an element named.
    const QModelIndex changed = index(row);
    emit dataChanged(changed, changed);
}

void StringListModel::updateAll()
{
    if (m_elements.empty())
        return;
    // Covers rows 0 through the last in a single signal. Nothing is sent for an empty model.
    emit dataChanged(index(0), index(int(m_elements.size()) - 1));
}
