/*
 * Checks that NetworkService hands on the CommunicationController's three change signals one to
 * one and shows the generator's connection and device data. The first case emits each controller
 * signal by hand and expects only its own counterpart, once. The second uses TestPeer listeners as
 * generator and server, lets both connections come up, then drops the generator and reads the
 * values again.
 */
#include "PeerSettings.h"
#include "TestMain.h"
#include "TestTime.h"

#include "communication/CommunicationController.h"
#include "communication/Quilo3Server.h"
#include "communication/WebSocketClient.h"
#include "session/NetworkService.h"
#include "tools/peer/TestPeer.h"

// The connection states and the generator's identity as QML reads them, against in-process
// peers.
class TestNetworkService : public QObject
{
    Q_OBJECT

private slots:
    void controllerSignalsPassThroughOneToOne_data()
    {
        QTest::addColumn<int>("which");
        QTest::newRow("generator connection") << 0;
        QTest::newRow("generator device data") << 1;
        QTest::newRow("server connection") << 2;
    }

    void controllerSignalsPassThroughOneToOne()
    {
        QFETCH(int, which);
        // Both ports are closed, so no real connection can emit a signal that would change the
        // counts.
        PeerSettings peers(PeerSettings::closedPort(), PeerSettings::closedPort());
        CommunicationController controller(peers.settings());
        NetworkService service(&controller);
        QSignalSpy generator(&service, &NetworkService::isQuilo3ConnectedChanged);
        QSignalSpy deviceData(&service, &NetworkService::quilo3DeviceDataChanged);
        QSignalSpy server(&service, &NetworkService::isKelvroServerConnectedChanged);

        // The row's which picks one controller signal to emit directly; the other two spies must
        // stay at zero.
        if (which == 0)
            emit controller.isQuilo3ConnectedChanged();
        else if (which == 1)
            emit controller.quilo3DeviceDataChanged();
        else
            emit controller.isKelvroServerConnectedChanged();
        QCOMPARE(generator.count(), which == 0 ? 1 : 0);
        QCOMPARE(deviceData.count(), which == 1 ? 1 : 0);
        QCOMPARE(server.count(), which == 2 ? 1 : 0);
    }

    void valuesFollowTheConnections()
    {
        TestPeer generator;
        TestPeer server;
        QVERIFY(generator.listen());
        QVERIFY(server.listen());
        PeerSettings peers(generator.port(), server.port());
        CommunicationController controller(peers.settings());
        NetworkService service(&controller);

        const Quilo3Server::DeviceData data{QStringLiteral("OR 2"), QStringLiteral("QUILO 3"),
                                            QStringLiteral("SN-0815"), QStringLiteral("2.4.1"),
                                            QString()};
        // Device data are set before any connection, and the service still shows '-' for each
        // field while the generator is not connected.
        controller.quilo3Server()->setDeviceData(data);
        QVERIFY(!service.isQuilo3Connected());
        QVERIFY(!service.isKelvroServerConnected());
        QCOMPARE(service.quilo3SerialNumber(), QStringLiteral("-"));
        QCOMPARE(service.quilo3Name(), QStringLiteral("-"));
        QCOMPARE(service.quilo3Version(), QStringLiteral("-"));

        QSignalSpy generatorChanged(&service, &NetworkService::isQuilo3ConnectedChanged);
        QSignalSpy serverChanged(&service, &NetworkService::isKelvroServerConnectedChanged);
        // Without auto-connect there is one attempt each: it must not be cut short by the
        // quick ticks' short attempt time on a loaded machine.
        controller.quilo3Client()->setConnectTimeout(TestTime::guard(5000));
        controller.kelvroServerClient()->setConnectTimeout(TestTime::guard(5000));
        controller.setQuilo3ServerAutoConnect(false);
        controller.setKelvroServerAutoConnect(false);
        QTRY_VERIFY_WITH_TIMEOUT(service.isQuilo3Connected(), TestTime::guard(5000));
        QTRY_VERIFY_WITH_TIMEOUT(service.isKelvroServerConnected(), TestTime::guard(5000));
        // Exactly one change each while the connections come up.
        QCOMPARE(generatorChanged.count(), 1);
        QCOMPARE(serverChanged.count(), 1);
        QCOMPARE(service.quilo3SerialNumber(), QStringLiteral("SN-0815"));
        QCOMPARE(service.quilo3Name(), QStringLiteral("OR 2"));
        QCOMPARE(service.quilo3Version(), QStringLiteral("2.4.1"));

        // The data received before stay with the endpoint, but are not shown.
        generator.dropConnections();
        QTRY_VERIFY_WITH_TIMEOUT(!service.isQuilo3Connected(), TestTime::guard(5000));
        // At least one further change after the connect, without fixing how many the drop reports.
        QVERIFY(generatorChanged.count() >= 2);
        // The endpoint keeps the version, so the '-' below comes from the service hiding the data
        // while disconnected.
        QCOMPARE(controller.quilo3Server()->deviceData().softwareVersion, QStringLiteral("2.4.1"));
        QCOMPARE(service.quilo3Version(), QStringLiteral("-"));
        QCOMPARE(service.quilo3SerialNumber(), QStringLiteral("-"));
        // Dropping the generator leaves the server connection untouched.
        QVERIFY(service.isKelvroServerConnected());
    }
};

OSTREL_TEST_MAIN(TestNetworkService)
#include "tst_networkservice.moc"
