/*
 * Tests SettingsCipher, which encrypts settings payloads in blocks of 16 bytes, and the file
 * layout SettingsFormat builds on it. Known answers pin the block cipher, the checksum and the key
 * derivation. The other cases check the padded size of the ciphertext, that two encryptions of one
 * payload differ, and that a flipped bit, short or misaligned input or an oversized payload each
 * give an empty result. The last two cases check that a file is a big-endian length followed by
 * Base64 text, and that readFile refuses one cut short.
 */
#include "TestMain.h"

#include "core/SettingsCipher.h"
#include "core/SettingsFormat.h"

#include <QBuffer>
#include <QCryptographicHash>

class TestSettingsCipher : public QObject
{
    Q_OBJECT

private slots:
    void knownAnswers();
    void roundTrip_data();
    void roundTrip();
    void twoWritesDiffer();
    void tamperedCiphertextFails_data();
    void tamperedCiphertextFails();
    void malformedInputFails_data();
    void malformedInputFails();
    void payloadSizeBoundary();
    void formatRoundTripThroughDevice();
    void formatRejectsShortFile();
};

void TestSettingsCipher::knownAnswers()
{
    // FIPS-197 appendix C.1 through the CBC wrapper with a zero IV (one block: plain AES).
    const SettingsCipher cipher(QByteArray::fromHex("000102030405060708090a0b0c0d0e0f"));
    const QByteArray zeroIv(16, '\0');
    const QByteArray plain = QByteArray::fromHex("00112233445566778899aabbccddeeff");
    const QByteArray expected = QByteArray::fromHex("69c4e0d86a7b0430d8cdb78070b4c55a");
    QCOMPARE(cipher.encipherBlocks(plain, zeroIv), expected);
    QCOMPARE(cipher.decipherBlocks(expected, zeroIv), plain);

    QCOMPARE(SettingsCipher::checksum("123456789"), quint16(0x906E));

    // deriveKey yields a 16-byte key, and the fixed hex pins how a passphrase becomes that key.
    QCOMPARE(SettingsCipher::deriveKey(QStringLiteral("abc")).key().toHex(),
             QByteArray("900150983cd24fb0d6963f7d28e17f72"));
    QCOMPARE(SettingsCipher::deriveKey(QStringLiteral("abc")).keyLength(), 16);
}

void TestSettingsCipher::roundTrip_data()
{
    QTest::addColumn<int>("payloadSize");
    QTest::newRow("empty") << 0;
    QTest::newRow("one byte") << 1;
    QTest::newRow("head fills a block") << 12; // 20 + 12 = 32: no padding
    QTest::newRow("odd") << 1000;
    // MaxPayloadSize is the largest payload encrypt still accepts, as payloadSizeBoundary shows.
    QTest::newRow("largest") << SettingsCipher::MaxPayloadSize;
}

void TestSettingsCipher::roundTrip()
{
    QFETCH(int, payloadSize);
    QByteArray payload(payloadSize, Qt::Uninitialized);
    for (int i = 0; i < payloadSize; ++i)
        payload[i] = char(i * 7 + 3);
    const SettingsCipher cipher = SettingsCipher::deriveKey(QStringLiteral("passphrase"));
    const QByteArray ciphertext = cipher.encrypt(payload);
    const int plainSize = SettingsCipher::HeadSize + payloadSize;
    // The head of HeadSize bytes plus the payload is rounded up to whole 16-byte blocks: 1000
    // bytes give 1020, stored as 1024.
    QCOMPARE(ciphertext.size(), (plainSize + 15) / 16 * 16);
    // An empty payload decrypts to an empty array, the same result a failure gives, so for it only
    // the Base64 comparison counts.
    if (payloadSize > 0)
        QCOMPARE(cipher.decrypt(ciphertext), payload);
    QCOMPARE(cipher.decryptFromBase64(QString::fromLatin1(ciphertext.toBase64())), payload);
}

void TestSettingsCipher::twoWritesDiffer()
{
    const SettingsCipher cipher = SettingsCipher::deriveKey(QStringLiteral("k"));
    const QByteArray payload("same payload");
    const QByteArray first = cipher.encrypt(payload);
    const QByteArray second = cipher.encrypt(payload);
    // Each encryption must vary, so equal payloads give different ciphertexts here, yet both
    // decrypt.
    QVERIFY(first != second);
    QCOMPARE(cipher.decrypt(first), payload);
    QCOMPARE(cipher.decrypt(second), payload);
}

void TestSettingsCipher::tamperedCiphertextFails_data()
{
    QTest::addColumn<int>("offset");
    // Block 0 garbles the length/checksum of block 1; later blocks hold checked payload.
    for (int offset : {0, 5, 15, 16, 17, 18, 19, 20, 31, 32, 47, 63})
        QTest::addRow("byte %d", offset) << offset;
}

void TestSettingsCipher::tamperedCiphertextFails()
{
    QFETCH(int, offset);
    const SettingsCipher cipher = SettingsCipher::deriveKey(QStringLiteral("k"));
    const QByteArray payload(44, 'p'); // 64 bytes of ciphertext, no padding
    QByteArray ciphertext = cipher.encrypt(payload);
    QCOMPARE(ciphertext.size(), 64);
    // Flips the lowest bit of one byte; the offsets reach all four blocks, and the whole result
    // must be empty rather than partly decrypted.
    ciphertext[offset] = char(ciphertext.at(offset) ^ 0x01);
    QVERIFY(cipher.decrypt(ciphertext).isEmpty());
}

void TestSettingsCipher::malformedInputFails_data()
{
    QTest::addColumn<QByteArray>("ciphertext");
    QTest::newRow("nothing") << QByteArray();
    // A single block is shorter than the head alone needs, and 17 bytes are not whole blocks.
    QTest::newRow("one block") << QByteArray(16, 'x');
    QTest::newRow("not a block multiple") << QByteArray(17, 'y');
}

void TestSettingsCipher::malformedInputFails()
{
    QFETCH(QByteArray, ciphertext);
    QVERIFY(SettingsCipher::deriveKey(QStringLiteral("k")).decrypt(ciphertext).isEmpty());
}

void TestSettingsCipher::payloadSizeBoundary()
{
    const SettingsCipher cipher = SettingsCipher::deriveKey(QStringLiteral("k"));
    QVERIFY(!cipher.encrypt(QByteArray(SettingsCipher::MaxPayloadSize, 'a')).isEmpty());
    // One byte over the limit makes encrypt return an empty array.
    QVERIFY(cipher.encrypt(QByteArray(SettingsCipher::MaxPayloadSize + 1, 'a')).isEmpty());
}

void TestSettingsCipher::formatRoundTripThroughDevice()
{
    QSettings::SettingsMap map;
    map.insert(QStringLiteral("Preferences/Language"), QStringLiteral("Deutsch"));
    map.insert(QStringLiteral("Credentials/anna"), QStringLiteral("line; with ümlaut"));
    map.insert(QStringLiteral("Preferences/Empty"), QString(""));

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(SettingsFormat::writeFile(buffer, map));
    buffer.close();

    // Length prefix, then Base64 text.
    const QByteArray bytes = buffer.data();
    // The first four bytes give, big-endian, the length of the Base64 text after them.
    const quint32 length = qFromBigEndian<quint32>(bytes.constData());
    QCOMPARE(int(length), bytes.size() - 4);
    QVERIFY(!QByteArray::fromBase64(bytes.mid(4)).isEmpty());

    buffer.open(QIODevice::ReadOnly);
    QSettings::SettingsMap readBack;
    QVERIFY(SettingsFormat::readFile(buffer, readBack));
    // Reading back gives the same map, including the empty value and the non-ASCII text.
    QCOMPARE(readBack, map);

    // Pairs are written in descending key order.
    const QByteArray payload = SettingsFormat::serializeMap(map);
    QDataStream stream(payload);
    quint32 count = 0;
    QString firstKey;
    // The serialized payload starts with the pair count and then the first key, which in
    // descending order puts Preferences/Language ahead of Preferences/Empty and Credentials/anna.
    stream >> count >> firstKey;
    QCOMPARE(count, 3u);
    QCOMPARE(firstKey, QStringLiteral("Preferences/Language"));
}

void TestSettingsCipher::formatRejectsShortFile()
{
    QSettings::SettingsMap map{{QStringLiteral("Preferences/A"), QStringLiteral("1")}};
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(SettingsFormat::writeFile(buffer, map));
    QByteArray truncated = buffer.data();
    // Dropping three bytes leaves fewer than the length prefix names, so readFile fails and adds
    // nothing to the map.
    truncated.chop(3);
    QBuffer shortBuffer(&truncated);
    shortBuffer.open(QIODevice::ReadOnly);
    QSettings::SettingsMap readBack;
    QVERIFY(!SettingsFormat::readFile(shortBuffer, readBack));
    QVERIFY(readBack.isEmpty());
}

OSTREL_TEST_MAIN(TestSettingsCipher)
#include "tst_settingscipher.moc"
