import QtQuick 2.15
import Style 1.0

Rectangle {
    width: Style.lineStyle.width
    color: Style.lineStyle.color
}
