#include "core/ActionEnum.h"
