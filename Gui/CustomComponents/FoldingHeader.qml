import QtQuick 2.15
import Style 1.0

// The heading of a list that folds: an arrow that points down while the list is open and
// right while it is folded, and the heading's text. A click anywhere on it asks for the other
// state through toggled; the owner keeps the state and binds expanded and the list to it.
Rectangle {
    id: root
    property alias text: label.text
    property bool expanded: true
    signal toggled(bool open)

    height: Style.listItem.height
    color: Style.pageStyle.headerColor

    Image {
        id: arrow
        objectName: root.objectName + "Arrow"
        anchors { left: parent.left; leftMargin: 8; verticalCenter: parent.verticalCenter }
        width: 16
        height: 16
        source: "qrc:/Resources/Images/contact/arrowRight.png"
        rotation: root.expanded ? 90 : 0
    }
    StandardText {
        id: label
        objectName: root.objectName + "Text"
        anchors { left: arrow.right; leftMargin: 8; right: parent.right; verticalCenter: parent.verticalCenter }
        textBold: true
        font.pixelSize: Style.textStyle.sizeMedium
    }
    MouseArea {
        anchors.fill: parent
        onClicked: root.toggled(!root.expanded)
    }
}
