import QtQuick 2.15
import Style 1.0

// An on/off switch for a value "EIN" or "AUS"; the knob shows the mode colour when on.
Item {
    id: root
    property string value: "AUS"
    property bool cutMode: true
    readonly property bool checked: value === "EIN"
    signal toggled(string value)
    width: 56
    height: 30

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: root.checked ? "#e6e6e6" : "#f4f4f4"
        border.color: Style.dialog.lineColor
    }
    Rectangle {
        width: parent.height - 6
        height: width
        radius: width / 2
        y: 3
        x: root.checked ? parent.width - width - 3 : 3
        color: !root.checked ? "black" : (root.cutMode ? "#ffd200" : Style.pageStyle.mainBlue)
        Behavior on x { NumberAnimation { duration: 120 } }
    }
    MouseArea {
        anchors.fill: parent
        enabled: root.enabled
        onClicked: {
            root.value = root.checked ? "AUS" : "EIN"
            root.toggled(root.value)
        }
    }
}
