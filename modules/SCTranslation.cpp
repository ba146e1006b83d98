/*
 * Defines the out-of-line virtual destructor of a service centre's translation.
 */
#include "modules/SCTranslation.h"

SCTranslation::~SCTranslation() = default;
