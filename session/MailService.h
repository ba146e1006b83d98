#pragma once

#include "communication/FileTransfer.h"
#include "session/MailComposer.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <string>

class KelvroServer;
class Outbox;
class Settings;

// Turns a filled-in contact form into a contact message, stores it in the outbox and sends it
// to the maker's server, or leaves it there; sends every stored message on request and removes
// each once the server acknowledges it. Reports the end of every operation by isBusyChanged,
// and that of a new message also by contactMessageFinished with the message's operation id:
// a new message waits behind a running outbox run, whose end comes first.
class MailService : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isAvailable READ isAvailable NOTIFY isAvailableChanged)
    Q_PROPERTY(bool isBusy READ isBusy NOTIFY isBusyChanged)

public:
    enum SendState { Idle = 0, SendingNew = 1, OutboxWork = 2 };
    static constexpr int SendTimeout = 20000;

    // Null outbox and settings mean the process-wide ones.
    explicit MailService(KelvroServer *server, Outbox *outbox = nullptr,
                         Settings *settings = nullptr, QObject *parent = nullptr);
    ~MailService() override;

    bool isAvailable() const;
    bool isBusy() const { return m_sendState != Idle; }
    int sendState() const { return m_sendState; }

    // Returns the operation id that contactMessageFinished reports the message's end with.
    int writeContactMessage(bool outboxOnly, const QString &serialNumber, const QString &from,
                            const QString &hospital, const QString &name, const QString &phone,
                            const QString &subject, const QString &description,
                            const QString &attachment1, const QString &attachment2,
                            const QString &attachment3);
    void onContactMessageAckReceived(const FileTransfer &record);
    // A request the caller refused before composing: ends like a failed composition, under an
    // operation id of its own.
    int reportRefusal();

    // The "mailto:" link for an accepted address, percent-encoded; empty otherwise.
    static QUrl mailtoUrl(const QString &receiver);
    // Tests replace the system's handler of links.
    void setUrlOpener(std::function<bool(const QUrl &)> opener) { m_openUrl = std::move(opener); }
    void setSendTimeout(int milliseconds) { m_sendTimer.setInterval(milliseconds); }

    Q_INVOKABLE void sendEMail(const QString &receiver);
    Q_INVOKABLE void sendOutbox();

signals:
    void mailAttachementReceived(QString filename);
    void isAvailableChanged();
    void isBusyChanged(bool isOutbox, bool isError);
    // The end of the new message with that operation id, as isBusyChanged tells it; always
    // after the call that started the operation has returned.
    void contactMessageFinished(int operation, bool isOutbox, bool isError);

public slots:
    void onMailAttachementReceived(std::string url);
    void onDecryptionDone(bool success, QString emlFilename, QByteArray decrypted);

private slots:
    void onEncryptionDone(bool success, QByteArray id);
    void onSendTimeout();
    void handlePending();

private:
    struct Message
    {
        bool outboxOnly = false;
        int operation = 0;
        QString fileName;
        QByteArray bytes;
        bool composed = false;
    };

    Message compose(bool outboxOnly, const QString &serialNumber, const QString &from,
                    const QString &hospital, const QString &name, const QString &phone,
                    const QString &subject, const QString &description,
                    const QStringList &attachments);
    void store(const Message &message);
    void sendNext();
    void finish(bool isOutbox, bool isError);
    void reportOperation(int operation, bool isOutbox, bool isError);

    KelvroServer *m_server;
    Outbox *m_outbox;
    Settings *m_settings;
    MailComposer m_composer;
    QTimer m_sendTimer;
    int m_sendState = Idle;
    // The new message being stored or sent; 0 for an outbox run.
    int m_operation = 0;
    int m_lastOperation = 0;
    // The message last sent to the server: its outbox id and file name, kept after a
    // time-out so that a late acknowledgement still removes it.
    QByteArray m_inFlightId;
    QString m_inFlightName;
    QByteArray m_composedMessage;
    QString m_composedName;
    bool m_awaitingStore = false;
    bool m_awaitingRead = false;
    // Messages unreadable in the current outbox run: kept, skipped, reported at its end.
    QList<QByteArray> m_skipped;
    // New messages that arrived while busy, handled in order once idle.
    QList<Message> m_pending;
    std::function<bool(const QUrl &)> m_openUrl;
};
