import QtQuick 2.15
import "../CustomComponents"

// Asks before a web link leaves the application for the system browser.
DialogBase {
    id: dialog
    property string navigateToUrl: ""

    DialogBox {
        objectName: "externalLinkBox"
        title: qsTr("App verlassen?") + TranslationService.updateString
        message: qsTr("Sie werden auf die Kelvro Webseite weitergeleitet, hierfür benötigen Sie eine Internetverbindung.") + TranslationService.updateString
        leftText: qsTr("Nein") + TranslationService.updateString
        rightText: qsTr("Ja") + TranslationService.updateString
        onLeftClicked: dialogLoader.closeDialog(false)
        onRightClicked: {
            // Only web links leave the application.
            if (/^https?:\/\//i.test(dialog.navigateToUrl))
                Qt.openUrlExternally(dialog.navigateToUrl)
            dialogLoader.closeDialog(true)
        }
    }
}
