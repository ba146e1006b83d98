/*
 * Keeps a per-user folder of outgoing messages, each stored as one file whose bytes pass through a
 * fixed byte substitution and whose name is the hex SHA-256 of the unsubstituted content. encrypt
 * and decrypt each start one task on a worker thread, guarded by the m_busy flag, and report
 * through encryptionDone or decryptionDone; a request made while a task runs returns false. The
 * listing methods, remove and outboxCount work on the folder directly on the caller's thread.
 * folderPath and messageFilePath answer empty while no user name is set.
 */
#include "session/Outbox.h"

#include "core/FileSystem.h"
#include "core/Logger.h"
#include "core/SafeFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

#include <array>

namespace {

const QString kPrefix = QStringLiteral("msg_");
const QString kSuffix = QStringLiteral(".est");

// An affine map on byte values: an odd factor makes it a bijection.
constexpr unsigned kFactor = 167;
constexpr unsigned kOffset = 91;

// Both tables come from the same loop, so inverse undoes forward for every byte value.
struct Tables
{
    std::array<char, 256> forward{};
    std::array<char, 256> inverse{};
    Tables()
    {
        for (unsigned b = 0; b < 256; ++b) {
            // Masking with 0xFF keeps the result in 0..255; because 256 is a power of two and the
            // factor is odd, no two inputs share a result, so every inverse entry is written
            // exactly once.
            const unsigned mapped = (b * kFactor + kOffset) & 0xFF;
            forward[b] = static_cast<char>(mapped);
            inverse[mapped] = static_cast<char>(b);
        }
    }
};

const Tables &tables()
{
    // A function-local static is built once, and C++ makes its first initialization thread-safe.
    static const Tables t;
    return t;
}

QByteArray mapBytes(const QByteArray &in, const std::array<char, 256> &table)
{
    // The output has the input's size and the loop writes every byte, so no uninitialized byte is
    // left.
    QByteArray out(in.size(), Qt::Uninitialized);
    for (int i = 0; i < in.size(); ++i)
        out[i] = table[static_cast<unsigned char>(in.at(i))];
    return out;
}

} // namespace

Outbox *Outbox::instance()
{
    // One process-wide instance, destroyed at program exit.
    static Outbox outbox;
    return &outbox;
}

Outbox::Outbox(QObject *parent)
    : QObject(parent)
{
    // Builds the tables now, before any worker task needs them.
    tables();
}

Outbox::~Outbox()
{
    // The tasks capture this, so the object must not go away while one still runs.
    waitForIdle();
}

void Outbox::waitForIdle()
{
    m_task.waitForFinished();
}

QByteArray Outbox::substitute(const QByteArray &plain)
{
    return mapBytes(plain, tables().forward);
}

QByteArray Outbox::restore(const QByteArray &stored)
{
    return mapBytes(stored, tables().inverse);
}

QString Outbox::folderPath() const
{
    // Without a user the folder helper would answer with the working folder's layout.
    if (m_userName.isEmpty())
        return QString();
    return FileSystem::getUserFolderPath(m_userName, QStringLiteral("outbox"));
}

QString Outbox::fileNameFor(const QByteArray &id)
{
    return kPrefix + QString::fromLatin1(id.toHex()) + kSuffix;
}

bool Outbox::begin()
{
    bool expected = false;
    // Only one caller can flip the flag from false to true; the earlier isBusy checks are just
    // early exits, and this exchange is the real guard.
    return m_busy.compare_exchange_strong(expected, true, std::memory_order_acq_rel);
}

bool Outbox::encrypt(const QString &emlFileName, const QByteArray &message)
{
    if (m_userName.isEmpty() || isBusy())
        return false;
    QString folder = folderPath();
    if (folder.isEmpty() || !begin())
        return false;
    FileSystem::createDirectory(folder);
    // A trailing slash is removed so the file path is joined with a single '/'.
    if (folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    // The stored layout is the file name's bytes, one ';', then the message.
    const QByteArray plain = emlFileName.toLocal8Bit() + ';' + message;
    m_task = QtConcurrent::run([this, folder, plain] { storeTask(folder, plain); });
    return true;
}

void Outbox::storeTask(const QString &folder, const QByteArray &plain)
{
    const QByteArray stored = substitute(plain);
    // SHA-256 gives 32 bytes, which toHex turns into the 64 digits of the file name.
    const QByteArray id = QCryptographicHash::hash(plain, QCryptographicHash::Sha256);
    // Written whole or not at all, readable by the owner only: it holds personal data.
    const bool ok
        = FileSystem::saveByteArrayToFile(folder + QLatin1Char('/') + fileNameFor(id), stored);
    if (ok)
        emit outboxCountChanged();
    // The flag is cleared before encryptionDone, so a handler of that signal can start the next
    // task at once.
    m_busy.store(false, std::memory_order_release);
    emit encryptionDone(ok, id);
}

bool Outbox::decrypt(const QByteArray &id)
{
    if (m_userName.isEmpty() || isBusy() || id.isEmpty())
        return false;
    const QString path = messageFilePath(id);
    if (path.isEmpty() || !begin())
        return false;
    m_task = QtConcurrent::run([this, path, id] { readTask(path, id); });
    return true;
}

bool Outbox::readMessage(const QByteArray &stored, const QByteArray &id, QString &emlFileName,
                         QByteArray &message)
{
    emlFileName.clear();
    message.clear();
    const QByteArray plain = restore(stored);
    const int separator = plain.indexOf(';');
    // A missing ';' or a hash that differs from the id rejects files whose content does not match
    // their name.
    if (plain.size() != stored.size() || separator < 0
        || QCryptographicHash::hash(plain, QCryptographicHash::Sha256) != id)
        return false;
    // The name ends at the first ';', so the message itself may contain ';'.
    emlFileName = QString::fromUtf8(plain.left(separator));
    message = plain.mid(separator + 1);
    return true;
}

void Outbox::readTask(const QString &path, const QByteArray &id)
{
    bool ok = false;
    QString name;
    QByteArray message;
    QFile file;
    QString reason;
    if (SafeFile::openRegular(path, file, &reason))
        ok = readMessage(file.readAll(), id, name, message);
    else
        Logger::error(QStringLiteral("Outbox::readTask")
                      + QStringLiteral(": cannot read %1 (%2)").arg(path, reason));
    // The flag is cleared on failure as well, so a failed read never blocks later tasks.
    m_busy.store(false, std::memory_order_release);
    emit decryptionDone(ok, name, message);
}

bool Outbox::isMessageFileName(const QString &name)
{
    // For example "msg_" plus 64 digits plus ".est" gives 72 characters; only lowercase hex
    // passes, as toHex writes it.
    constexpr int digits = 64;
    if (name.size() != kPrefix.size() + digits + kSuffix.size() || !name.startsWith(kPrefix)
        || !name.endsWith(kSuffix))
        return false;
    for (int i = kPrefix.size(); i < kPrefix.size() + digits; ++i) {
        const QChar c = name.at(i);
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9'))
              || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))))
            return false;
    }
    return true;
}

QStringList Outbox::messageFileNames(QDir::SortFlags sort) const
{
    QStringList names;
    const QString folder = folderPath();
    if (folder.isEmpty())
        return names;
    const QDir dir(folder);
    if (!dir.exists())
        return names;
    // The wildcard only narrows the listing; each name is still checked strictly below.
    const QFileInfoList files
        = FileSystem::listRegularFiles(folder, QStringList{QLatin1Char('*') + kSuffix}, sort,
                                       QStringLiteral("Outbox::messageFileNames"));
    for (const QFileInfo &file : files) {
        if (isMessageFileName(file.fileName()))
            names.append(file.fileName());
    }
    return names;
}

QList<QByteArray> Outbox::messageIds() const
{
    QList<QByteArray> ids;
    // QDir::Time puts the newest first and Reversed turns that round, so the oldest message comes
    // first.
    const QStringList names = messageFileNames(QDir::Time | QDir::Reversed);
    for (const QString &name : names)
        ids.append(QByteArray::fromHex(
            name.mid(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size()).toLatin1()));
    return ids;
}

bool Outbox::nextMessageId(QByteArray &id) const
{
    const QList<QByteArray> ids = messageIds();
    id = ids.isEmpty() ? QByteArray() : ids.first();
    // Existence is checked again because the file may have been removed since the listing.
    if (!id.isEmpty() && QFileInfo::exists(messageFilePath(id)))
        return true;
    id.clear();
    return false;
}

QString Outbox::messageFilePath(const QByteArray &id) const
{
    QString folder = folderPath();
    if (folder.isEmpty())
        return QString();
    // Even a lookup creates the folder as a side effect.
    FileSystem::createDirectory(folder);
    if (folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return QDir::toNativeSeparators(folder) + QDir::separator() + fileNameFor(id);
}

bool Outbox::remove(const QByteArray &id)
{
    if (id.isEmpty())
        return false;
    const QString path = messageFilePath(id);
    // A file that is already gone counts as removed, and no count change is signalled.
    if (path.isEmpty() || !QFileInfo::exists(path))
        return true;
    const bool removed = QFile::remove(path);
    // Emitted even when QFile::remove fails.
    emit outboxCountChanged();
    return removed;
}

int Outbox::outboxCount() const
{
    // Counts only names that pass isMessageFileName.
    return messageFileNames(QDir::NoSort).size();
}
