import QtQuick 2.15
import Style 1.0

// A coloured box with a text in it.
Rectangle {
    property alias text: label.text
    property alias textColor: label.color
    color: Style.pageStyle.backgroundColor
    radius: 4

    StandardText {
        id: label
        anchors.fill: parent
        anchors.margins: 10
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
    }
}
