import QtQuick 2.15
import Style 1.0
import "../CustomComponents"

// Another type of the same polarity for an instrument; IOSK types are not offered.
DialogBase {
    id: dialog
    property string type: ""
    property string instrumentId: ""
    property string subProgramName: ""
    property bool monopolar: true
    property var types: null
    property string chosenId: ""
    property string chosenText: ""
    property string chosenImage: ""

    function done() {
        monopolar = ProgramViewController.isMonopolarId(instrumentId)
        types = ProgramViewController.getNonIOSKInstrumentsModel(monopolar)
        typeList.currentIndex = ProgramViewController.getNonIOSKInstrumentsList(monopolar).indexOf(type)
    }

    Timer {
        id: pause
        interval: 40
        onTriggered: {
            var name = dialog.chosenText + (ProgramViewController.isMonopolar(dialog.chosenId) ? " mono" : " bipo")
            if (ProgramViewController.getNumberOfProgramlevels() > 1)
                dialogLoader.showDialog("AliasQuestionDialog", [dialog.chosenId, name, dialog.chosenImage, dialog.instrumentId, dialog.subProgramName])
            else
                dialogLoader.showDialog("EditInstrumentDialog", [dialog.instrumentId, ProgramViewController.getInstrumentName(dialog.instrumentId),
                                                                 dialog.chosenId, name, dialog.chosenImage, dialog.subProgramName, true])
        }
    }

    Rectangle {
        objectName: "chooseTypeBox"
        anchors.centerIn: parent
        width: 320
        height: Math.min(parent.height - 80, 90 + heading.extraHeight + typeList.count * (Style.listItem.height + 6))
        radius: Style.dialog.radius
        color: "white"
        MouseArea { anchors.fill: parent }
        DialogTitle {
            id: heading
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: 14 }
            text: qsTr("Instrumententyp") + TranslationService.updateString
        }
        StandardText {
            id: polarity
            anchors { left: parent.left; right: parent.right; top: heading.bottom; topMargin: 4 }
            horizontalAlignment: Text.AlignHCenter
            font.pixelSize: Style.textStyle.sizeSmall
            text: (dialog.monopolar ? qsTr("monopolar") : qsTr("bipolar")) + TranslationService.updateString
        }
        ChoiceList {
            id: typeList
            objectName: "typeList"
            anchors { left: parent.left; right: parent.right; top: polarity.bottom; bottom: parent.bottom; topMargin: 10; bottomMargin: 6 }
            model: dialog.types
            useSelectedRole: false
            markedId: dialog.type
            onChosen: {
                dialog.chosenId = id
                dialog.chosenText = text
                dialog.chosenImage = image
                pause.start()
            }
        }
    }
}
