import QtQuick 2.15
import Style 1.0
import SharedObjects 1.0
import MainViewControllerEnums 1.0
import "../CustomComponents"
import "CopyPage"

// The edit page: the local sets on the left (their groups can be dragged over), the program
// groups of the set being edited on the right.
Rectangle {
    id: page
    objectName: "editPage"
    color: Style.pageStyle.pageBackgroundColor
    property var closePage: function() {}
    property string sourceUserSetId: ""

    PageHeader {
        id: header
        anchors { left: parent.left; right: parent.right; top: parent.top }
        leftPart: InteractiveText {
            objectName: "editCancel"
            anchors { left: parent.left; leftMargin: 20; verticalCenter: parent.verticalCenter }
            text: qsTr("Abbrechen") + TranslationService.updateString
            onClicked: {
                if (CopyViewController.isUserSetModified(SharedObjects.selectedUserSetId)) {
                    dialogLoader.showDialog("CancelEditDialog", "EditProgramPackagePage")
                } else {
                    CopyViewController.exitEditMode(true)
                    page.closePage()
                }
            }
        }
        rightPart: Item {
            anchors.fill: parent
            StandardText {
                anchors { left: parent.left; verticalCenter: parent.verticalCenter }
                textBold: true
                text: SharedObjects.selectedUserSetFileName
            }
            InteractiveText {
                objectName: "editSave"
                anchors { right: parent.right; rightMargin: 20; verticalCenter: parent.verticalCenter }
                visible: LoginViewController.isAllowedCopyEdit === true
                text: qsTr("Speichern") + TranslationService.updateString
                onClicked: dialogLoader.showDialog("SaveUserSetDialog", [true, MainViewControllerEnums.PAGE_COPY])
            }
        }
    }

    Rectangle {
        id: left
        anchors { left: parent.left; top: header.bottom; bottom: parent.bottom }
        width: parent.width / 3
        color: Style.pageStyle.backgroundColor
        UserSetList {
            id: list
            objectName: "editUserSetList"
            anchors { left: parent.left; right: parent.right; top: parent.top; bottom: sourceGroups.top; margins: 10 }
            onRowClicked: {
                if (CopyViewController.processUserSetSelectionEditPage(userSetId))
                    page.sourceUserSetId = userSetId
            }
            onHeaderClicked: CopyViewController.selectUserSetById(headerId)
        }
        // The groups of the set chosen on the left, to be dragged over.
        ListView {
            id: sourceGroups
            objectName: "sourceGroups"
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: 10 }
            height: parent.height / 3
            property bool dragging: false
            clip: true
            interactive: !dragging
            model: ProgramPackagesModelEditPage
            delegate: Item {
                id: sourceGroup
                objectName: "sourceGroup"
                width: sourceGroups.width
                height: 34
                function putBack() {
                    sourceBody.parent = sourceGroup
                    sourceBody.x = 0
                    sourceBody.y = 0
                }
                // Lifted into the page's drag layer while it follows the pointer, so that
                // neither this list's clip nor the right part hides it.
                Item {
                    id: sourceBody
                    objectName: "sourceGroupBody"
                    width: sourceGroup.width
                    height: sourceGroup.height
                    property string dragGroupId: model.listIdRole
                    property bool fromOtherList: true
                    Drag.active: sourceArea.drag.active
                    Drag.keys: ["dragProgramGroup"]
                    Rectangle {
                        objectName: "dragBackdrop"
                        anchors.fill: parent
                        visible: sourceArea.drag.active
                        color: Style.pageStyle.backgroundColor
                    }
                    Row {
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 6
                        Image { width: 22; height: 22; source: model.listImageSourceRole }
                        StandardText { text: model.listTextRole; font.pixelSize: Style.textStyle.sizeSmall }
                    }
                    MouseArea {
                        id: sourceArea
                        anchors.fill: parent
                        drag.target: sourceBody
                        drag.smoothed: false
                        onPressed: {
                            sourceBody.Drag.hotSpot = Qt.point(mouse.x, mouse.y)
                            var at = sourceBody.mapToItem(dragLayer, 0, 0)
                            sourceBody.parent = dragLayer
                            // Whole pixels, so that the pictogram is drawn crisp while it moves.
                            sourceBody.x = Math.round(at.x)
                            sourceBody.y = Math.round(at.y)
                            sourceGroups.dragging = true
                        }
                        onReleased: {
                            var target = sourceBody.Drag.target
                            sourceGroup.putBack()
                            sourceGroups.dragging = false
                            packages.dragEnded()
                            if (target && target.dropGroupId !== undefined)
                                CopyViewController.addProgramGroupCopy(SharedObjects.selectedUserSetId, sourceBody.dragGroupId, target.dropGroupId)
                        }
                        onCanceled: {
                            sourceGroup.putBack()
                            sourceGroups.dragging = false
                            packages.dragEnded()
                        }
                    }
                }
            }
        }
    }

    EditProgramPackagePage {
        id: packages
        objectName: "programPackages"
        anchors { left: left.right; right: parent.right; top: header.bottom; bottom: parent.bottom; margins: 14 }
        openProgram: function(groupId, programId) {
            if (typeof editLoader !== "undefined" && editLoader.openProgram)
                editLoader.openProgram(SharedObjects.selectedUserSetId, groupId, programId)
        }
    }

    // Above both parts: a group taken from the left list is drawn here while it moves.
    Item {
        id: dragLayer
        objectName: "editDragLayer"
        anchors.fill: parent
        z: 100
    }
}
