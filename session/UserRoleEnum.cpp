#include "session/UserRoleEnum.h"
