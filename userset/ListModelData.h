#pragma once

#include <QString>

class UserSet;

// One row of the user-set list: a section header or a user set. Owned by the list model;
// the user set is not.
struct ListModelData
{
    enum Flag : quint8 {
        Hidden = 1,
        Marked = 2,
        Collapsed = 8,
        FilteredOut = 16,
    };

    ListModelData *header = nullptr;
    UserSet *userSet = nullptr;
    bool isSnapshot = false;
    bool changed = false;
    // Index 0 serves the server and the local view, index 1 the edit view.
    quint8 flags[2] = {0, 0};
    int type = -1;
    QString headerText;

    bool isHeader() const { return userSet == nullptr; }
};
