#include "chrono/ModuleTypes.h"
