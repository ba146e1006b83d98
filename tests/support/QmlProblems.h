#pragma once

#include <QStringList>

// What the process reports as a warning or worse, kept so that a QML test can fail on any of
// them; debug and info messages are let through.
class QmlProblems
{
public:
    static void install();
    static QStringList &list();
};
