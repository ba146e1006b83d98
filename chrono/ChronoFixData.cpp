#include "chrono/ChronoFixData.h"
