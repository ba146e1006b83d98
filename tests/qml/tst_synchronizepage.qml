import QtQuick 2.15
import QtTest 1.15
import "qrc:/Gui/Pages"

// The synchronisation page against a stand-in run with the service's properties.
TestCase {
    id: testCase
    name: "SynchronizePage"
    when: windowShown
    visible: true
    width: 900
    height: 700

    property int cancels: 0
    QtObject {
        id: runFake
        property int status: 0
        property int position: 0
        property bool canCancel: false
        property int userSetUploadTotalCount: 0
        property int cUserSetUpload: 0
        property int appLogUploadTotalCount: 3
        property int cAppLogUpload: 1
        property int firmwareTotalCount: 0
        property int cFirmware: 0
        property int userSetTemplatesTotalCount: 0
        property int cUserSetTemplates: 0
        property int userSetDownloadTotalCount: 0
        property int cUserSetDownload: 0
        function cancel() { testCase.cancels += 1 }
    }
    QtObject {
        id: mainWindow
        property var synchronizeService: runFake
    }
    Component {
        id: pageComponent
        SynchronizePage { anchors.fill: parent }
    }

    function test_stepsStatusAndCancel() {
        var page = createTemporaryObject(pageComponent, testCase)
        compare(findChild(page, "synchronizeTitle").text, "Synchronisieren")
        for (var step = 0; step < 7; ++step)
            compare(findChild(page, "spinner" + step).visible, step === 0, "spinner " + step)
        runFake.position = 6
        compare(findChild(page, "spinner0").visible, false)
        compare(findChild(page, "spinner6").visible, true)

        // A bar shows once either of its numbers is not 0.
        compare(findChild(page, "bar2").visible, false)
        compare(findChild(page, "bar3").visible, true)
        compare(findChild(page, "bar3").value, 1)
        compare(findChild(page, "bar3").maximum, 3)
        runFake.userSetDownloadTotalCount = 1
        compare(findChild(page, "bar6").visible, true)

        var texts = ["Herunterladen", "Hochladen", "Verarbeiten", "Verarbeiten"]
        for (var status = 0; status < 4; ++status) {
            runFake.status = status
            compare(findChild(page, "statusText").text, texts[status])
        }

        var cancel = findChild(page, "cancelButton")
        compare(cancel.visible, false)
        runFake.canCancel = true
        compare(cancel.visible, true)
        compare(cancel.text, "Abbrechen")
        mouseClick(cancel)
        compare(cancels, 1)
    }
}
