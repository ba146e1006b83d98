import QtQuick 2.15
import Style 1.0
import "../CustomComponents"

// The tips a parent instrument does not hold yet.
DialogBase {
    id: dialog
    property string instrumentId: ""
    property int row: 0
    readonly property var tips: instrumentId !== "" ? ProgramViewController.getListOfSubinstruments(instrumentId) : null

    Rectangle {
        objectName: "addSubInstrumentBox"
        anchors.centerIn: parent
        width: 300
        height: 70 + heading.extraHeight + Math.max(1, tipList.count) * (Style.listItem.height + 6)
        radius: Style.dialog.radius
        color: "white"
        MouseArea { anchors.fill: parent }
        DialogTitle {
            id: heading
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: 14 }
            text: dialog.instrumentId !== "" ? ProgramViewController.getInstrumentName(dialog.instrumentId).replace("\u00AE", "") : ""
        }
        ChoiceList {
            id: tipList
            objectName: "tipList"
            anchors { left: parent.left; right: parent.right; top: heading.bottom; bottom: parent.bottom; topMargin: 10; bottomMargin: 6 }
            model: dialog.tips
            useSelectedRole: false
            onChosen: {
                ProgramViewController.addSubInstrumentToInstrument(id, text, dialog.instrumentId, dialog.row)
                dialogLoader.closeDialog(true)
            }
        }
    }
}
