import QtQuick 2.15
import SharedObjects 1.0
import "../CustomComponents"

// The name of a new program group with the neutral pictogram.
DialogBase {
    id: dialog
    property string listIdRoleText: "NEUTRAL"
    DialogBox {
        id: box
        objectName: "programGroupNameBox"
        title: qsTr("Neue Programmgruppe hinzufügen") + TranslationService.updateString
        message: qsTr("Programmgruppenname:") + TranslationService.updateString
        contentHeight: 44
        leftText: qsTr("Abbrechen") + TranslationService.updateString
        rightText: qsTr("OK") + TranslationService.updateString
        onLeftClicked: dialogLoader.closeDialog(false)
        onRightClicked: {
            CopyViewController.createNewProgramGroup(SharedObjects.selectedUserSetId, nameField.text, dialog.listIdRoleText)
            dialogLoader.closeDialog(true)
        }
        NameField {
            id: nameField
            objectName: "groupNameField"
            anchors.fill: parent
            focus: true
            // Return confirms, as the OK button does.
            onAccepted: box.rightClicked()
        }
    }
}
