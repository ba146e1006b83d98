#pragma once

// Platform hooks. Operations 1, 4, 5 and 6 have no meaning on the desktop; 2 and 3 keep
// the computer from locking while a transfer or synchronisation runs.
class INativeFunctionsWrapper
{
public:
    virtual ~INativeFunctionsWrapper() = default;

    virtual void operation1() = 0;
    virtual void startPreventLock() = 0;
    virtual void endPreventLock() = 0;
    virtual void operation4() = 0;
    virtual void operation5() = 0;
    virtual void operation6() = 0;
};
