#pragma once

#include "core/BasicEnum.h"

// The kind of a user set, which also decides the folder it lives in.
class UserSetTypeEnum : public BasicEnum
{
    Q_OBJECT

public:
    enum UserSetType {
        INVALID_USER_SET_TYPE = 0,
        GENERAL_TEMPLATE = 1,
        USER_TEMPLATE = 2,
        QUILO3_DOWNLOAD = 3,
        KELVRO_SERVER_GENERAL_TEMPLATE = 4,
        KELVRO_SERVER_QUILO3_DOWNLOAD = 5,
    };
    Q_ENUM(UserSetType)

    using BasicEnum::BasicEnum;

    static bool isLocal(int type) { return type >= GENERAL_TEMPLATE && type <= QUILO3_DOWNLOAD; }
    static bool isServer(int type)
    {
        return type == KELVRO_SERVER_GENERAL_TEMPLATE || type == KELVRO_SERVER_QUILO3_DOWNLOAD;
    }
};
