import QtQuick 2.15
import Style 1.0
import SharedObjects 1.0
import "../CustomComponents"

// The program-group catalogue; the neutral entry asks for a name of its own.
DialogBase {
    id: dialog
    Rectangle {
        objectName: "addProgramGroupBox"
        anchors.centerIn: parent
        width: 320
        height: Math.min(parent.height - 80, 70 + heading.extraHeight + groups.count * (Style.listItem.height + 6))
        radius: Style.dialog.radius
        color: "white"
        MouseArea { anchors.fill: parent }
        DialogTitle {
            id: heading
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: 14 }
            text: qsTr("Neue Programmgruppe hinzufügen") + TranslationService.updateString
        }
        ChoiceList {
            id: groups
            objectName: "groupCatalog"
            anchors { left: parent.left; right: parent.right; top: heading.bottom; bottom: parent.bottom; topMargin: 10; bottomMargin: 6 }
            model: CopyViewController.getProgramGroupCatalogCatalog()
            useSelectedRole: false
            onChosen: {
                if (text === CopyViewController.getTextOfProgramGroupCatalogId("NEUTRAL")) {
                    dialogLoader.showDialog("EditProgramGroupNameDialog", id)
                } else {
                    CopyViewController.createNewProgramGroup(SharedObjects.selectedUserSetId, text, id)
                    dialogLoader.closeDialog(true)
                }
            }
        }
    }
}
