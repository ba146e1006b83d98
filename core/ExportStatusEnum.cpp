#include "core/ExportStatusEnum.h"
