import QtQuick 2.15
import Style 1.0
import FontStyle 1.0

Text {
    property bool textBold: false
    font.family: FontStyle.fontNetto
    font.pixelSize: Style.textStyle.sizeLarge
    font.weight: textBold ? Font.DemiBold : Font.Normal
    color: Style.textStyle.textColor
    elide: Text.ElideRight
    verticalAlignment: Text.AlignVCenter
}
