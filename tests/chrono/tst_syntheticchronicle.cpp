/*
 * Checks the generated chronicle text that other tests parse: the same seed gives the same bytes
 * and another seed different ones, and once zipped, unpacked and parsed, every line but one yields
 * an event with a defined type while errors stay few.
 */
#include "TestMain.h"

#include "chrono/ChronoArchiveUnpacker.h"
#include "chrono/ChronoEventBase.h"
#include "chrono/ChronoFileService.h"
#include "tools/sim/SyntheticChronicle.h"

#include <QTemporaryDir>

// The synthetic chronicle the stand-in generator serves and the benchmark parses.
class TestSyntheticChronicle : public QObject
{
    Q_OBJECT

private slots:
    // The size argument is a lower bound on the bytes returned, not an exact length; a second
    // argument of 7 chooses another seed.
    void sameSeedSameFile()
    {
        const QByteArray first = SyntheticChronicle::generate(200000);
        QVERIFY(first.size() >= 200000);
        QVERIFY(first.endsWith('\n'));
        QCOMPARE(SyntheticChronicle::generate(200000), first);
        QVERIFY(SyntheticChronicle::generate(200000, 7) != first);
    }

    // Every line is a well-formed event of its type, and errors repeat.
    void everyLineParses()
    {
        QTemporaryDir dir;
        const QByteArray bytes = SyntheticChronicle::generate(300000);
        const QString archive = dir.filePath("big.flex.zip");
        QVERIFY(SyntheticChronicle::writeZipped(archive, "big.flex", bytes));
        ChronoArchiveUnpacker unpacker{ChronoArchiveUnpacker::Limits()};
        QVERIFY(unpacker.unpack(archive));
        QCOMPARE(unpacker.files(), QStringList({"big.flex"}));
        ChronoFileService service;
        // Every line listed, not only the newest.
        service.setMaxListedEvents(bytes.count('\n'));
        const QList<ChronoEventBase *> events = service.parseFlexFile(dir.filePath("big.flex"));
        QCOMPARE(events.size(), bytes.count('\n') - 1);
        int undefined = 0;
        for (const ChronoEventBase *event : events)
            undefined += event->type() == 0;
        // Deleted before the comparison below, since a failing QCOMPARE returns at once and would
        // leave the events undeleted.
        qDeleteAll(events);
        QCOMPARE(undefined, 0);
        QVERIFY(service.errorList().size() <= 25);
        // The first logged error's leading tab-separated field, read as a number, must be above 1.
        QVERIFY(service.errorList().constFirst().section('\t', 0, 0).toInt() > 1);
    }
};

OSTREL_TEST_MAIN(TestSyntheticChronicle)
#include "tst_syntheticchronicle.moc"
