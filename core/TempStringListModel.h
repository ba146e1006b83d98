#pragma once

#include "core/StringListModel.h"

// A StringListModel handed to QML as a fresh result; the QML engine may own and collect it.
class TempStringListModel : public StringListModel
{
    Q_OBJECT

public:
    explicit TempStringListModel(QObject *parent = nullptr);

    // Copies id, text, parent instrument, deletion mark and image; the rest keep defaults.
    void addElementCopy(const StringListElement &element);
};
