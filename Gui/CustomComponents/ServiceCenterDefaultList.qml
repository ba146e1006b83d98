import QtQuick 2.15
import Style 1.0

// The centres to choose the default from; an arrow marks the current default. A click hands
// the row's id on.
ListView {
    id: list
    signal rowChosen(string rowId)
    clip: true
    delegate: Rectangle {
        width: list.width
        height: Style.listItem.height
        color: "transparent"
        Image {
            id: mark
            objectName: "defaultMark"
            anchors { left: parent.left; leftMargin: 4; verticalCenter: parent.verticalCenter }
            width: 16
            height: 16
            visible: listIsSelectedRole === true
            source: "qrc:/Resources/Images/contact/arrowRight.png"
        }
        StandardText {
            anchors { left: parent.left; leftMargin: 26; right: parent.right; verticalCenter: parent.verticalCenter }
            font.pixelSize: Style.textStyle.sizeSmall
            textFormat: Text.PlainText
            text: listTextRole
        }
        MouseArea {
            anchors.fill: parent
            onClicked: list.rowChosen(listIdRole)
        }
    }
}
