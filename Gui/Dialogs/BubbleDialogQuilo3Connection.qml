import QtQuick 2.15
import Style 1.0
import "../CustomComponents"

// The generator bubble over the generator status icon: the connection and the generator's
// serial number, name and software version, which follow the connection while it is open.
// The values come from the generator, so they are shown as plain text.
DialogBase {
    id: dialog
    leaveMenuBarFree: true
    property var networkService: mainWindow.networkService
    readonly property bool connected: networkService !== null && networkService.isQuilo3Connected === true

    Rectangle {
        objectName: "generatorBubble"
        anchors { left: parent.left; leftMargin: 8; bottom: pointer.top }
        width: 300
        height: lines.height + 32
        radius: Style.dialog.radius
        color: "white"
        MouseArea { anchors.fill: parent }

        Column {
            id: lines
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: 16 }
            spacing: 8
            StandardText {
                objectName: "connectionLine"
                width: parent.width
                textBold: true
                font.pixelSize: Style.textStyle.sizeMedium
                text: (dialog.connected
                       ? qsTr("Verbunden mit QUILO 3", "Menüeintrag QUILO 3 Informationen")
                       : qsTr("Nicht verbunden mit QUILO 3", "Menüeintrag QUILO 3 Informationen"))
                      + TranslationService.updateString
            }
            StandardText {
                objectName: "serialLine"
                width: parent.width
                font.pixelSize: Style.textStyle.sizeSmall
                textFormat: Text.PlainText
                text: qsTr("S/N: ", "Menüeintrag QUILO 3 Informationen") + TranslationService.updateString
                      + (dialog.networkService ? dialog.networkService.quilo3SerialNumber : "-")
            }
            StandardText {
                objectName: "nameLine"
                width: parent.width
                font.pixelSize: Style.textStyle.sizeSmall
                textFormat: Text.PlainText
                text: qsTr("Identifier: ", "Menüeintrag QUILO 3 Informationen") + TranslationService.updateString
                      + (dialog.networkService ? dialog.networkService.quilo3Name : "-")
            }
            StandardText {
                objectName: "versionLine"
                width: parent.width
                font.pixelSize: Style.textStyle.sizeSmall
                textFormat: Text.PlainText
                text: qsTr("SW-Version: ", "Menüeintrag QUILO 3 Informationen") + TranslationService.updateString
                      + (dialog.networkService ? dialog.networkService.quilo3Version : "-")
            }
        }
    }
    Triangle {
        id: pointer
        anchors { left: parent.left; leftMargin: 66; bottom: parent.bottom; bottomMargin: Style.pageStyle.footerHeight }
    }
}
