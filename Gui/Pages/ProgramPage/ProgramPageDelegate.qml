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
    // Set while this level's body follows the pointer.
    readonly property bool dragged: levelHandle.drag.active
    // Set while one of this level's instruments follows the pointer.
    property bool instrumentDragged: false
    readonly property string levelId: roles.listIdRole
    readonly property bool expanded: roles.listIsProgramExpandedRole !== false
    readonly property string imageFolder: "qrc:/Resources/Images/CopyModul/"
    // Counts the refreshes of this level's row: each one asks for the instruments anew, since
    // a list model is filled once and the row's id does not change when its contents do.
    property int revision: 0
    width: parent ? parent.width : 800
    height: body.height + 10
    // Raised while anything of it is dragged: a row's own raise acts only among the rows of its
    // level, and the levels below are drawn after this one.
    z: dragged || instrumentDragged ? 10 : 0

    signal dragStarted()
    signal dragEnded()

    Connections {
        target: ProgramLevelList
        function onDataChanged(topLeft, bottomRight) {
            if (topLeft.row <= level.levelIndex && level.levelIndex <= bottomRight.row)
                ++level.revision
        }
    }

    function instrumentsFor(levelId, revision) {
        return levelId !== "" ? ProgramViewController.getInstrumentListForLevel(levelId) : null
    }

    // Stays where the level is drawn while its body is dragged, so that a drop resolves to the
    // row under the pointer, never to the dragged row itself.
    DropArea {
        objectName: "levelDropArea"
        anchors.fill: parent
        keys: ["dragSubProgram"]
        property string dropId: level.levelId
    }

    Item {
        id: body
        objectName: "levelBody"
        width: parent.width
        height: column.height
        Drag.active: level.dragged
        Drag.keys: ["dragSubProgram"]

        // The rows the dragged level passes over must not show through it.
        Rectangle {
            objectName: "dragBackdrop"
            anchors.fill: parent
            visible: level.dragged
            color: Style.pageStyle.pageBackgroundColor
        }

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
                        drag.target: body
                        drag.axis: Drag.YAxis
                        // The row sits where the pointer is, not a threshold behind it.
                        drag.smoothed: false
                        onPressed: {
                            body.Drag.hotSpot = mapToItem(body, mouse.x, mouse.y)
                            level.dragStarted()
                        }
                        onReleased: {
                            var target = body.Drag.target
                            var targetId = target && target.dropId !== undefined ? target.dropId : level.levelId
                            body.x = 0
                            body.y = 0
                            level.dragEnded()
                            ProgramViewController.swapProgramLevels(ProgramViewController.getUserProgramId(), level.levelId, targetId)
                        }
                        onCanceled: {
                            body.x = 0
                            body.y = 0
                            level.dragEnded()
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
                visible: level.expanded && !level.dragged
                nameWidth: level.nameWidth
                attributeWidth: level.attributeWidth
            }
            Column {
                id: instruments
                width: parent.width
                visible: level.expanded
                // A dragged instrument passes over the add line below, not under it.
                z: 1
                Repeater {
                    id: instrumentRepeater
                    objectName: "instrumentRepeater"
                    model: level.instrumentsFor(level.levelId, level.revision)
                    ProgramInstrumentDelegate {
                        width: instruments.width
                        roles: model
                        row: index
                        levelId: level.levelId
                        levelName: level.roles.listTextRole
                        nameWidth: level.nameWidth
                        attributeWidth: level.attributeWidth
                        onDragStarted: {
                            level.instrumentDragged = true
                            level.dragStarted()
                        }
                        onDragEnded: {
                            level.instrumentDragged = false
                            level.dragEnded()
                        }
                    }
                }
            }
            Item {
                objectName: "addInstrumentLine"
                width: parent.width
                height: 36
                visible: level.expanded
                // Behind the text: an instrument dropped on this line goes to the end.
                DropArea {
                    objectName: "instrumentEndDropArea"
                    anchors.fill: parent
                    keys: ["dragInstrument"]
                    property string dropId: ProgramViewController.LAST_ELEMENT
                }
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
            }
        }
    }
}
