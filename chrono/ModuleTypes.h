/*
 * Names the module numbers through Q_ENUM; the numbering has gaps, e.g. nothing at 10, 12 or 13.
 */
#pragma once

#include "core/BasicEnum.h"

// The generator's modules, as chronicle notes and errors name them.
class ModuleTypes : public BasicEnum
{
    Q_OBJECT

public:
    enum ModuleType {
        SCM = 0,
        MCM = 1,
        UI = 2,
        // The six slot values are consecutive: slot n is n + 2, from 3 to 8.
        SLOT1_IIM = 3,
        SLOT2_IIM = 4,
        SLOT3_IIM = 5,
        SLOT4_IIM = 6,
        SLOT5_IIM = 7,
        SLOT6_IIM = 8,
        UGM = 9,
        NM = 11,
        GCM = 14,
        HF_1PEDREFS = 17,
        HF_2PEDREFS = 18,
        KADDO2 = 19,
        KADDO2_1PEDFS = 20,
        PSU = 29,
        KADDO3 = 30,
        NOTYPE = 255,
    };
    Q_ENUM(ModuleType)

    using BasicEnum::BasicEnum;
};
