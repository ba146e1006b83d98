#include "chrono/QuiloModes.h"
