import QtQuick 2.15

// The pointer under a menu, towards the icon that opened it.
Image {
    source: "qrc:/Resources/Images/triangle.png"
    width: 20
    height: 10
}
