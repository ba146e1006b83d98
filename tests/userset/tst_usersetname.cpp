/*
 * Checks how UserSetName splits a user set file name into underscore-separated parts, restamps it
 * from an injectable clock, keeps old parts when a shorter name is set, and reads parts 3 and 4 as
 * a local-time timestamp. The timestamp depends on the TZ environment variable, so initTestCase
 * records the starting zone and cleanup restores it and the clock after every test. The server
 * comparison rows also pass names through UserSet, UserSetInfo and UserSetStorage to see whether a
 * local download is marked synchronized.
 */
#include "TestMain.h"

#include "core/UserSetTypeEnum.h"
#include "userset/UserSet.h"
#include "userset/UserSetInfo.h"
#include "userset/UserSetName.h"
#include "userset/UserSetStorage.h"

#include <ctime>

class TestUserSetName : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Read once, before any test changes the zone, so cleanup can restore the original zone,
        // or its absence, after each row.
        m_zoneWasSet = qEnvironmentVariableIsSet("TZ");
        m_zone = qgetenv("TZ");
    }
    void cleanup()
    {
        // Drops the fixed clock that restamp and info install, so it does not carry over into the
        // next test.
        UserSetName::setClock({});
        if (m_zoneWasSet)
            setTimeZone(m_zone);
        else
            qunsetenv("TZ");
        // tzset makes the C library read TZ again; without it, local-time conversions would keep
        // the zone of the previous row.
        tzset();
    }

    void parts()
    {
        // Parts are a, b, c, 240101, 120000 and V1. shortName joins part 1 with parts 3 and 4, and
        // the stamp reads 240101 as yyMMdd and 120000 as HHmmss, giving 2024-01-01 12:00:00.
        const UserSetName name(QStringLiteral("a_b_c_240101_120000_V1.xml"));
        QCOMPARE(name.shortName(), QStringLiteral("b_240101_120000"));
        QCOMPARE(name.idPart(), QStringLiteral("b"));
        QCOMPARE(name.baseName(), QStringLiteral("a_b_c_240101_120000_V1"));
        QCOMPARE(name.timestamp(), QDateTime(QDate(2024, 1, 1), QTime(12, 0, 0)));
        QCOMPARE(name.fullFileName(), QStringLiteral("a_b_c_240101_120000_V1.xml"));
        const UserSetName bare(QStringLiteral("x_y"));
        QCOMPARE(bare.baseName(), QStringLiteral("x_y"));
        // A name without a dot is padded to six parts (x, y and four empty ones) and takes the
        // whole name as its extension, so the rebuilt name is x_y____.x_y and no stamp can be
        // read.
        QCOMPARE(bare.fullFileName(), QStringLiteral("x_y____.x_y"));
        QVERIFY(!bare.timestamp().isValid());
    }

    void restamp_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        // A restamp replaces parts 3 and 4 with the clock's date and time and gives the name the
        // .xml extension, so .txt becomes .xml.
        QTest::newRow("full") << "a_b_c_240101_120000_V1.txt"
                              << "a_b_c_250605_080910_V1.xml";
        // Parts d and e are overwritten by the stamp, and f and g follow it unchanged.
        QTest::newRow("extra parts stay") << "a_b_c_d_e_f_g.xml"
                                          << "a_b_c_250605_080910_f_g.xml";
        // Too short for the stamp: padded, never read past its end.
        QTest::newRow("short") << "a_b.xml"
                               << "a_b__250605_080910.xml";
        // With no parts at all, parts 0 to 2 are empty, so the name begins with three underscores
        // before the stamp.
        QTest::newRow("empty") << ""
                               << "___250605_080910.xml";
    }

    void restamp()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        // Fixed at 2025-06-05 08:09:10 UTC, which gives the parts 250605 and 080910 checked below
        // for every row.
        UserSetName::setClock(
            [] { return QDateTime(QDate(2025, 6, 5), QTime(8, 9, 10), Qt::UTC); });
        UserSetName stamped;
        stamped.setFileName(name, true);
        QCOMPARE(stamped.fileName(), expected);
        QCOMPARE(stamped.part(3), QStringLiteral("250605"));
        QCOMPARE(stamped.part(4), QStringLiteral("080910"));
    }

    void partsKeepOldValuesAndVersions()
    {
        UserSetName name(QStringLiteral("a_b_c_d_e_f.xml"));
        // Without a restamp, x_y replaces only parts 0 and 1; parts c to f survive from the old
        // name, and the missing dot makes x_y the extension.
        name.setFileName(QStringLiteral("x_y"), false);
        QCOMPARE(name.fullFileName(), QStringLiteral("x_y_c_d_e_f.x_y"));
        UserSetName other(QStringLiteral("p_q_r_s_t_.xml"));
        // An empty part 5 takes the version as it is; a later version is joined to it with a
        // hyphen.
        other.appendVersion(QStringLiteral("V1.5.0"));
        QCOMPARE(other.part(5), QStringLiteral("V1.5.0"));
        other.appendVersion(QStringLiteral("V2"));
        QCOMPARE(other.part(5), QStringLiteral("V1.5.0-V2"));
        QCOMPARE(other.fileName(), QStringLiteral("p_q_r_s_t_.xml")); // not rebuilt
    }

    // The stamp of a generator download and of the server's download of its identifying part,
    // whether the server's holds it, and whether the store marks it synchronized. The stamps
    // are read as local time: a time in the daylight-saving gap is unreadable, as are parts
    // that are no date; parts split elsewhere read as their joined digits.
    void stampsAgainstTheServer_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("local");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("stamp");
        QTest::addColumn<bool>("held");
        QTest::addColumn<bool>("synchronized");
        const QByteArray berlin("Europe/Berlin");
        // Puts the stamp into parts 3 and 4 and the version into part 5, so rows differ only in
        // stamp and version.
        const auto name = [](const char *stamp, int version = 1) {
            return QStringLiteral("QUILO3_Galle_100234_%1_V%2.xml")
                .arg(QLatin1String(stamp))
                .arg(version);
        };
        // Across these rows heldByServer is false only when both stamps read and the server's is
        // the older one; an unreadable stamp on either side counts as held. Synchronized follows
        // held, except that a local stamp that cannot be read is never synchronized.
        QTest::newRow("the server's older")
            << berlin << name("250601_120000") << name("250520_100000") << "2025-06-01 12:00:00"
            << false << false;
        QTest::newRow("the server's newer")
            << berlin << name("250520_100000") << name("250601_120000") << "2025-05-20 10:00:00"
            << true << true;
        QTest::newRow("equal stamps") << berlin << name("250601_120000") << name("250601_120000", 2)
                                      << "2025-06-01 12:00:00" << true << true;
        // 02:30 on 2025-03-30 falls in Berlin's spring-forward gap, so the local stamp is invalid:
        // held, yet not synchronized.
        QTest::newRow("in the gap")
            << berlin << name("250330_023000") << name("250301_120000") << "" << true << false;
        QTest::newRow("the server's in the gap")
            << berlin << name("250401_120000") << name("250330_023000") << "2025-04-01 12:00:00"
            << true << true;
        // In UTC the same time exists, so the server's stamp reads as 2025-03-30 and is older than
        // the local 2025-04-01.
        QTest::newRow("the server's in the gap, in UTC")
            << QByteArray("UTC") << name("250401_120000") << name("250330_023000")
            << "2025-04-01 12:00:00" << false << false;
        // 25011 and 1200000 join to the digits 250111200000, read as 250111 and 200000, i.e.
        // 2025-01-11 20:00:00, which equals the server's stamp.
        QTest::newRow("split parts") << berlin << name("25011_1200000") << name("250111_200000")
                                     << "2025-01-11 20:00:00" << true << true;
        // Two-digit years fall in 2000 to 2099, so 99 is later than the server's 2025 and 00 is
        // earlier.
        QTest::newRow("99 is 2099") << berlin << name("990101_120000") << name("250101_120000")
                                    << "2099-01-01 12:00:00" << false << false;
        QTest::newRow("00 is 2000") << berlin << name("000101_120000") << name("250101_120000")
                                    << "2000-01-01 12:00:00" << true << true;
        QTest::newRow("unreadable")
            << berlin << name("251301_120000") << name("250101_120000") << "" << true << false;
        QTest::newRow("the server's unreadable")
            << berlin << name("250601_120000") << name("2506xx_120000") << "2025-06-01 12:00:00"
            << true << true;
    }

    void stampsAgainstTheServer()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QString, local);
        QFETCH(QString, server);
        QFETCH(QString, stamp);
        QFETCH(bool, held);
        QFETCH(bool, synchronized);
        // Set before the name is parsed, because the stamp is read when the name is set.
        setTimeZone(zone);
        UserSet download(UserSetTypeEnum::QUILO3_DOWNLOAD);
        download.setFileName(local, false);
        const QDateTime read = download.userSetInfo().name().timestamp();
        QCOMPARE(read.isValid() ? read.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString(),
                 stamp);
        // The stamp is local time even in the UTC row.
        QCOMPARE(read.timeSpec(), Qt::LocalTime);
        const UserSetInfo record(server, QString());
        QCOMPARE(UserSetName::heldByServer(read, record.name().timestamp()), held);
        UserSetStorage storage;
        // Registers the server record as a server download; markSynchronized then compares the
        // local set against it.
        storage.addServerPlaceholders({record}, UserSetTypeEnum::KELVRO_SERVER_QUILO3_DOWNLOAD);
        storage.markSynchronized({&download});
        QCOMPARE(download.synchronized(), synchronized);
    }

    // The stamp is read when the name is set and goes with its copies; a name set again is
    // read again.
    void stampIsReadWhenTheNameIsSet()
    {
        const QString gap = QStringLiteral("QUILO3_Galle_100234_250330_023000_V1.xml");
        // Under UTC the gap time 02:30 exists, so the stamp is valid when it is parsed.
        setTimeZone("UTC");
        UserSetName name(gap);
        const UserSetInfo info(gap, QString());
        setTimeZone("Europe/Berlin");
        const QDateTime expected(QDate(2025, 3, 30), QTime(2, 30));
        QCOMPARE(name.timestamp().date(), expected.date());
        QCOMPARE(name.timestamp().time(), expected.time());
        // Still valid after the switch to Berlin, because the stamp kept from parsing is not
        // re-checked.
        QVERIFY(name.timestamp().isValid());
        const UserSetName copy(name);
        QVERIFY(copy.timestamp().isValid());
        UserSetInfo assigned;
        assigned = info;
        QVERIFY(assigned.name().timestamp().isValid());
        // A shorter name keeps the old date and time parts, read anew.
        UserSetName shorter = name;
        // QUILO3_Other supplies parts 0 and 1 only; parts 3 and 4 are kept, but they are read
        // again under Berlin and fall in the gap.
        shorter.setFileName(QStringLiteral("QUILO3_Other"), false);
        QCOMPARE(shorter.part(3), QStringLiteral("250330"));
        QVERIFY(!shorter.timestamp().isValid());
        name.setFileName(gap, false);
        QVERIFY(!name.timestamp().isValid());
    }

    void info()
    {
        UserSetName::setClock([] { return QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5), Qt::UTC); });
        // Built from a path, the info keeps the whole path and takes the text after the last
        // backslash as the file name.
        UserSetInfo info(QStringLiteral("C:\\data\\x_y.xml"));
        QCOMPARE(info.fileName(), QStringLiteral("x_y.xml"));
        QCOMPARE(info.path(), QStringLiteral("C:\\data\\x_y.xml"));
        QVERIFY(info.timestamp().isNull());
        info.setSynchronized(true);
        info.setLoadState(UserSetInfo::LocalSetRead);
        const UserSetInfo copy = info;
        // reset sets the load state back to 0 and stamps the info with the clock, but it keeps the
        // synchronized flag; the copy taken before it keeps load state 2.
        info.reset();
        QCOMPARE(info.loadState(), 0);
        QVERIFY(info.synchronized());
        QCOMPARE(info.timestamp(), QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5), Qt::UTC));
        QCOMPARE(copy.fileName(), QStringLiteral("x_y.xml"));
        QCOMPARE(copy.loadState(), 2);
    }

private:
    // Sets TZ and calls tzset, so the next local-time conversion uses the new zone.
    static void setTimeZone(const QByteArray &zone)
    {
        qputenv("TZ", zone);
        tzset();
    }

    bool m_zoneWasSet = false;
    QByteArray m_zone;
};

OSTREL_TEST_MAIN(TestUserSetName)
#include "tst_usersetname.moc"
