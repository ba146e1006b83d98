#include "chrono/ModuleStates.h"
