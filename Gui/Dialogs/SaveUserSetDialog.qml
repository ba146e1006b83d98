import QtQuick 2.15
import SharedObjects 1.0
import "../CustomComponents"

// The name to save the changed user set under: letters, digits, "_", "-", "." and blanks.
DialogBase {
    id: dialog
    property int navigateToPage: -1
    property string displayedUserSetName: SharedObjects.selectedUserSetBaseName

    DialogBox {
        objectName: "saveUserSetBox"
        title: qsTr("Speichern") + TranslationService.updateString
        message: qsTr("Geändertes Anwenderset speichern unter:") + TranslationService.updateString
        contentHeight: 44
        leftText: qsTr("Abbrechen") + TranslationService.updateString
        rightText: qsTr("Speichern") + TranslationService.updateString
        rightEnabled: nameField.text.trim() !== ""
        onLeftClicked: dialogLoader.closeDialog(false)
        onRightClicked: dialogLoader.closeDialog(true, nameField.text)
        NameField {
            id: nameField
            objectName: "userSetNameField"
            anchors.fill: parent
            text: dialog.displayedUserSetName
            validator: RegularExpressionValidator { regularExpression: /^[\p{L}\p{N}_\-. ]*$/ }
            focus: true
            onAccepted: if (text.trim() !== "") dialogLoader.closeDialog(true, text)
        }
    }
}
