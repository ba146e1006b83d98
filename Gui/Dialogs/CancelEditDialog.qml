import QtQuick 2.15
import "../CustomComponents"

// Whether to throw away the changes made so far.
DialogBase {
    id: dialog
    DialogBox {
        objectName: "cancelEditBox"
        title: qsTr("Abbrechen") + TranslationService.updateString
        message: qsTr("Änderungen wirklich verwerfen?") + TranslationService.updateString
        leftText: qsTr("Nein") + TranslationService.updateString
        rightText: qsTr("Ja") + TranslationService.updateString
        onLeftClicked: dialogLoader.closeDialog(false)
        onRightClicked: dialogLoader.closeDialog(true)
    }
}
