#pragma once

#include "core/BasicEnum.h"

// The generator modes named in a totals file. The fixed underlying type lets -1 stand for a name
// that is no mode.
class QuiloModes : public BasicEnum
{
    Q_OBJECT

public:
    enum QuiloMode : int {
        QUILOMODE_CUT_AUS = 0,
        QUILOMODE_COAG_AUS = 1,
        QUILOMODE_CUT_G = 2,
        QUILOMODE_CUT_B = 3,
        QUILOMODE_CUT_C = 4,
        QUILOMODE_CUT_G_BIPOLAR = 5,
        cutC_bipolar = 6,
        cutD_1 = 7,
        cutD_2 = 8,
        cutD_3 = 9,
        cutE = 10,
        coagH = 11,
        coagB = 12,
        coagC = 13,
        coagD = 14,
        coagB_bipolar = 15,
        coagC_bipolar = 16,
        sealA = 17,
        coagE = 18,
        argonA = 19,
        argonB = 20,
        argonC = 21,
        argonD = 22,
        argonE = 23,
    };
    Q_ENUM(QuiloMode)

    using BasicEnum::BasicEnum;
};
