import QtQuick 2.15
import "../CustomComponents"

// A new level ("Subprogramm") of the program; an empty name gets a numbered default.
DialogBase {
    id: dialog
    DialogBox {
        id: box
        objectName: "addLevelBox"
        title: qsTr("Neues Subprogramm hinzufügen") + TranslationService.updateString
        message: qsTr("Subprogrammname:") + TranslationService.updateString
        contentHeight: 44
        leftText: qsTr("Abbrechen") + TranslationService.updateString
        rightText: qsTr("OK") + TranslationService.updateString
        onLeftClicked: dialogLoader.closeDialog(false)
        onRightClicked: {
            ProgramViewController.addProgramLevel(nameField.text)
            dialogLoader.closeDialog(true)
        }
        NameField {
            id: nameField
            objectName: "levelNameField"
            anchors.fill: parent
            placeholderText: qsTr("Subprogramm") + TranslationService.updateString
            focus: true
            // Return confirms, as the OK button does.
            onAccepted: box.rightClicked()
        }
    }
}
