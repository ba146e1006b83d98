#include "TestMain.h"
#include "core/TranslationService.h"

#include <QDomDocument>
#include <QFile>
#include <QSignalSpy>

class TestTranslationService : public QObject
{
    Q_OBJECT

private slots:
    void cataloguesOfferTheirOwnNames()
    {
        TranslationService service;
        QCOMPARE(service.languages(), QStringList({"Deutsch", "English"}));
    }

    void systemLocaleSelectsTheCatalogue_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("code");
        QTest::newRow("German") << "de_DE"
                                << "Deutsch"
                                << "de";
        QTest::newRow("Swiss German") << "de_CH"
                                      << "Deutsch"
                                      << "de";
        QTest::newRow("French") << "fr_FR"
                                << "English"
                                << "en";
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
        QSignalSpy changed(&service, &TranslationService::currentLanguageChanged);
        service.selectSystemLanguage();
        QCOMPARE(service.currentLanguage(), name);
        QCOMPARE(service.currentLanguageCode(), code);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toString(), name);
    }

    // The installed catalogue is what every translated text goes through.
    void switchingChangesTheTexts()
    {
        TranslationService service;
        service.setSystemLocaleName(QStringLiteral("de_DE"));
        service.selectSystemLanguage();
        QCOMPARE(QCoreApplication::translate("InfoDialog", "Hilfe"), QStringLiteral("Hilfe"));
        QVERIFY(service.switchLanguage(QStringLiteral("English")));
        QCOMPARE(QCoreApplication::translate("InfoDialog", "Hilfe"), QStringLiteral("Help"));
        QCOMPARE(QCoreApplication::translate("UserDialog", "Abmelden"), QStringLiteral("Log out"));
        QCOMPARE(QLocale().name().left(2), QStringLiteral("en"));

        QSignalSpy changed(&service, &TranslationService::currentLanguageChanged);
        QVERIFY(service.switchLanguage(QStringLiteral("English")));
        QCOMPARE(changed.count(), 0);
    }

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
        QVERIFY(service.switchLanguage(QStringLiteral("English")));
        QVERIFY(service.switchLanguage(requested));
        QCOMPARE(service.currentLanguage(), result);
    }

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
        QFile file(QStringLiteral(OSTREL_SOURCE_DIR "/Resources/Translations/Ostrel_en.ts"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QDomDocument document;
        QVERIFY(document.setContent(&file));
        const QDomNodeList messages = document.elementsByTagName(QStringLiteral("message"));
        QVERIFY(messages.count() > 0);
        QStringList faults;
        for (int i = 0; i < messages.count(); ++i) {
            const QDomElement message = messages.at(i).toElement();
            const QString source = message.firstChildElement(QStringLiteral("source")).text();
            const QDomElement translation
                = message.firstChildElement(QStringLiteral("translation"));
            const QString type = translation.attribute(QStringLiteral("type"));
            if (translation.isNull() || translation.text().trimmed().isEmpty()
                || type == QLatin1String("unfinished") || type == QLatin1String("obsolete")
                || type == QLatin1String("vanished"))
                faults << source;
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral(", "))));
    }
};

OSTREL_TEST_MAIN(TestTranslationService)
#include "tst_translationservice.moc"
