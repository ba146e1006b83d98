/*
 * Exercises the settings layer against real files. Settings looks a key up in the credentials
 * copy, then its template, then the configuration copy and its template, writes only to the copies
 * and routes each key by its name, while UserSettings keeps one file per user. Each case gets
 * fresh template and copy folders from init, fills them through SettingsFiles, builds a new
 * Settings over them and checks the files and the lines TestLog captured. Further cases cover the
 * format's size limit, links planted where settings files belong, a full disk, the shipped
 * templates and where the passphrase comes from.
 */
#include "SettingsFiles.h"
#include "SmallDisk.h"
#include "TestEnvironment.h"
#include "TestFiles.h"
#include "TestLog.h"
#include "TestMain.h"

#include "analytics/PiwikTracker.h"
#include "core/FileSystem.h"
#include "core/Settings.h"
#include "core/SettingsFormat.h"
#include "core/SettingsPassphrase.h"
#include "core/SettingsService.h"
#include "core/TranslationService.h"
#include "core/UserSettings.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <unistd.h>

OSTREL_PRIVATE_MOUNTS;

namespace {

using Map = SettingsFiles::Values;

// Stands for the tracker's client id store in the tables of settings files.
const QString kTrackerStore = QStringLiteral("tracker");

// Fails the running case when the file cannot be written.
void writeSettings(const QString &path, const Map &values)
{
    QVERIFY(SettingsFiles::write(path, values));
}

// Reads one key straight from the file, apart from any Settings object; the rows below expect
// "<missing>" for an absent key.
QString readBack(const QString &path, const QString &key)
{
    return SettingsFiles::read(path, key);
}

} // namespace

class TestSettings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void lookupOrder_data();
    void lookupOrder();
    void templateValueIsCopied();
    void boolValues_data();
    void boolValues();
    void intValues_data();
    void intValues();
    void setValueRouting_data();
    void setValueRouting();
    void removeLeavesTemplates();
    void copiesAreOwnerOnly();
    void linkedFileIsReplacedNotFollowed_data();
    void linkedFileIsReplacedNotFollowed();
    void oversizedWriteKeepsPreviousFile();
    void unreadableFileFallsThrough();
    void userSettingsWriteAtOnce();
    void languageSwitchOnAFullDiskSaysWhy();
    void shippedTemplatesRead();
    void passphraseFromEnvironment();

private:
    QString m_templates;
    QString m_copies;
};

void TestSettings::initTestCase()
{
    TestLog::initialize();
}

void TestSettings::init()
{
    // Fresh folders for every case: QSettings caches files by path within the process, and a
    // rewritten file of the same size and time stamp would be taken from that cache.
    static int round = 0;
    ++round;
    m_templates = TestEnvironment::documents() + QStringLiteral("/templates%1").arg(round);
    m_copies = TestEnvironment::documents() + QStringLiteral("/copies%1").arg(round);
    QVERIFY(FileSystem::createDirectory(m_templates));
    QVERIFY(FileSystem::createDirectory(m_copies));
    TestLog::clear();
}

void TestSettings::lookupOrder_data()
{
    QTest::addColumn<Map>("credentialsCopy");
    QTest::addColumn<Map>("credentialsTemplate");
    QTest::addColumn<Map>("configCopy");
    QTest::addColumn<Map>("configTemplate");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("warned");

    const QString key = QStringLiteral("Preferences/K");
    // Each later row takes the key out of one more file, so the next place in the order has to
    // answer: credentials copy, credentials template, configuration copy, configuration template,
    // then the default.
    QTest::newRow("credentials copy wins over all")
        << Map{{key, "cc"}} << Map{{key, "ct"}} << Map{{key, "pc"}} << Map{{key, "pt"}} << "cc"
        << false;
    QTest::newRow("credentials template before configuration")
        << Map{} << Map{{key, "ct"}} << Map{{key, "pc"}} << Map{{key, "pt"}} << "ct" << false;
    QTest::newRow("configuration copy before its template")
        << Map{} << Map{} << Map{{key, "pc"}} << Map{{key, "pt"}} << "pc" << false;
    QTest::newRow("configuration template last")
        << Map{} << Map{} << Map{} << Map{{key, "pt"}} << "pt" << false;
    // An empty string in the configuration copy ends the search before the template's "pt" is
    // reached.
    QTest::newRow("empty value is a value, not the default")
        << Map{} << Map{} << Map{{key, ""}} << Map{{key, "pt"}} << "" << false;
    QTest::newRow("missing everywhere gives the default")
        << Map{} << Map{} << Map{} << Map{} << "default" << true;
}

void TestSettings::lookupOrder()
{
    QFETCH(Map, credentialsCopy);
    QFETCH(Map, credentialsTemplate);
    QFETCH(Map, configCopy);
    QFETCH(Map, configTemplate);
    QFETCH(QString, expected);
    QFETCH(bool, warned);

    writeSettings(m_copies + "/Credentials.ini", credentialsCopy);
    writeSettings(m_templates + "/Credentials.ini", credentialsTemplate);
    writeSettings(m_copies + "/OstrelConfig.ini", configCopy);
    writeSettings(m_templates + "/OstrelConfig.ini", configTemplate);

    // Built after the files are written, so it sees this row's contents; only the last row expects
    // the WARN line checked below.
    const Settings settings(m_templates, m_copies);
    QCOMPARE(settings.getValue(QStringLiteral("Preferences/K"), QStringLiteral("default")),
             expected);
    QCOMPARE(TestLog::contains(
                 "WARN  Settings::getValue: Could not find the key in any of the settings files"),
             warned);
}

void TestSettings::templateValueIsCopied()
{
    writeSettings(m_templates + "/Credentials.ini", {{"Credentials/anna", "from template"}});
    writeSettings(m_templates + "/OstrelConfig.ini", {{"Preferences/Host", "127.0.0.1"}});
    {
        const Settings settings(m_templates, m_copies);
        // These values exist only in the templates; the checks after this scope find them in the
        // copies too, so a read that falls back to a template also stores the value in the
        // matching copy.
        QCOMPARE(settings.getValue("Credentials/anna", "x"), QStringLiteral("from template"));
        QCOMPARE(settings.getValue("Preferences/Host", "x"), QStringLiteral("127.0.0.1"));
    }
    QCOMPARE(readBack(m_copies + "/Credentials.ini", "Credentials/anna"),
             QStringLiteral("from template"));
    QCOMPARE(readBack(m_copies + "/OstrelConfig.ini", "Preferences/Host"),
             QStringLiteral("127.0.0.1"));
}

void TestSettings::boolValues_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("expected");
    // "true" matches in any letter case, and "1" is the only other true spelling; "yes", "2" and
    // the empty string read false.
    QTest::newRow("true") << "true" << true;
    QTest::newRow("TRUE") << "TRUE" << true;
    QTest::newRow("TrUe") << "TrUe" << true;
    QTest::newRow("1") << "1" << true;
    QTest::newRow("yes") << "yes" << false;
    QTest::newRow("2") << "2" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("false") << "false" << false;
}

void TestSettings::boolValues()
{
    QFETCH(QString, stored);
    QFETCH(bool, expected);
    writeSettings(m_copies + "/OstrelConfig.ini", {{"Preferences/B", stored}});
    const Settings settings(m_templates, m_copies);
    // The default passed is the opposite of the expected result, so each row proves the stored
    // text was parsed rather than the default returned; the empty row shows an empty value is not
    // treated as missing.
    QCOMPARE(settings.getBoolValue("Preferences/B", !expected), expected);
}

void TestSettings::intValues_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("expected");
    QTest::addColumn<bool>("error");
    QTest::newRow("-7") << "-7" << -7 << false;
    QTest::newRow("4000") << "4000" << 4000 << false;
    // Anything that is not a whole integer, even "4.5", gives the default 99 and logs the ERROR
    // line naming the stored text.
    QTest::newRow("4.5") << "4.5" << 99 << true;
    QTest::newRow("abc") << "abc" << 99 << true;
    QTest::newRow("empty") << "" << 99 << true;
}

void TestSettings::intValues()
{
    QFETCH(QString, stored);
    QFETCH(int, expected);
    QFETCH(bool, error);
    writeSettings(m_copies + "/OstrelConfig.ini", {{"Preferences/I", stored}});
    const Settings settings(m_templates, m_copies);
    QCOMPARE(settings.getIntValue("Preferences/I", 99), expected);
    QCOMPARE(TestLog::contains(QStringLiteral("ERROR Settings::getIntValue: strValue=%1 cannot be "
                                              "converted to int, using the defaultValue=99")
                                   .arg(stored)),
             error);
}

void TestSettings::setValueRouting_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("inCredentials");
    QTest::addColumn<QString>("inConfig");
    QTest::newRow("credentials") << "Credentials/bob"
                                 << "v"
                                 << "<missing>";
    QTest::newRow("preferences") << "Preferences/Language"
                                 << "<missing>"
                                 << "v";
    // Routing goes by the words in the whole key: this one sits in the Preferences group yet lands
    // in the credentials file because it also contains Credentials.
    QTest::newRow("both words go to credentials") << "Preferences/CredentialsHint"
                                                  << "v"
                                                  << "<missing>";
    // A key with neither word is written nowhere and logs an ERROR.
    QTest::newRow("neither is refused") << "UserSettings/Language"
                                        << "<missing>"
                                        << "<missing>";
}

void TestSettings::setValueRouting()
{
    QFETCH(QString, key);
    QFETCH(QString, inCredentials);
    QFETCH(QString, inConfig);
    Settings settings(m_templates, m_copies);
    settings.setValue(key, QStringLiteral("v"));
    // Written at once: another reader sees it without any sync from the store.
    QCOMPARE(readBack(m_copies + "/Credentials.ini", key), inCredentials);
    QCOMPARE(readBack(m_copies + "/OstrelConfig.ini", key), inConfig);
    // The ERROR is expected exactly when both files lack the key afterwards.
    QCOMPARE(TestLog::contains("ERROR Settings::setValue: Key not found"),
             inCredentials == "<missing>" && inConfig == "<missing>");
}

void TestSettings::removeLeavesTemplates()
{
    writeSettings(m_templates + "/OstrelConfig.ini", {{"Preferences/T", "template"}});
    writeSettings(m_copies + "/OstrelConfig.ini", {{"Preferences/C", "copy"}});
    {
        Settings settings(m_templates, m_copies);
        // Removing affects only the copy: the template's value comes back on the next read, while
        // the key that was only in the copy falls to the default.
        settings.remove("Preferences/T");
        settings.remove("Preferences/C");
        QCOMPARE(settings.getValue("Preferences/T", "d"), QStringLiteral("template"));
        QCOMPARE(settings.getValue("Preferences/C", "d"), QStringLiteral("d"));
    }
    // The template file still holds its value after the remove.
    QCOMPARE(readBack(m_templates + "/OstrelConfig.ini", "Preferences/T"),
             QStringLiteral("template"));
}

void TestSettings::copiesAreOwnerOnly()
{
    writeSettings(m_copies + "/Credentials.ini", {{"Credentials/x", "1"}});
    // In Qt's permission flags 0x6666 is read and write for owner, user, group and others, a wide
    // mode the next write must narrow.
    QFile::setPermissions(m_copies + "/Credentials.ini", QFile::Permissions(0x6666));
    Settings settings(m_templates, m_copies);
    // A write to the configuration copy also narrows the untouched credentials copy, and the
    // configuration copy it creates is owner-only as well.
    settings.setValue("Preferences/New", "1");
    QCOMPARE(TestEnvironment::modeOf(m_copies + "/Credentials.ini"), 0600);
    QCOMPARE(TestEnvironment::modeOf(m_copies + "/OstrelConfig.ini"), 0600);
}

void TestSettings::linkedFileIsReplacedNotFollowed_data()
{
    QTest::addColumn<QString>("linked");
    QTest::addColumn<QString>("key");
    // Where the value set ends up, when that is another file than the linked one.
    QTest::addColumn<QString>("written");
    QTest::newRow("configuration copy") << "OstrelConfig.ini"
                                        << "Preferences/Probe"
                                        << "OstrelConfig.ini";
    QTest::newRow("credentials copy") << "Credentials.ini"
                                      << "Credentials/Probe"
                                      << "Credentials.ini";
    // In the crossed rows the write goes to the other copy, and the target behind the linked file
    // must still stay untouched, also by the owner-only step that covers every copy.
    QTest::newRow("configuration copy, credentials written") << "OstrelConfig.ini"
                                                             << "Credentials/Probe"
                                                             << "Credentials.ini";
    QTest::newRow("credentials copy, configuration written") << "Credentials.ini"
                                                             << "Preferences/Probe"
                                                             << "OstrelConfig.ini";
    QTest::newRow("user settings") << "UserSettings.ini"
                                   << "UserSettings/Probe"
                                   << "UserSettings.ini";
    // The tracker keeps the client id it made the first time.
    QTest::newRow("tracker's client id")
        << kTrackerStore << PiwikTracker::ClientIdKey << kTrackerStore;
}

// A settings file replaced by a link to a file of the user's own elsewhere: the link is read
// as before, but a write replaces it with an owner-only file of ours, and neither a write nor
// the owner-only step ever reaches the file it names.
void TestSettings::linkedFileIsReplacedNotFollowed()
{
    QFETCH(QString, linked);
    QFETCH(QString, key);
    QFETCH(QString, written);
    const QString user = QStringLiteral("linked");
    FileSystem::createUserFolders(user);
    // The tracker row writes its store only by constructing a PiwikTracker, so it takes its own
    // branches in setValue and readValue below.
    const bool tracker = linked == kTrackerStore;
    // Maps a file name from the rows to its path: the tracker's store file, the user's settings
    // file, or a file in the copies folder.
    const auto pathOf = [this, user](const QString &file) {
        if (file == kTrackerStore)
            return PiwikTracker::clientIdStoreFile();
        return file == QLatin1String("UserSettings.ini") ? FileSystem::getUserSettingsPath(user)
                                                         : m_copies + QLatin1Char('/') + file;
    };
    const QString path = pathOf(linked);
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    // Clears any earlier file so the symlink call below can create the link at that path.
    QFile::remove(path);

    QTemporaryDir outside;
    const QString target = outside.filePath(QStringLiteral("notes.txt"));
    const QByteArray own("my own notes\n");
    TestFiles::put(target, own);
    // 0x6444 gives mode 0644; with the fixed contents and modification time it lets the checks
    // below catch any chmod, write or touch made through the link.
    QVERIFY(QFile::setPermissions(target, QFile::Permissions(0x6444)));
    const QDateTime stamp = QDateTime::fromSecsSinceEpoch(1500000000);
    {
        QFile file(target);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(stamp, QFileDevice::FileModificationTime));
    }
    QVERIFY(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path).constData())
            == 0);

    QString expected = QStringLiteral("second");
    const auto setValue = [&](const QString &value) {
        if (tracker) {
            // The first construction makes a client id and stores it; the second must find that id
            // and keep it, so expected becomes the first id.
            const PiwikTracker made(nullptr, QUrl(), 14, QString());
            if (value == QLatin1String("first"))
                expected = made.getClientId();
        } else if (linked == QLatin1String("UserSettings.ini")) {
            UserSettings settings(user);
            settings.setValue(key, value);
        } else {
            Settings settings(m_templates, m_copies);
            settings.setValue(key, value);
        }
    };
    const auto readValue = [&] {
        if (tracker)
            return PiwikTracker(nullptr, QUrl(), 14, QString()).getClientId();
        if (linked == QLatin1String("UserSettings.ini"))
            return UserSettings(user).value(key, QStringLiteral("<missing>")).toString();
        return Settings(m_templates, m_copies).getValue(key, QStringLiteral("<missing>"));
    };
    // The first write meets the link, the second meets whatever the first left there, so a write
    // that followed the link on either pass would show in the target.
    setValue(QStringLiteral("first"));
    setValue(QStringLiteral("second"));

    // The target keeps its bytes, its mode and its time stamp.
    QCOMPARE(TestFiles::contents(target), own);
    QCOMPARE(TestEnvironment::modeOf(target), 0644);
    QCOMPARE(QFileInfo(target).lastModified(), stamp);
    QCOMPARE(readValue(), expected);
    // The tracker's store is read with a plain INI QSettings, the other files through readBack.
    QCOMPARE(tracker ? QSettings(pathOf(written), QSettings::IniFormat).value(key).toString()
                     : readBack(pathOf(written), key),
             expected);
    const QFileInfo writtenFile(pathOf(written));
    // The written path now holds a regular file rather than the link, and it is owner-only.
    QVERIFY(writtenFile.isFile() && !writtenFile.isSymLink());
    QCOMPARE(TestEnvironment::modeOf(pathOf(written)), 0600);
    QFile::remove(path);
}

void TestSettings::oversizedWriteKeepsPreviousFile()
{
    const QString path = m_copies + "/OstrelConfig.ini";
    writeSettings(path, {{"Preferences/Keep", "kept"}});
    {
        QSettings settings(path, SettingsFormat::registerFormat());
        // 40000 UTF-16 characters make 80000 bytes, over the payload limit of the format, so sync
        // reports AccessError.
        settings.setValue("Preferences/Huge", QString(40000, QLatin1Char('x'))); // 80000 bytes
        settings.sync();
        QCOMPARE(settings.status(), QSettings::AccessError);
    }
    // The failed sync left the earlier file in place: the old key is still there and the huge one
    // never arrived.
    QCOMPARE(readBack(path, "Preferences/Keep"), QStringLiteral("kept"));
    QCOMPARE(readBack(path, "Preferences/Huge"), QStringLiteral("<missing>"));
    QVERIFY(TestLog::contains("ERROR SettingsFormat::writeFile: payload of"));
}

void TestSettings::unreadableFileFallsThrough()
{
    // A copy that does not read in the format is skipped, and the lookup goes on to the template.
    QVERIFY(FileSystem::saveByteArrayToFile(m_copies + "/OstrelConfig.ini", "garbage"));
    writeSettings(m_templates + "/OstrelConfig.ini", {{"Preferences/K", "template"}});
    const Settings settings(m_templates, m_copies);
    QCOMPARE(settings.getValue("Preferences/K", "d"), QStringLiteral("template"));
}

void TestSettings::userSettingsWriteAtOnce()
{
    FileSystem::createUserFolders(QStringLiteral("anna"));
    UserSettings user(QStringLiteral("anna"));
    // The per-user file sits under users/<name>/UserSettings.ini.
    QVERIFY(user.fileName().endsWith(QStringLiteral("/users/anna/UserSettings.ini")));
    // The value reaches the file at once, with no sync call.
    user.setValue("UserSettings/Language", "Deutsch");
    QCOMPARE(readBack(FileSystem::getUserSettingsPath("anna"), "UserSettings/Language"),
             QStringLiteral("Deutsch"));
    QVERIFY(user.contains("UserSettings/Language"));
    QCOMPARE(user.value("UserSettings/Missing", "dflt").toString(), QStringLiteral("dflt"));
}

// A full disk under the user's folder: the language still switches, and the unwritten user
// settings file is one ERROR line with the file and the system's reason.
void TestSettings::languageSwitchOnAFullDiskSaysWhy()
{
    const QString user = QStringLiteral("fulldisk");
    FileSystem::createUserFolders(user);
    // Mounts a small file system over the user's folder; where that cannot be done the case is
    // skipped and the reason is given.
    SmallDisk disk(FileSystem::getUserFolderPath(user, QString()), 256);
    if (!disk.isMounted())
        QSKIP(qPrintable(QStringLiteral("no small disk to fill: ") + disk.reason()));
    const QString path = FileSystem::getUserSettingsPath(user);
    // Written before the disk is filled, so there is a known value the failed write later must
    // keep.
    UserSettings(user).setValue(QStringLiteral("UserSettings/Language"), QStringLiteral("English"));
    QCOMPARE(readBack(path, "UserSettings/Language"), QStringLiteral("English"));
    Settings settings(m_templates, m_copies);
    TranslationService translation;
    SettingsService service(&translation, nullptr, &settings);
    service.loadUserSettings(user);
    QCOMPARE(translation.languageName(), QStringLiteral("English"));
    // From here on, writes to the user's folder fail for lack of space; the log is cleared so only
    // the switch's errors count.
    QVERIFY(disk.fill(0));
    TestLog::clear();
    QSignalSpy changed(&service, &SettingsService::languageChanged);

    // The language switches in memory and is signalled even though storing it fails.
    service.setLanguage(QStringLiteral("Deutsch"));

    QCOMPARE(translation.languageName(), QStringLiteral("Deutsch"));
    QCOMPARE(changed.count(), 1);
    const QStringList errors = TestLog::entries().filter(QStringLiteral("ERROR"));
    // Exactly one ERROR, naming the file and ending with the system's message for a full device.
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().startsWith(
                 "ERROR UserSettings::setValue: Could not write the settings file " + path + " ("),
             qPrintable(errors.first()));
    QVERIFY2(errors.first().endsWith("No space left on device)"), qPrintable(errors.first()));
    service.unloadUserSettings();
    disk.release();
    // Once the disk is released, the file still holds the language written before the fill.
    QCOMPARE(readBack(path, "UserSettings/Language"), QStringLiteral("English"));
    // No half-written file beside it.
    QStringList hidden = QDir(FileSystem::getUserFolderPath(user, QString()))
                             .entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden);
    // .filler is left out of the check; any other hidden file would be a leftover of the failed
    // write.
    hidden.removeAll(QStringLiteral(".filler"));
    QCOMPARE(hidden, QStringList());
}

void TestSettings::shippedTemplatesRead()
{
    // The shipped resources must read through the registered format with no error and hold the
    // values checked.
    const QSettings config(":/Resources/Config/OstrelConfig.ini", SettingsFormat::registerFormat());
    QCOMPARE(config.status(), QSettings::NoError);
    QCOMPARE(config.value("Preferences/IniFromSwVersion").toString(), QStringLiteral("1.5.0.1"));
    QCOMPARE(config.value("Preferences/KelvroServerHost").toString(), QStringLiteral("127.0.0.1"));
    const QSettings user(":/Resources/Config/UserSettings.ini", SettingsFormat::registerFormat());
    QCOMPARE(user.value("UserSettings/ServiceCenter").toString(), QStringLiteral("Germany_01"));
}

void TestSettings::passphraseFromEnvironment()
{
    // With neither variable set the default passphrase is used.
    QCOMPARE(SettingsPassphrase::fromEnvironment(), SettingsPassphrase::defaultValue());
    const QString keyFile = TestEnvironment::documents() + "/key";
    QVERIFY(FileSystem::saveByteArrayToFile(keyFile, "from-file\n"));
    qputenv("OSTREL_SETTINGS_KEY_FILE", QFile::encodeName(keyFile));
    // The key file's trailing newline is not part of the passphrase.
    QCOMPARE(SettingsPassphrase::fromEnvironment(), QStringLiteral("from-file"));
    qputenv("OSTREL_SETTINGS_PASSPHRASE", "direct");
    // The direct variable wins over the key file when both are set.
    QCOMPARE(SettingsPassphrase::fromEnvironment(), QStringLiteral("direct"));
    // Both variables are unset again so later cases start from the default.
    qunsetenv("OSTREL_SETTINGS_PASSPHRASE");
    qunsetenv("OSTREL_SETTINGS_KEY_FILE");
}

OSTREL_TEST_MAIN(TestSettings)
#include "tst_settings.moc"
