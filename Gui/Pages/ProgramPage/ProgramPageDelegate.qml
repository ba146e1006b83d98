import QtQuick 2.15
import Style 1.0
import "../../CustomComponents"

// One level of the program: its header (only with more than one level), the column titles,
// its instruments and the line that adds another.
Item {
    id: level
    property var roles
    property int levelIndex: 0
    property bool showHeader: false
    property real nameWidth: 200
    property real attributeWidth: 600
    readonly property string levelId: roles.listIdRole
    readonly property bool expanded: roles.listIsProgramExpandedRole !== false
    readonly property string imageFolder: "qrc:/Resources/Images/CopyModul/"
    property string dragId: levelId
    width: parent ? parent.width : 800
    height: column.height + 10

    Drag.active: levelHandle.drag.active
    Drag.keys: ["dragSubProgram"]

    Column {
        id: column
        width: parent.width
        Item {
            objectName: "levelHeader"
            width: parent.width
            height: level.showHeader ? 44 : 0
            visible: level.showHeader
            Rectangle { anchors.fill: parent; color: Style.listItem.selectedColor }
            Image {
                id: handleImage
                objectName: "levelDragHandle"
                anchors { left: parent.left; leftMargin: 4; verticalCenter: parent.verticalCenter }
                width: 30; height: 30
                source: level.imageFolder + "drag.png"
                MouseArea {
                    id: levelHandle
                    anchors.fill: parent
                    drag.target: level
                    drag.axis: Drag.YAxis
                    onReleased: {
                        var target = level.Drag.target
                        var targetId = target && target.dropId !== undefined ? target.dropId : level.levelId
                        ProgramViewController.swapProgramLevels(ProgramViewController.getUserProgramId(), level.levelId, targetId)
                        level.y = level.y // the list places the row anew
                    }
                }
            }
            NameField {
                id: levelName
                objectName: "levelNameField"
                anchors { left: handleImage.right; leftMargin: 6; verticalCenter: parent.verticalCenter }
                width: 280
                text: level.roles.listTextRole
                onTextEdited: ProgramViewController.renameProgramLevel(level.levelId, text, level.levelIndex)
                onEditingFinished: ProgramViewController.renameProgramLevel(level.levelId, text, level.levelIndex)
            }
            Image {
                objectName: "levelChevron"
                anchors { right: deleteMark.left; rightMargin: 10; verticalCenter: parent.verticalCenter }
                width: 24; height: 24
                source: level.imageFolder + (level.expanded ? "chevron_auf.png" : "chevron_zu.png")
                MouseArea { anchors.fill: parent; onClicked: level.roles.listIsProgramExpandedRole = !level.expanded }
            }
            Image {
                id: deleteMark
                objectName: "levelDeleteMark"
                anchors { right: parent.right; rightMargin: 10; verticalCenter: parent.verticalCenter }
                width: 24; height: 24
                source: level.imageFolder + (level.roles.listMarkedForDeleteRole ? "editiermodus_rueckgaengig.png" : "editiermodus_loeschen.png")
                MouseArea {
                    anchors.fill: parent
                    onClicked: ProgramViewController.markForDeleteProgramLevel(level.levelId, !level.roles.listMarkedForDeleteRole, level.levelIndex)
                }
            }
        }
        InstrumentRowName {
            width: parent.width
            visible: level.expanded && !levelHandle.drag.active
            nameWidth: level.nameWidth
            attributeWidth: level.attributeWidth
        }
        Column {
            id: instruments
            width: parent.width
            visible: level.expanded
            Repeater {
                id: instrumentRepeater
                objectName: "instrumentRepeater"
                model: level.levelId !== "" ? ProgramViewController.getInstrumentListForLevel(level.levelId) : null
                ProgramInstrumentDelegate {
                    width: instruments.width
                    roles: model
                    row: index
                    levelId: level.levelId
                    levelName: level.roles.listTextRole
                    nameWidth: level.nameWidth
                    attributeWidth: level.attributeWidth
                }
            }
        }
        Item {
            width: parent.width
            height: 36
            visible: level.expanded
            InteractiveText {
                objectName: "addInstrument"
                anchors { left: parent.left; leftMargin: 36; verticalCenter: parent.verticalCenter }
                font.pixelSize: Style.textStyle.sizeMedium
                enabled: ProgramViewController.isAddInstrumentEnabled
                color: enabled ? Style.buttonStyle.textColor : Style.buttonStyle.disabledTextColor
                text: (enabled ? qsTr("Instrument hinzufügen")
                               : qsTr("Es kann kein weiteres Instrument hinzugefügt werden")) + TranslationService.updateString
                onClicked: dialogLoader.showDialog("AddInstrumentDialog", [level.levelIndex, level.levelIndex])
            }
            DropArea {
                anchors.fill: parent
                keys: ["dragInstrument"]
                property string dropId: ProgramViewController.LAST_ELEMENT
            }
        }
    }
    DropArea {
        anchors.fill: parent
        keys: ["dragSubProgram"]
        property string dropId: level.levelId
    }
}
