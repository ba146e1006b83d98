#include "core/SelectedViewEnum.h"
