import QtQuick 2.15
import Style 1.0

// A rounded bar with the percentage, one decimal, to its right.
Item {
    id: root
    property real value: 0
    property real maximum: 100
    readonly property real percent: maximum === 0 ? 100 : Math.max(0, Math.min(100, value * 100 / maximum))
    height: 24

    Rectangle {
        id: track
        anchors { left: parent.left; right: label.left; rightMargin: 10; verticalCenter: parent.verticalCenter }
        height: 12
        radius: 6
        color: Style.dialog.backgroundColor
        Rectangle {
            width: parent.width * root.percent / 100
            height: parent.height
            radius: 6
            color: Style.pageStyle.mainBlue
            Behavior on width { NumberAnimation { duration: 200 } }
        }
    }
    StandardText {
        id: label
        anchors { right: parent.right; verticalCenter: parent.verticalCenter }
        width: 70
        horizontalAlignment: Text.AlignRight
        font.pixelSize: Style.textStyle.sizeMedium
        text: root.percent.toFixed(1) + "%"
    }
}
