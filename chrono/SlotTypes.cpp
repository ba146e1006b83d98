#include "chrono/SlotTypes.h"
