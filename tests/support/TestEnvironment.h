#pragma once

#include <QString>
#include <QTemporaryDir>

// Gives the test process a private, temporary HOME (and XDG folders below it) before any
// Qt object exists, so Documents, settings and lock files never touch the real home.
class TestEnvironment
{
public:
    TestEnvironment();
    ~TestEnvironment();
    TestEnvironment(const TestEnvironment &) = delete;
    TestEnvironment &operator=(const TestEnvironment &) = delete;

    QString home() const;
    static QString documents();

private:
    QTemporaryDir m_home;
};
