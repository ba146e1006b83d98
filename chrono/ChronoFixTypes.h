/*
 * Enumerates the eleven record kinds of a totals file, numbered 0 to 10 and registered with Q_ENUM
 * so their names can be looked up by value.
 */
#pragma once

#include "core/BasicEnum.h"

// The record kinds of a chronicle totals file.
class ChronoFixTypes : public BasicEnum
{
    Q_OBJECT

public:
    enum ChronoFixType {
        SPI = 0,
        SYS_VER = 1,
        HFMC_TOT = 2,
        HFMT_TOT = 3,
        HFME_TOT = 4,
        SON_TOT = 5,
        HFT_TOT = 6,
        HFE_TOT = 7,
        APCT_TOT = 8,
        KADDOT_TOT = 9,
        SOC_CNT = 10,
    };
    Q_ENUM(ChronoFixType)

    using BasicEnum::BasicEnum;
};
