import QtQuick 2.15
import Style 1.0

// A white rounded menu. model holds entries with the roles "entryId" and "name"; the entry whose
// id equals selectedID carries the marker image; a click calls handler.functionOnClick(id).
Rectangle {
    id: root
    property alias model: list.model
    property string selectedID: ""
    property url markerImage: "qrc:/Resources/Images/modulArrow.png"
    property var handler: null
    readonly property int entryHeight: 44

    width: 240
    height: list.count * entryHeight + 10
    radius: Style.dialog.radius
    color: "white"

    MouseArea { anchors.fill: parent } // clicks inside the menu do not reach the background

    ListView {
        id: list
        objectName: "menuEntries"
        anchors.fill: parent
        anchors.topMargin: 5
        anchors.bottomMargin: 5
        interactive: false
        delegate: Item {
            width: list.width
            height: root.entryHeight
            Rectangle {
                anchors.fill: parent
                anchors.leftMargin: 6
                anchors.rightMargin: 6
                radius: 4
                color: entryArea.pressed ? Style.listItem.selectedColor : "transparent"
            }
            StandardText {
                objectName: "menuEntryText"
                anchors.left: parent.left
                anchors.leftMargin: 18
                anchors.right: marker.left
                anchors.verticalCenter: parent.verticalCenter
                text: model.name
                font.pixelSize: Style.textStyle.sizeMedium
            }
            Image {
                id: marker
                anchors.right: parent.right
                anchors.rightMargin: 14
                anchors.verticalCenter: parent.verticalCenter
                width: 20
                height: 20
                source: root.markerImage
                visible: model.entryId === root.selectedID
            }
            HorizontalLine {
                anchors.bottom: parent.bottom
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.leftMargin: 12
                anchors.rightMargin: 12
                color: Style.listItem.separatorColor
                visible: index < list.count - 1
            }
            MouseArea {
                id: entryArea
                anchors.fill: parent
                onClicked: if (root.handler) root.handler.functionOnClick(model.entryId)
            }
        }
    }
}
