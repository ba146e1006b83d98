import QtQuick 2.15
import Style 1.0

StandardText {
    id: root
    signal clicked()
    textBold: true
    color: enabled ? Style.buttonStyle.textColor : Style.buttonStyle.disabledTextColor
    opacity: area.pressed ? 0.5 : 1.0

    MouseArea {
        id: area
        anchors.fill: parent
        anchors.margins: -5
        enabled: root.enabled
        onClicked: root.clicked()
    }
}
