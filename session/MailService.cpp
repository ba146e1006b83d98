/*
 * Carries contact messages from a form through the outbox to the server. writeContactMessage
 * composes a message, and store encrypts it into the outbox. Unless the message is outbox-only, it
 * is sent once encryption reports, and an acknowledgement whose file name matches the message in
 * flight removes it from the outbox. sendOutbox walks the stored messages one at a time through
 * decrypt, send and acknowledgement, skipping unreadable ones. m_sendState, the two awaiting flags
 * and one single-shot timer decide which outbox signal, acknowledgement or time-out counts;
 * messages written while busy wait in m_pending until finish or a later outbox signal starts them.
 */
#include "session/MailService.h"

#include "communication/KelvroServer.h"
#include "core/FileSystem.h"
#include "core/Logger.h"
#include "core/Settings.h"
#include "session/Outbox.h"

#include <QDateTime>
#include <QDesktopServices>

MailService::MailService(KelvroServer *server, Outbox *outbox, Settings *settings, QObject *parent)
    : QObject(parent)
    , m_server(server)
    , m_outbox(outbox ? outbox : Outbox::instance())
    , m_settings(settings ? settings : Settings::instance())
    , m_openUrl([](const QUrl &url) { return QDesktopServices::openUrl(url); })
{
    // One timer bounds each wait for the server, and it is restarted for every message sent.
    m_sendTimer.setSingleShot(true);
    m_sendTimer.setInterval(SendTimeout);
    connect(&m_sendTimer, &QTimer::timeout, this, &MailService::onSendTimeout);
    // The outbox reports the tasks of all its users through these signals, so the handlers check
    // m_awaitingStore and m_awaitingRead before treating one as theirs.
    connect(m_outbox, &Outbox::encryptionDone, this, &MailService::onEncryptionDone);
    connect(m_outbox, &Outbox::decryptionDone, this, &MailService::onDecryptionDone);
}

MailService::~MailService()
{
    // The outbox outlives this service; its running task must not report to it.
    disconnect(m_outbox, nullptr, this, nullptr);
}

bool MailService::isAvailable() const
{
    return m_server && m_server->isConnected();
}

MailService::Message MailService::compose(bool outboxOnly, const QString &serialNumber,
                                          const QString &from, const QString &hospital,
                                          const QString &name, const QString &phone,
                                          const QString &subject, const QString &description,
                                          const QStringList &attachments)
{
    const QString receiver = m_settings->getValue(QStringLiteral("Preferences/ContactMailAddress"),
                                                  QStringLiteral("contact@demo.ostrel.test"));
    m_composer.clear();
    // setFrom's result goes unchecked: after clear, a rejected sender leaves m_from empty,
    // MailComposer::compose then returns false, and message.composed carries that. A rejected
    // receiver leaves no recipient, with the same result.
    m_composer.setFrom(from);
    m_composer.addRecipient(receiver);
    m_composer.setSubject(subject);
    for (const QString &path : attachments)
        m_composer.addAttachment(path);
    m_composer.setBody(QStringLiteral("Hospital: %1\n").arg(hospital)
                       + QStringLiteral("Name: %1\n").arg(name)
                       + QStringLiteral("Phone: %1\n\n").arg(phone)
                       + QStringLiteral("Description of the problem:\n%1").arg(description));
    Message message;
    message.outboxOnly = outboxOnly;
    message.composed = m_composer.compose(message.bytes);
    // The name is QUILO3_, the serial number and the local time as yyyyMMdd_hhmmss, then .eml.
    message.fileName
        = QStringLiteral("QUILO3_%1_%2.eml")
              .arg(serialNumber,
                   QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_hhmmss")));
    return message;
}

void MailService::writeContactMessage(bool outboxOnly, const QString &serialNumber,
                                      const QString &from, const QString &hospital,
                                      const QString &name, const QString &phone,
                                      const QString &subject, const QString &description,
                                      const QString &attachment1, const QString &attachment2,
                                      const QString &attachment3)
{
    const Message message = compose(outboxOnly, serialNumber, from, hospital, name, phone, subject,
                                    description, {attachment1, attachment2, attachment3});
    if (!message.composed) {
        // Without a valid sender or receiver there is nothing worth storing or sending.
        emit isBusyChanged(true, true);
        return;
    }
    // The serial number comes from the generator and makes up the file name, which the outbox
    // stores in front of a ";".
    if (!FileSystem::isBareFileName(message.fileName)
        || message.fileName.contains(QLatin1Char(';'))) {
        Logger::error(QStringLiteral("MailService::writeContactMessage")
                      + QStringLiteral(": refused serial number <%1>").arg(serialNumber));
        emit isBusyChanged(true, true);
        return;
    }
    // Messages also queue while m_pending holds anything, so they keep their order even when the
    // service is idle for a moment.
    if (m_sendState != Idle || m_outbox->isBusy() || !m_pending.isEmpty()) {
        m_pending.append(message);
        return;
    }
    store(message);
}

// Keeps the bytes and the name for sending after encryption. An outbox-only message runs under
// OutboxWork, so its end is reported as an outbox operation. An encrypt that does not start ends
// the operation at once as an error.
void MailService::store(const Message &message)
{
    m_composedMessage = message.bytes;
    m_composedName = message.fileName;
    m_sendState = message.outboxOnly ? OutboxWork : SendingNew;
    m_awaitingStore = true;
    if (!m_outbox->encrypt(message.fileName, message.bytes)) {
        m_awaitingStore = false;
        finish(true, true);
    }
}

void MailService::onEncryptionDone(bool success, QByteArray id)
{
    if (!m_awaitingStore) {
        handlePending(); // a task of another user of the outbox has ended
        return;
    }
    m_awaitingStore = false;
    // The id lets the acknowledgement remove the stored copy, and the timer bounds the wait for
    // it.
    if (success && m_sendState == SendingNew) {
        m_inFlightId = id;
        m_inFlightName = m_composedName;
        m_sendTimer.start();
        m_server->putContactMessage(m_composedMessage, m_composedName);
        return;
    }
    // Reached by an outbox-only message, which stays stored and ends without error, and by a
    // failed encryption, which ends with one.
    finish(true, !success);
}

void MailService::sendOutbox()
{
    // Ignored while anything runs or while nothing is stored; no signal reports this case.
    if (m_sendState != Idle || m_outbox->isBusy() || m_outbox->outboxCount() <= 0)
        return;
    m_sendState = OutboxWork;
    m_skipped.clear();
    m_sendTimer.start();
    sendNext();
}

// Takes the first stored id not yet skipped in this run. When none is left the run ends, and it
// counts as an error exactly when some message was skipped.
void MailService::sendNext()
{
    QByteArray next;
    const QList<QByteArray> ids = m_outbox->messageIds();
    for (const QByteArray &id : ids) {
        if (!m_skipped.contains(id)) {
            next = id;
            break;
        }
    }
    if (next.isEmpty()) {
        finish(true, !m_skipped.isEmpty());
        return;
    }
    m_inFlightId = next;
    m_inFlightName.clear();
    m_awaitingRead = true;
    if (!m_outbox->decrypt(next)) {
        m_awaitingRead = false;
        finish(true, true);
    }
}

void MailService::onDecryptionDone(bool success, QString emlFilename, QByteArray decrypted)
{
    if (!m_awaitingRead) {
        handlePending();
        return;
    }
    m_awaitingRead = false;
    if (m_sendState != OutboxWork)
        return; // the run timed out meanwhile
    if (!success) {
        // One unreadable message must not block the others; it stays for inspection.
        m_skipped.append(m_inFlightId);
        m_inFlightId.clear();
        sendNext();
        return;
    }
    // The decrypted file name becomes the name that the acknowledgement must carry.
    m_inFlightName = emlFilename;
    m_sendTimer.start();
    m_server->putContactMessage(decrypted, emlFilename);
}

// The in-flight entry is removed from the outbox before the state checks, so an acknowledgement
// that arrives after a time-out still deletes the message it names.
void MailService::onContactMessageAckReceived(const FileTransfer &record)
{
    // Only the acknowledgement of the message in flight counts.
    if (!record.IsAck || m_inFlightId.isEmpty() || m_inFlightName.isEmpty()
        || record.Filename != m_inFlightName)
        return;
    m_outbox->remove(m_inFlightId);
    m_inFlightId.clear();
    m_inFlightName.clear();
    if (m_sendState == Idle || m_awaitingStore || m_awaitingRead)
        return; // late, after the time-out: removed silently
    m_sendTimer.stop();
    // An outbox run restarts the timer and moves on to the next message; a new message is done.
    if (m_sendState == OutboxWork) {
        m_sendTimer.start();
        sendNext();
    } else {
        finish(false, false);
    }
}

// finish leaves m_inFlightId and m_inFlightName set, so a late acknowledgement can still remove
// the message.
void MailService::onSendTimeout()
{
    if (m_sendState == Idle)
        return;
    if (m_awaitingStore || m_awaitingRead) {
        // The outbox task is still running: its result ends the operation.
        return;
    }
    finish(m_sendState == OutboxWork, true);
}

// Reports like a message that could not be composed, without touching the send state.
void MailService::reportRefusal()
{
    emit isBusyChanged(true, true);
}

// The pending message starts through a queued call, after the receivers of isBusyChanged and the
// current call chain have returned, not inside them.
void MailService::finish(bool isOutbox, bool isError)
{
    m_sendTimer.stop();
    m_sendState = Idle;
    emit isBusyChanged(isOutbox, isError);
    if (!m_pending.isEmpty())
        QMetaObject::invokeMethod(this, &MailService::handlePending, Qt::QueuedConnection);
}

void MailService::handlePending()
{
    // A busy outbox reports its end by a signal, which calls this again.
    if (m_pending.isEmpty() || m_sendState != Idle || m_outbox->isBusy())
        return;
    // takeFirst keeps the order in which the messages arrived.
    store(m_pending.takeFirst());
}

// The query holds only fixed text, so the link depends on nothing but the accepted address.
QUrl MailService::mailtoUrl(const QString &receiver)
{
    if (!MailComposer::isAddress(receiver))
        return QUrl();
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(receiver);
    // Only the constant fields: the address, accepted whole by the pattern, is the path.
    url.setQuery(QStringLiteral("subject=Contact&body="));
    return url;
}

void MailService::sendEMail(const QString &receiver)
{
    // Only an address the composer accepts becomes a link: nothing else can add fields.
    const QUrl url = mailtoUrl(receiver);
    if (!url.isEmpty())
        m_openUrl(url);
}

// fromStdString reads the bytes as UTF-8.
void MailService::onMailAttachementReceived(std::string url)
{
    emit mailAttachementReceived(QString::fromStdString(url));
}
