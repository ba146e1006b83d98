#pragma once

#include "core/BasicEnum.h"

// The socket kinds of a generator slot.
class SlotTypes : public BasicEnum
{
    Q_OBJECT

public:
    enum SlotType {
        Universal = 0,
        MF = 1,
        APC = 2,
        Monopolar = 3,
        Bipolar = 5,
        Undefinied = 7,
    };
    Q_ENUM(SlotType)

    using BasicEnum::BasicEnum;
};
