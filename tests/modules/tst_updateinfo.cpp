/*
 * Tests UpdateInfo, which reads a software description from an INI-style file with [de] and [en]
 * sections, selected by the language names "Deutsch" and "English". Each data row is written to
 * its own file in a temporary directory and read through one of five getters chosen by key name.
 * The rows check how the INI reader handles backslash and \x escapes, Latin-1 decoding and commas.
 * Further rows check that hints turn backslash-n into CRLF while versions keep it. Other tests
 * show that an unknown language returns the key itself with a warning, and that a missing file
 * gives empty texts without any log line.
 */
#include "TestLog.h"
#include "TestMain.h"

#include "modules/UpdateInfo.h"

#include <QTemporaryDir>

// Reading a device-software description: both languages, the INI reader's escapes and
// encoding, restored line breaks and the answers for an unknown language.
class TestUpdateInfo : public QObject
{
    Q_OBJECT

private:
    QString write(const QByteArray &content)
    {
        // The counter gives each call a new name (d1.esb, d2.esb, ...), so data rows never share a
        // file.
        const QString path = m_dir.filePath(QStringLiteral("d%1.esb").arg(++m_count));
        QFile file(path);
        // On failure the empty path is returned, and UpdateInfo then reads nothing.
        if (!file.open(QIODevice::WriteOnly))
            return QString();
        file.write(content);
        // The QFile is destroyed when the function returns, which closes and flushes it before
        // UpdateInfo opens the path.
        return path;
    }

    static QString get(const UpdateInfo &info, const QString &key, const QString &language)
    {
        if (key == QLatin1String("Version"))
            return info.getVersion(language);
        if (key == QLatin1String("Hint"))
            return info.getHint(language);
        if (key == QLatin1String("Change1"))
            return info.getChange1(language);
        if (key == QLatin1String("Change2"))
            return info.getChange2(language);
        // Any key other than the four named ones falls through to getChange3, so only the five
        // getter names may be passed in.
        return info.getChange3(language);
    }

    // Deleted together with the test object, taking every written file with it.
    QTemporaryDir m_dir;
    int m_count = 0;

private slots:
    void initTestCase() { TestLog::initialize(); }

    void texts_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");

        // The two sections differ in Version, so the rows show which section each language name
        // picks.
        const QByteArray both = "[de]\nVersion=QUILO3 1.6.0\nHint=Erst lesen\n"
                                "Change1=Neu\nChange2=Besser\nChange3=Schneller\n"
                                "[en]\nVersion=QUILO3 1.6.0 en\nHint=Read first\n"
                                "Change1=New\nChange2=Better\nChange3=Faster\n";
        QTest::newRow("German version") << both << "Deutsch"
                                        << "Version"
                                        << "QUILO3 1.6.0";
        QTest::newRow("English change 3") << both << "English"
                                          << "Change3"
                                          << "Faster";
        QTest::newRow("German change 2") << both << "Deutsch"
                                         << "Change2"
                                         << "Besser";

        // An escaped backslash before "n" is left as backslash and "n" by the INI reader.
        const QByteArray breaks = "[de]\nVersion=1.6\\\\n0\nHint=Zeile 1\\\\nZeile 2\n";
        // The hint turns the literal backslash-n into CRLF, while the version row below keeps it
        // as two characters.
        QTest::newRow("hint line break") << breaks << "Deutsch"
                                         << "Hint"
                                         << "Zeile 1\r\nZeile 2";
        QTest::newRow("version keeps backslash n") << breaks << "Deutsch"
                                                   << "Version"
                                                   << "1.6\\n0";

        const QByteArray englishOnly = "[en]\nVersion=2.0\nChange1=Only English\n";
        // With no [de] section, the German getters return empty strings instead of falling back to
        // English.
        QTest::newRow("only en: German empty") << englishOnly << "Deutsch"
                                               << "Change1"
                                               << "";
        QTest::newRow("only en: German version empty") << englishOnly << "Deutsch"
                                                       << "Version"
                                                       << "";
        QTest::newRow("only en: English") << englishOnly << "English"
                                          << "Change1"
                                          << "Only English";

        const QByteArray commas = "[en]\nChange1=Faster, safer\nChange2=\"Faster, safer\"\n";
        // The unquoted comma makes the value read as empty, while quotes keep it whole.
        QTest::newRow("unquoted comma reads empty") << commas << "English"
                                                    << "Change1"
                                                    << "";
        QTest::newRow("quoted comma") << commas << "English"
                                      << "Change2"
                                      << "Faster, safer";

        // Without a codec the INI reader reads Latin-1: UTF-8 would come out garbled.
        QTest::newRow("Latin-1") << QByteArray("[de]\nChange1=Ger\xe4t \xfc"
                                               "ber\n")
                                 << "Deutsch"
                                 << "Change1" << QStringLiteral("Gerät über");
        QTest::newRow("UTF-8 read as Latin-1")
            << QByteArray("[de]\nChange1=Ger\xc3\xa4t\n") << "Deutsch"
            << "Change1" << QStringLiteral("GerÃ¤t");
        QTest::newRow("\\x escape") << QByteArray("[de]\nChange1=Ger\\xe4t\n") << "Deutsch"
                                    << "Change1" << QStringLiteral("Gerät");
        // A hand-written escape swallows every following hex digit; Qt escapes each one.
        QTest::newRow("\\x escape swallows hex digits")
            << QByteArray("[de]\nChange1=\\xfc"
                          "ber\n")
            << "Deutsch"
            << "Change1" << QString(QChar(0xfcbe)) + QLatin1Char('r');
        QTest::newRow("\\x escape as Qt writes it")
            << QByteArray("[de]\nChange1=\\xfc\\x62\\x65r\n") << "Deutsch"
            << "Change1" << QStringLiteral("über");
    }

    void texts()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, language);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        const UpdateInfo info(write(content));
        QCOMPARE(get(info, key, language), expected);
    }

    void unknownLanguageGivesTheKeyAndWarns_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("getter");
        QTest::newRow("Version") << "Version"
                                 << "getVersion";
        QTest::newRow("Hint") << "Hint"
                              << "getHint";
        QTest::newRow("Change1") << "Change1"
                                 << "getChange1";
        QTest::newRow("Change2") << "Change2"
                                 << "getChange2";
        QTest::newRow("Change3") << "Change3"
                                 << "getChange3";
    }

    void unknownLanguageGivesTheKeyAndWarns()
    {
        QFETCH(QString, key);
        QFETCH(QString, getter);
        const UpdateInfo info(write("[de]\nVersion=1\n[en]\nVersion=1\n"));
        TestLog::clear();
        // "Français" matches neither section, so each getter returns its key name and logs one
        // warning naming the getter and the language.
        QCOMPARE(get(info, key, QStringLiteral("Français")), key);
        QCOMPARE(TestLog::entries(),
                 QStringList{QStringLiteral("WARN  UpdateInfo::%1: language not found, "
                                            "languageName=Français")
                                 .arg(getter)});
    }

    void missingFileGivesEmptyTexts()
    {
        const UpdateInfo info(m_dir.filePath(QStringLiteral("missing.esb")));
        TestLog::clear();
        // A missing file gives empty strings for known languages and, unlike an unknown language,
        // logs nothing.
        QCOMPARE(info.getVersion(QStringLiteral("Deutsch")), QString());
        QCOMPARE(info.getChange3(QStringLiteral("English")), QString());
        QVERIFY(TestLog::entries().isEmpty());
    }
};

OSTREL_TEST_MAIN(TestUpdateInfo)
#include "tst_updateinfo.moc"
