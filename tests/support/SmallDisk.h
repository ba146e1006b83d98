#pragma once

#include <QString>

// A small file system (tmpfs) mounted over a folder, to fill up like a full disk. The mount
// lives in a mount namespace of this test process alone, entered once before any thread
// exists (PrivateMounts), so nothing outside the test sees it and a crash leaves nothing
// mounted. Needs root (CI runs as root); where that fails, isMounted() is false and reason()
// says why, for a visible QSKIP.
class SmallDisk
{
public:
    SmallDisk(const QString &folder, int kibibytes);
    ~SmallDisk();
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool isMounted() const { return m_mounted; }
    QString reason() const { return m_reason; }
    // Takes up all free space but about the given number of bytes, with a hidden filler file.
    bool fill(qint64 leaveFree = 0);
    // Frees the space the filler took.
    void release();

    // Enters the private mount namespace; call before any thread exists (a static object in
    // the test's source does). Remembers why it could not.
    static bool enterPrivateMounts();

private:
    QString m_folder;
    bool m_mounted = false;
    QString m_reason;
};

// Declares the namespace entry at static initialisation, before main and its threads.
#define OSTREL_PRIVATE_MOUNTS                                                                      \
    static const bool ostrelPrivateMounts = SmallDisk::enterPrivateMounts()
