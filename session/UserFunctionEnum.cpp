#include "session/UserFunctionEnum.h"
