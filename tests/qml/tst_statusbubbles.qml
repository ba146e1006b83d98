import QtQuick 2.15
import QtTest 1.15
import "qrc:/Gui/Dialogs"

// The connection-status bubbles with recording stand-ins for the frame and the controllers.
TestCase {
    id: testCase
    name: "StatusBubbles"
    when: windowShown
    visible: true
    width: 800
    height: 600

    property var calls: []
    function record(text) { calls.push(text) }

    QtObject {
        id: dialogLoader
        function closeDialog(accepted) { record("closeDialog " + accepted) }
        function showDialog(name, parameters) { record("show " + name + " " + JSON.stringify(parameters)) }
    }
    QtObject {
        id: loginFake
        property bool isKelvroM2MConnected: true
    }
    QtObject {
        id: networkFake
        property bool isKelvroServerConnected: true
        property bool isQuilo3Connected: true
        property string quilo3SerialNumber: "SN-0815"
        property string quilo3Name: "OR <i>2</i>"
        property string quilo3Version: "2.4.1"
    }
    // Like the controller's methods, its answers notify nothing when they change.
    QtObject {
        id: menubarFake
        property var answers: ({})
        function getKELVROServerLastSynchronization() { return answers.lastSync }
        function getKELVROServerPendingQuilo3Uploads() { return answers.pending }
        function sync() { record("sync") }
    }
    QtObject {
        id: mainFake
        function setRestorePage(restore) { record("setRestorePage " + restore) }
    }
    // What the bubbles read from the frame unless they are given their controllers.
    QtObject {
        id: mainWindow
        property var loginController: loginFake
        property var networkService: networkFake
    }

    Component {
        id: serverBubble
        BubbleDialogKelvroServerConnection { menubarController: menubarFake; mainViewController: mainFake }
    }
    Component {
        id: generatorBubble
        BubbleDialogQuilo3Connection { }
    }

    function init() {
        calls = []
        loginFake.isKelvroM2MConnected = true
        networkFake.isKelvroServerConnected = true
        networkFake.isQuilo3Connected = true
        menubarFake.answers.pending = "0"
        menubarFake.answers.lastSync = "2026.03.07 14:05:09"
    }

    // The translation service is shared with the other test cases.
    function cleanup() {
        TranslationService.updateString = ""
    }

    function test_pendingLine_data() {
        return [
            { tag: "none", pending: "0", text: "Kein ungesicherter QUILO 3 Download" },
            { tag: "one", pending: "1", text: "1 ungesicherter QUILO 3 Download" },
            { tag: "two", pending: "2", text: "2 ungesicherte QUILO 3 Downloads" },
            { tag: "many", pending: "12", text: "12 ungesicherte QUILO 3 Downloads" },
        ]
    }

    function test_pendingLine(data) {
        menubarFake.answers.pending = data.pending
        var bubble = createTemporaryObject(serverBubble, testCase)
        compare(findChild(bubble, "pendingLine").text, data.text)
        compare(findChild(bubble, "lastSyncLine").text, "Letzte Synchronisation: 2026.03.07 14:05:09")
    }

    // The last synchronisation and the pending count are read again on a language change only.
    function test_countsAreReadAgainOnTheTranslationRefresh() {
        var bubble = createTemporaryObject(serverBubble, testCase)
        var pending = findChild(bubble, "pendingLine")
        var lastSync = findChild(bubble, "lastSyncLine")
        menubarFake.answers.pending = "1"
        menubarFake.answers.lastSync = "2026.03.08 09:00:00"
        compare(pending.text, "Kein ungesicherter QUILO 3 Download")
        TranslationService.updateString = " "
        compare(pending.text, "1 ungesicherter QUILO 3 Download ")
        compare(lastSync.text, "Letzte Synchronisation : 2026.03.08 09:00:00")
    }

    function test_serverConnectionLineFollowsTheLogin() {
        var bubble = createTemporaryObject(serverBubble, testCase)
        var line = findChild(bubble, "connectionLine")
        compare(line.text, "Verbunden mit dem Server")
        loginFake.isKelvroM2MConnected = false
        compare(line.text, "Nicht verbunden mit dem Server")
        compare(findChild(bubble, "syncButton").text, "Manuell synchronisieren")
    }

    function test_manualSynchronization_data() {
        return [
            { tag: "server down", server: false, session: true,
              calls: ["closeDialog false", "show ServerConnectionDialog undefined"] },
            { tag: "server down, no session", server: false, session: false,
              calls: ["closeDialog false", "show ServerConnectionDialog undefined"] },
            { tag: "login not accepted by the server", server: true, session: false,
              calls: ["closeDialog false", "setRestorePage true", "show ReloginPromptDialog undefined"] },
            { tag: "connected and logged in", server: true, session: true,
              calls: ["sync", "closeDialog false"] },
        ]
    }

    function test_manualSynchronization(data) {
        networkFake.isKelvroServerConnected = data.server
        loginFake.isKelvroM2MConnected = data.session
        var bubble = createTemporaryObject(serverBubble, testCase)
        mouseClick(findChild(bubble, "syncButton"))
        compare(calls, data.calls)
    }

    function test_generatorLinesFollowTheConnection() {
        var bubble = createTemporaryObject(generatorBubble, testCase)
        compare(findChild(bubble, "connectionLine").text, "Verbunden mit QUILO 3")
        var serial = findChild(bubble, "serialLine")
        var name = findChild(bubble, "nameLine")
        var version = findChild(bubble, "versionLine")
        compare(serial.text, "S/N: SN-0815")
        compare(name.text, "Identifier: OR <i>2</i>")
        compare(version.text, "SW-Version: 2.4.1")
        compare(serial.textFormat, Text.PlainText)
        compare(name.textFormat, Text.PlainText)
        compare(version.textFormat, Text.PlainText)

        networkFake.isQuilo3Connected = false
        networkFake.quilo3Version = "-"
        compare(findChild(bubble, "connectionLine").text, "Nicht verbunden mit QUILO 3")
        compare(version.text, "SW-Version: -")
        networkFake.quilo3Version = "2.4.1"
    }
}
