#include "core/UserSetTypeEnum.h"
