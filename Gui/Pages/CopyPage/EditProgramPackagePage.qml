import QtQuick 2.15
import Style 1.0
import SharedObjects 1.0
import "../../CustomComponents"

// The program groups of the set being edited with their programs: rename, pictogram, mark
// for deletion, add, and drag to reorder.
Item {
    id: root
    property var openProgram: function(groupId, programId) {}

    StandardText {
        id: title
        anchors { left: parent.left; top: parent.top }
        textBold: true
        text: qsTr("PROGRAMMGRUPPEN") + TranslationService.updateString
    }
    ListView {
        id: groups
        objectName: "groupList"
        anchors { left: parent.left; right: parent.right; top: title.bottom; bottom: addGroup.top; topMargin: 10 }
        clip: true
        spacing: 8
        model: ProgramPackagesModel
        delegate: Item {
            id: group
            width: groups.width
            height: groupColumn.height
            readonly property string groupId: model.listIdRole
            readonly property int groupRow: index
            readonly property bool marked: model.listMarkedForDeleteRole === true
            property string dragGroupId: groupId
            Drag.active: groupHandle.drag.active
            Drag.keys: ["dragProgramGroup"]
            Column {
                id: groupColumn
                width: parent.width
                Row {
                    spacing: 8
                    height: 40
                    Image {
                        width: 24; height: 24; anchors.verticalCenter: parent.verticalCenter
                        source: "qrc:/Resources/Images/CopyModul/drag.png"
                        MouseArea {
                            id: groupHandle
                            anchors.fill: parent
                            drag.target: group
                            drag.axis: Drag.YAxis
                            onReleased: {
                                var target = group.Drag.target
                                if (target && target.dropGroupId !== undefined && target.dropGroupId !== group.groupId)
                                    CopyViewController.moveProgramGroup(SharedObjects.selectedUserSetId, group.groupId, target.dropGroupId)
                                group.y = group.y
                            }
                        }
                    }
                    Image {
                        objectName: "groupIcon"
                        width: 32; height: 32; anchors.verticalCenter: parent.verticalCenter
                        source: model.listImageSourceRole
                        MouseArea { anchors.fill: parent; onClicked: dialogLoader.showDialog("EditChangeIconDialog", [group.groupId, group.groupRow]) }
                    }
                    NameField {
                        objectName: "groupNameField"
                        width: 260
                        anchors.verticalCenter: parent.verticalCenter
                        text: model.listTextRole
                        onTextEdited: CopyViewController.renameProgramGroup(SharedObjects.selectedUserSetId, group.groupId, text)
                        onEditingFinished: CopyViewController.renameProgramGroup(SharedObjects.selectedUserSetId, group.groupId, text)
                    }
                    Image {
                        objectName: "groupDeleteMark"
                        width: 24; height: 24; anchors.verticalCenter: parent.verticalCenter
                        source: "qrc:/Resources/Images/CopyModul/" + (group.marked ? "editiermodus_rueckgaengig.png" : "editiermodus_loeschen.png")
                        MouseArea {
                            anchors.fill: parent
                            onClicked: CopyViewController.markForDeleteProgramGroup(SharedObjects.selectedUserSetId, group.groupId, !group.marked, group.groupRow)
                        }
                    }
                }
                Repeater {
                    id: programs
                    model: CopyViewController.getProgramsForPackage(SharedObjects.selectedUserSetId, group.groupId)
                    Item {
                        id: program
                        x: 40
                        width: group.width - 40
                        height: 30
                        readonly property string programId: model.listIdRole
                        readonly property bool marked: model.listMarkedForDeleteRole === true
                        property string dragProgramId: programId
                        property string dragFromGroup: group.groupId
                        Drag.active: programHandle.drag.active
                        Drag.keys: ["dragProgram"]
                        Row {
                            spacing: 8
                            anchors.verticalCenter: parent.verticalCenter
                            Image {
                                width: 20; height: 20
                                source: "qrc:/Resources/Images/CopyModul/drag.png"
                                MouseArea {
                                    id: programHandle
                                    anchors.fill: parent
                                    drag.target: program
                                    onReleased: {
                                        var target = program.Drag.target
                                        if (target && target.dropProgramId !== undefined) {
                                            if (target.dropGroupOfProgram === group.groupId)
                                                CopyViewController.swapPrograms(SharedObjects.selectedUserSetId, group.groupId,
                                                                                program.programId, target.dropProgramId, group.groupRow)
                                            else
                                                CopyViewController.addProgramCopy(SharedObjects.selectedUserSetId, target.dropGroupOfProgram,
                                                                                  program.programId, target.dropProgramId)
                                        }
                                        program.x = 40
                                        program.y = index * 30
                                    }
                                }
                            }
                            InteractiveText {
                                objectName: "editProgramEntry"
                                textBold: false
                                enabled: !program.marked && !group.marked
                                text: program.marked || group.marked ? model.listTextRole + " - " + qsTr("Gelöscht") + TranslationService.updateString
                                                                     : model.listTextRole
                                onClicked: root.openProgram(group.groupId, program.programId)
                            }
                            Image {
                                width: 20; height: 20
                                source: "qrc:/Resources/Images/CopyModul/" + (program.marked ? "editiermodus_rueckgaengig.png" : "editiermodus_loeschen.png")
                                MouseArea {
                                    anchors.fill: parent
                                    onClicked: CopyViewController.markForDeleteProgram(SharedObjects.selectedUserSetId, program.programId,
                                                                                       !program.marked, group.groupRow, index)
                                }
                            }
                        }
                        DropArea {
                            anchors.fill: parent
                            keys: ["dragProgram"]
                            property string dropProgramId: program.programId
                            property string dropGroupOfProgram: group.groupId
                        }
                    }
                }
                Item {
                    x: 40
                    width: group.width - 40
                    height: 30
                    InteractiveText {
                        objectName: "addProgram"
                        anchors.verticalCenter: parent.verticalCenter
                        enabled: CopyViewController.isAddUserProgramEnabled
                        color: enabled ? Style.buttonStyle.textColor : Style.buttonStyle.disabledTextColor
                        text: qsTr("Neues Programm hinzufügen") + TranslationService.updateString
                        onClicked: dialogLoader.showDialog("EditAddProgramDialog", [SharedObjects.selectedUserSetId, group.groupId, group.groupRow])
                    }
                    DropArea {
                        anchors.fill: parent
                        keys: ["dragProgram"]
                        property string dropProgramId: CopyViewController.LAST_ELEMENT
                        property string dropGroupOfProgram: group.groupId
                    }
                }
            }
            DropArea {
                anchors.fill: parent
                keys: ["dragProgramGroup"]
                property string dropGroupId: group.groupId
                onEntered: CopyViewController.rememberDragAndDropAction("ON ENTERED")
                onExited: CopyViewController.rememberDragAndDropAction("ON EXITED")
            }
        }
    }
    Item {
        id: addGroup
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: 44
        Row {
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            Image {
                width: 26; height: 26
                source: "qrc:/Resources/Images/CopyModul/" + (CopyViewController.isAddProgramGroupEnabled
                        ? "editiermodus_hinzufuegen.png" : "editiermodus_hinzufuegen_grau.png")
            }
            InteractiveText {
                objectName: "addProgramGroup"
                enabled: CopyViewController.isAddProgramGroupEnabled
                color: enabled ? Style.buttonStyle.textColor : Style.buttonStyle.disabledTextColor
                text: qsTr("Neue Programmgruppe hinzufügen") + TranslationService.updateString
                onClicked: dialogLoader.showDialog("EditAddProgramGroupDialog")
            }
        }
        DropArea {
            anchors.fill: parent
            keys: ["dragProgramGroup"]
            property string dropGroupId: CopyViewController.LAST_ELEMENT
        }
    }
}
