#pragma once

#include <QByteArray>
#include <QDir>
#include <QFuture>
#include <QList>
#include <QObject>
#include <QString>

#include <atomic>

// The contact messages of the logged-in user still to be delivered to the maker's server:
// one file per message in the user's "outbox" folder, its bytes substituted and its name the
// SHA-256 digest of the plain content, checked again on reading. Storing and reading run on
// the thread pool, one task at a time; the results arrive as queued signals.
class Outbox : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int outboxCount READ outboxCount NOTIFY outboxCountChanged)

public:
    static Outbox *instance();

    // Tests make their own; the application uses the process-wide one.
    explicit Outbox(QObject *parent = nullptr);
    ~Outbox() override;

    // The user's encoded folder name; empty means nobody is logged in and nothing is stored
    // or read. Takes effect for the next task.
    void setUserName(const QString &userName) { m_userName = userName; }
    QString userName() const { return m_userName; }

    bool isBusy() const { return m_busy.load(std::memory_order_acquire); }

    // False while a task runs or without a user; otherwise starts the task.
    bool encrypt(const QString &emlFileName, const QByteArray &message);
    bool decrypt(const QByteArray &id);

    bool nextMessageId(QByteArray &id) const;
    // Every stored message's id, oldest first. Files whose names are no message file name
    // are left alone and not counted.
    QList<QByteArray> messageIds() const;
    QString messageFilePath(const QByteArray &id) const;
    bool remove(const QByteArray &id);
    int outboxCount() const;

    // Waits for the running task, if any.
    void waitForIdle();

    // The per-byte substitution and its inverse.
    static QByteArray substitute(const QByteArray &plain);
    static QByteArray restore(const QByteArray &stored);
    // Checks a stored message file's bytes against its id and splits them into the e-mail
    // file name and the message; false, with both empty, when they do not pass.
    static bool readMessage(const QByteArray &stored, const QByteArray &id, QString &emlFileName,
                            QByteArray &message);

signals:
    void outboxCountChanged();
    void decryptionDone(bool success, QString emlFilename, QByteArray decrypted);
    void encryptionDone(bool success, QByteArray id);

private:
    QString folderPath() const;
    static QString fileNameFor(const QByteArray &id);
    // "msg_", 64 lower-case hexadecimal digits, ".est": the names this outbox writes.
    static bool isMessageFileName(const QString &name);
    QStringList messageFileNames(QDir::SortFlags sort) const;
    bool begin();
    void storeTask(const QString &folder, const QByteArray &plain);
    void readTask(const QString &path, const QByteArray &id);

    QString m_userName;
    std::atomic<bool> m_busy{false};
    QFuture<void> m_task;
};
