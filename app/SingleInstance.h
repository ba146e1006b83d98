#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>

// One running instance per user: an exclusive lock on a per-user lock file, and a
// per-user local socket over which a second start asks the first to raise its window.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    // folder holds the lock file and the socket; empty means the user's runtime folder
    // (or the temporary folder when there is none).
    explicit SingleInstance(const QString &name, const QString &folder = QString(),
                            QObject *parent = nullptr);
    ~SingleInstance() override;

    enum class LockResult { Acquired, HeldByOther, Unavailable };

    // Takes the lock without waiting. HeldByOther only when another process holds it;
    // Unavailable when the lock file cannot be used at all (the caller then runs unguarded
    // rather than not at all). Needs no application object.
    LockResult lock();
    bool tryLock() { return lock() == LockResult::Acquired; }
    bool isLocked() const { return m_lockFd >= 0; }

    // The first instance listens for raise requests (needs the application object).
    bool listen();
    // A second instance asks the first to raise its window; true when the request went out.
    bool requestRaise(int timeoutMs = 2000) const;

    QString lockFilePath() const;
    QString socketPath() const;

    // Raises and activates the top-level window whose title is exactly title, if any.
    static bool raiseWindow(const QString &title);

signals:
    void raiseRequested();

private:
    void onNewConnection();

    QString m_name;
    QString m_folder;
    int m_lockFd = -1;
    QLocalServer m_server;
};
