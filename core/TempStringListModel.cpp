/*
 * Constructs the temporary model with true passed to its base and fills it by copying elements
 * through addElement.
 */
#include "core/TempStringListModel.h"

TempStringListModel::TempStringListModel(QObject *parent)
    : StringListModel(parent, true)
{ }

void TempStringListModel::addElementCopy(const StringListElement &element)
{
    addElement(element.id(), element.text(), element.parentInstrument(), element.markedForDelete(),
               element.imageSource());
}
