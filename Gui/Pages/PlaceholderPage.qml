import QtQuick 2.15
import Style 1.0
import "../CustomComponents"

// Stands in for a module page that this build does not have yet.
Rectangle {
    property string moduleName: ""
    color: Style.pageStyle.pageBackgroundColor

    Column {
        anchors.centerIn: parent
        spacing: 12
        StandardText {
            anchors.horizontalCenter: parent.horizontalCenter
            font.pixelSize: 28
            textBold: true
            color: Style.pageStyle.mainBlue
            text: moduleName
        }
        StandardText {
            anchors.horizontalCenter: parent.horizontalCenter
            font.pixelSize: Style.textStyle.sizeMedium
            color: Style.textStyle.lightTextColor
            text: qsTr("Dieses Modul ist in dieser Ausgabe noch nicht enthalten.") + TranslationService.updateString
        }
    }
}
