import QtQuick 2.15
import "../CustomComponents"

// A new program in a group.
DialogBase {
    id: dialog
    property string selectedUserSetId: ""
    property string listId: ""
    property int row: 0
    DialogBox {
        id: box
        objectName: "addProgramBox"
        title: qsTr("Neues Programm hinzufügen") + TranslationService.updateString
        message: qsTr("Programmname:") + TranslationService.updateString
        contentHeight: 44
        leftText: qsTr("Abbrechen") + TranslationService.updateString
        rightText: qsTr("OK") + TranslationService.updateString
        onLeftClicked: dialogLoader.closeDialog(false)
        onRightClicked: {
            CopyViewController.createNewProgram(dialog.selectedUserSetId, dialog.listId, nameField.text, dialog.row)
            dialogLoader.closeDialog(true)
        }
        NameField {
            id: nameField
            objectName: "programNameField"
            anchors.fill: parent
            placeholderText: qsTr("Programm") + TranslationService.updateString
            focus: true
            // Return confirms, as the OK button does.
            onAccepted: box.rightClicked()
        }
    }
}
