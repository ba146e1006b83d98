import QtQuick 2.15
import QtQuick.Controls 1.4

ApplicationWindow {
    id: mainWindow
    title: "Ostrel"
    width: 1100
    height: 900
    visible: true

    Text {
        anchors.centerIn: parent
        text: "Version " + VersionInfo.productVersion
    }
}
