/*
 * Checks the Processing singleton's busy state and signals: each start and end call emits
 * deviceBusyChanged even when repeated, a finishing tick reports the process type through
 * processFinished, and ticks run the event loop only at a spacing set by their second argument.
 * All cases share one instance, so init ends any process left running, and each spy is made after
 * that call.
 */
#include "TestMain.h"
#include "TestTime.h"

#include "core/Processing.h"

#include <QSignalSpy>

class TestProcessing : public QObject
{
    Q_OBJECT

private slots:
    void init() { Processing::instance().end(); }

    void startAndEnd()
    {
        Processing &p = Processing::instance();
        QSignalSpy busy(&p, &Processing::deviceBusyChanged);
        // Both starts emit, so a repeated start is not swallowed, and the second emission still
        // carries true.
        p.start(0, Processing::RefilterLongUserSetList);
        p.start(0, Processing::RefilterLongUserSetList);
        QCOMPARE(busy.count(), 2);
        QCOMPARE(busy.at(1).at(0).toBool(), true);
        QVERIFY(p.isBusy());
        p.end();
        p.end(); // also without a preceding start
        QCOMPARE(busy.count(), 4);
        QCOMPARE(busy.at(3).at(0).toBool(), false);
        QVERIFY(!p.isBusy());
    }

    void finishedTickReportsTypeButNotIdle()
    {
        Processing &p = Processing::instance();
        p.start(0, Processing::LoadUserSet);
        // The spies are made after start, so its emission is not counted and the zero below
        // belongs to the tick alone.
        QSignalSpy busy(&p, &Processing::deviceBusyChanged);
        QSignalSpy finished(&p, &Processing::processFinished);
        p.tick(true, 25);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(0).value<Processing::EProcessType>(), Processing::LoadUserSet);
        QCOMPARE(busy.count(), 0);
        QVERIFY(!p.isBusy());
        p.end();
        QCOMPARE(busy.count(), 1);
    }

    void eventLoopRunsEveryNthTick()
    {
        Processing &p = Processing::instance();
        p.start(0, Processing::RefilterLongUserSetList);
        int ran = 0;
        // Queues a call that runs only when something processes the event loop, which here can
        // only be a tick.
        const auto post = [&ran] {
            QMetaObject::invokeMethod(
                qApp, [&ran] { ++ran; }, Qt::QueuedConnection);
        };
        post();
        // With 100 as the second argument, ticks 1 to 99 leave the queued call waiting.
        for (int i = 1; i < 100; ++i)
            p.tick(false, 100);
        QCOMPARE(ran, 0);
        p.tick(false, 100); // the 100th
        QCOMPARE(ran, 1);
        post();
        for (int i = 1; i < 100; ++i)
            p.tick(false, 100);
        QCOMPARE(ran, 1);
        p.tick(false, 100); // the 200th
        QCOMPARE(ran, 2);
    }

    void endDuringEventLoopReportsIdle()
    {
        Processing &p = Processing::instance();
        p.start(0, Processing::RefilterLongUserSetList);
        QMetaObject::invokeMethod(
            qApp, [&p] { p.end(); }, Qt::QueuedConnection);
        QSignalSpy busy(&p, &Processing::deviceBusyChanged);
        // A spacing of 1 lets this very tick run the queued end().
        p.tick(false, 1);
        // end() itself and the tick that saw busy turn off each report it.
        QCOMPARE(busy.count(), 2);
        QCOMPARE(busy.at(1).at(0).toBool(), false);
    }

    void delayedStart()
    {
        Processing &p = Processing::instance();
        QSignalSpy busy(&p, &Processing::deviceBusyChanged);
        p.start(5, Processing::LoadUserSet);
        QVERIFY(!p.isBusy());
        QCOMPARE(busy.count(), 0);
        // The delayed start takes effect from the event loop, which QTRY_VERIFY keeps spinning
        // while it polls; TestTime::guard sets the time allowed.
        QTRY_VERIFY_WITH_TIMEOUT(p.isBusy(), TestTime::guard(1000));
        QCOMPARE(busy.count(), 1);
        p.end();
        QVERIFY(!p.isBusy());
    }
};

OSTREL_TEST_MAIN(TestProcessing)
#include "tst_processing.moc"
