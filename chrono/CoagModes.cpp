#include "chrono/CoagModes.h"
