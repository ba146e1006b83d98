/*
 * Tests three parts of application startup: preparing the application folder from a configuration
 * template, the splash text built from a version string, and the version information read at run
 * time. configurationReset fills a new folder with a user configuration in a chosen state and some
 * neighbouring files. It then runs prepareApplicationFolder against the resource template and
 * checks two outcomes: whether the user's configuration was kept or replaced, and which
 * neighbouring files survive. The splash and version tests only compare formatted strings.
 */
#include "SettingsFiles.h"
#include "TestLog.h"
#include "TestMain.h"

#include "app/OstrelApplication.h"
#include "app/VersionInfo.h"
#include "core/FileSystem.h"

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void configurationReset_data();
    void configurationReset();
    void splashText_data();
    void splashText();
    void versionInfo();
};

void TestStartup::initTestCase()
{
    TestLog::initialize();
}

void TestStartup::configurationReset_data()
{
    QTest::addColumn<QByteArray>("configBytes"); // empty: no copy at all
    QTest::addColumn<QString>("version"); // "<none>": key missing
    // True when the user's Preferences/Mine value must survive. False when the configuration must
    // have been replaced by the template, which has no such key.
    QTest::addColumn<bool>("kept");

    QTest::newRow("current version keeps the copy") << QByteArray("settings") << "1.5.0.1" << true;
    QTest::newRow("older version replaces it") << QByteArray("settings") << "1.4.2.0" << false;
    QTest::newRow("longer version replaces it") << QByteArray("settings") << "1.5.0.10" << false;
    QTest::newRow("empty version replaces it") << QByteArray("settings") << "" << false;
    QTest::newRow("missing key replaces it") << QByteArray("settings") << "<none>" << false;
    // "garbage" is saved raw through the else branch below, not as a settings file, so the file
    // exists but holds no readable settings.
    QTest::newRow("unreadable copy is replaced") << QByteArray("garbage") << "" << false;
    // An empty array matches neither branch below, so no configuration exists before the folder is
    // prepared.
    QTest::newRow("no copy gets the template") << QByteArray() << "" << false;
}

void TestStartup::configurationReset()
{
    QFETCH(QByteArray, configBytes);
    QFETCH(QString, version);
    QFETCH(bool, kept);

    // A folder per row: QSettings caches files by path within the process.
    static int round = 0;
    // The counter is incremented before use, so the first row gets application1 and the seventh
    // row gets application7.
    const QString app = TestEnvironment::documents() + QStringLiteral("/application%1").arg(++round);
    QVERIFY(FileSystem::createDirectory(app));
    const QString config = app + "/OstrelConfig.ini";
    if (configBytes == "settings") {
        SettingsFiles::Values values{{"Preferences/Mine", "user value"}};
        if (version != "<none>")
            values.insert("Preferences/IniFromSwVersion", version);
        QVERIFY(SettingsFiles::write(config, values));
    } else if (!configBytes.isEmpty()) {
        QVERIFY(FileSystem::saveByteArrayToFile(config, configBytes));
    }
    // Neighbouring files: all but V0.0.28.ini are expected to be left as they are.
    QVERIFY(SettingsFiles::write(app + "/Credentials.ini", {{"Credentials/anna", "line"}}));
    QVERIFY(FileSystem::saveByteArrayToFile(app + "/AuthorizationMatrix", "my matrix"));
    QVERIFY(FileSystem::saveByteArrayToFile(app + "/V0.0.28.ini", "legacy"));
    QVERIFY(FileSystem::saveByteArrayToFile(app + "/notes.txt", "untouched"));

    // The second argument is a Qt resource path, marked by the leading ":/", naming the template
    // folder.
    OstrelApplication::prepareApplicationFolder(app, QStringLiteral(":/Resources/Config"));

    // A replaced configuration comes from the template, so the user's key reads as the "<missing>"
    // marker.
    QCOMPARE(SettingsFiles::read(config, "Preferences/Mine"),
             kept ? QStringLiteral("user value") : QStringLiteral("<missing>"));
    // Every row, kept or replaced, ends with the version key at 1.5.0.1.
    QCOMPARE(SettingsFiles::read(config, "Preferences/IniFromSwVersion"),
             QStringLiteral("1.5.0.1"));
    // Only a written replacement is checked for mode 0600, which is read and write for the owner
    // only.
    if (!kept)
        QCOMPARE(TestEnvironment::modeOf(config), 0600);
    QCOMPARE(SettingsFiles::read(app + "/Credentials.ini", "Credentials/anna"),
             QStringLiteral("line"));
    QCOMPARE(FileSystem::getFileContents(app + "/AuthorizationMatrix"), QByteArray("my matrix"));
    // The old version-named settings file is expected to be deleted.
    QVERIFY(!QFileInfo::exists(app + "/V0.0.28.ini"));
    QCOMPARE(FileSystem::getFileContents(app + "/notes.txt"), QByteArray("untouched"));
}

void TestStartup::splashText_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("expected");
    QTest::newRow("file version") << "1.5.0.0"
                                  << "Version 1.5.0 (20250605)";
    QTest::newRow("three parts") << "1.5.0"
                                 << "Version 1.5 (20250605)";
    QTest::newRow("no dot") << "7"
                            << "Version 7 (20250605)";
}

void TestStartup::splashText()
{
    QFETCH(QString, version);
    QFETCH(QString, expected);
    QCOMPARE(OstrelApplication::splashText(version), expected);
}

void TestStartup::versionInfo()
{
    // This sets the application version the test expects VersionInfo to report as both product and
    // file version.
    QCoreApplication::setApplicationVersion(QStringLiteral("1.5.0"));
    const VersionInfo info;
    QCOMPARE(info.productVersion(), QStringLiteral("1.5.0"));
    QCOMPARE(info.fileVersion(), QStringLiteral("1.5.0"));
    QCOMPARE(info.releaseDate(), QStringLiteral("20250605"));
    QCOMPARE(info.minQUILO3Version(), QStringLiteral("1.5.0"));
    QCOMPARE(info.optForQUILO3Version(), QStringLiteral("1.5.0"));
    // The name is the test executable's own name.
    QCOMPARE(info.name(), QStringLiteral("tst_startup"));
}

OSTREL_TEST_MAIN(TestStartup)
#include "tst_startup.moc"
