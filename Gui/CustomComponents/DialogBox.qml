import QtQuick 2.15
import Style 1.0

// The box of a question or message dialog: a title, a text, room for more and one or two
// buttons at the bottom.
Rectangle {
    id: box
    property string title: ""
    property string message: ""
    property string leftText: ""
    property string rightText: ""
    property bool rightEnabled: true
    property int contentHeight: 0
    default property alias content: extraArea.data
    signal leftClicked()
    signal rightClicked()

    anchors.centerIn: parent
    width: 380
    height: titleText.height + messageText.height + contentHeight + Style.dialog.buttonHeight + 56
    radius: Style.dialog.radius
    color: Style.dialog.backgroundColor
    MouseArea { anchors.fill: parent }

    DialogTitle {
        id: titleText
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 16 }
        font.pixelSize: Style.textStyle.sizeLarge
        text: box.title
    }
    StandardText {
        id: messageText
        objectName: "dialogMessage"
        anchors { left: parent.left; right: parent.right; top: titleText.bottom; margins: 16 }
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        elide: Text.ElideNone
        font.pixelSize: Style.textStyle.sizeMedium
        text: box.message
        visible: text !== ""
        height: visible ? implicitHeight : 0
    }
    Item {
        id: extraArea
        anchors { left: parent.left; right: parent.right; top: messageText.bottom; margins: 16 }
        height: box.contentHeight
    }
    HorizontalLine {
        anchors { left: parent.left; right: parent.right; bottom: buttons.top }
        color: Style.dialog.lineColor
    }
    Row {
        id: buttons
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: Style.dialog.buttonHeight
        InteractiveText {
            objectName: "leftButton"
            visible: box.leftText !== ""
            width: box.rightText !== "" ? buttons.width / 2 : buttons.width
            height: parent.height
            horizontalAlignment: Text.AlignHCenter
            text: box.leftText
            onClicked: box.leftClicked()
        }
        VerticalLine {
            visible: box.leftText !== "" && box.rightText !== ""
            height: parent.height
            color: Style.dialog.lineColor
        }
        InteractiveText {
            objectName: "rightButton"
            visible: box.rightText !== ""
            enabled: box.rightEnabled
            width: box.leftText !== "" ? buttons.width / 2 - 1 : buttons.width
            height: parent.height
            horizontalAlignment: Text.AlignHCenter
            text: box.rightText
            onClicked: box.rightClicked()
        }
    }
}
