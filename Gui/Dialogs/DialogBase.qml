import QtQuick 2.15
import Style 1.0
import "../CustomComponents"

// The darkened background every dialog lies on; a click on it closes the dialog as
// rejected unless closeWhenBackgroundClicked is false. Menus opened from the menu bar leave
// the bar free, so that its icons stay usable while they show.
Item {
    id: base
    property bool closeWhenBackgroundClicked: true
    property bool leaveMenuBarFree: false
    default property alias content: container.data

    anchors.fill: parent

    Rectangle {
        id: shade
        objectName: "dialogBackground"
        anchors { left: parent.left; right: parent.right; top: parent.top; bottom: parent.bottom }
        anchors.bottomMargin: base.leaveMenuBarFree ? Style.pageStyle.footerHeight : 0
        color: "#7f000000"
        MouseArea {
            anchors.fill: parent
            onClicked: {
                if (base.closeWhenBackgroundClicked)
                    dialogLoader.closeDialog(false)
            }
        }
    }

    Item {
        id: container
        anchors.fill: parent
    }
}
