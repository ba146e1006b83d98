#pragma once

#include "core/BasicEnum.h"

// What a save question does once it has been answered, besides going to its target page.
class ActionEnum : public BasicEnum
{
    Q_OBJECT

public:
    enum Action {
        Synchronize = 0,
    };
    Q_ENUM(Action)

    using BasicEnum::BasicEnum;
};
