import QtQuick 2.15
import "../CustomComponents"

// Offers a first-time user to take over the data of an account already on this computer.
DialogBase {
    DialogBox {
        objectName: "migrationBox"
        title: qsTr("Migration Ihrer Daten") + TranslationService.updateString
        message: qsTr("Sie haben sich auf diesem Gerät zum ersten Mal mit Ihren neuen Zugangsdaten angemeldet.") + "\n\n"
                 + qsTr("Es sind auf dem Gerät bereits Nutzerdaten vorhanden.") + "\n\n"
                 + qsTr("Wollen Sie die vorhandenen Daten in Ihren neuen Account migrieren?")
                 + TranslationService.updateString
        leftText: qsTr("Nein") + TranslationService.updateString
        rightText: qsTr("Ja") + TranslationService.updateString
        onLeftClicked: dialogLoader.closeDialog(false)
        onRightClicked: dialogLoader.closeDialog(true)
    }
}
