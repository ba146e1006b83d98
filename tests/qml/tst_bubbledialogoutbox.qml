import QtQuick 2.15
import QtTest 1.15
import "qrc:/Gui/Dialogs"

// The outbox bubble: its count text, its button while the server is or is not reachable,
// and how the end of a run closes it.
TestCase {
    id: testCase
    name: "BubbleDialogOutbox"
    when: windowShown
    visible: true
    width: 800
    height: 600

    property var calls: []
    QtObject {
        id: dialogLoader
        function showDialog(name) { testCase.calls.push("show " + name) }
        function closeDialog(accepted, result) { testCase.calls.push("close " + accepted + " " + result) }
    }
    QtObject { id: outboxFake; property int outboxCount: 1 }
    QtObject {
        id: mailFake
        property bool isAvailable: true
        signal isBusyChanged(bool isOutbox, bool isError)
        function sendOutbox() { testCase.calls.push("sendOutbox") }
    }
    QtObject {
        id: networkFake
        signal isKelvroServerConnectedChanged()
    }

    Component {
        id: bubbleComponent
        BubbleDialogOutbox { outbox: outboxFake; mail: mailFake; network: networkFake; realX: 400; realY: 500 }
    }

    function init() {
        calls = []
        outboxFake.outboxCount = 1
        mailFake.isAvailable = true
    }

    function test_countTexts_data() {
        return [
            { tag: "one", count: 1, text: "Eine Nachricht im Postausgang" },
            { tag: "three", count: 3, text: "3 Nachrichten im Postausgang" },
        ]
    }

    function test_countTexts(data) {
        outboxFake.outboxCount = data.count
        var bubble = createTemporaryObject(bubbleComponent, testCase)
        compare(findChild(bubble, "outboxCountText").text, data.text)
    }

    function test_buttonFollowsTheServer() {
        mailFake.isAvailable = false
        var bubble = createTemporaryObject(bubbleComponent, testCase)
        var button = findChild(bubble, "outboxSendButton")
        compare(button.text, "Keine Serververbindung")
        compare(button.enabled, false)
        mailFake.isAvailable = true
        networkFake.isKelvroServerConnectedChanged()
        compare(button.text, "Senden")
        verify(button.enabled)
        mouseClick(button)
        compare(calls, ["sendOutbox"])
        compare(button.enabled, false)
        verify(findChild(bubble, "outboxSpinner").visible)
    }

    function test_runEnds_data() {
        return [
            { tag: "sent", isOutbox: true, isError: false, calls: ["close true 2"] },
            { tag: "failed", isOutbox: true, isError: true, calls: ["close true 2", "show ServerConnectionDialog"] },
            { tag: "a new message's end", isOutbox: false, isError: false, calls: [] },
        ]
    }

    function test_runEnds(data) {
        outboxFake.outboxCount = 2
        var bubble = createTemporaryObject(bubbleComponent, testCase)
        mailFake.isBusyChanged(data.isOutbox, data.isError)
        compare(calls, data.calls)
    }
}
