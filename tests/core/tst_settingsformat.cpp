/*
 * Compares SettingsFormat's own payload reader with Qt's QDataStream reader and then feeds it
 * broken payloads. Payloads are built by hand from stream pieces: a big-endian pair count, then
 * keys and values as a Qt 5.15 stream writes them. Well-formed payloads, whether from the shipped
 * files, from every accepted type or from a foreign writer's null flags, must read as Qt reads
 * them and, when made by our writer, serialize back to the same bytes. Broken payloads must fail
 * whole, leave the map empty and be refused by the loaders of configuration, credentials, user
 * settings and the catalogue, each logging an ERROR that names the file.
 */
#include "SettingsFiles.h"
#include "TestLog.h"
#include "TestMain.h"

#include "core/FileSystem.h"
#include "core/Settings.h"
#include "core/SettingsCipher.h"
#include "core/SettingsFormat.h"
#include "core/SettingsPassphrase.h"
#include "core/UserSettings.h"
#include "userset/InstrumentActivation.h"
#include "userset/InstrumentConfiguration.h"

#include <QBuffer>
#include <QDataStream>
#include <QFileInfo>
#include <QtEndian>

#include <cmath>

namespace {

QDataStream &writer(QDataStream &stream)
{
    // Fixing the version lays the pieces built here out the way readWithQt reads them.
    stream.setVersion(QDataStream::Qt_5_15);
    return stream;
}

QByteArray be32(quint32 value)
{
    QByteArray bytes(4, Qt::Uninitialized);
    qToBigEndian(value, bytes.data());
    return bytes;
}

// A key as the stream writes a QString: a 32-bit byte count, then the UTF-16 text.
QByteArray keyBytes(const QString &key)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    writer(stream) << key;
    return bytes;
}

QByteArray valueBytes(const QVariant &value)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    writer(stream) << value;
    return bytes;
}

// A value in its stream form: type number, null flag, then the value's own bytes.
QByteArray rawValue(quint32 type, const QByteArray &body, quint8 flag = 0)
{
    return be32(type) + QByteArray(1, char(flag)) + body;
}

// The reader the format used before: Qt's own data stream reader, trusted with the counts.
// Only ever given well-formed payloads here.
bool readWithQt(const QByteArray &payload, QSettings::SettingsMap &map)
{
    QDataStream stream(payload);
    stream.setVersion(QDataStream::Qt_5_15);
    quint32 count = 0;
    stream >> count;
    // Stops at the first stream error; a pair is kept only if both its key and its value read.
    for (quint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
        QString key;
        QVariant value;
        stream >> key >> value;
        if (stream.status() == QDataStream::Ok)
            map.insert(key, value);
    }
    return stream.status() == QDataStream::Ok;
}

QByteArray payloadOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    // The file holds a big-endian length and then that many bytes of Base64 ciphertext, which is
    // decrypted with the passphrase the settings code uses.
    const quint32 length = qFromBigEndian<quint32>(bytes.constData());
    return SettingsCipher::deriveKey(SettingsPassphrase::value())
        .decryptFromBase64(QString::fromLatin1(bytes.mid(4, int(length))));
}

// Alike in every way a reader can tell: type, null state and the bytes Qt writes back
// (which carry the null flag, null against empty strings and NaN bits).
void compareMaps(const QSettings::SettingsMap &actual, const QSettings::SettingsMap &expected)
{
    QCOMPARE(actual.keys(), expected.keys());
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        const QVariant &value = actual[it.key()];
        QCOMPARE(value.userType(), it.value().userType());
        QCOMPARE(value.isNull(), it.value().isNull());
        QCOMPARE(valueBytes(value), valueBytes(it.value()));
        // NaN never compares equal to itself, so for it only the type, the null state and the
        // written bytes are compared.
        const bool nan
            = it.value().userType() == QMetaType::Double && std::isnan(it.value().toDouble());
        if (!nan)
            QCOMPARE(value, it.value());
    }
}

enum class FileKind { Configuration, Credentials, UserSettings, Catalogue };

} // namespace

Q_DECLARE_METATYPE(FileKind)

class TestSettingsFormat : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void readsAsQtDoes_data();
    void readsAsQtDoes();
    void hostilePayloadsHoldNoKeys_data();
    void hostilePayloadsHoldNoKeys();
};

void TestSettingsFormat::initTestCase()
{
    TestLog::initialize();
    SettingsFormat::registerFormat();
    InstrumentActivation::initialize();
}

void TestSettingsFormat::readsAsQtDoes_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<bool>("writtenByUs");

    const QStringList shipped = {"Credentials.ini", "OstrelConfig.ini", "UserSettings.ini",
                                 "ostrel_copy_instruments_250605_000000_V150.ini"};
    for (const QString &name : shipped) {
        // A shipped file that yields no payload fails the data set, naming the file.
        const QByteArray payload = payloadOf(":/Resources/Config/" + name);
        QVERIFY2(!payload.isEmpty(), qPrintable(name));
        QTest::newRow(qPrintable("shipped " + name)) << payload << true;
    }

    // Every accepted type, their edge values, and null flags the writer only sets on values
    // made without one; the keys descend, as the writer orders them.
    QSettings::SettingsMap values;
    values.insert("a/string", QStringLiteral("text with \u00fc and \U0001F600"));
    values.insert("b/null string", QString());
    values.insert("c/empty string", QString(""));
    values.insert("d/list", QStringList{"one", QString(), "", "four"});
    values.insert("e/empty list", QStringList());
    values.insert("f/true", true);
    values.insert("g/int", -7);
    values.insert("h/uint", 4000000000u);
    values.insert("i/longlong", Q_INT64_C(-4611686018427387904));
    values.insert("j/ulonglong", ~qulonglong(0));
    values.insert("k/double", -2.5e-300);
    values.insert("l/nan", std::nan(""));
    values.insert("m/bytes", QByteArray("\0\x01\xff", 3));
    values.insert("n/null bytes", QByteArray());
    values.insert("o/empty bytes", QByteArray(""));
    values.insert("p/null int", QVariant(QVariant::Int));
    values.insert("q/null list", QVariant(QVariant::StringList));
    QTest::newRow("every accepted type") << SettingsFormat::serializeMap(values) << true;

    // Flags as a foreign writer may set them: Qt keeps only the flag's lowest bit.
    QByteArray flagged = be32(5);
    flagged
        += keyBytes("z/flag one") + rawValue(QMetaType::QString, be32(2) + QByteArray("\0a", 2), 1);
    // Flag 2 has its lowest bit clear, so Qt reads this Int as not null.
    flagged += keyBytes("y/flag two") + rawValue(QMetaType::Int, be32(5), 2);
    flagged += keyBytes("x/flag all") + rawValue(QMetaType::Bool, QByteArray(1, '\x02'), 0xff);
    flagged += keyBytes("w/flag list") + rawValue(QMetaType::QStringList, be32(0), 1);
    flagged += keyBytes("v/flag double") + rawValue(QMetaType::Double, QByteArray(8, '\0'), 3);
    QTest::newRow("null flags") << flagged << false;

    // Bytes after the last pair were never read; they still are not.
    QTest::newRow("trailing bytes")
        << be32(1) + keyBytes("k") + valueBytes(QStringLiteral("v")) + QByteArray("tail") << false;
}

void TestSettingsFormat::readsAsQtDoes()
{
    QFETCH(QByteArray, payload);
    QFETCH(bool, writtenByUs);

    QSettings::SettingsMap expected;
    // Qt's reading is the expectation; it must succeed and yield keys unless the payload is only a
    // zero count.
    QVERIFY(readWithQt(payload, expected));
    QVERIFY(!expected.isEmpty() || payload == be32(0));

    QSettings::SettingsMap actual;
    QString error;
    QVERIFY2(SettingsFormat::deserializeMap(payload, actual, &error), qPrintable(error));
    compareMaps(actual, expected);
    // Only payloads from our writer must come back byte for byte; foreign ones are compared as
    // maps only.
    if (writtenByUs)
        QCOMPARE(SettingsFormat::serializeMap(actual), payload);

    // The same through the whole file.
    QBuffer file;
    file.open(QIODevice::WriteOnly);
    // The map also goes through writeFile's encryption, and readFileBytes must give it back.
    QVERIFY(SettingsFormat::writeFile(file, actual));
    QSettings::SettingsMap fromFile;
    QVERIFY(SettingsFormat::readFileBytes(file.data(), fromFile));
    compareMaps(fromFile, expected);
}

void TestSettingsFormat::hostilePayloadsHoldNoKeys_data()
{
    QTest::addColumn<FileKind>("kind");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QString>("probeKey");

    // The oversized counts and lengths below have only these 16 bytes after them, so a reader must
    // check them against what remains; the date, the unknown type number and the invalid type are
    // refused even though they are complete.
    const QByteArray filler(16, 'x');
    // The second value of a two-pair map, after a well-formed first pair.
    const QList<QPair<const char *, QByteArray>> values = {
        {"string list of two billion entries",
         rawValue(QMetaType::QStringList, be32(0x7fffffff) + filler)},
        {"string list of four billion entries",
         rawValue(QMetaType::QStringList, be32(0xfffffffe) + filler)},
        {"string of two billion characters",
         rawValue(QMetaType::QString, be32(0xfffffffe) + filler)},
        {"byte array of four gigabytes",
         rawValue(QMetaType::QByteArray, be32(0xfffffffe) + filler)},
        {"string list entry longer than the payload",
         rawValue(QMetaType::QStringList, be32(1) + be32(0x7ffffff0) + filler)},
        {"variant list of two billion entries",
         rawValue(QMetaType::QVariantList, be32(0x7fffffff) + filler)},
        {"variant map of two billion entries",
         rawValue(QMetaType::QVariantMap, be32(0x7fffffff) + filler)},
        {"polygon of two billion points", rawValue(QMetaType::QPolygon, be32(0x7fffffff) + filler)},
        {"named type of two billion points",
         rawValue(QMetaType::User,
                  be32(9) + QByteArray("QPolygon", 9) + be32(0x7fffffff) + filler)},
        {"invalid type", rawValue(QMetaType::UnknownType, QByteArray())},
        {"date", valueBytes(QDate(2025, 6, 5))},
        {"type number beyond every type", rawValue(0x7fffffff, filler)},
        {"boolean missing", rawValue(QMetaType::Bool, QByteArray())},
        {"integer cut short", rawValue(QMetaType::Int, QByteArray(2, '\0'))},
        {"64-bit integer cut short", rawValue(QMetaType::LongLong, QByteArray(7, '\0'))},
        {"double cut short", rawValue(QMetaType::Double, QByteArray(5, '\0'))},
        {"string of odd length", rawValue(QMetaType::QString, be32(3) + "abc")},
        {"string cut short", rawValue(QMetaType::QString, be32(10) + "abcd")},
        {"byte array cut short", rawValue(QMetaType::QByteArray, be32(10) + "abcd")},
        {"string list cut short",
         rawValue(QMetaType::QStringList, be32(2) + be32(2) + QByteArray("\0a", 2))},
        {"null flag missing", be32(QMetaType::QString)},
        {"type cut short", QByteArray("\0\0", 2)},
        {"value missing", QByteArray()},
    };
    const QList<QPair<const char *, FileKind>> kinds = {
        {"configuration", FileKind::Configuration},
        {"credentials", FileKind::Credentials},
        {"user settings", FileKind::UserSettings},
        {"catalogue", FileKind::Catalogue},
    };
    for (const auto &kind : kinds) {
        QString group;
        switch (kind.second) {
        case FileKind::Configuration:
            group = "Preferences";
            break;
        case FileKind::Credentials:
            group = "Credentials";
            break;
        case FileKind::UserSettings:
            group = "UserSettings";
            break;
        case FileKind::Catalogue:
            group = "Probe";
            break;
        }
        // The catalogue needs a key of its own; the others take any key of their group.
        const QString probeKey
            = group + (kind.second == FileKind::Catalogue ? "/Datensatznummer" : "/Probe");
        // The probe is a well-formed first pair; every row breaks a later part, so the reader must
        // drop the probe too and return no keys at all.
        const QByteArray probe = keyBytes(probeKey) + valueBytes(QStringLiteral("7"));
        const QByteArray secondKey = keyBytes(group + "/Name_en");
        for (const auto &value : values)
            QTest::addRow("%s as %s", value.first, kind.first)
                << kind.second << be32(2) + probe + secondKey + value.second << probeKey;
        // Counts far above the one pair present must fail rather than return the probe.
        QTest::addRow("two billion pairs as %s", kind.first)
            << kind.second << be32(0x7fffffff) + probe << probeKey;
        QTest::addRow("four billion pairs as %s", kind.first)
            << kind.second << be32(0xffffffff) + probe << probeKey;
        // Key lengths must be even byte counts that fit in what remains: 0x7ffffffe overruns the
        // filler, 5 is odd, and 20 overruns the two bytes given.
        QTest::addRow("key of two billion characters as %s", kind.first)
            << kind.second << be32(2) + probe + be32(0x7ffffffe) + filler << probeKey;
        QTest::addRow("key of odd length as %s", kind.first)
            << kind.second << be32(2) + probe + be32(5) + filler << probeKey;
        QTest::addRow("key cut short as %s", kind.first)
            << kind.second << be32(2) + probe + be32(20) + "ab" << probeKey;
    }
}

void TestSettingsFormat::hostilePayloadsHoldNoKeys()
{
    QFETCH(FileKind, kind);
    QFETCH(QByteArray, payload);
    QFETCH(QString, probeKey);

    // A fresh folder per row: QSettings caches files by path within the process.
    static int round = 0;
    ++round;
    const QString folder = TestEnvironment::documents() + QStringLiteral("/round%1").arg(round);
    const QString user = QStringLiteral("user%1").arg(round);
    QVERIFY(FileSystem::createDirectory(folder));
    TestLog::clear();

    QSettings::SettingsMap map;
    QString error;
    // The payload alone must fail to deserialize, leave the map empty and give an error text.
    QVERIFY(!SettingsFormat::deserializeMap(payload, map, &error));
    QVERIFY(map.isEmpty());
    QVERIFY(!error.isEmpty());

    QString path;
    switch (kind) {
    case FileKind::Configuration:
    case FileKind::Credentials: {
        path
            = folder + (kind == FileKind::Configuration ? "/OstrelConfig.ini" : "/Credentials.ini");
        QVERIFY(SettingsFiles::writePayload(path, payload));
        // The templates folder is never created, so the broken copy is the only place the key
        // could come from.
        const Settings settings(folder + "/templates", folder);
        QCOMPARE(settings.getValue(probeKey, "default"), QStringLiteral("default"));
        break;
    }
    case FileKind::UserSettings: {
        FileSystem::createUserFolders(user);
        path = FileSystem::getUserSettingsPath(user);
        QVERIFY(SettingsFiles::writePayload(path, payload));
        const UserSettings settings(user);
        QVERIFY(!settings.contains(probeKey));
        break;
    }
    case FileKind::Catalogue:
        path = folder + "/ostrel_copy_instruments_250605_000000_V150.ini";
        QVERIFY(SettingsFiles::writePayload(path, payload));
        // The catalogue refuses the whole file, and findDefinition finds nothing named Probe.
        QVERIFY(!InstrumentConfiguration::initializeInstrumentCatalog(path));
        QVERIFY(!InstrumentConfiguration::findDefinition(QStringLiteral("Probe")));
        break;
    }
    // Each kind logs the same ERROR with the file's absolute path; on failure the captured log
    // lines are shown.
    QVERIFY2(TestLog::contains("ERROR SettingsFormat::readFile: payload of "
                               + QFileInfo(path).absoluteFilePath() + " does not read"),
             qPrintable(TestLog::lines().join('\n')));

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QSettings::SettingsMap fromFile;
    // The bytes on disk, passed straight to readFileBytes, are refused as well and add no keys.
    QVERIFY(!SettingsFormat::readFileBytes(file.readAll(), fromFile));
    QVERIFY(fromFile.isEmpty());
}

OSTREL_TEST_MAIN(TestSettingsFormat)
#include "tst_settingsformat.moc"
