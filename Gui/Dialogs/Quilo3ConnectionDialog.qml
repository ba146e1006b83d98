import QtQuick 2.15
import "../CustomComponents"

// No generator is connected: where to connect one.
DialogBase {
    id: dialog

    DialogBox {
        objectName: "quilo3ConnectionBox"
        title: qsTr("Keine QUILO 3 Verbindung") + TranslationService.updateString
        message: qsTr("Bitte gehen Sie in Ihre Einstellungen und verbinden Sie sich mit dem gewünschten QUILO 3 Gerät per WLAN. Für weitere Informationen, siehe Hilfe.")
                 + TranslationService.updateString
        rightText: qsTr("OK") + TranslationService.updateString
        onRightClicked: dialogLoader.closeDialog(true)
    }
}
