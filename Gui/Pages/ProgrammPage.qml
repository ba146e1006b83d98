import QtQuick 2.15
import Style 1.0
import SharedObjects 1.0
import "../CustomComponents"
import "ProgramPage"

// The program page: one program of the user set being edited, its levels and instruments.
Rectangle {
    id: page
    objectName: "programPage"
    color: Style.pageStyle.pageBackgroundColor
    // Called to leave the page; the copy page sets it.
    property var closePage: function() {}
    readonly property bool anySubinstruments: ProgramViewController.anySubinstruments
    readonly property real attributeWidth: (width - (anySubinstruments ? 140 : 100)) * 0.62
    readonly property real nameWidth: (width - (anySubinstruments ? 140 : 100)) * 0.34

    PageHeader {
        id: header
        anchors { left: parent.left; right: parent.right; top: parent.top }
        leftPart: InteractiveText {
            objectName: "programCancel"
            anchors { left: parent.left; leftMargin: 20; verticalCenter: parent.verticalCenter }
            text: qsTr("Abbrechen") + TranslationService.updateString
            onClicked: {
                if (CopyViewController.isUserSetModified(SharedObjects.selectedUserSetId)) {
                    dialogLoader.showDialog("CancelEditDialog", "ProgrammPage")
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
                text: qsTr("Programm ändern") + TranslationService.updateString
            }
            InteractiveText {
                objectName: "programSave"
                anchors { right: parent.right; rightMargin: 20; verticalCenter: parent.verticalCenter }
                visible: LoginViewController.isAllowedCopyEdit
                text: qsTr("Speichern") + TranslationService.updateString
                onClicked: dialogLoader.showDialog("SaveUserSetDialog", [true, MainViewController.currentPage])
            }
        }
    }

    Row {
        id: programLine
        anchors { left: parent.left; top: header.bottom; margins: 14 }
        height: 40
        spacing: 8
        Image { width: 32; height: 32; anchors.verticalCenter: parent.verticalCenter; source: ProgramViewController.getProgramGroupBitmap() }
        StandardText { anchors.verticalCenter: parent.verticalCenter; text: ProgramViewController.getProgramGroupName() + " / " }
        InteractiveText {
            objectName: "programName"
            anchors.verticalCenter: parent.verticalCenter
            text: ProgramViewController.programName
            onClicked: dialogLoader.showDialog("RenameProgramDialog", ProgramViewController.programName)
        }
    }

    // Behind the level list and the add line: a level dropped below the last one, or on the
    // add line, goes to the end.
    DropArea {
        objectName: "levelEndDropArea"
        anchors { left: parent.left; right: parent.right }
        y: levels.y + Math.max(0, Math.min(levels.height, levels.contentHeight - levels.contentY))
        height: page.height - y
        keys: ["dragSubProgram"]
        property string dropId: ProgramViewController.LAST_ELEMENT
    }

    StandardList {
        id: levels
        objectName: "levelList"
        anchors { left: parent.left; right: parent.right; top: programLine.bottom; bottom: addLevel.top; margins: 10 }
        clip: true
        model: ProgramLevelList
        spacing: 6
        delegate: ProgramPageDelegate {
            width: levels.width - 16
            roles: model
            levelIndex: index
            showHeader: levels.count > 1
            nameWidth: page.nameWidth
            attributeWidth: page.attributeWidth
            onDragStarted: levels.entryDragged = true
            onDragEnded: levels.entryDragged = false
        }
    }

    Item {
        id: addLevel
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: 50
        Row {
            anchors { left: parent.left; leftMargin: 20; verticalCenter: parent.verticalCenter }
            spacing: 8
            Image {
                width: 26; height: 26
                source: "qrc:/Resources/Images/CopyModul/" + (ProgramViewController.isAddProgramLevelEnabled
                        ? "editiermodus_hinzufuegen.png" : "editiermodus_hinzufuegen_grau.png")
            }
            InteractiveText {
                objectName: "addLevel"
                enabled: ProgramViewController.isAddProgramLevelEnabled
                color: enabled ? Style.buttonStyle.textColor : Style.buttonStyle.disabledTextColor
                text: qsTr("Neues Subprogramm hinzufügen") + TranslationService.updateString
                onClicked: dialogLoader.showDialog("AddLevelDialog")
            }
        }
    }
}
