/*
 * Declares the row object a StringListModel holds: an id, text, type, image source, parent
 * instrument and four flags, each behind a plain getter. The model, as a friend, reads and writes
 * the fields directly through its roles, and the element emits nothing when it does. Only the
 * three setters emit dataChanged, with a row the caller supplies.
 */
#pragma once

#include <QObject>
#include <QString>

// One row of a StringListModel. The model owns its elements.
class StringListElement : public QObject
{
    Q_OBJECT

public:
    explicit StringListElement(const QString &text);
    StringListElement(const QString &id, const QString &text);
    StringListElement(const QString &id, const QString &text, bool markedForDelete);
    StringListElement(const QString &id, const QString &text, bool markedForDelete,
                      const QString &imageSource);
    StringListElement(const QString &id, const QString &text, bool markedForDelete,
                      const QString &imageSource, bool isSelected);
    StringListElement(const QString &id, const QString &text, bool markedForDelete,
                      const QString &imageSource, bool isSelected, bool isDownloaded);
    StringListElement(const QString &id, const QString &text, const QString &imageSource,
                      const QString &type);
    StringListElement(const QString &id, const QString &text, const QString &parentInstrument,
                      bool markedForDelete, const QString &imageSource);

    QString id() const { return m_id; }
    QString text() const { return m_text; }
    QString type() const { return m_type; }
    QString imageSource() const { return m_imageSource; }
    QString parentInstrument() const { return m_parentInstrument; }
    bool markedForDelete() const { return m_markedForDelete; }
    bool isSelected() const { return m_isSelected; }
    bool isDownloaded() const { return m_isDownloaded; }
    bool isProgramExpanded() const { return m_isProgramExpanded; }

    // These notify the caller's row so the owning model refreshes it.
    void setText(const QString &text, int row);
    void setImageSource(const QString &imageSource, int row);
    void setMarkedForDelete(bool markedForDelete, int row);

signals:
    // The row defaults to 0, so an emit without a row refreshes the first row.
    void dataChanged(int row = 0);

private:
    friend class StringListModel;

    // Elements built from text alone keep this id, so several can share it, and id lookups then
    // find the first of them.
    QString m_id = QStringLiteral("-1");
    QString m_text;
    QString m_type;
    QString m_imageSource;
    QString m_parentInstrument;
    bool m_markedForDelete = false;
    bool m_isSelected = false;
    bool m_isDownloaded = false;
    // The only flag that starts true. No constructor sets it; only the model's role writes it.
    bool m_isProgramExpanded = true;
};
