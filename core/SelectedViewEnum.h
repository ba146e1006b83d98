#pragma once

#include "core/BasicEnum.h"

// The three views of the user-set list: the server sections, the local sections, and the
// local sections again as the edit page shows them.
class SelectedViewEnum : public BasicEnum
{
    Q_OBJECT

public:
    enum SelectedView {
        Sel_ServerView = 0,
        Sel_LocalView = 1,
        Sel_EditView = 2,
    };
    Q_ENUM(SelectedView)

    using BasicEnum::BasicEnum;
};
