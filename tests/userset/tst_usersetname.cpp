#include "TestMain.h"

#include "userset/UserSetInfo.h"
#include "userset/UserSetName.h"

class TestUserSetName : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { UserSetName::setClock({}); }

    void parts()
    {
        const UserSetName name(QStringLiteral("a_b_c_240101_120000_V1.xml"));
        QCOMPARE(name.shortName(), QStringLiteral("b_240101_120000"));
        QCOMPARE(name.idPart(), QStringLiteral("b"));
        QCOMPARE(name.baseName(), QStringLiteral("a_b_c_240101_120000_V1"));
        QCOMPARE(name.timestamp(), QDateTime(QDate(2024, 1, 1), QTime(12, 0, 0)));
        QCOMPARE(name.fullFileName(), QStringLiteral("a_b_c_240101_120000_V1.xml"));
        const UserSetName bare(QStringLiteral("x_y"));
        QCOMPARE(bare.baseName(), QStringLiteral("x_y"));
        QCOMPARE(bare.fullFileName(), QStringLiteral("x_y____.x_y"));
        QVERIFY(!bare.timestamp().isValid());
    }

    void restamp_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("full") << "a_b_c_240101_120000_V1.txt"
                              << "a_b_c_250605_080910_V1.xml";
        QTest::newRow("extra parts stay") << "a_b_c_d_e_f_g.xml"
                                          << "a_b_c_250605_080910_f_g.xml";
        // Too short for the stamp: padded, never read past its end.
        QTest::newRow("short") << "a_b.xml"
                               << "a_b__250605_080910.xml";
        QTest::newRow("empty") << ""
                               << "___250605_080910.xml";
    }

    void restamp()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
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
        name.setFileName(QStringLiteral("x_y"), false);
        QCOMPARE(name.fullFileName(), QStringLiteral("x_y_c_d_e_f.x_y"));
        UserSetName other(QStringLiteral("p_q_r_s_t_.xml"));
        other.appendVersion(QStringLiteral("V1.5.0"));
        QCOMPARE(other.part(5), QStringLiteral("V1.5.0"));
        other.appendVersion(QStringLiteral("V2"));
        QCOMPARE(other.part(5), QStringLiteral("V1.5.0-V2"));
        QCOMPARE(other.fileName(), QStringLiteral("p_q_r_s_t_.xml")); // not rebuilt
    }

    void info()
    {
        UserSetName::setClock([] { return QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5), Qt::UTC); });
        UserSetInfo info(QStringLiteral("C:\\data\\x_y.xml"));
        QCOMPARE(info.fileName(), QStringLiteral("x_y.xml"));
        QCOMPARE(info.path(), QStringLiteral("C:\\data\\x_y.xml"));
        QVERIFY(info.timestamp().isNull());
        info.setSynchronized(true);
        info.setLoadState(UserSetInfo::LocalSetRead);
        const UserSetInfo copy = info;
        info.reset();
        QCOMPARE(info.loadState(), 0);
        QVERIFY(info.synchronized());
        QCOMPARE(info.timestamp(), QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5), Qt::UTC));
        QCOMPARE(copy.fileName(), QStringLiteral("x_y.xml"));
        QCOMPARE(copy.loadState(), 2);
    }
};

OSTREL_TEST_MAIN(TestUserSetName)
#include "tst_usersetname.moc"
