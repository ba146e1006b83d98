import QtQuick 2.15
import "../CustomComponents"

// Whether to save the changed user set before leaving it.
DialogBase {
    id: dialog
    DialogBox {
        objectName: "saveCopyChangesBox"
        title: qsTr("Speichern") + TranslationService.updateString
        message: qsTr("Möchten Sie die vorgenommenen Änderungen speichern?") + TranslationService.updateString
        leftText: qsTr("Nicht speichern") + TranslationService.updateString
        rightText: qsTr("Speichern") + TranslationService.updateString
        onLeftClicked: dialogLoader.closeDialog(false)
        onRightClicked: dialogLoader.closeDialog(true)
    }
}
