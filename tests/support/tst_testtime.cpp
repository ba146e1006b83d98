#include "TestMain.h"
#include "TestTime.h"

#include <QQmlComponent>
#include <QQmlEngine>

#include <memory>

namespace {

QStringList warnings;

void keepWarnings(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtWarningMsg)
        warnings << message;
}

} // namespace

// The one factor that scales every guard of the tests: read from the environment CTest sets,
// 1 without it, and a bad value never shortens or stretches a guard unnoticed.
class TestTestTime : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_given = qgetenv(TestTime::FactorVariable); }
    void cleanup()
    {
        if (m_given.isNull())
            qunsetenv(TestTime::FactorVariable);
        else
            qputenv(TestTime::FactorVariable, m_given);
    }

    // CTest hands every test the factor the build was configured with.
    void ctestHandsTheBuildsFactor()
    {
        if (m_given.isNull())
            QSKIP("run outside CTest: no factor handed");
        QCOMPARE(TestTime::factor(), OSTREL_BUILD_TEST_TIME_FACTOR);
    }

    void factorOfAValue_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("factor");
        QTest::newRow("empty: the normal build") << QString() << 1;
        QTest::newRow("1") << "1" << 1;
        QTest::newRow("5") << "5" << 5;
        QTest::newRow("the largest") << "100" << 100;
        QTest::newRow("zero") << "0" << 0;
        QTest::newRow("over the largest") << "101" << 0;
        QTest::newRow("negative") << "-3" << 0;
        QTest::newRow("with a sign") << "+3" << 0;
        QTest::newRow("with blanks") << " 3" << 0;
        QTest::newRow("a fraction") << "2.5" << 0;
        QTest::newRow("a word") << "slow" << 0;
        QTest::newRow("past int") << "4294967299" << 0;
    }

    void factorOfAValue()
    {
        QFETCH(QString, value);
        QFETCH(int, factor);
        QCOMPARE(TestTime::factorOf(value), factor);
    }

    // The environment is read at each call; a guard is its normal length times the factor.
    void guardsFollowTheEnvironment_data()
    {
        QTest::addColumn<QByteArray>("value"); // null: unset
        QTest::addColumn<int>("factor");
        QTest::addColumn<int>("warned");
        QTest::newRow("unset") << QByteArray() << 1 << 0;
        QTest::newRow("set") << QByteArray("4") << 4 << 0;
        QTest::newRow("bad") << QByteArray("0") << 1 << 1;
        QTest::newRow("another bad") << QByteArray("fast") << 1 << 1;
    }

    void guardsFollowTheEnvironment()
    {
        QFETCH(QByteArray, value);
        QFETCH(int, factor);
        QFETCH(int, warned);
        if (value.isNull())
            qunsetenv(TestTime::FactorVariable);
        else
            qputenv(TestTime::FactorVariable, value);
        warnings.clear();
        const QtMessageHandler previous = qInstallMessageHandler(keepWarnings);
        const int first = TestTime::factor();
        const int guard = TestTime::guard(2500);
        qInstallMessageHandler(previous);
        QCOMPARE(first, factor);
        QCOMPARE(guard, 2500 * factor);
        // A bad value is named once, however often a guard is taken.
        QCOMPARE(warnings.size(), warned);
        if (warned)
            QVERIFY2(warnings.first().contains(QStringLiteral("OSTREL_TEST_TIME_FACTOR=\"%1\"")
                                                   .arg(QString::fromLatin1(value))),
                     qPrintable(warnings.first()));
    }

    // The QML test cases read the same factor.
    void qmlCasesReadTheFactor()
    {
        qputenv(TestTime::FactorVariable, "7");
        QQmlEngine engine;
        TestTime::exposeTo(&engine);
        QQmlComponent component(&engine);
        component.setData("import QtQml 2.15\nQtObject { property int guard: 1000 * "
                          "TestTime.factor }",
                          QUrl());
        const std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        QCOMPARE(object->property("guard").toInt(), 7000);
    }

private:
    QByteArray m_given;
};

OSTREL_TEST_MAIN(TestTestTime)
#include "tst_testtime.moc"
