#pragma once

#include <QString>
#include <QStringList>

// Starts the application log in the test's temporary HOME and reads it back, so tests can
// assert the exact lines a behaviour writes.
class TestLog
{
public:
    static void initialize();
    static void clear();
    static QStringList lines();
    // Lines with time stamp and level stripped: "WARN  Class::method: text" -> text part kept
    // with its tag, e.g. "WARN  Settings::getValue: ...".
    static QStringList entries();
    static bool contains(const QString &text);
};
