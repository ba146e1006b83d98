#include "chrono/ChronoFixTypes.h"
