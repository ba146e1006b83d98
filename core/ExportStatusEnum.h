#pragma once

#include "core/BasicEnum.h"

// How an export of user sets ended.
class ExportStatusEnum : public BasicEnum
{
    Q_OBJECT

public:
    enum ExportStatus {
        Successful = 0,
        Failed = 1,
        Canceled = 2,
    };
    Q_ENUM(ExportStatus)

    using BasicEnum::BasicEnum;
};
