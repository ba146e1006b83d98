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
        height: 150 + title.extraHeight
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
            anchors { left: parent.left; right: parent.right; top: title.bottom; bottom: line.top; margins: 10 }
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            wrapMode: Text.WordWrap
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
