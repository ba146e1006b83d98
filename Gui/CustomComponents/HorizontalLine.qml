import QtQuick 2.15
import Style 1.0

Rectangle {
    height: Style.lineStyle.width
    color: Style.lineStyle.color
}
