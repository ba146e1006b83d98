import QtQuick 2.15
import Style 1.0
import "../CustomComponents"

// A message box with a header, a message and OK.
DialogBase {
    id: dialog
    property string header: ""
    property string message: ""

    Rectangle {
        objectName: "informationBox"
        anchors.centerIn: parent
        width: 270
        // Grows with a message of more lines, such as one naming a file.
        height: Math.max(150 + title.extraHeight, 80 + title.height + message.contentHeight)
        radius: Style.dialog.radius
        color: Style.dialog.backgroundColor
        MouseArea { anchors.fill: parent }

        DialogTitle {
            id: title
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: 12 }
            font.pixelSize: Style.textStyle.sizeMedium
            text: dialog.header
        }
        StandardText {
            id: message
            objectName: "informationMessage"
            anchors { left: parent.left; right: parent.right; top: title.bottom; bottom: line.top; margins: 10 }
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            // A file name is shown as it is, and broken where it is wider than the box.
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            elide: Text.ElideNone
            font.pixelSize: Style.textStyle.sizeSmall
            text: dialog.message
        }
        HorizontalLine {
            id: line
            anchors { left: parent.left; right: parent.right; bottom: ok.top }
            color: Style.dialog.lineColor
        }
        InteractiveText {
            id: ok
            objectName: "okButton"
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
            height: 44
            horizontalAlignment: Text.AlignHCenter
            text: qsTr("OK") + TranslationService.updateString
            onClicked: dialogLoader.closeDialog(true)
        }
    }
}
