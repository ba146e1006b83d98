import QtQuick 2.15
import Style 1.0

// The service centres the user may contact, under a header that folds the rows. A click
// selects the row and remembers it for a later restore. Row texts come from the server's
// list, so they are shown as plain text.
Item {
    id: list
    property var model: null
    property int currentIndex: -1
    property bool expanded: true
    signal rowClicked(int index)

    FoldingHeader {
        id: header
        objectName: "serviceCenterListHeader"
        anchors { left: parent.left; right: parent.right; top: parent.top }
        expanded: list.expanded
        text: qsTr("Service-Center") + TranslationService.updateString
        onToggled: function(open) { list.expanded = open }
    }

    ListView {
        id: rows
        objectName: "serviceCenterRows"
        anchors { left: parent.left; right: parent.right; top: header.bottom; bottom: parent.bottom }
        visible: list.expanded
        clip: true
        model: list.model
        delegate: Rectangle {
            width: rows.width
            height: Style.listItem.height
            color: index === list.currentIndex ? Style.listItem.selectedColor : "transparent"
            StandardText {
                objectName: "serviceCenterRowText"
                anchors { left: parent.left; leftMargin: 32; right: parent.right; verticalCenter: parent.verticalCenter }
                font.pixelSize: Style.textStyle.sizeMedium
                textFormat: Text.PlainText
                text: listTextRole
            }
            Rectangle {
                anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
                height: 1
                color: Style.listItem.separatorColor
            }
            MouseArea {
                anchors.fill: parent
                onClicked: list.rowClicked(index)
            }
        }
    }
}
