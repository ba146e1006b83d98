#include "TestMain.h"

#include "userset/InstrumentActivation.h"

#include <QSemaphore>
#include <QtConcurrent>

#include <atomic>

// The activation tables fill themselves on first use, which may come from several pool
// threads at once (exports write user sets there). This process has not touched them before.
class TestActivationTables : public QObject
{
    Q_OBJECT

private slots:
    void firstUseFromManyThreadsAtOnce()
    {
        const int threads = 8;
        QThreadPool pool;
        pool.setMaxThreadCount(threads);
        QSemaphore ready;
        std::atomic<bool> go{false};
        QList<QFuture<QString>> results;
        for (int i = 0; i < threads; ++i) {
            results << QtConcurrent::run(&pool, [&ready, &go] {
                ready.release();
                while (!go.load())
                    ;
                const QMap<QString, int> bits = InstrumentActivation::getActivationBitMap();
                return QStringLiteral("%1 %2 %3 %4")
                    .arg(bits.size())
                    .arg(bits.value(QStringLiteral("ACTIVATION_AUTOSTOP")))
                    .arg(InstrumentActivation::coagModeAllowsAutostop(QStringLiteral("COAG_C")))
                    .arg(InstrumentActivation::getActivationImages(nullptr).join(','));
            });
        }
        ready.acquire(threads);
        go = true;
        const QString expected
            = QStringLiteral("7 64 1 qrc:/Resources/Images/CopyModul/Aktivierungselemente/"
                             "aktivierungsart_weiss_no_activation.png");
        for (QFuture<QString> &result : results)
            QCOMPARE(result.result(), expected);

        // Start-up's explicit call after the fact changes nothing.
        InstrumentActivation::initialize();
        QCOMPARE(InstrumentActivation::getActivationBitMap().size(), 7);
    }
};

OSTREL_TEST_MAIN(TestActivationTables)
#include "tst_activationtables.moc"
