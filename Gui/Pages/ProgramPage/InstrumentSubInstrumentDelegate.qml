import QtQuick 2.15
import Style 1.0
import "../../CustomComponents"

// The sub-instruments of one parent and the footer that adds another.
Column {
    id: subs
    property string parentId: ""
    property int parentRow: 0
    property string typeOnly: ""
    property string levelName: ""
    property real nameWidth: 200
    property real attributeWidth: 600
    readonly property var subModel: parentId !== "" ? ProgramViewController.getSubInstrumentListForInstrument(parentId) : null
    readonly property bool addEnabled: ProgramViewController.subInstrumentAddButtonEnabled(parentId)

    Repeater {
        model: subs.subModel
        SubInstrumentRowDelegate {
            objectName: "tipRow"
            x: 40
            width: subs.width - 40
            roles: model
            row: index
            levelName: subs.levelName
            // Indented by 40 where the parent's row starts 30 in, behind its drag handle:
            // the tip's columns stand under the parent's.
            nameWidth: subs.nameWidth - 10
            attributeWidth: subs.attributeWidth
        }
    }
    InteractiveText {
        objectName: "addSubInstrument"
        x: 40
        height: 30
        verticalAlignment: Text.AlignVCenter
        font.pixelSize: Style.textStyle.sizeSmall
        enabled: subs.addEnabled
        color: enabled ? Style.buttonStyle.textColor : Style.buttonStyle.disabledTextColor
        text: (subs.addEnabled ? qsTr("%1 hinzufügen") : qsTr("Es kann kein/e weitere/s %1 hinzugefügt werden")).arg(subs.typeOnly)
              + TranslationService.updateString
        onClicked: dialogLoader.showDialog("AddSubInstrumentDialog", [subs.parentId, subs.parentRow])
    }
}
