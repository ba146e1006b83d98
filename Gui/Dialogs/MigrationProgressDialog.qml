import QtQuick 2.15
import "../CustomComponents"

// Shown while another account's data are copied.
DialogBase {
    DialogBox {
        objectName: "migrationProgressBox"
        title: qsTr("Nutzerdaten werden kopiert...") + TranslationService.updateString
        contentHeight: 40
        AnimatedImage {
            anchors.centerIn: parent
            width: 32
            height: 32
            source: "qrc:/Resources/Images/spinner2.gif"
            playing: true
        }
    }
}
