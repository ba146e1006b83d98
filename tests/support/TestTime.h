#pragma once

#include <QString>

class QQmlEngine;

// How long a test waits for what must happen. A guard only bounds a wait that never ends (a
// wait that ends returns at once), so it can be generous; an instrumented build on a loaded
// machine runs many times slower, and every guard is then scaled by one factor, the one that
// also lengthens each test binary's time-out. CTest hands it to every test in
// OSTREL_TEST_TIME_FACTOR; without it (the normal build, a test run by hand) it is 1.
// Waits that must pass without something happening are not guards and are not scaled.
class TestTime
{
public:
    static constexpr const char *FactorVariable = "OSTREL_TEST_TIME_FACTOR";
    static constexpr int MaxFactor = 100;

    // The factor from the environment; a value that is no whole number from 1 to MaxFactor
    // counts as 1 and is warned of once.
    static int factor();
    // A guard of `milliseconds` in the normal build, scaled by the factor.
    static int guard(int milliseconds);
    // The factor a value of the variable stands for; 0 when it stands for none. An empty value
    // is the normal build's 1.
    static int factorOf(const QString &value);
    // Gives the QML test cases of the engine the factor as TestTime.factor, for their guards.
    static void exposeTo(QQmlEngine *engine);
};
