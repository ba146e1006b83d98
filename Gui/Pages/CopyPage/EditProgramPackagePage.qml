import QtQuick 2.15
import Style 1.0
import SharedObjects 1.0
import "../../CustomComponents"

// The program groups of the set being edited with their programs: rename, pictogram, mark
// for deletion, add, and drag to reorder.
//
// Drag and drop: the row under the pointer decides. Every drop zone stays where its row was
// drawn when the drag began, while the dragged body follows the pointer and the rows make room
// for the gap; so a row brought back to its own place is dropped on itself and stays, and a drag
// upwards finds the rows above. A group dropped on the upper half of a group goes in front of
// it, on the lower half in front of the next one (or to the end); a program goes in front of the
// program it is dropped on, or to the end of a group on its add line. While the pointer is over
// a zone, a gap shows where the dragged row would go.
Item {
    id: root
    property var openProgram: function(groupId, programId) {}
    readonly property string lastElement: CopyViewController.LAST_ELEMENT
    // The zone whose gap is shown: a group id (or LAST_ELEMENT) for a dragged group,
    // "group id/program id" (or "group id/LAST_ELEMENT") for a dragged program.
    property string groupPlaceholder: ""
    property string programPlaceholder: ""
    // Where the shown gap stands: the row of the group it is in (or in front of), and for a
    // program gap the program's index in that group (its program count for the add line).
    property int placeholderGroupRow: -1
    property int placeholderProgramRow: -1
    property bool dragging: false
    readonly property int gapHeight: 34

    // How far the rows at a place have moved down since the drag began: by the gap when it
    // stands above them. The zones there move back up by as much, to stay where they were.
    function groupShift(row) {
        return groupPlaceholder !== "" && placeholderGroupRow <= row ? gapHeight : 0
    }
    function programShift(groupRow, programRow) {
        var above = placeholderGroupRow < groupRow
                || (placeholderGroupRow === groupRow && placeholderProgramRow <= programRow)
        return programPlaceholder !== "" && above ? gapHeight : 0
    }
    // The group that follows the one at row, or the end.
    function groupIdAfter(row, count) {
        var model = ProgramPackagesModel
        var id = row + 1 < count ? model.data(model.index(row + 1, 0), 257) : undefined
        return id !== undefined ? id : lastElement
    }
    // A gap shown or removed moves the zones below it at once, not only with the next frame,
    // so that the next move of the pointer, or a drop right away, finds the zone it is over.
    function relayout() {
        var delegates = groups.contentItem.children
        for (var i = 0; i < delegates.length; ++i)
            if (delegates[i].relayout)
                delegates[i].relayout()
        groups.forceLayout()
    }

    function zoneEntered(kind, key, source, groupRow, programRow) {
        CopyViewController.rememberDragAndDropAction("ON ENTERED")
        // No gap in front of the dragged row itself or of the row after it: it would not move.
        var stays = source && (key === source.dragKey || key === source.nextKey)
        var shown = stays ? "" : key
        placeholderGroupRow = groupRow
        placeholderProgramRow = programRow === undefined ? -1 : programRow
        if (kind === "group")
            groupPlaceholder = shown
        else
            programPlaceholder = shown
        relayout()
    }
    function zoneExited(kind, key) {
        CopyViewController.rememberDragAndDropAction("ON EXITED")
        if (CopyViewController.shouldProgramOrProgramGroupDropZoneBeDisplayed())
            return
        if (kind === "group" && groupPlaceholder === key)
            groupPlaceholder = ""
        else if (kind === "program" && programPlaceholder === key)
            programPlaceholder = ""
        relayout()
    }
    function dragEnded() {
        groupPlaceholder = ""
        programPlaceholder = ""
        dragging = false
        relayout()
    }

    StandardText {
        id: title
        objectName: "groupsTitle"
        anchors { left: parent.left; top: parent.top }
        textBold: true
        text: qsTr("PROGRAMMGRUPPEN") + TranslationService.updateString
    }

    // Below the last group and on the add line: a group goes to the end.
    DropArea {
        objectName: "groupEndDropArea"
        anchors { left: parent.left; right: parent.right }
        // Where the list ended when the drag began: neither the gap at the end nor one in front
        // of a group moves it.
        y: groups.y + Math.max(0, Math.min(groups.height, groups.contentHeight - groups.contentY
                                                          - (groups.footerItem ? groups.footerItem.height : 0)
                                                          - root.groupShift(groups.count - 1)))
        height: root.height - y
        keys: ["dragProgramGroup"]
        property string dropGroupId: root.lastElement
        onEntered: root.zoneEntered("group", root.lastElement, drag.source, groups.count)
        onExited: root.zoneExited("group", root.lastElement)
    }

    ListView {
        id: groups
        objectName: "groupList"
        anchors { left: parent.left; right: parent.right; top: title.bottom; bottom: addGroup.top; topMargin: 10 }
        clip: true
        interactive: !root.dragging
        boundsBehavior: Flickable.StopAtBounds
        model: ProgramPackagesModel
        footer: Item {
            width: groups.width
            height: root.groupPlaceholder === root.lastElement ? root.gapHeight : 0
            Rectangle {
                objectName: "groupPlaceholder"
                anchors { fill: parent; topMargin: 4; bottomMargin: 4 }
                visible: parent.height > 0
                color: Style.listItem.selectedColor
            }
        }
        delegate: Item {
            id: group
            objectName: "groupEntry"
            width: groups.width
            // The space below belongs to the group, so that the drop zones meet.
            height: groupColumn.height + 8
            z: groupHandle.drag.active || programDragged ? 10 : 0
            readonly property string groupId: model.listIdRole
            readonly property int groupRow: index
            readonly property bool marked: model.listMarkedForDeleteRole === true
            property bool programDragged: false
            function relayout() {
                groupContent.forceLayout()
                groupColumn.forceLayout()
            }
            function putBack() {
                groupBody.parent = groupHolder
                groupBody.x = 0
                groupBody.y = 0
            }

            // The upper half: in front of this group; the lower half: in front of the next. Both
            // where the group was drawn when the drag began.
            DropArea {
                objectName: "groupBeforeDropArea"
                anchors { left: parent.left; right: parent.right }
                y: groupGap.height - root.groupShift(group.groupRow)
                height: groupHolder.height / 2
                keys: ["dragProgramGroup"]
                property string dropGroupId: group.groupId
                onEntered: root.zoneEntered("group", dropGroupId, drag.source, group.groupRow)
                onExited: root.zoneExited("group", dropGroupId)
            }
            DropArea {
                objectName: "groupAfterDropArea"
                anchors { left: parent.left; right: parent.right }
                y: groupGap.height - root.groupShift(group.groupRow) + groupHolder.height / 2
                height: group.height - groupGap.height - groupHolder.height / 2
                keys: ["dragProgramGroup"]
                property string dropGroupId: root.groupIdAfter(group.groupRow, groups.count)
                onEntered: root.zoneEntered("group", dropGroupId, drag.source, group.groupRow + 1)
                onExited: root.zoneExited("group", dropGroupId)
            }

            Column {
                id: groupColumn
                width: parent.width
                Item {
                    id: groupGap
                    width: parent.width
                    height: root.groupPlaceholder === group.groupId ? root.gapHeight : 0
                    Rectangle {
                        objectName: "groupPlaceholder"
                        anchors { fill: parent; topMargin: 4; bottomMargin: 4 }
                        visible: parent.height > 0
                        color: Style.listItem.selectedColor
                    }
                }
                Item {
                    id: groupHolder
                    width: parent.width
                    height: groupBody.height
                    Item {
                        id: groupBody
                        objectName: "groupBody"
                        width: group.width
                        height: groupContent.height
                        property string dragGroupId: group.groupId
                        readonly property string dragKey: group.groupId
                        property string nextKey: ""
                        Drag.active: groupHandle.drag.active
                        Drag.keys: ["dragProgramGroup"]
                        // The rows the dragged group passes over must not show through it.
                        Rectangle {
                            objectName: "dragBackdrop"
                            anchors.fill: parent
                            visible: groupHandle.drag.active
                            color: Style.pageStyle.pageBackgroundColor
                        }
                        Column {
                            id: groupContent
                            width: parent.width
                            Row {
                                spacing: 8
                                height: 40
                                Image {
                                    objectName: "groupDragHandle"
                                    width: 24; height: 24; anchors.verticalCenter: parent.verticalCenter
                                    source: "qrc:/Resources/Images/CopyModul/drag.png"
                                    MouseArea {
                                        id: groupHandle
                                        anchors.fill: parent
                                        drag.target: groupBody
                                        drag.axis: Drag.YAxis
                                        drag.smoothed: false
                                        onPressed: {
                                            groupBody.Drag.hotSpot = mapToItem(groupBody, mouse.x, mouse.y)
                                            groupBody.nextKey = root.groupIdAfter(group.groupRow, groups.count)
                                            root.lift(groupBody)
                                        }
                                        onReleased: {
                                            var target = groupBody.Drag.target
                                            group.putBack()
                                            root.dragEnded()
                                            if (target && target.dropGroupId !== undefined && target.dropGroupId !== group.groupId)
                                                CopyViewController.moveProgramGroup(SharedObjects.selectedUserSetId, group.groupId, target.dropGroupId)
                                        }
                                        onCanceled: {
                                            group.putBack()
                                            root.dragEnded()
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
                                    objectName: "programEntry"
                                    x: 40
                                    width: group.width - 40
                                    height: programGap.height + 30
                                    z: programHandle.drag.active ? 10 : 0
                                    readonly property string programId: model.listIdRole
                                    readonly property bool marked: model.listMarkedForDeleteRole === true
                                    readonly property string zoneKey: group.groupId + "/" + programId

                                    // Stays where the program was when the drag began: in front of it.
                                    DropArea {
                                        objectName: "programDropArea"
                                        anchors { left: parent.left; right: parent.right }
                                        y: programGap.height - root.programShift(group.groupRow, index)
                                        height: 30
                                        keys: ["dragProgram"]
                                        property string dropProgramId: program.programId
                                        property string dropGroupOfProgram: group.groupId
                                        onEntered: root.zoneEntered("program", program.zoneKey, drag.source, group.groupRow, index)
                                        onExited: root.zoneExited("program", program.zoneKey)
                                    }
                                    Item {
                                        id: programGap
                                        width: parent.width
                                        height: root.programPlaceholder === program.zoneKey ? root.gapHeight : 0
                                        Rectangle {
                                            objectName: "programPlaceholder"
                                            anchors { fill: parent; topMargin: 4; bottomMargin: 4 }
                                            visible: parent.height > 0
                                            color: Style.listItem.selectedColor
                                        }
                                    }
                                    function putBack() {
                                        programBody.parent = program
                                        programBody.x = 0
                                        programBody.y = Qt.binding(function() { return programGap.height })
                                    }
                                    Item {
                                        id: programBody
                                        y: programGap.height
                                        width: program.width
                                        height: 30
                                        readonly property string dragKey: program.zoneKey
                                        property string nextKey: ""
                                        Drag.active: programHandle.drag.active
                                        Drag.keys: ["dragProgram"]
                                        Rectangle {
                                            objectName: "dragBackdrop"
                                            anchors.fill: parent
                                            visible: programHandle.drag.active
                                            color: Style.pageStyle.pageBackgroundColor
                                        }
                                        Row {
                                            spacing: 8
                                            anchors.verticalCenter: parent.verticalCenter
                                            Image {
                                                objectName: "programDragHandle"
                                                width: 20; height: 20
                                                source: "qrc:/Resources/Images/CopyModul/drag.png"
                                                MouseArea {
                                                    id: programHandle
                                                    anchors.fill: parent
                                                    drag.target: programBody
                                                    drag.smoothed: false
                                                    onPressed: {
                                                        programBody.Drag.hotSpot = mapToItem(programBody, mouse.x, mouse.y)
                                                        var next = programs.itemAt(index + 1)
                                                        programBody.nextKey = group.groupId + "/" + (next ? next.programId : root.lastElement)
                                                        root.lift(programBody)
                                                        group.programDragged = true
                                                    }
                                                    onReleased: {
                                                        var target = programBody.Drag.target
                                                        program.putBack()
                                                        group.programDragged = false
                                                        root.dragEnded()
                                                        if (!target || target.dropProgramId === undefined)
                                                            return
                                                        if (target.dropGroupOfProgram === group.groupId)
                                                            CopyViewController.swapPrograms(SharedObjects.selectedUserSetId, group.groupId,
                                                                                            program.programId, target.dropProgramId, group.groupRow)
                                                        else
                                                            CopyViewController.addProgramCopy(SharedObjects.selectedUserSetId, target.dropGroupOfProgram,
                                                                                              program.programId, target.dropProgramId)
                                                    }
                                                    onCanceled: {
                                                        program.putBack()
                                                        group.programDragged = false
                                                        root.dragEnded()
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
                                                objectName: "programDeleteMark"
                                                width: 20; height: 20
                                                source: "qrc:/Resources/Images/CopyModul/" + (program.marked ? "editiermodus_rueckgaengig.png" : "editiermodus_loeschen.png")
                                                MouseArea {
                                                    anchors.fill: parent
                                                    onClicked: CopyViewController.markForDeleteProgram(SharedObjects.selectedUserSetId, program.programId,
                                                                                                       !program.marked, group.groupRow, index)
                                                }
                                            }
                                        }
                                    }
                                }
                            }
                            Item {
                                id: addProgramLine
                                x: 40
                                width: group.width - 40
                                height: addProgramGap.height + 30
                                readonly property string zoneKey: group.groupId + "/" + root.lastElement
                                // A program dropped here goes to the end of this group. Its gap
                                // belongs to it as well, for the line drawn below the gap is still
                                // this line; nothing else of this group lies below it.
                                DropArea {
                                    objectName: "programEndDropArea"
                                    anchors { left: parent.left; right: parent.right }
                                    y: addProgramGap.height - root.programShift(group.groupRow, programs.count)
                                    height: 30 + addProgramGap.height
                                    keys: ["dragProgram"]
                                    property string dropProgramId: root.lastElement
                                    property string dropGroupOfProgram: group.groupId
                                    onEntered: root.zoneEntered("program", addProgramLine.zoneKey, drag.source, group.groupRow, programs.count)
                                    onExited: root.zoneExited("program", addProgramLine.zoneKey)
                                }
                                Item {
                                    id: addProgramGap
                                    width: parent.width
                                    height: root.programPlaceholder === addProgramLine.zoneKey ? root.gapHeight : 0
                                    Rectangle {
                                        objectName: "programPlaceholder"
                                        anchors { fill: parent; topMargin: 4; bottomMargin: 4 }
                                        visible: parent.height > 0
                                        color: Style.listItem.selectedColor
                                    }
                                }
                                InteractiveText {
                                    objectName: "addProgram"
                                    y: addProgramGap.height + (30 - height) / 2
                                    enabled: CopyViewController.isAddUserProgramEnabled
                                    color: enabled ? Style.buttonStyle.textColor : Style.buttonStyle.disabledTextColor
                                    text: qsTr("Neues Programm hinzufügen") + TranslationService.updateString
                                    onClicked: dialogLoader.showDialog("EditAddProgramDialog", [SharedObjects.selectedUserSetId, group.groupId, group.groupRow])
                                }
                            }
                        }
                    }
                }
            }
        }
    }
    // The dragged row is lifted here, so that rows making room below it do not carry it
    // away from the pointer.
    Item {
        id: dragLayer
        anchors.fill: parent
        z: 100
    }
    function lift(body) {
        var at = body.mapToItem(dragLayer, 0, 0)
        body.parent = dragLayer
        body.x = at.x
        body.y = at.y
        dragging = true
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
    }
}
