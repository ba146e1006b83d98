import QtQuick 2.15
import Style 1.0
import "../CustomComponents"

// The server cannot be reached: what the user can do about it.
DialogBase {
    id: dialog

    // One hint: a bullet for what to do, a check mark for what to check.
    component HintLine: Row {
        property string mark: ""
        property string text: ""
        width: hints.width
        spacing: 8
        StandardText {
            width: 16
            font.pixelSize: Style.textStyle.sizeMedium
            color: Style.pageStyle.mainBlue
            text: parent.mark
        }
        StandardText {
            objectName: "hint"
            width: parent.width - 24
            wrapMode: Text.WordWrap
            elide: Text.ElideNone
            font.pixelSize: Style.textStyle.sizeSmall
            text: parent.text
        }
    }

    DialogBox {
        objectName: "serverConnectionBox"
        title: qsTr("Keine Serververbindung") + TranslationService.updateString
        rightText: qsTr("OK") + TranslationService.updateString
        contentHeight: hints.implicitHeight
        onRightClicked: dialogLoader.closeDialog(true)

        Column {
            id: hints
            objectName: "hints"
            width: parent.width
            spacing: 6
            HintLine { mark: "\u2022"; text: qsTr("Verbindung zu QUILO 3 Gerät beenden") + TranslationService.updateString }
            HintLine { mark: "\u2022"; text: qsTr("Internetverbindung herstellen") + TranslationService.updateString }
            HintLine { mark: "\u2713"; text: qsTr("Ist der Flugzeugmodus ausgeschaltet?") + TranslationService.updateString }
            HintLine { mark: "\u2713"; text: qsTr("Sind die mobilen Daten aktiviert?") + TranslationService.updateString }
            HintLine { mark: "\u2713"; text: qsTr("Möchten Sie WLAN für Datenzugriff verwenden?") + TranslationService.updateString }
            HintLine { mark: "\u2713"; text: qsTr("Prüfen Sie das Empfangssignal.") + TranslationService.updateString }
        }
    }
}
