import QtQuick 2.15
import Style 1.0
import SharedObjects 1.0
import "../CustomComponents"

// Another pictogram for a program group.
DialogBase {
    id: dialog
    property string programGroupId: ""
    property int row: 0
    Rectangle {
        objectName: "changeIconBox"
        anchors.centerIn: parent
        width: 320
        height: Math.min(parent.height - 80, 70 + heading.extraHeight + icons.count * (Style.listItem.height + 6))
        radius: Style.dialog.radius
        color: "white"
        MouseArea { anchors.fill: parent }
        DialogTitle {
            id: heading
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: 14 }
            text: qsTr("Symbol") + TranslationService.updateString
        }
        ChoiceList {
            id: icons
            objectName: "iconList"
            anchors { left: parent.left; right: parent.right; top: heading.bottom; bottom: parent.bottom; topMargin: 10; bottomMargin: 6 }
            model: CopyViewController.getPiktograms()
            useSelectedRole: false
            onChosen: {
                CopyViewController.setProgramGroupIcon(SharedObjects.selectedUserSetId, dialog.programGroupId, id, dialog.row)
                dialogLoader.closeDialog(true)
            }
        }
    }
}
