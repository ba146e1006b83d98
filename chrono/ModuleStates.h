/*
 * Names the module state numbers through Q_ENUM, so a state read from a note or error can be shown
 * by its name; every value fits in one byte, from 1 to 255.
 */
#pragma once

#include "core/BasicEnum.h"

// The states of a generator module, as chronicle notes and errors name them.
class ModuleStates : public BasicEnum
{
    Q_OBJECT

public:
    enum ModuleState {
        SS_BOOTLDR = 1,
        SS_INIT = 16,
        SS_ENTER_PASSWORD = 21,
        SS_CONFIG = 32,
        SS_WAIT_TO_ENTER_CS_SC = 48,
        SS_SC = 64,
        SS_WAIT_FOR_ADDITIONAL_SC = 65,
        SS_ADDITIONAL_SC = 66,
        SS_IDLE = 80,
        SS_HF_SC = 85,
        SS_HF_READY = 96,
        SS_HF_INHIBIT = 100,
        SS_HF_ACTIVE = 101,
        SS_HF_ENTER_DEACTIVATION = 111,
        SS_HF_DEACTIVATION = 112,
        SS_NO_IDLE = 128,
        SS_TESTPR_FEHLER = 192,
        SS_TESTPR_KALI = 193,
        SS_TESTPR_HARDWARE = 194,
        SS_FUNKTIONSTEST = 200,
        SS_CALI = 208,
        SS_UPDATE = 224,
        SS_SHUTDOWN = 240,
        SS_SHUTDOWN_READY = 241,
        // The highest one-byte value, 255, is taken by SS_ERROR; no other state uses it.
        SS_ERROR = 255,
    };
    Q_ENUM(ModuleState)

    using BasicEnum::BasicEnum;
};
