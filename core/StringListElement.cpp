/*
 * Constructors fill only the fields they take and leave the rest at the header's defaults. An
 * element built from text alone therefore has id -1, and every flag is false except program
 * expanded. The three setters store the value and emit dataChanged with the row the caller gives,
 * which the owning model turns into a refresh of that index.
 */
#include "core/StringListElement.h"

StringListElement::StringListElement(const QString &text)
    : m_text(text)
{ }

StringListElement::StringListElement(const QString &id, const QString &text)
    : m_id(id)
    , m_text(text)
{ }

StringListElement::StringListElement(const QString &id, const QString &text, bool markedForDelete)
    : m_id(id)
    , m_text(text)
    , m_markedForDelete(markedForDelete)
{ }

StringListElement::StringListElement(const QString &id, const QString &text, bool markedForDelete,
                                     const QString &imageSource)
    : m_id(id)
    , m_text(text)
    , m_imageSource(imageSource)
    , m_markedForDelete(markedForDelete)
{ }

StringListElement::StringListElement(const QString &id, const QString &text, bool markedForDelete,
                                     const QString &imageSource, bool isSelected)
    : m_id(id)
    , m_text(text)
    , m_imageSource(imageSource)
    , m_markedForDelete(markedForDelete)
    , m_isSelected(isSelected)
{ }

StringListElement::StringListElement(const QString &id, const QString &text, bool markedForDelete,
                                     const QString &imageSource, bool isSelected, bool isDownloaded)
    : m_id(id)
    , m_text(text)
    , m_imageSource(imageSource)
    , m_markedForDelete(markedForDelete)
    , m_isSelected(isSelected)
    , m_isDownloaded(isDownloaded)
{ }

// This form sets the type and leaves markedForDelete false.
StringListElement::StringListElement(const QString &id, const QString &text,
                                     const QString &imageSource, const QString &type)
    : m_id(id)
    , m_text(text)
    , m_type(type)
    , m_imageSource(imageSource)
{ }

// The argument order differs from the other forms: the parent instrument comes third, before
// markedForDelete, and the image source comes last.
StringListElement::StringListElement(const QString &id, const QString &text,
                                     const QString &parentInstrument, bool markedForDelete,
                                     const QString &imageSource)
    : m_id(id)
    , m_text(text)
    , m_imageSource(imageSource)
    , m_parentInstrument(parentInstrument)
    , m_markedForDelete(markedForDelete)
{ }

// The element does not know its own row. The caller passes the current one, and a stale row
// refreshes the wrong index.
void StringListElement::setText(const QString &text, int row)
{
    m_text = text;
    emit dataChanged(row);
}

void StringListElement::setImageSource(const QString &imageSource, int row)
{
    m_imageSource = imageSource;
    emit dataChanged(row);
}

void StringListElement::setMarkedForDelete(bool markedForDelete, int row)
{
    m_markedForDelete = markedForDelete;
    emit dataChanged(row);
}
