import QtQuick 2.15
import Style 1.0
import "../CustomComponents"

// The instrument's type and name. The brand part of a name stays as it is; an empty name
// names the instrument after its type.
DialogBase {
    id: dialog
    property string instrumentId: ""
    property string name: ""
    property string type: ""
    property string typeDisplay: ""
    property string imageSource: ""
    property string subProgramName: ""
    property bool changeAllSubprograms: true
    readonly property bool iosk: ProgramViewController.isIOSKInstrument(instrumentId)

    // After a type choice: the name the instrument would have with the new type.
    function getName() {
        ProtectedNameService.name = ProgramViewController.getInstrumentNameCheckingSubprograms(instrumentId, type)
        nameField.text = ProtectedNameService.unprotectedPart
    }

    function accept() {
        ProgramViewController.setInstrumentType(instrumentId, type, changeAllSubprograms)
        ProtectedNameService.unprotectedPart = nameField.text
        var full = ProtectedNameService.name
        // The name goes to the levels the type went to: a level keeping its own type keeps its
        // own name too.
        ProgramViewController.renameInstrument(instrumentId, full === "" ? type : full, changeAllSubprograms)
        dialogLoader.closeDialog(true)
    }

    DialogBox {
        objectName: "editInstrumentBox"
        width: 460
        title: qsTr("Das Instrument bearbeiten: ") + TranslationService.updateString
        contentHeight: 110
        leftText: qsTr("Abbrechen") + TranslationService.updateString
        rightText: qsTr("OK") + TranslationService.updateString
        onLeftClicked: dialogLoader.closeDialog(false)
        onRightClicked: dialog.accept()
        Column {
            anchors.fill: parent
            spacing: 10
            Row {
                spacing: 8
                height: 44
                Image { width: 36; height: 36; source: dialog.imageSource; fillMode: Image.PreserveAspectFit; visible: dialog.imageSource !== "" }
                StandardText { anchors.verticalCenter: parent.verticalCenter; text: qsTr("Typ: ") + TranslationService.updateString }
                InteractiveText {
                    objectName: "typeButton"
                    anchors.verticalCenter: parent.verticalCenter
                    enabled: !dialog.iosk
                    opacity: enabled ? 1 : 0.5
                    color: enabled ? Style.buttonStyle.textColor : Style.buttonStyle.disabledTextColor
                    text: dialog.typeDisplay
                    onClicked: dialogLoader.showDialog("ChooseTypeDialog", [dialog.type, dialog.instrumentId, dialog.subProgramName])
                }
            }
            Row {
                spacing: 6
                height: 44
                StandardText { anchors.verticalCenter: parent.verticalCenter; text: qsTr("Name:") + TranslationService.updateString }
                StandardText {
                    objectName: "protectedPart"
                    anchors.verticalCenter: parent.verticalCenter
                    text: ProtectedNameService.protectedPart
                    visible: text !== ""
                }
                NameField {
                    id: nameField
                    objectName: "instrumentNameField"
                    width: 260
                    text: ProtectedNameService.unprotectedPart
                    focus: true
                    onAccepted: dialog.accept()
                }
            }
        }
    }
}
