import QtQuick 2.15
import QtTest 1.15
import "qrc:/Gui/Pages"
import "qrc:/Gui/Dialogs"

// The update page, its history list and the history's status dialog with recording
// stand-ins for the frame and the controllers.
TestCase {
    id: testCase
    name: "UpdatePage"
    when: windowShown
    visible: true
    width: 1000
    height: 700

    property var calls: []
    function record(text) { calls.push(text) }

    QtObject {
        id: dialogLoader
        function closeDialog(accepted, result) { record("closeDialog " + accepted + (result === undefined ? "" : " " + result)) }
        function showDialog(name, parameters) { record("show " + name + " " + JSON.stringify(parameters)) }
    }
    QtObject {
        id: loginFake
        property bool isAllowedUpdateServerFiletransferWithStk: false
        property bool isKelvroM2MConnected: true
    }
    QtObject {
        id: networkFake
        property bool isKelvroServerConnected: true
        property bool isQuilo3Connected: true
    }
    QtObject {
        id: updateFake
        property bool anyUpdateSelected: false
        signal fileUploadIsActiveChanged(int type)
        signal fileUploadSuccessfullyFinished(int type)
        signal fileUploadCanceled(int type)
        signal fileUploadErrorOccured(int type)
        signal fileDownloadIsActiveChanged(int type)
        signal fileDownloadSuccessfullyFinished(int type)
        signal fileDownloadCanceled(int type)
        signal fileDownloadErrorOccured(int type)
        signal restoreValues(var values)
        function setRestoreValue(key, value) { }
        function clearSelection() { }
        function getDetailVersion(id, server) { return "QUILO3 1.6.0" }
        function getDetailChange1(id, server) { return "" }
        function getDetailChange2(id, server) { return "" }
        function getDetailChange3(id, server) { return "" }
        function downloadFromServer(id) { record("downloadFromServer " + id) }
    }
    QtObject {
        id: historyFake
        function sortByDatum() { record("sortByDatum") }
        function sortByDevice() { record("sortByDevice") }
        function sortByVersion() { record("sortByVersion") }
        function sortByTransfer() { record("sortByTransfer") }
    }
    ListModel {
        id: localFake
        // The lookups by id the page makes of the application's list model.
        function indexOf(id) {
            for (var i = 0; i < count; ++i) {
                if (get(i).listIdRole === id)
                    return i
            }
            return -1
        }
        function getText(id) { return indexOf(id) < 0 ? "" : get(indexOf(id)).listTextRole }
        ListElement { listIdRole: "A.esb"; listTextRole: "QUILO3 1.6.0 250615_120000"; listIsSelectedRole: false; listIsDownloadedRole: false }
        ListElement { listIdRole: "B.esb"; listTextRole: "QUILO3 1.7.0rc 250801_090000"; listIsSelectedRole: false; listIsDownloadedRole: true }
    }
    ListModel {
        id: historyRowsFake
        ListElement {
            updateHistoryIdRole: "17"; updateHistoryDateRole: "2026.03.07 14:05"; updateHistoryTypRole: "QUILO3"
            updateHistorySerialNumberRole: "100234"; updateHistoryOldVersionRole: "1.5.2"
            updateHistoryNewVersionRole: "1.6.0"; updateHistoryTransferStatusRole: true
            updateHistoryUpdateStatusRole: false
        }
    }

    Component {
        id: pageComponent
        UpdatePage {
            anchors.fill: parent
            updateController: updateFake
            historyController: historyFake
            loginController: loginFake
            networkService: networkFake
            localModel: localFake
            serverModel: localFake
            historyModel: historyRowsFake
        }
    }
    Component {
        id: historyDialogComponent
        UpdateHistoryDialog { }
    }

    function init() {
        calls = []
        loginFake.isAllowedUpdateServerFiletransferWithStk = false
    }

    function test_serverViewNeedsTheRight() {
        var page = createTemporaryObject(pageComponent, testCase)
        var server = findChild(page, "serverViewButton")
        verify(!server.visible)
        loginFake.isAllowedUpdateServerFiletransferWithStk = true
        verify(server.visible)
        mouseClick(server)
        verify(page.serverView)
        verify(!server.visible)
        // Without a server connection the dialog says so and the view stays local.
        mouseClick(findChild(page, "localViewButton"))
        networkFake.isKelvroServerConnected = false
        mouseClick(server)
        verify(!page.serverView)
        compare(calls, ["show ServerConnectionDialog undefined"])
        networkFake.isKelvroServerConnected = true
    }

    function test_uploadOfDeviceSoftwareAsksForTheOutcome_data() {
        return [
            { tag: "device software", type: 3,
              calls: ["show FileUploadDialog 3", "closeDialog true", "show UpdateQuilo3UploadDialog undefined"] },
            { tag: "user set", type: 1, calls: ["show FileUploadDialog 1"] },
        ]
    }

    function test_uploadOfDeviceSoftwareAsksForTheOutcome(data) {
        createTemporaryObject(pageComponent, testCase)
        updateFake.fileUploadIsActiveChanged(data.type)
        updateFake.fileUploadIsActiveChanged(0)
        updateFake.fileUploadSuccessfullyFinished(data.type)
        compare(calls, data.calls)
    }

    function test_failedTransfersShowWhatHappened() {
        createTemporaryObject(pageComponent, testCase)
        updateFake.fileDownloadErrorOccured(3)
        updateFake.fileUploadCanceled(3)
        updateFake.fileUploadCanceled(1)
        compare(calls, ["show InformationDialog [\"Fehler\",\"Es ist ein Fehler bei der Datenübertragung aufgetreten.\"]",
                        "show InformationDialog [\"Abbruch\",\"Datentransfer wurde abgebrochen.\"]"])
    }

    function test_historyRowOpensTheStatusDialog() {
        var page = createTemporaryObject(pageComponent, testCase)
        page.historyVisible = true
        var rows = findChild(page, "historyRows")
        tryVerify(function() { return rows.count === 1 })
        waitForRendering(rows)
        var status = findChild(rows.itemAtIndex(0), "historyStatus")
        compare(String(status.source), "qrc:/Resources/Images/UpdateModul/update_no.png")
        mouseClick(status)
        mouseClick(findChild(page, "historyTitle0"))
        compare(calls, ["show UpdateHistoryDialog \"17\"", "sortByDatum"])
    }

    // A return to the page takes back the kept view and update, found by its id; a kept
    // update the list no longer holds leaves nothing chosen.
    function test_restoreValues_data() {
        return [
            { tag: "kept update", id: "B.esb", row: 1 },
            { tag: "kept update gone", id: "C.esb", row: -1 },
        ]
    }
    function test_restoreValues(data) {
        var page = createTemporaryObject(pageComponent, testCase)
        var list = findChild(page, "updateList")
        tryVerify(function() { return list.count === 2 })
        mouseClick(list.itemAtIndex(0))
        compare(page.selectedId, "A.esb")
        // The row kept beside it is not what is restored.
        updateFake.restoreValues({ kelvroServerViewUpdatePage: true, isUpdateSelected: true,
                                   CurrentIndex: 0, selectedUpdateId: data.id })
        verify(page.serverView)
        compare(page.currentIndex, data.row)
        compare(page.selectedId, data.row < 0 ? "" : data.id)
        compare(findChild(page, "downloadButton").visible, data.row >= 0)
        compare(findChild(page, "updateDetails").visible, data.row >= 0)
    }

    function test_statusDialogAnswers_data() {
        return [
            { tag: "yes", button: "rightButton", calls: ["closeDialog true true"] },
            { tag: "no", button: "leftButton", calls: ["closeDialog true false"] },
            { tag: "beside", button: "dialogBackground", calls: ["closeDialog false"] },
        ]
    }

    function test_statusDialogAnswers(data) {
        var dialog = createTemporaryObject(historyDialogComponent, testCase)
        var target = findChild(dialog, data.button)
        if (data.button === "dialogBackground")
            mouseClick(target, 5, 5)
        else
            mouseClick(target)
        compare(calls, data.calls)
    }
}
