import QtQuick 2.15
import "../CustomComponents"

// Fetching from the connected generator; what is fetched follows from the second parameter.
DialogBase {
    id: dialog
    property string message: ""
    DialogBox {
        objectName: "quilo3DownloadBox"
        title: qsTr("Von QUILO 3 herunterladen") + TranslationService.updateString
        message: dialog.message
        leftText: qsTr("Abbrechen") + TranslationService.updateString
        rightText: qsTr("OK") + TranslationService.updateString
        onLeftClicked: dialogLoader.closeDialog(false)
        onRightClicked: dialogLoader.closeDialog(true)
    }
}
