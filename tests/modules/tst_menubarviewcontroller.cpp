/*
 * Checks that MenubarViewController turns what it is given into display strings and passes the
 * sync command on. The controller is built over a CommunicationController whose two peers are
 * closed ports. It also gets a synchroniser that counts synchronize() calls and an upload counter,
 * both with values the test sets directly, so each getter can be read right after a change. The
 * second case passes null for both and expects default texts and a sync() call that simply
 * returns.
 */
#include "PeerSettings.h"
#include "TestMain.h"

#include "communication/CommunicationController.h"
#include "communication/Quilo3Server.h"
#include "modules/IPendingUploads.h"
#include "modules/ISynchronizer.h"
#include "modules/MenubarViewController.h"

namespace {

// Counts each synchronize() call in runs and reports whatever last holds as the last
// synchronisation time.
class FakeSynchronizer : public ISynchronizer
{
public:
    void synchronize() override { ++runs; }
    QDateTime getLastSyncDateTime() const override { return last; }

    int runs = 0;
    QDateTime last;
};

class FakeCopy : public IPendingUploads
{
public:
    // Answers the count set in pending, so the controller's text can be checked for any number.
    int pendingQuilo3UploadCount() const override { return pending; }

    int pending = 0;
};

} // namespace

// The bubble's texts and its synchronisation command, with stand-ins for the run and the
// copy module.
class TestMenubarViewController : public QObject
{
    Q_OBJECT

private slots:
    void textsAndCommand()
    {
        PeerSettings peers(PeerSettings::closedPort(), PeerSettings::closedPort());
        CommunicationController communication(peers.settings());
        FakeSynchronizer synchronizer;
        FakeCopy copy;
        MenubarViewController menubar(&communication, &copy, &synchronizer, nullptr);

        // The settings default when no run ever completed.
        synchronizer.last = QDateTime::fromString(QStringLiteral("0001-01-01T00:00:00"),
                                                  QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
        // The time comes back as "yyyy.MM.dd HH:mm:ss", with dots in the date and a blank instead
        // of the T, here even for year 1.
        QCOMPARE(menubar.getKELVROServerLastSynchronization(),
                 QStringLiteral("0001.01.01 00:00:00"));
        synchronizer.last = QDateTime(QDate(2026, 3, 7), QTime(14, 5, 9));
        QCOMPARE(menubar.getKELVROServerLastSynchronization(),
                 QStringLiteral("2026.03.07 14:05:09"));

        // Counts come back as plain decimal strings: 0 gives "0", and after pending is set to 12
        // the text is "12".
        QCOMPARE(menubar.getKELVROServerPendingQuilo3Uploads(), QStringLiteral("0"));
        copy.pending = 12;
        QCOMPARE(menubar.getKELVROServerPendingQuilo3Uploads(), QStringLiteral("12"));
        // The Chrono count does not follow the Quilo3 pending count of 12.
        QCOMPARE(menubar.getKELVROServerPendingChronoUploads(), QStringLiteral("0"));

        QCOMPARE(synchronizer.runs, 0);
        // Each sync() call reaches the synchroniser exactly once.
        menubar.sync();
        QCOMPARE(synchronizer.runs, 1);

        // Read from the endpoint also while the generator is not connected.
        communication.quilo3Server()->setDeviceData(
            {QStringLiteral("OR 2"), QStringLiteral("QUILO 3"), QStringLiteral("SN-0815"),
             QStringLiteral("2.4.1"), QString()});
        QCOMPARE(menubar.getQuilo3Name(), QStringLiteral("OR 2"));
        QCOMPARE(menubar.getQuilo3Type(), QStringLiteral("QUILO 3"));
        QCOMPARE(menubar.getQuilo3SerialNumber(), QStringLiteral("SN-0815"));
        QCOMPARE(menubar.getQuilo3SoftwareVersion(), QStringLiteral("2.4.1"));
    }

    void withoutCopyModuleAndRunNothingIsPendingOrStarted()
    {
        PeerSettings peers(PeerSettings::closedPort(), PeerSettings::closedPort());
        CommunicationController communication(peers.settings());
        // With a null copy module and synchroniser the getters fall back to "0" and an empty
        // string, and sync() must return without running anything.
        MenubarViewController menubar(&communication, nullptr, nullptr, nullptr);
        QCOMPARE(menubar.getKELVROServerPendingQuilo3Uploads(), QStringLiteral("0"));
        QCOMPARE(menubar.getKELVROServerLastSynchronization(), QString());
        menubar.sync();
    }
};

OSTREL_TEST_MAIN(TestMenubarViewController)
#include "tst_menubarviewcontroller.moc"
