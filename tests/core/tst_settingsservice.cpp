/*
 * Exercises SettingsService over three collaborators: a Settings object that reads template INI
 * files from one temporary folder and keeps copies in another, a TranslationService, and the
 * per-user store reached through UserSettings. init rebuilds all of them before each test after
 * wiping the users folder, so every test starts with no per-user values and with the template
 * values "Deutsch" and "ChronoPage". The tests check when a per-user value overrides the
 * application value, where setters write depending on whether a user is loaded, and how loading a
 * user settles the stored language.
 */
#include "TestMain.h"
#include "core/FileSystem.h"
#include "core/Settings.h"
#include "core/SettingsFormat.h"
#include "core/SettingsService.h"
#include "core/TranslationService.h"
#include "core/UserSettings.h"

#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

// User whose folders init creates and whose per-user values the tests load, write and read back.
const QString kUser = QStringLiteral("jdoe");

// A per-user value: absent, present but empty, or a value.
enum class UserValue { Absent, Empty, Set };

} // namespace

// Registers UserValue with the meta-type system so it can be a QTest data column and be read back
// with QFETCH.
Q_DECLARE_METATYPE(UserValue)

class TestSettingsService : public QObject
{
    Q_OBJECT

private:
    // Writes the given keys through the format from SettingsFormat::registerFormat; QSettings
    // flushes when it goes out of scope at the end of the call, so the file is complete before
    // Settings is built.
    void writeTemplate(const QString &name, const QMap<QString, QString> &values)
    {
        QSettings file(m_templates.filePath(name), SettingsFormat::registerFormat());
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            file.setValue(it.key(), it.value());
    }

    // Absent writes nothing, leaving whatever the per-user store already holds; Empty writes an
    // empty string so the key exists without a usable value; Set writes value.
    static void setUserValue(const QString &key, UserValue state, const QString &value)
    {
        UserSettings writer(kUser);
        if (state == UserValue::Empty)
            writer.setValue(key, QString());
        else if (state == UserValue::Set)
            writer.setValue(key, value);
    }

    QTemporaryDir m_templates;
    // Lives for the whole run and is not wiped with the users folder, hence the explicit removal
    // in init.
    QTemporaryDir m_copies;
    // Owned here and handed to the service as raw pointers, which is why cleanup tears down in a
    // fixed order.
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<TranslationService> m_translation;
    std::unique_ptr<SettingsService> m_service;

private slots:
    void init()
    {
        // Removing every user's folder drops per-user values written by earlier tests.
        QDir(FileSystem::getUsersFolderPath()).removeRecursively();
        FileSystem::createUserFolders(kUser);
        // The copy an earlier test may have written to is deleted before Settings is built again.
        QFile::remove(m_copies.filePath(QStringLiteral("OstrelConfig.ini")));
        writeTemplate(
            QStringLiteral("OstrelConfig.ini"),
            {{"Preferences/Language", "Deutsch"}, {"Preferences/StartModule", "ChronoPage"}});
        writeTemplate(QStringLiteral("Credentials.ini"), {});
        m_settings = std::make_unique<Settings>(m_templates.path(), m_copies.path());
        m_translation = std::make_unique<TranslationService>(nullptr, m_templates.path());
        // loadUserSettings stores the language selected here for the user; the expected data reads
        // it back as "English".
        m_translation->selectSystemLanguage();
        m_service
            = std::make_unique<SettingsService>(m_translation.get(), nullptr, m_settings.get());
    }

    void cleanup()
    {
        // Reverse order of creation, so the service is gone before the objects it points to.
        m_service.reset();
        m_translation.reset();
        m_settings.reset();
    }

    void perUserValueWinsOnlyWhenNotEmpty_data()
    {
        QTest::addColumn<bool>("loggedIn");
        QTest::addColumn<UserValue>("state");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("startModule");

        // Without a loaded user the per-user values are ignored and the template values come
        // through.
        QTest::newRow("nobody logged in") << false << UserValue::Set << "Deutsch"
                                          << "ChronoPage";
        // With nothing written after login, language reads what loading stored and the start
        // module reads "CopyPage", not the template's "ChronoPage".
        QTest::newRow("per-user key missing") << true << UserValue::Absent << "English"
                                              << "CopyPage";
        // An empty per-user value does not win: both getters fall back to the template values.
        QTest::newRow("per-user value empty") << true << UserValue::Empty << "Deutsch"
                                              << "ChronoPage";
        // A non-empty per-user value overrides both template values.
        QTest::newRow("per-user value set") << true << UserValue::Set << "Klingon"
                                            << "UpdatePage";
    }

    void perUserValueWinsOnlyWhenNotEmpty()
    {
        QFETCH(bool, loggedIn);
        QFETCH(UserValue, state);
        QFETCH(QString, language);
        QFETCH(QString, startModule);
        if (loggedIn)
            m_service->loadUserSettings(kUser);
        // Loading stores the current language; the case under test is written afterwards.
        setUserValue(QStringLiteral("UserSettings/Language"), state, QStringLiteral("Klingon"));
        setUserValue(QStringLiteral("UserSettings/StartModule"), state,
                     QStringLiteral("UpdatePage"));
        QCOMPARE(m_service->getLanguage(), language);
        QCOMPARE(m_service->getStartModule(), startModule);
    }

    void startModuleWithoutUserStillChangesTheApplicationValue()
    {
        QSignalSpy changed(m_service.get(), &SettingsService::startModuleChanged);
        m_service->setStartModule(QStringLiteral("UpdatePage"));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toString(), QStringLiteral("UpdatePage"));
        // Without a user the setter still writes the application key in Settings, and the signal
        // fires once.
        QCOMPARE(m_settings->getValue(QStringLiteral("Preferences/StartModule"), QString()),
                 QStringLiteral("UpdatePage"));
        // The startModule property reads the same value the getter and signal report.
        QCOMPARE(m_service->property("startModule").toString(), QStringLiteral("UpdatePage"));
    }

    void startModuleWithUserIsStoredForTheUser()
    {
        m_service->loadUserSettings(kUser);
        m_service->setStartModule(QStringLiteral("ContactPage"));
        // With a user loaded the value lands in that user's UserSettings entry.
        QCOMPARE(UserSettings(kUser).value(QStringLiteral("UserSettings/StartModule")).toString(),
                 QStringLiteral("ContactPage"));
        m_service->unloadUserSettings();
        // After unloading, the start module still reads "ContactPage", so the choice is not lost
        // with the user.
        QCOMPARE(m_service->getStartModule(), QStringLiteral("ContactPage"));
    }

    void perUserValuesWithoutUser()
    {
        // Without a user both per-user values read as empty strings.
        QCOMPARE(m_service->getServiceCenter(), QString());
        QCOMPARE(m_service->getInstitution1(), QString());
        // Set before any user is loaded; the check after loading shows this value does not carry
        // over.
        m_service->setServiceCenter(QStringLiteral("Austria_02"));
        m_service->loadUserSettings(kUser);
        // "Germany_01" and "1" are what the loaded user reads without having set either value.
        QCOMPARE(m_service->getServiceCenter(), QStringLiteral("Germany_01"));
        QCOMPARE(m_service->getInstitution1(), QStringLiteral("1"));
        m_service->setInstitution2(QStringLiteral("Ward 7"));
        QCOMPARE(m_service->getInstitution2(), QStringLiteral("Ward 7"));
        m_service->unloadUserSettings();
        // Unloading makes the per-user value read as empty again.
        QCOMPARE(m_service->getInstitution2(), QString());
    }

    void lastServerSync()
    {
        // Without a user the getter returns a fixed midnight time, not an invalid QDateTime.
        QCOMPARE(m_service->getLastServerSync(), QDateTime(QDate(1, 1, 1), QTime(0, 0)));
        m_service->loadUserSettings(kUser);
        const QDateTime time(QDate(2025, 6, 5), QTime(14, 30, 12));
        m_service->setLastServerSync(time);
        QCOMPARE(m_service->getLastServerSync(), time);
        // Unparsable text written straight into the per-user key makes the getter return an
        // invalid QDateTime rather than a fallback.
        UserSettings(kUser).setValue(QStringLiteral("UserSettings/LastKelvroSync"),
                                     QStringLiteral("yesterday"));
        QVERIFY(!m_service->getLastServerSync().isValid());
    }

    void loginWithLanguageNoneStoresTheCurrentLanguage()
    {
        // Stored before loading, so loading sees "None" as the user's language.
        setUserValue(QStringLiteral("UserSettings/Language"), UserValue::Set,
                     QStringLiteral("None"));
        QSignalSpy changed(m_service.get(), &SettingsService::languageChanged);
        m_service->loadUserSettings(kUser);
        // Loading treats "None" as no choice: it emits languageChanged once with the current
        // language and writes that language back for the user.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toString(), QStringLiteral("English"));
        QCOMPARE(UserSettings(kUser).value(QStringLiteral("UserSettings/Language")).toString(),
                 QStringLiteral("English"));
    }

    void redirectUrlDefaultsToLoopback()
    {
        // No redirect key is written to the templates, so this checks the built-in loopback
        // default.
        QCOMPARE(m_service->getRedirectUrl(), QStringLiteral("http://localhost:1234"));
    }
};

OSTREL_TEST_MAIN(TestSettingsService)
#include "tst_settingsservice.moc"
