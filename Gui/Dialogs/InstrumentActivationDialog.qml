import QtQuick 2.15
import Style 1.0
import "../CustomComponents"

// The activation kinds the instrument may offer; a click switches one on or off.
DialogBase {
    id: dialog
    property string instrumentId: ""
    property int row: 0
    // Asked only once the dialog knows its instrument: the loader gives it after creation.
    property var items: instrumentId !== "" ? ProgramViewController.getActivationMenuItems(instrumentId) : null

    Rectangle {
        objectName: "activationBox"
        anchors.centerIn: parent
        width: 200
        height: 70 + heading.extraHeight + kinds.count * (Style.listItem.height + 6)
        radius: Style.dialog.radius
        color: "white"
        MouseArea { anchors.fill: parent }
        DialogTitle {
            id: heading
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: 14 }
            text: qsTr("Aktivierung") + TranslationService.updateString
        }
        ChoiceList {
            id: kinds
            objectName: "activationList"
            anchors { left: parent.left; right: parent.right; top: heading.bottom; bottom: parent.bottom; topMargin: 10; bottomMargin: 6 }
            model: dialog.items
            onChosen: ProgramViewController.setActivationModeSelected(dialog.instrumentId, id, !selected, dialog.row)
        }
    }
}
