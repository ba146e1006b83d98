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
    // The permission bits of a path as stat(2) reports them (0777 mask); -1 when missing.
    static int modeOf(const QString &path);

private:
    QTemporaryDir m_home;
};
