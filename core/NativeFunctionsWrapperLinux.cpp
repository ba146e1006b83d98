/*
 * The Linux build of the native hooks: every one, lock prevention included, does nothing.
 */
#include "core/NativeFunctionsWrapperLinux.h"

void NativeFunctionsWrapperLinux::operation1() { }
void NativeFunctionsWrapperLinux::startPreventLock() { }
void NativeFunctionsWrapperLinux::endPreventLock() { }
void NativeFunctionsWrapperLinux::operation4() { }
void NativeFunctionsWrapperLinux::operation5() { }
void NativeFunctionsWrapperLinux::operation6() { }
