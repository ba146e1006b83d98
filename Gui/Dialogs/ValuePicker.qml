import QtQuick 2.15
import Style 1.0
import "../CustomComponents"

// The parameters of the mode being edited: a value editor per number, a switch per switch.
// Every change goes to the edit's model; OK, or Return in a value field, saves the edit,
// Abbrechen restores it.
DialogBase {
    id: dialog
    property string instrumentName: ""
    property string modeName: ""
    readonly property var modeModel: ProgramViewController.getModeModel()
    // Whether a value field has taken the keys: the first one that can be typed into does.
    property bool keysTaken: false
    closeWhenBackgroundClicked: false

    // Takes what is typed in every value field (limited to its range), saves and closes.
    function save() {
        var delegates = rows.contentItem.children
        for (var i = 0; i < delegates.length; ++i)
            if (delegates[i].commit)
                delegates[i].commit()
        ProgramViewController.editSave()
        dialogLoader.closeDialog(true)
    }

    DialogBox {
        objectName: "valuePickerBox"
        width: 520
        title: dialog.modeName + " (" + dialog.instrumentName + ")"
        contentHeight: rows.count * 64
        leftText: qsTr("Abbrechen") + TranslationService.updateString
        rightText: qsTr("OK") + TranslationService.updateString
        onLeftClicked: {
            ProgramViewController.editCancel()
            dialogLoader.closeDialog(false)
        }
        onRightClicked: dialog.save()
        ListView {
            id: rows
            objectName: "valueRows"
            anchors.fill: parent
            interactive: false
            model: dialog.modeModel
            // A focus scope, so that the list's current row keeps its field's focus.
            delegate: FocusScope {
                width: rows.width
                height: 64
                function commit() {
                    if (!model.isSwitchRole)
                        input.commitTyped()
                }
                SliderInput {
                    id: input
                    anchors.fill: parent
                    visible: !model.isSwitchRole
                    label: model.titleRole
                    // A switch row's limits are texts, and its slider is hidden.
                    minimum: model.isSwitchRole ? 0 : model.minValueRole
                    maximum: model.isSwitchRole ? 0 : model.maxValueRole
                    step: model.isSwitchRole ? 1 : model.stepSizeRole
                    decimals: model.decimalsRole
                    defaultValue: model.isSwitchRole ? 0 : model.valueRole
                    value: model.isSwitchRole ? 0 : model.valueRole
                    onSliderInputChanged: if (!model.isSwitchRole) model.valueRole = value
                    onConfirmed: dialog.save()
                    Component.onCompleted: {
                        if (!dialog.keysTaken && !model.isSwitchRole && !input.fixed) {
                            dialog.keysTaken = true
                            input.takeKeys()
                        }
                    }
                }
                StandardText {
                    anchors { left: parent.left; verticalCenter: parent.verticalCenter }
                    visible: model.isSwitchRole
                    font.pixelSize: Style.valuePicker.sizeSmall
                    text: model.titleRole
                }
                CustomSwitch {
                    anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                    visible: model.isSwitchRole
                    cutMode: model.isCutModeRole
                    value: model.isSwitchRole ? model.valueRole : "AUS"
                    onToggled: model.valueRole = value
                }
            }
        }
    }
}
