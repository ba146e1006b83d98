#pragma once

#include "core/BasicEnum.h"

// Why a user-set file given to import was not filed.
class ImportRefusalEnum : public BasicEnum
{
    Q_OBJECT

public:
    enum ImportRefusal {
        // Filed.
        NoRefusal = 0,
        // An own template of that file name exists.
        NameExists = 1,
        // The file does not read as a user set.
        Unreadable = 2,
        // The file name may not become a file name among the own templates.
        RefusedName = 3,
        // Its copy among the own templates could not be written.
        NotStored = 4,
    };
    Q_ENUM(ImportRefusal)

    using BasicEnum::BasicEnum;
};
