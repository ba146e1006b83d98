import QtQuick 2.15
import Style 1.0

// A page header: a left third and a right part, with a line below.
Rectangle {
    property alias leftPart: left.data
    property alias rightPart: right.data
    height: Style.pageStyle.headerHeight
    color: Style.pageStyle.headerColor

    Item {
        id: left
        anchors { left: parent.left; top: parent.top; bottom: parent.bottom }
        width: parent.width / 3
    }
    Item {
        id: right
        anchors { left: left.right; right: parent.right; top: parent.top; bottom: parent.bottom }
    }
    HorizontalLine {
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        color: Style.listItem.separatorColor
    }
}
