/*
 * Qt test cases for Outbox, which stores each message through an asynchronous encrypt task and
 * reads it back through decrypt, with files kept in a per-user outbox folder. init empties the
 * users folder before every test. The store helper waits for encryptionDone and hands back its
 * success flag and message id. The tests pin down the file format: the id is the SHA-256 of
 * "name;message", the file is named msg_<hex id>.est, and it holds substitute() of that plain
 * text. decryptionDone carries success, name and message.
 */
#include "session/Outbox.h"

#include "QueuedSignalSpy.h"
#include "TestMain.h"
#include "TestTime.h"
#include "core/FileSystem.h"

#include <QCryptographicHash>
#include <QSignalSpy>

namespace {

// Two distinct users, so one test can switch users while a task runs and check which folder
// receives the file.
const QString kUser = QStringLiteral("nele");
const QString kOther = QStringLiteral("otto");

QString outboxFolder(const QString &user)
{
    return FileSystem::getUserFolderPath(user, QStringLiteral("outbox"));
}

// Lists stored message files sorted by name; the list is empty when the folder does not exist.
QStringList storedFiles(const QString &user)
{
    return QDir(outboxFolder(user)).entryList({QStringLiteral("*.est")}, QDir::Files, QDir::Name);
}

} // namespace

class TestOutbox : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void substitutionIsABijection();
    void roundTrip();
    void sameContentOneFile();
    void semicolonInMessage();
    void changedByteFailsAndKeepsFile();
    void busyRefusal();
    void logoutDuringTaskKeepsItsFolder();
    void noUserStoresAndReadsNothing();
    void countAndRemove();
    void filesAreOwnerOnly();

private:
    bool store(Outbox &outbox, const QString &name, const QByteArray &message, QByteArray *id);
};

// The test framework runs this before each slot, so counts and file lists start from zero.
void TestOutbox::init()
{
    QDir(FileSystem::getUsersFolderPath()).removeRecursively();
}

// Returns false if encrypt refuses or no signal arrives within 5000 ms; otherwise it returns the
// signal's first argument and writes the second (the id) into id.
bool TestOutbox::store(Outbox &outbox, const QString &name, const QByteArray &message,
                       QByteArray *id)
{
    QueuedSignalSpy done(&outbox, &Outbox::encryptionDone);
    if (!outbox.encrypt(name, message))
        return false;
    // The task reports from its own thread, possibly before a wait would start.
    if (!QTest::qWaitFor([&] { return done.count() > 0; }, 5000))
        return false;
    if (id)
        *id = done.at(0).at(1).toByteArray();
    return done.at(0).at(0).toBool();
}

// Feeding all 256 byte values through substitute must give 256 distinct bytes that differ from the
// input, and restore must invert it exactly.
void TestOutbox::substitutionIsABijection()
{
    QByteArray all(256, 0);
    for (int i = 0; i < 256; ++i)
        all[i] = char(i);
    const QByteArray mapped = Outbox::substitute(all);
    QCOMPARE(mapped.size(), 256);
    QCOMPARE(QSet<char>(mapped.begin(), mapped.end()).size(), 256);
    QVERIFY(mapped != all);
    QCOMPARE(Outbox::restore(mapped), all);
}

void TestOutbox::roundTrip()
{
    Outbox outbox;
    outbox.setUserName(kUser);
    const QByteArray message("MIME-Version: 1.0\r\nbody");
    QByteArray id;
    QVERIFY(store(outbox, QStringLiteral("QUILO3_1_20250101_120000.eml"), message, &id));
    // The id is hashed over the name, a semicolon and the message, exactly as written to disk
    // before substitution.
    const QByteArray plain = "QUILO3_1_20250101_120000.eml;" + message;
    QCOMPARE(id, QCryptographicHash::hash(plain, QCryptographicHash::Sha256));
    // The file name is "msg_", then the 64 hex characters of the 32-byte hash, then ".est".
    QCOMPARE(storedFiles(kUser), QStringList{"msg_" + id.toHex() + ".est"});
    QFile stored(outbox.messageFilePath(id));
    QVERIFY(stored.open(QIODevice::ReadOnly));
    QCOMPARE(stored.readAll(), Outbox::substitute(plain));
    QCOMPARE(outbox.outboxCount(), 1);

    QByteArray next;
    QVERIFY(outbox.nextMessageId(next));
    QCOMPARE(next, id);
    QueuedSignalSpy read(&outbox, &Outbox::decryptionDone);
    QVERIFY(outbox.decrypt(id));
    QTRY_VERIFY_WITH_TIMEOUT(read.count() > 0, TestTime::guard(5000));
    QCOMPARE(read.at(0).at(0).toBool(), true);
    QCOMPARE(read.at(0).at(1).toString(), QStringLiteral("QUILO3_1_20250101_120000.eml"));
    QCOMPARE(read.at(0).at(2).toByteArray(), message);
    QVERIFY(!outbox.isBusy());
}

void TestOutbox::sameContentOneFile()
{
    Outbox outbox;
    outbox.setUserName(kUser);
    QByteArray first, second;
    // The same name and message give the same hash, so the second store yields the same id and no
    // second file.
    QVERIFY(store(outbox, QStringLiteral("a.eml"), "same", &first));
    QVERIFY(store(outbox, QStringLiteral("a.eml"), "same", &second));
    QCOMPARE(first, second);
    QCOMPARE(storedFiles(kUser).size(), 1);
}

void TestOutbox::semicolonInMessage()
{
    Outbox outbox;
    outbox.setUserName(kUser);
    QByteArray id;
    // The name must be split off at the first semicolon only, since the message "x;y;z" has to
    // come back whole.
    QVERIFY(store(outbox, QStringLiteral("a.eml"), "x;y;z", &id));
    QueuedSignalSpy read(&outbox, &Outbox::decryptionDone);
    QVERIFY(outbox.decrypt(id));
    QTRY_VERIFY_WITH_TIMEOUT(read.count() > 0, TestTime::guard(5000));
    QCOMPARE(read.at(0).at(1).toString(), QStringLiteral("a.eml"));
    QCOMPARE(read.at(0).at(2).toByteArray(), QByteArray("x;y;z"));
}

void TestOutbox::changedByteFailsAndKeepsFile()
{
    Outbox outbox;
    outbox.setUserName(kUser);
    QByteArray id;
    QVERIFY(store(outbox, QStringLiteral("a.eml"), "message", &id));
    const QString path = outbox.messageFilePath(id);
    QByteArray bytes = FileSystem::getFileContents(path);
    // Flips the lowest bit of the fourth byte. The file holds "a.eml;message" substituted, 13
    // bytes, so index 3 exists.
    bytes[3] = char(bytes.at(3) ^ 0x01);
    QVERIFY(FileSystem::saveByteArrayToFile(path, bytes));

    // A damaged file must give failure with an empty name and message, and stay on disk as the
    // next message.
    QueuedSignalSpy read(&outbox, &Outbox::decryptionDone);
    QVERIFY(outbox.decrypt(id));
    QTRY_VERIFY_WITH_TIMEOUT(read.count() > 0, TestTime::guard(5000));
    QCOMPARE(read.at(0).at(0).toBool(), false);
    QCOMPARE(read.at(0).at(1).toString(), QString());
    QCOMPARE(read.at(0).at(2).toByteArray(), QByteArray());
    QVERIFY(QFileInfo::exists(path));
    QByteArray next;
    QVERIFY(outbox.nextMessageId(next));
    QCOMPARE(next, id);
}

void TestOutbox::busyRefusal()
{
    Outbox outbox;
    outbox.setUserName(kUser);
    QByteArray id;
    // An 8 MiB message makes decrypt run long enough to be observed as busy.
    QVERIFY(store(outbox, QStringLiteral("a.eml"), QByteArray(8 * 1024 * 1024, 'm'), &id));
    QueuedSignalSpy read(&outbox, &Outbox::decryptionDone);
    QueuedSignalSpy stored(&outbox, &Outbox::encryptionDone);
    QVERIFY(outbox.decrypt(id));
    // The reading task of 8 MB is still running or has just ended; while it runs both refuse.
    if (outbox.isBusy()) {
        QVERIFY(!outbox.encrypt(QStringLiteral("b.eml"), "b"));
        QVERIFY(!outbox.decrypt(id));
    }
    QTRY_VERIFY_WITH_TIMEOUT(read.count() > 0, TestTime::guard(5000));
    QCOMPARE(read.count(), 1);
    QVERIFY(!outbox.isBusy());
    // A refused encrypt emits no encryptionDone.
    QCOMPARE(stored.count(), 0);
}

void TestOutbox::logoutDuringTaskKeepsItsFolder()
{
    FileSystem::createUserFolders(kOther);
    Outbox outbox;
    outbox.setUserName(kUser);
    QueuedSignalSpy done(&outbox, &Outbox::encryptionDone);
    // While this 4 MiB task runs, the user is cleared and then switched; the file must still land
    // in the folder of the user who started it.
    QVERIFY(outbox.encrypt(QStringLiteral("a.eml"), QByteArray(4 * 1024 * 1024, 'x')));
    outbox.setUserName(QString());
    outbox.setUserName(kOther);
    QTRY_VERIFY_WITH_TIMEOUT(done.count() > 0, TestTime::guard(5000));
    QCOMPARE(storedFiles(kUser).size(), 1);
    QCOMPARE(storedFiles(kOther).size(), 0);
}

void TestOutbox::noUserStoresAndReadsNothing()
{
    Outbox outbox;
    QueuedSignalSpy stored(&outbox, &Outbox::encryptionDone);
    // With no user set, every call refuses, nextMessageId clears its output, and no outbox folder
    // appears relative to the current directory.
    QVERIFY(!outbox.encrypt(QStringLiteral("a.eml"), "x"));
    QVERIFY(!outbox.decrypt(QByteArray(32, 'a')));
    QByteArray id("x");
    QVERIFY(!outbox.nextMessageId(id));
    QVERIFY(id.isEmpty());
    QCOMPARE(outbox.outboxCount(), 0);
    QCOMPARE(outbox.messageFilePath(QByteArray(32, 'a')), QString());
    QVERIFY(!QDir(QDir::currentPath() + "/outbox").exists());
    QCOMPARE(stored.count(), 0);
}

void TestOutbox::countAndRemove()
{
    Outbox outbox;
    outbox.setUserName(kUser);
    QCOMPARE(outbox.outboxCount(), 0);
    // The outbox folder is created only by the first store.
    QVERIFY(!QDir(outboxFolder(kUser)).exists());
    QByteArray id;
    QVERIFY(store(outbox, QStringLiteral("a.eml"), "one", &id));
    QCOMPARE(outbox.outboxCount(), 1);
    QSignalSpy count(&outbox, &Outbox::outboxCountChanged);
    // An empty id is refused. Removing an existing message emits outboxCountChanged once.
    QVERIFY(!outbox.remove(QByteArray()));
    QVERIFY(outbox.remove(id));
    QCOMPARE(count.count(), 1);
    QCOMPARE(outbox.outboxCount(), 0);
    QVERIFY(outbox.remove(id)); // gone already: true, no signal
    QCOMPARE(count.count(), 1);
}

void TestOutbox::filesAreOwnerOnly()
{
    Outbox outbox;
    outbox.setUserName(kUser);
    QByteArray id;
    QVERIFY(store(outbox, QStringLiteral("a.eml"), "private", &id));
    // The group and other permission bits (mask 0077) must all be clear.
    QCOMPARE(TestEnvironment::modeOf(outbox.messageFilePath(id)) & 0077, 0);
}

OSTREL_TEST_MAIN(TestOutbox)
#include "tst_outbox.moc"
