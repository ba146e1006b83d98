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

        Row {
            anchors.centerIn: parent
            spacing: 60
            Image {
                width: 24
                height: 24
                source: "qrc:/Resources/Images/UpdateModul/update_no.png"
            }
            Image {
                width: 24
                height: 24
                source: "qrc:/Resources/Images/UpdateModul/update_yes.png"
            }
        }
    }
}
