import QtQuick 2.15
import "../CustomComponents"

// Whether a type change applies to this level only or to every level.
DialogBase {
    id: dialog
    property string aliasType: ""
    property string aliasTypeName: ""
    property string imageSource: ""
    property string instrumentId: ""
    property string subProgramName: ""

    function edit(all) {
        dialogLoader.showDialog("EditInstrumentDialog", [instrumentId, ProgramViewController.getInstrumentName(instrumentId),
                                                         aliasType, aliasTypeName, imageSource, subProgramName, all])
    }

    DialogBox {
        objectName: "aliasQuestionBox"
        title: qsTr("Instrumententyp") + TranslationService.updateString
        message: qsTr("Wollen Sie den Instrumententyp nur in diesem Subprogramm (") + TranslationService.updateString
                 + dialog.subProgramName + qsTr(") ändern?") + TranslationService.updateString
        leftText: qsTr("Ja") + TranslationService.updateString
        rightText: qsTr("Nein, in allen Subprogrammen") + TranslationService.updateString
        onLeftClicked: dialog.edit(false)
        onRightClicked: dialog.edit(true)
    }
}
