#include "chrono/ChronoEventTypes.h"
