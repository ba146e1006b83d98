#include "chrono/CutModes.h"
