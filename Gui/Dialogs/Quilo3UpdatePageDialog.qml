import QtQuick 2.15
import Style 1.0
import SharedObjects 1.0
import "../CustomComponents"

// Asks before the chosen update goes to the connected generator.
DialogBase {
    id: dialog
    readonly property var update: typeof UpdateViewController !== "undefined" ? UpdateViewController : null
    readonly property var network: typeof NetworkService !== "undefined" ? NetworkService : null

    DialogBox {
        objectName: "quilo3UpdateBox"
        title: qsTr("Auf QUILO 3 hochladen") + TranslationService.updateString
        message: qsTr("Ausgewähltes Update auf verbundenes QUILO 3 hochladen?") + TranslationService.updateString
        contentHeight: 80
        leftText: qsTr("Abbrechen") + TranslationService.updateString
        rightText: qsTr("OK") + TranslationService.updateString
        onLeftClicked: dialogLoader.closeDialog(false)
        onRightClicked: dialogLoader.closeDialog(true)

        Column {
            anchors.fill: parent
            spacing: 4
            StandardText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                textBold: true
                font.pixelSize: Style.textStyle.sizeMedium
                text: dialog.update ? dialog.update.getDetailVersion(SharedObjects.selectedUpdateId, false) : ""
            }
            StandardText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: Style.textStyle.sizeSmall
                text: qsTr("S/N: ") + TranslationService.updateString + (dialog.network ? dialog.network.quilo3SerialNumber : "")
            }
            StandardText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: Style.textStyle.sizeSmall
                text: qsTr("ID: ") + TranslationService.updateString + (dialog.network ? dialog.network.quilo3Name : "")
            }
            StandardText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: Style.textStyle.sizeSmall
                text: qsTr("Version: ") + TranslationService.updateString + (dialog.network ? dialog.network.quilo3Version : "")
            }
        }
    }
}
