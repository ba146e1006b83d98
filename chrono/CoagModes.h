/*
 * Names the coagulation mode numbers for the meta-object system through Q_ENUM, so a number read
 * from a chronicle event can be shown by its name.
 */
#pragma once

#include "core/BasicEnum.h"

// The generator's coagulation modes, as chronicle events number them.
class CoagModes : public BasicEnum
{
    Q_OBJECT

public:
    enum CoagMode {
        HFM_COAG_OFF = 128,
        HFM_COAG_B = 129,
        HFM_COAG_H = 130,
        HFM_COAG_C = 131,
        HFM_COAG_D = 132,
        HFM_COAG_F_CLASSIC = 133,
        HFM_COAG_E = 134,
        // Each argon-named value lies 32 above the same-lettered plain one, e.g. HFM_COAG_B 129
        // and HFM_COAG_B_ARGON 161.
        HFM_COAG_B_ARGON = 161,
        HFM_COAG_H_ARGON = 162,
        HFM_COAG_C_ARGON = 163,
        HFM_COAG_D_ARGON = 164,
        HFM_COAG_F_CLASSIC_ARGON = 165,
        HFM_COAG_E_ARGON = 166,
        HFM_ARGON_A = 167,
        HFM_ARGON_B = 168,
        HFM_ARGON_C = 169,
        HFM_ARGON_D = 170,
        HFM_COAG_B_BIPOLAR = 193,
        HFM_COAG_B_BIPOLAR_SA = 194,
        HFM_COAG_C_BIPOLAR = 195,
        HFM_SEAL = 196,
        HFM_COAG_G = 197,
        HFM_ARGON_E = 200,
    };
    Q_ENUM(CoagMode)

    using BasicEnum::BasicEnum;
};
