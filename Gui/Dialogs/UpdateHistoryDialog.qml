import QtQuick 2.15
import Style 1.0
import "../CustomComponents"

// Corrects an entry's update status: "Ja" a check mark, "Nein" a cross. A click beside the
// box leaves the entry as it is.
DialogBase {
    id: dialog

    DialogBox {
        objectName: "updateHistoryBox"
        title: qsTr("Update-Status") + TranslationService.updateString
        message: qsTr("War das Update auf dem QUILO 3 Gerät erfolgreich?") + TranslationService.updateString
        contentHeight: 30
        leftText: qsTr("Nein") + TranslationService.updateString
        rightText: qsTr("Ja") + TranslationService.updateString
        onLeftClicked: dialogLoader.closeDialog(true, false)
        onRightClicked: dialogLoader.closeDialog(true, true)

        // Each mark above its button.
        Repeater {
            model: ["update_no.png", "update_yes.png"]
            Image {
                x: (index === 0 ? parent.width / 4 : parent.width * 3 / 4) - width / 2
                anchors.verticalCenter: parent.verticalCenter
                width: 24
                height: 24
                source: "qrc:/Resources/Images/UpdateModul/" + modelData
            }
        }
    }
}
