import QtQuick 2.15
import QtQuick.Controls 2.15
import Style 1.0
import FontStyle 1.0
import "../CustomComponents"

// The hidden log viewer: the lines of the application log, newest at the bottom.
Rectangle {
    id: dialog
    anchors.fill: parent
    color: "white"
    readonly property var login: mainWindow.loginController

    function reload() {
        var lines = login ? login.getLogfile() : []
        logLines.clear()
        for (var i = 0; i < lines.length; ++i)
            logLines.append({ "line": lines[i] })
        list.positionViewAtEnd()
    }

    Component.onCompleted: reload()
    MouseArea { anchors.fill: parent }

    ListView {
        id: list
        objectName: "logList"
        anchors { left: parent.left; right: parent.right; top: parent.top; bottom: buttons.top; margins: 10 }
        clip: true
        model: ListModel { id: logLines }
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn }
        delegate: Text {
            width: list.width - 16
            wrapMode: Text.WrapAnywhere
            font.family: FontStyle.fontNetto
            font.pixelSize: 12
            color: Style.textStyle.textColor
            text: model.line
        }
    }

    Row {
        id: buttons
        anchors { right: parent.right; bottom: parent.bottom; margins: 12 }
        height: 40
        spacing: 30
        InteractiveText { text: "Reload"; onClicked: dialog.reload() }
        InteractiveText {
            text: "Clear"
            onClicked: {
                if (dialog.login)
                    dialog.login.clearLogfile()
                dialog.reload()
            }
        }
        InteractiveText { objectName: "closeButton"; text: "Close"; onClicked: dialogLoader.closeDialog() }
    }
}
