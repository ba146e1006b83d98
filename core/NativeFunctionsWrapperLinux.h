#pragma once

#include "core/INativeFunctionsWrapper.h"

// The Linux desktop has nothing to do for any of the hooks.
class NativeFunctionsWrapperLinux final : public INativeFunctionsWrapper
{
public:
    void operation1() override;
    void startPreventLock() override;
    void endPreventLock() override;
    void operation4() override;
    void operation5() override;
    void operation6() override;
};
