#include "core/ImportRefusalEnum.h"
