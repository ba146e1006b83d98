import QtQuick 2.15
import QtTest 1.15
import "qrc:/Gui/Dialogs"

// The progress dialog marks each file as it arrives and closes as accepted once none is
// awaited; "Abbrechen" closes it as rejected.
TestCase {
    id: testCase
    name: "ContactProgressDialog"
    when: windowShown
    visible: true
    width: 800
    height: 600

    property var closed: []
    QtObject {
        id: dialogLoader
        function closeDialog(accepted) { testCase.closed = testCase.closed.concat([accepted]) }
    }
    QtObject {
        id: contactFake
        property bool userSetAwaited: true
        property bool chronoFlexAwaited: true
        property bool chronoFixAwaited: true
    }
    QtObject {
        id: networkFake
        property string quilo3SerialNumber: "100234"
        property string quilo3Name: "<b>Demo</b>"
    }

    Component {
        id: dialogComponent
        ContactProgressDialog { contact: contactFake; network: networkFake; checkInterval: 10 }
    }

    function init() {
        closed = []
        contactFake.userSetAwaited = true
        contactFake.chronoFlexAwaited = true
        contactFake.chronoFixAwaited = true
    }

    function test_closesOnceEveryFileArrived() {
        var dialog = createTemporaryObject(dialogComponent, testCase)
        compare(findChild(dialog, "nameLine").text, "ID: <b>Demo</b>")
        compare(findChild(dialog, "nameLine").textFormat, Text.PlainText)
        contactFake.userSetAwaited = false
        verify(findChild(dialog, "userSetMark").source.toString().indexOf("checkMark") >= 0)
        verify(findChild(dialog, "chronoFixMark").source.toString().indexOf("pending") >= 0)
        contactFake.chronoFlexAwaited = false
        compare(closed, [])
        contactFake.chronoFixAwaited = false
        tryVerify(function() { return closed.length >= 1 && closed[0] === true })
    }

    function test_cancel() {
        var dialog = createTemporaryObject(dialogComponent, testCase)
        mouseClick(findChild(dialog, "leftButton"))
        compare(closed, [false])
    }
}
