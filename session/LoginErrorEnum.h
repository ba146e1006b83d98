#pragma once

#include "core/BasicEnum.h"

// The cause of a failed login; the key names double as the texts QML looks up.
class LoginErrorEnum : public BasicEnum
{
    Q_OBJECT

public:
    enum Error {
        Undefined = 0,
        No_Username_Inserted = 1,
        No_Password_Inserted = 2,
        No_Server_Connection_Credentials_Incorrect = 3,
        No_Server_Connection_Local_Invalid = 4,
        Credentials_Incorrect = 5,
        No_Reply_Server = 6,
        No_Role = 7,
        Authentication_Error = 8
    };
    Q_ENUM(Error)

    using BasicEnum::BasicEnum;
};
