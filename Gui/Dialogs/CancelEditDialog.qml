import QtQuick 2.15
import "../CustomComponents"

// Asks before entered text or changes are thrown away; "Ja" closes as accepted.
DialogBase {
    id: dialog

    DialogBox {
        objectName: "cancelEditBox"
        title: qsTr("Änderungen wirklich verwerfen?") + TranslationService.updateString
        leftText: qsTr("Nein") + TranslationService.updateString
        rightText: qsTr("Ja") + TranslationService.updateString
        onLeftClicked: dialogLoader.closeDialog(false)
        onRightClicked: dialogLoader.closeDialog(true)
    }
}
