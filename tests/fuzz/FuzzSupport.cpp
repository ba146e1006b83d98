#include "FuzzSupport.h"

#include "TestEnvironment.h"

#include <QGuiApplication>

#include <memory>

namespace Fuzz {

void initializeApplication(bool gui)
{
    // Destroyed in reverse order at exit: the application first, then the temporary HOME.
    static TestEnvironment environment;
    static int argc = 1;
    static char name[] = "ostrel-fuzz";
    static char *argv[] = {name, nullptr};
    static const std::unique_ptr<QCoreApplication> application(
        gui ? new QGuiApplication(argc, argv) : new QCoreApplication(argc, argv));
}

} // namespace Fuzz
