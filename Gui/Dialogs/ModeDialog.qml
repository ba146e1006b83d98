import QtQuick 2.15
import Style 1.0
import "../CustomComponents"

// The cut or coag modes an instrument may take; the chosen one is set at once.
DialogBase {
    id: dialog
    property string caller: "Cut"
    property var modeModel: null
    property string callerInstrumentId: ""
    property string title: ""
    property int row: 0

    Rectangle {
        objectName: "modeBox"
        anchors.centerIn: parent
        width: 320
        height: Math.min(parent.height - 100, 60 + heading.extraHeight + modes.count * (Style.listItem.height + 6))
        radius: Style.dialog.radius
        color: "white"
        MouseArea { anchors.fill: parent }
        DialogTitle {
            id: heading
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: 14 }
            text: dialog.title
        }
        ChoiceList {
            id: modes
            objectName: "modeList"
            anchors { left: parent.left; right: parent.right; top: heading.bottom; bottom: parent.bottom; topMargin: 10; bottomMargin: 6 }
            model: dialog.modeModel
            showImages: false
            onChosen: {
                if (dialog.caller === "Cut")
                    ProgramViewController.setCurrentCutMode(dialog.callerInstrumentId, id, dialog.row)
                else
                    ProgramViewController.setCurrentCoagMode(dialog.callerInstrumentId, id, dialog.row)
                dialogLoader.closeDialog(true)
            }
        }
    }
}
