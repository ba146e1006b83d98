#pragma once

#include "core/INativeFunctionsWrapper.h"

#include <QStringList>

#include <memory>

// Records every platform-hook call in order, into a list the test keeps.
class RecordingNativeFunctions final : public INativeFunctionsWrapper
{
public:
    explicit RecordingNativeFunctions(std::shared_ptr<QStringList> calls);

    void operation1() override;
    void startPreventLock() override;
    void endPreventLock() override;
    void operation4() override;
    void operation5() override;
    void operation6() override;

private:
    std::shared_ptr<QStringList> m_calls;
};
