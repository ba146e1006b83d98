import QtQuick 2.15

// A page centre of four areas: top left, top right, bottom left, bottom right.
Item {
    property alias topLeft: topLeftArea.data
    property alias topRight: topRightArea.data
    property alias bottomLeft: bottomLeftArea.data
    property alias bottomRight: bottomRightArea.data
    property real splitX: width / 3
    property real splitY: height / 2

    Item { id: topLeftArea; x: 0; y: 0; width: parent.splitX; height: parent.splitY }
    Item { id: topRightArea; x: parent.splitX; y: 0; width: parent.width - parent.splitX; height: parent.splitY }
    Item { id: bottomLeftArea; x: 0; y: parent.splitY; width: parent.splitX; height: parent.height - parent.splitY }
    Item { id: bottomRightArea; x: parent.splitX; y: parent.splitY; width: parent.width - parent.splitX; height: parent.height - parent.splitY }
}
