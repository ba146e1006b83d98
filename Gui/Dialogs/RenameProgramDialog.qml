import QtQuick 2.15
import "../CustomComponents"

// A new name for the program; an empty text changes nothing.
DialogBase {
    id: dialog
    property string name: ""
    DialogBox {
        id: box
        objectName: "renameProgramBox"
        title: qsTr("Programm umbenennen") + TranslationService.updateString
        message: qsTr("Neuer Name:") + TranslationService.updateString
        contentHeight: 44
        leftText: qsTr("Abbrechen") + TranslationService.updateString
        rightText: qsTr("OK") + TranslationService.updateString
        onLeftClicked: dialogLoader.closeDialog(false)
        onRightClicked: {
            if (nameField.text !== "")
                ProgramViewController.renameProgram(nameField.text)
            dialogLoader.closeDialog(true)
        }
        NameField {
            id: nameField
            objectName: "programNameField"
            anchors.fill: parent
            text: dialog.name
            focus: true
            // Return confirms, as the OK button does.
            onAccepted: box.rightClicked()
        }
    }
}
