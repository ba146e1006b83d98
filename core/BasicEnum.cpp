#include "core/BasicEnum.h"
