// The outbox folder as an outbox run of the mail service finds it: stored messages, messages
// altered on disk, and stray files whose names are not a message's. The input is split at
// "\0--\0" into up to six entries, oldest first; an entry's first byte picks its kind: 0 a
// message (the rest is its text), 1 the same altered in one byte, 2 a stray file (the rest up
// to the first line feed is its name, the rest its bytes; a name that breaks the bare-name rule
// or that the file system refuses is skipped). The server acknowledges every message sent.
// Whatever the folder holds, the run ends once; every intact message is sent once and
// removed; every other file stays as it was; only message files are counted, and the run
// reports an error only for a message that could not be read back.
#include "FuzzSupport.h"
#include "TestTime.h"

#include "communication/FileTransfer.h"
#include "communication/KelvroServer.h"
#include "communication/ProtocolTypes.h"
#include "core/FileSystem.h"
#include "core/Settings.h"
#include "session/MailService.h"
#include "session/Outbox.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QTimer>

#include <memory>

namespace {

const QString kUser = QStringLiteral("fuzz@demo.test");
constexpr int kMaxEntries = 6;
// Only a guard against a run that never ends; a sound run ends in milliseconds.
const int kHangGuardMs = TestTime::guard(60000);

QByteArray digestOf(const QByteArray &plain)
{
    return QCryptographicHash::hash(plain, QCryptographicHash::Sha256);
}

bool isMessageName(const QString &name)
{
    static const QRegularExpression pattern(QStringLiteral("^msg_[0-9a-f]{64}\\.est$"));
    return pattern.match(name).hasMatch();
}

// A message file that reads back: its name is the digest of its restored bytes, which hold a
// separator.
bool isIntact(const QString &name, const QByteArray &stored)
{
    if (!isMessageName(name))
        return false;
    const QByteArray plain = Outbox::restore(stored);
    return QByteArray::fromHex(name.mid(4, 64).toLatin1()) == digestOf(plain)
        && plain.contains(';');
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::initializeApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = Fuzz::bytesOf(data, size);
    const QList<QByteArray> entries = Fuzz::splitParts(input, kMaxEntries);

    QDir(FileSystem::getUsersFolderPath()).removeRecursively();
    FileSystem::createUserFolders(kUser);
    Outbox outbox;
    outbox.setUserName(kUser);
    const QString folder = QFileInfo(outbox.messageFilePath(QByteArray(32, '\0'))).absolutePath();
    FUZZ_CHECK(QFileInfo(folder).isDir());

    // Oldest first, a minute apart.
    const QDateTime start = QDateTime::currentDateTime().addDays(-1);
    for (int i = 0; i < entries.size(); ++i) {
        const QByteArray &entry = entries.at(i);
        if (entry.isEmpty())
            continue;
        const QByteArray rest = entry.mid(1);
        QString path;
        QByteArray stored;
        switch (uchar(entry.at(0)) % 3) {
        case 0:
        case 1: {
            const QByteArray plain = QByteArray("QUILO3_100234_20250101_1200")
                                         .append(QByteArray::number(i))
                                         .append(".eml;")
                                         .append(rest);
            path = outbox.messageFilePath(digestOf(plain));
            stored = Outbox::substitute(plain);
            if (uchar(entry.at(0)) % 3 == 1)
                stored[stored.size() - 1] = char(stored.at(stored.size() - 1) ^ 0x5a);
            break;
        }
        default: {
            const int end = rest.indexOf('\n');
            const QString name = QString::fromUtf8(end < 0 ? rest : rest.left(end));
            if (!FileSystem::isBareFileName(name))
                continue;
            path = QDir(folder).filePath(name);
            stored = end < 0 ? QByteArray() : rest.mid(end + 1);
            break;
        }
        }
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            // A stray name the file system refuses (longer than it allows, say) never gets
            // into the folder: skipped like one that breaks the bare-name rule. Message names
            // are short and always fit.
            FUZZ_CHECK(!isMessageName(QFileInfo(path).fileName()));
            continue;
        }
        FUZZ_CHECK(file.write(stored) == stored.size());
        FUZZ_CHECK(file.setFileTime(start.addSecs(60 * i), QFileDevice::FileModificationTime));
    }

    const QMap<QString, QByteArray> before = Fuzz::folderContents(folder);
    int messages = 0;
    int unreadable = 0;
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (isMessageName(it.key())) {
            ++messages;
            if (!isIntact(it.key(), it.value()))
                ++unreadable;
        }
    }
    FUZZ_CHECK(outbox.outboxCount() == messages);

    const QString settingsFolder = QDir::homePath() + QStringLiteral("/settings");
    FUZZ_CHECK(QDir().mkpath(settingsFolder));
    Settings settings(settingsFolder, settingsFolder);
    KelvroServer server;
    MailService mail(&server, &outbox, &settings);
    mail.setSendTimeout(kHangGuardMs * 2);

    // The server's part: every message read back for sending is acknowledged.
    QList<QString> sent;
    QObject::connect(&outbox, &Outbox::decryptionDone, &mail,
                     [&](bool success, const QString &name, const QByteArray &) {
                         if (!success)
                             return;
                         sent << name;
                         const FileTransfer ack(1, true, Protocol::FILE_CONTACTMESSAGE, QString(),
                                                name, 0, QByteArray(), 0);
                         QTimer::singleShot(
                             0, &mail, [&mail, ack] { mail.onContactMessageAckReceived(ack); });
                     });
    QList<QPair<bool, bool>> ends;
    QEventLoop loop;
    QObject::connect(&mail, &MailService::isBusyChanged, &loop, [&](bool isOutbox, bool isError) {
        ends.append({isOutbox, isError});
        loop.quit();
    });
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);

    mail.sendOutbox();
    if (messages > 0 && ends.isEmpty()) {
        guard.start(kHangGuardMs);
        loop.exec();
    }
    outbox.waitForIdle();
    QCoreApplication::processEvents();

    if (messages == 0) {
        // Nothing to send: nothing happens.
        FUZZ_CHECK(ends.isEmpty() && sent.isEmpty());
    } else {
        FUZZ_CHECK(ends.size() == 1);
        FUZZ_CHECK(ends.first().first);
        FUZZ_CHECK(ends.first().second == (unreadable > 0));
        FUZZ_CHECK(sent.size() == messages - unreadable);
    }
    // The intact messages are gone; everything else is as it was.
    const QMap<QString, QByteArray> after = Fuzz::folderContents(folder);
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (isIntact(it.key(), it.value()))
            FUZZ_CHECK(!after.contains(it.key()));
        else
            FUZZ_CHECK(after.value(it.key()) == it.value() && after.contains(it.key()));
    }
    FUZZ_CHECK(after.size() == before.size() - (messages - unreadable));
    FUZZ_CHECK(outbox.outboxCount() == unreadable);
    return 0;
}
