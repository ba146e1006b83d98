#include "session/LoginErrorEnum.h"
