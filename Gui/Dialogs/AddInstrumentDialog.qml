import QtQuick 2.15
import Style 1.0
import "../CustomComponents"

// The instrument types to add: monopolar and bipolar in the middle; a type with tips opens
// its tip list in the outer column on its side.
DialogBase {
    id: dialog
    property int row: 0
    property int programLevelIndex: 0
    property string subListParent: ""
    property string subListTitle: ""
    property bool subListLeft: true
    readonly property var subModel: subListParent !== "" ? ProgramViewController.getSubInstrumentCatalog(subListParent) : null
    // The columns shown share the box, so that long names use the width of a hidden one.
    readonly property int shownColumns: subModel !== null ? 3 : 2

    function choose(id, text, monopolar) {
        if (ProgramViewController.hasSubInstrument(id)) {
            subListParent = id
            subListTitle = text.replace("\u00AE", "")
            subListLeft = monopolar
            return
        }
        ProgramViewController.addInstrument(id, text, dialog.row, dialog.programLevelIndex)
        dialogLoader.closeDialog(true)
    }

    Rectangle {
        objectName: "addInstrumentBox"
        anchors.centerIn: parent
        width: Math.min(parent.width - 40, 960)
        height: Math.min(parent.height - 80, 520)
        radius: Style.dialog.radius
        color: "white"
        MouseArea { anchors.fill: parent }
        Row {
            anchors.fill: parent
            anchors.margins: 10
            spacing: 6
            Repeater {
                model: 4
                Item {
                    id: columnItem
                    readonly property int column: index
                    width: (parent.width - parent.spacing * (dialog.shownColumns - 1)) / dialog.shownColumns
                    height: parent.height
                    readonly property bool outer: index === 0 || index === 3
                    readonly property bool shown: !outer || (dialog.subModel !== null && (index === 0) === dialog.subListLeft)
                    visible: shown
                    StandardText {
                        id: columnTitle
                        anchors { left: parent.left; right: parent.right; top: parent.top }
                        horizontalAlignment: Text.AlignHCenter
                        textBold: true
                        font.pixelSize: Style.textStyle.sizeMedium
                        text: index === 1 ? qsTr("Monopolar") + TranslationService.updateString
                              : index === 2 ? qsTr("Bipolar") + TranslationService.updateString
                              : dialog.subListTitle
                    }
                    ChoiceList {
                        objectName: index === 1 ? "monoList" : index === 2 ? "bipoList" : "subList" + index
                        anchors { left: parent.left; right: parent.right; top: columnTitle.bottom; bottom: parent.bottom; topMargin: 8 }
                        useSelectedRole: false
                        markedId: index === 1 || index === 2 ? dialog.subListParent : ""
                        model: index === 1 ? ProgramViewController.getMonoInstrumentsCatalog()
                               : index === 2 ? ProgramViewController.getBipoInstrumentCatalog()
                               : (parent.shown ? dialog.subModel : null)
                        onChosen: {
                            if (columnItem.column === 1 || columnItem.column === 2)
                                dialog.choose(id, text, columnItem.column === 1)
                            else {
                                ProgramViewController.addInstrument(id, text, dialog.row, dialog.programLevelIndex)
                                dialogLoader.closeDialog(true)
                            }
                        }
                    }
                }
            }
        }
    }
}
