#include "TestMain.h"
#include "core/FileSystem.h"
#include "core/LoggingService.h"

#include <QDir>
#include <QFile>
#include <QXmlStreamReader>

namespace {

const QDateTime kLoginTime(QDate(2025, 6, 5), QTime(14, 30, 12));
const QString kFolder = QStringLiteral("jdoe");

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestLoggingService : public QObject
{
    Q_OBJECT

private:
    QString logFolder() const
    {
        return FileSystem::getUserFolderPath(kFolder, QStringLiteral("ostrel_logFiles"));
    }

    void useFixedClock(LoggingService &service)
    {
        service.setClock([] { return kLoginTime; });
    }

private slots:
    void init()
    {
        QDir(FileSystem::getUsersFolderPath()).removeRecursively();
        FileSystem::createUserFolders(kFolder);
    }

    // Padding, CR LF, the code page and the escaping of values that come from peers.
    void sessionFileMatchesGolden()
    {
        LoggingService service;
        useFixedClock(service);
        service.connectKelvroServer(QStringLiteral("127.0.0.1"), QStringLiteral("8081"), false);
        service.login(QStringLiteral("jdoe"), kFolder, QStringLiteral("MEDIC_NURSE"),
                      QStringLiteral("Deutsch"), QStringLiteral("CopyPage"),
                      QStringLiteral("1.5.0"));
        service.quilo3DeviceInfo(QStringLiteral("SN\"42\""), QStringLiteral("OP-Saal <3> & Süd"),
                                 QStringLiteral("1.5.0"), QStringLiteral("QUILO3"));
        service.download(QStringLiteral("USERSET"), QStringLiteral("QUILO3"),
                         QStringLiteral("set\" evil=\"1'&.xml"));
        service.upload(QStringLiteral("USERSET"), QStringLiteral("KELVRO_SERVER"),
                       QStringLiteral("plain.xml"));
        service.error(QStringLiteral("first line\nsecond </Error> line"));
        service.disconnectQuilo3Server(QStringLiteral("10.0.0.2"), QStringLiteral("8080"), true);
        service.logout(QStringLiteral("jdoe"), QStringLiteral("MEDIC_NURSE"));

        const QString path
            = logFolder() + QStringLiteral("/ostrel_jdoe_MEDIC_NURSE_250605_143012.xml");
        QCOMPARE(readFile(path), readFile(QFINDTESTDATA("data/activitylog.golden")));
        QCOMPARE(QFile::permissions(path) & 0x0077, QFileDevice::Permissions());
        QVERIFY(service.entries().isEmpty());
        QVERIFY(service.logFilePath().isEmpty());
    }

    // Device texts reach the log from the generator as they are; whatever they hold, the file
    // must stay XML a reader accepts, and what XML can carry must read back unchanged.
    void deviceTextsKeepTheFileWellFormed_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("inAttribute");
        QTest::addColumn<QString>("inText");

        QTest::newRow("NUL") << QString("SN") + QChar(0) + "42"
                             << "SN?42"
                             << "SN?42";
        QTest::newRow("escape") << QString("A") + QChar(0x1b) + "[0m"
                                << "A?[0m"
                                << "A?[0m";
        const QString controls = QString(QChar(0x01)) + QChar(0x08) + QChar(0x0b) + QChar(0x0c)
            + QChar(0x0e) + QChar(0x1f);
        QTest::newRow("other controls") << controls << "??????"
                                        << "??????";
        QTest::newRow("tab, line feed, carriage return") << "a\tb\nc\rd"
                                                         << "a\tb\nc\rd"
                                                         << "a\tb\nc\nd";
        QTest::newRow("lone surrogates and non-characters")
            << QString(QChar(0xd800)) + "x" + QChar(0xdc00) + QChar(0xfffe) + QChar(0xffff)
            << "?x???"
            << "?x???";
        QTest::newRow("markup") << "<a & \"b\" 'c'>"
                                << "<a & \"b\" 'c'>"
                                << "<a & \"b\" 'c'>";
    }

    void deviceTextsKeepTheFileWellFormed()
    {
        QFETCH(QString, text);
        QFETCH(QString, inAttribute);
        QFETCH(QString, inText);

        LoggingService service;
        useFixedClock(service);
        service.login(QStringLiteral("jdoe"), kFolder, QStringLiteral("ADMIN"), "English",
                      "CopyPage", "1.5.0");
        service.quilo3DeviceInfo(text, text, text, text);
        service.download(QStringLiteral("USERSET"), QStringLiteral("QUILO3"), text);
        service.connectQuilo3Server(text, QStringLiteral("8080"), false);
        service.error(text);
        const QString path = service.logFilePath();
        service.logout(QStringLiteral("jdoe"), QStringLiteral("ADMIN"));

        QXmlStreamReader reader(readFile(path));
        QStringList attributes;
        QString errorText;
        while (!reader.atEnd()) {
            reader.readNext();
            if (!reader.isStartElement())
                continue;
            if (reader.name() == QLatin1String("DeviceInfo")) {
                for (const char *name : {"SerialNumber", "Name", "SoftwareVersion", "Type"})
                    attributes << reader.attributes().value(QLatin1String(name)).toString();
            } else if (reader.name() == QLatin1String("Download")) {
                attributes << reader.attributes().value(QLatin1String("Filename")).toString();
            } else if (reader.name() == QLatin1String("Connect")) {
                attributes << reader.attributes().value(QLatin1String("Host")).toString();
            } else if (reader.name() == QLatin1String("Error")) {
                errorText = reader.readElementText();
            }
        }
        QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
        QCOMPARE(attributes,
                 (QStringList{inAttribute, inAttribute, inAttribute, inAttribute, inAttribute,
                              inAttribute}));
        QCOMPARE(errorText, QStringLiteral(" \n") + inText + QStringLiteral("\n"));
    }

    void fileLoggingRewritesOnEveryEntry()
    {
        LoggingService service;
        useFixedClock(service);
        service.login(QStringLiteral("jdoe"), kFolder, QStringLiteral("ADMIN"), "English",
                      "CopyPage", "1.5.0");
        QVERIFY(!QFile::exists(service.logFilePath()));
        service.startLoggingToFile();
        QVERIFY(readFile(service.logFilePath()).contains("<Login "));
        service.error(QStringLiteral("late"));
        QVERIFY(readFile(service.logFilePath()).contains("late"));
        service.stopLoggingToFile();
        service.error(QStringLiteral("unsaved"));
        QVERIFY(!readFile(service.logFilePath()).contains("unsaved"));
    }

    void fileNameNeverLeavesTheUsersLogFolder_data()
    {
        QTest::addColumn<QString>("folderName");
        QTest::newRow("slash") << QStringLiteral("../jdoe");
        QTest::newRow("parent") << QStringLiteral("..");
        QTest::newRow("empty") << QString();
    }

    void fileNameNeverLeavesTheUsersLogFolder()
    {
        QFETCH(QString, folderName);
        LoggingService service;
        service.login(QStringLiteral("../../x"), folderName, QStringLiteral("ADMIN"), "English",
                      "CopyPage", "1.5.0");
        QVERIFY(service.logFilePath().isEmpty());
        QVERIFY(!service.saveLogfile());
        QCOMPARE(service.entries().size(), 1);
    }
};

OSTREL_TEST_MAIN(TestLoggingService)
#include "tst_loggingservice.moc"
