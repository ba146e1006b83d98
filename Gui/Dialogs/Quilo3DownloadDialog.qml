import QtQuick 2.15
import "../CustomComponents"

// Asks before fetching files from the connected generator; the main window's switch does
// what the accepted question asks for (user set or chronicle).
DialogBase {
    id: dialog
    property string message: ""

    DialogBox {
        objectName: "quilo3DownloadBox"
        title: "QUILO 3"
        message: dialog.message
        leftText: qsTr("Abbrechen") + TranslationService.updateString
        rightText: qsTr("Herunterladen") + TranslationService.updateString
        onLeftClicked: dialogLoader.closeDialog(false)
        onRightClicked: dialogLoader.closeDialog(true)
    }
}
