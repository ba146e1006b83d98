#pragma once

#include "core/BasicEnum.h"

// The outcome of exporting the selected user sets.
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
