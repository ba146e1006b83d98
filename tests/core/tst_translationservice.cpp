/*
 * Tests the language service by building a fresh TranslationService in each test, fixing its
 * locale name with setSystemLocaleName, then calling selectSystemLanguage or switchLanguage and
 * checking the results through QCoreApplication::translate and the currentLanguageChanged signal.
 * The installed catalogue acts on the whole application, so every translate call reflects the most
 * recent switch. Qt's own qtbase catalogue is looked up in Qt's translations path, or in a folder
 * given with setQtCatalogueFolder, and when it is absent the service writes a line that the tests
 * read through TestLog. The last two tests parse the .ts catalogues of the source tree as XML,
 * keyed by context, source text and comment. One of them reruns the update script on copies of
 * those catalogues and compares what it collects with what is kept.
 */
#include "TestLog.h"
#include "TestMain.h"
#include "TestTime.h"
#include "core/TranslationService.h"

#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QMap>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

// A QtTest class: its private slots run as test functions in declaration order, and each X_data
// slot feeds rows to the slot X.
class TestTranslationService : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before all tests, so later tests can clear the log and read back the entries it
    // collected.
    void initTestCase() { TestLog::initialize(); }

    void cataloguesOfferTheirOwnNames()
    {
        TranslationService service;
        // Each catalogue is offered under its own language's name, so German is listed as Deutsch.
        QCOMPARE(service.languages(), QStringList({"Deutsch", "English"}));
    }

    // Each row gives a locale name, the catalogue's display name expected for it, and its
    // two-letter code.
    void systemLocaleSelectsTheCatalogue_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("code");
        QTest::newRow("German") << "de_DE"
                                << "Deutsch"
                                << "de";
        // Only the language part decides: de_CH selects Deutsch just as de_DE does.
        QTest::newRow("Swiss German") << "de_CH"
                                      << "Deutsch"
                                      << "de";
        // A language with no catalogue of its own falls back to English.
        QTest::newRow("French") << "fr_FR"
                                << "English"
                                << "en";
        // A locale name without a language_country shape also ends in English.
        QTest::newRow("no country part") << "C"
                                         << "English"
                                         << "en";
    }

    void systemLocaleSelectsTheCatalogue()
    {
        QFETCH(QString, locale);
        QFETCH(QString, name);
        QFETCH(QString, code);
        TranslationService service;
        service.setSystemLocaleName(locale);
        // The spy is attached after the locale name is set, so it counts only the change that
        // selectSystemLanguage makes.
        QSignalSpy changed(&service, &TranslationService::currentLanguageChanged);
        service.selectSystemLanguage();
        QCOMPARE(service.currentLanguage(), name);
        QCOMPARE(service.currentLanguageCode(), code);
        // A fresh service that selects a language must announce it exactly once.
        QCOMPARE(changed.count(), 1);
        // The signal's first argument carries the display name, not the code.
        QCOMPARE(changed.at(0).at(0).toString(), name);
    }

    // The installed catalogue is what every translated text goes through.
    void switchingChangesTheTexts()
    {
        TranslationService service;
        service.setSystemLocaleName(QStringLiteral("de_DE"));
        service.selectSystemLanguage();
        // The catalogue's source texts are German, so with Deutsch selected the source text comes
        // back unchanged.
        QCOMPARE(QCoreApplication::translate("InfoDialog", "Hilfe"), QStringLiteral("Hilfe"));
        QVERIFY(service.switchLanguage(QStringLiteral("English")));
        QCOMPARE(QCoreApplication::translate("InfoDialog", "Hilfe"), QStringLiteral("Help"));
        QCOMPARE(QCoreApplication::translate("UserDialog", "Abmelden"), QStringLiteral("Log out"));
        // Switching also sets the default QLocale, so formatting follows the language too.
        QCOMPARE(QLocale().name().left(2), QStringLiteral("en"));

        // Switching to the language that is already current still returns true, but it emits no
        // signal.
        QSignalSpy changed(&service, &TranslationService::currentLanguageChanged);
        QVERIFY(service.switchLanguage(QStringLiteral("English")));
        QCOMPARE(changed.count(), 0);
    }

    // Qt's own dialogs (the file and folder dialogs) follow the language as well.
    void qtDialogsFollowTheLanguage()
    {
        // Without Qt's German qtbase catalogue, the comparisons below could not pass, so the test
        // is skipped instead of failed.
        if (!QFileInfo(QLibraryInfo::location(QLibraryInfo::TranslationsPath), "qtbase_de.qm")
                 .isFile())
            QSKIP("Qt's German catalogue is not installed; scripts/setup.sh installs it "
                  "(qttranslations5-l10n)");
        // The lambda looks the text up again on every call, so each call sees the catalogue
        // installed at that moment.
        const auto lookIn = [] { return QCoreApplication::translate("QFileDialog", "Look in:"); };
        TranslationService service;
        service.setSystemLocaleName(QStringLiteral("en_GB"));
        service.selectSystemLanguage();
        QCOMPARE(lookIn(), QStringLiteral("Look in:"));
        QVERIFY(service.switchLanguage(QStringLiteral("Deutsch")));
        QCOMPARE(lookIn(), QStringLiteral("Suchen in:"));
        QCOMPARE(QCoreApplication::translate("QFileDialog", "&Choose"),
                 QStringLiteral("&Auswählen"));
        // The application's own texts stay translated beside them.
        QCOMPARE(QCoreApplication::translate("InfoDialog", "Hilfe"), QStringLiteral("Hilfe"));
        // Switching back must remove Qt's German catalogue as well as the application's, or the
        // file dialog text would stay German.
        QVERIFY(service.switchLanguage(QStringLiteral("English")));
        QCOMPARE(lookIn(), QStringLiteral("Look in:"));
        QCOMPARE(QCoreApplication::translate("InfoDialog", "Hilfe"), QStringLiteral("Help"));
    }

    // Without Qt's catalogue the application still speaks the language, its dialogs stay
    // English, and one line says why.
    void withoutQtsCatalogueItsDialogsStayEnglish()
    {
        // An empty folder given as Qt's catalogue folder means qtbase_de.qm cannot be found there.
        QTemporaryDir empty;
        QVERIFY(empty.isValid());
        TranslationService service;
        service.setQtCatalogueFolder(empty.path());
        service.setSystemLocaleName(QStringLiteral("de_DE"));
        // The log is cleared just before the selection, so only the lines written by this
        // selection are counted.
        TestLog::clear();
        service.selectSystemLanguage();
        QCOMPARE(service.currentLanguage(), QStringLiteral("Deutsch"));
        QCOMPARE(QCoreApplication::translate("QFileDialog", "Look in:"),
                 QStringLiteral("Look in:"));
        // Log lines carry the name of the function that wrote them. Exactly one of them must be an
        // INFO line that names the missing file and says the dialogs stay English.
        const QStringList lines = TestLog::entries().filter("TranslationService::loadQtCatalogue");
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().startsWith("INFO") && lines.first().contains("qtbase_de.qm")
                     && lines.first().contains("stay English"),
                 qPrintable(lines.first()));
    }

    // "None" means follow the system locale, here de_DE, so it gives Deutsch. Unknown or path-like
    // names do not fail: the service settles on English, and switchLanguage still returns true.
    void switchingByName_data()
    {
        QTest::addColumn<QString>("requested");
        QTest::addColumn<QString>("result");
        QTest::newRow("None follows the system") << "None"
                                                 << "Deutsch";
        QTest::newRow("unknown name ends in English") << "Klingon"
                                                      << "English";
        QTest::newRow("path-like name ends in English") << "../../etc"
                                                        << "English";
    }

    void switchingByName()
    {
        QFETCH(QString, requested);
        QFETCH(QString, result);
        TranslationService service;
        service.setSystemLocaleName(QStringLiteral("de_DE"));
        // Starting from English gives a known state that differs from the system's German, so the
        // "None" row shows a real change.
        QVERIFY(service.switchLanguage(QStringLiteral("English")));
        QVERIFY(service.switchLanguage(requested));
        QCOMPARE(service.currentLanguage(), result);
    }

    // With two catalogues, each step lands on the other language whichever way the flag points.
    // The three steps check that cycling wraps past the end in both directions.
    void nextLanguageCycles()
    {
        TranslationService service;
        service.setSystemLocaleName(QStringLiteral("en_GB"));
        service.selectSystemLanguage();
        QVERIFY(service.switchToNextLanguage(true));
        QCOMPARE(service.currentLanguage(), QStringLiteral("Deutsch"));
        QVERIFY(service.switchToNextLanguage(true));
        QCOMPARE(service.currentLanguage(), QStringLiteral("English"));
        QVERIFY(service.switchToNextLanguage(false));
        QCOMPARE(service.currentLanguage(), QStringLiteral("Deutsch"));
    }

    // Every text of the user interface has its English translation, finished.
    void englishCatalogueIsComplete()
    {
        // messagesOf returns an empty map when the file cannot be read or parsed, so a non-empty
        // result proves the catalogue was read.
        const auto messages = messagesOf(sourceCatalogue("Ostrel_en.ts"));
        QVERIFY(messages.size() > 0);
        const QStringList faults = unfinished(messages);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral(", "))));
    }

    // Collecting the texts of the sources afresh, with the same script a developer runs,
    // finds nothing that the catalogues lack and nothing they keep in vain.
    void cataloguesCoverEverySourceText()
    {
        // The script rewrites the catalogues it is given, so it works on copies in a temporary
        // folder and the source tree stays untouched.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QStringList names{QStringLiteral("Ostrel_de.ts"), QStringLiteral("Ostrel_en.ts")};
        for (const QString &name : names)
            QVERIFY(QFile::copy(sourceCatalogue(name), dir.filePath(name)));

        QProcess update;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The LUPDATE variable tells the script which lupdate to run, taken from the path fixed at
        // build time.
        environment.insert(QStringLiteral("LUPDATE"), QStringLiteral(OSTREL_LUPDATE));
        update.setProcessEnvironment(environment);
        update.start(
            QStringLiteral("bash"),
            {QStringLiteral(OSTREL_SOURCE_DIR "/scripts/update-translations.sh"), dir.path()});
        // A hung script fails the test after the guarded timeout instead of blocking the run.
        QVERIFY(update.waitForFinished(TestTime::guard(60000)));
        // On failure, the script's standard error becomes the message of the test.
        QVERIFY2(update.exitStatus() == QProcess::NormalExit && update.exitCode() == 0,
                 update.readAllStandardError().constData());

        // Only keys are compared. "Missing" means collected from the sources but absent from the
        // kept catalogue; "stale" means kept but no longer collected.
        for (const QString &name : names) {
            const auto kept = messagesOf(sourceCatalogue(name));
            const auto collected = messagesOf(dir.filePath(name));
            QStringList missing;
            QStringList stale;
            for (auto it = collected.constBegin(); it != collected.constEnd(); ++it) {
                if (!kept.contains(it.key()))
                    missing << it.key();
            }
            for (auto it = kept.constBegin(); it != kept.constEnd(); ++it) {
                if (!collected.contains(it.key()))
                    stale << it.key();
            }
            QVERIFY2(missing.isEmpty(),
                     qPrintable(name + QStringLiteral(" lacks: ") + missing.join(", ")));
            QVERIFY2(stale.isEmpty(),
                     qPrintable(name + QStringLiteral(" keeps unused: ") + stale.join(", ")));
            // Finished translations are checked on the kept catalogue, since the fresh copy only
            // mirrors what the sources contain.
            const QStringList faults = unfinished(kept);
            QVERIFY2(faults.isEmpty(),
                     qPrintable(name + QStringLiteral(" unfinished: ") + faults.join(", ")));
        }
    }

private:
    // One parsed message: its translation text and the translation's type attribute, which is
    // "missing" when there is no translation element at all.
    struct Entry
    {
        QString translation;
        QString type;
    };

    // Catalogues are read from the source tree named by the build-time OSTREL_SOURCE_DIR, not from
    // installed files.
    static QString sourceCatalogue(const QString &name)
    {
        return QStringLiteral(OSTREL_SOURCE_DIR "/Resources/Translations/") + name;
    }

    // Entries by context, source text and disambiguation ("context/source (comment)").
    static QMap<QString, Entry> messagesOf(const QString &path)
    {
        QMap<QString, Entry> result;
        QFile file(path);
        QDomDocument document;
        // An unreadable or malformed file yields an empty map rather than an error; callers rely
        // on the size to notice this.
        if (!file.open(QIODevice::ReadOnly) || !document.setContent(&file))
            return result;
        // elementsByTagName searches the whole document, so context elements are found at any
        // depth.
        const QDomNodeList contexts = document.elementsByTagName(QStringLiteral("context"));
        for (int c = 0; c < contexts.count(); ++c) {
            const QDomElement context = contexts.at(c).toElement();
            const QString contextName = context.firstChildElement(QStringLiteral("name")).text();
            for (QDomElement message = context.firstChildElement(QStringLiteral("message"));
                 !message.isNull();
                 message = message.nextSiblingElement(QStringLiteral("message"))) {
                const QDomElement translation
                    = message.firstChildElement(QStringLiteral("translation"));
                // For example, context InfoDialog with source Hilfe gives the key
                // "InfoDialog/Hilfe"; with the comment "menu" it becomes "InfoDialog/Hilfe
                // (menu)".
                QString key = contextName + QLatin1Char('/')
                    + message.firstChildElement(QStringLiteral("source")).text();
                const QString comment = message.firstChildElement(QStringLiteral("comment")).text();
                if (!comment.isEmpty())
                    key += QStringLiteral(" (") + comment + QLatin1Char(')');
                // A repeated key overwrites the earlier entry, so the later message wins.
                result.insert(key,
                              {translation.isNull() ? QString() : translation.text(),
                               translation.isNull()
                                   ? QStringLiteral("missing")
                                   : translation.attribute(QStringLiteral("type"))});
            }
        }
        return result;
    }

    // Returns the keys, in the map's sorted order, of messages whose translation is blank or
    // whitespace only, or whose type is unfinished, obsolete, vanished or missing.
    static QStringList unfinished(const QMap<QString, Entry> &messages)
    {
        QStringList faults;
        for (auto it = messages.constBegin(); it != messages.constEnd(); ++it) {
            const QString &type = it.value().type;
            if (it.value().translation.trimmed().isEmpty() || type == QLatin1String("unfinished")
                || type == QLatin1String("obsolete") || type == QLatin1String("vanished")
                || type == QLatin1String("missing"))
                faults << it.key();
        }
        return faults;
    }
};

OSTREL_TEST_MAIN(TestTranslationService)
#include "tst_translationservice.moc"
