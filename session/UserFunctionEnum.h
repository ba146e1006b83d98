#pragma once

#include "core/BasicEnum.h"

// The functions a role may be granted; each value is a bit number in the role's 64-bit mask
// of the authorization matrix.
class UserFunctionEnum : public BasicEnum
{
    Q_OBJECT

public:
    enum UserFunction {
        NO_FUNCTION = 0,
        MODULE_AVAILABILITY_INFORMATION = 8,
        MODULE_AVAILABILITY_COPY = 16,
        COPY_EDIT = 17,
        COPY_DEVICE_FILETRANSFER = 18,
        COPY_SERVER_FILETRANSFER = 19,
        COPY_IMPORT_EXPORT = 20,
        MODULE_AVAILABILITY_UPDATE = 24,
        UPDATE_DEVICE_FILETRANSFER_WITH_STK = 25,
        UPDATE_SERVER_FILETRANSFER_WITH_STK = 26,
        MODULE_AVAILABILITY_CONTACT = 32,
        CONTACT_MESSAGE = 33,
        CONTACT_ALL_SERVICECENTERS = 34,
        MODULE_AVAILABILITY_CHRONO = 40,
        CHRONO_DEVICE_FILETRANSFER_ERROR_EVENTS = 41,
        CHRONO_SERVER_FILETRANSFER_ERROR_EVENTS = 42,
        MODULE_AVAILABILITY_REMOTE = 48,
        MODULE_AVAILABILITY_DOKU = 56,
        USER_FUNCTIONS_COUNT = 64
    };
    Q_ENUM(UserFunction)

    using BasicEnum::BasicEnum;
};
