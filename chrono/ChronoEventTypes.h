#pragma once

#include "core/BasicEnum.h"

// The event types of the chronicle: the keys are the event file's type keys and the texts the event
// list shows.
class ChronoEventTypes : public BasicEnum
{
    Q_OBJECT

public:
    enum ChronoEventType {
        UNDEFINED = 0,
        NOTE_MSG = 1,
        HF_STA = 2,
        APC_STA = 3,
        KADDO_STA = 4,
        HF_STO = 5,
        ERR_MSG = 6,
        NEW_SOC = 7,
        UI_WLAN = 8,
        UI_APCFLOW = 9,
        UI_KADDOFLOW = 10,
        P_ON = 11,
        P_OFF = 12,
        L_RESET = 13,
        UI_CUTMODE = 14,
        UI_CUTEFFEKT = 15,
        UI_COAGMODE = 16,
        UI_COAGEFFEKT = 17,
        UI_AKTI = 18,
        UI_INFO = 19,
        UI_EXCEPTION = 20,
        UI_PEDAL = 21,
        UI_NOTE = 22,
        UI_ENDODAUER = 23,
        UI_ENDOINTERVAL = 24,
        NM_TELE1 = 25,
        NM_TELE2 = 26,
        PODED = 27,
        Upgrade = 28,
    };
    Q_ENUM(ChronoEventType)

    using BasicEnum::BasicEnum;
};
