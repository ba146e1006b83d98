/*
 * Names the cut mode numbers, 0 to 42, through Q_ENUM; none of them falls in the coagulation
 * range, which starts at 128.
 */
#pragma once

#include "core/BasicEnum.h"

// The generator's cut modes, as chronicle events number them.
class CutModes : public BasicEnum
{
    Q_OBJECT

public:
    enum CutMode {
        HFM_CUT_OFF = 0,
        HFM_CUT_G = 1,
        HFM_CUT_B = 2,
        HFM_CUT_C = 3,
        HFM_CUT_E_CLASSIC = 4,
        HFM_CUT_D1 = 5,
        HFM_CUT_D2 = 6,
        HFM_CUT_D3 = 7,
        // Each argon-named value is 20 above its plain letter, e.g. 2 and 22.
        HFM_CUT_G_ARGON = 21,
        HFM_CUT_B_ARGON = 22,
        HFM_CUT_C_ARGON = 23,
        HFM_CUT_E_CLASSIC_ARGON = 24,
        HFM_CUT_BIPOLAR = 41,
        HFM_CUT_C_BIPOLAR = 42,
    };
    Q_ENUM(CutMode)

    using BasicEnum::BasicEnum;
};
