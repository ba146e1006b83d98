import QtQuick 2.15
import Style 1.0
import "../CustomComponents"

// Why a synchronisation run did not complete: the user cancelled it, one of its steps timed
// out waiting for the named file, or a list of the server held more records than the run
// takes (category and lastFile name that list, limit is its limit). The file name comes from
// the server, so it is shown as plain text.
DialogBase {
    id: dialog
    property int cause: 0
    property int category: 0
    property string lastFile: ""
    property int limit: 0
    readonly property bool cancelled: cause === 1
    readonly property bool overLimit: cause === 2

    function categoryName(value) {
        switch (value) {
        case 1: return qsTr("Instrumentenkatalog")
        case 2: return qsTr("Service-Center Liste")
        case 3: return qsTr("QUILO 3 Downloads")
        case 4: return qsTr("Logdateien")
        case 5: return qsTr("Software-Updates")
        case 6: return qsTr("Standard Anwendersets")
        case 7: return qsTr("QUILO 3 Downloads auf Server")
        }
        return qsTr("Initialisierung")
    }

    Rectangle {
        objectName: "syncErrorBox"
        anchors.centerIn: parent
        width: dialog.cancelled ? 300 : 420
        height: dialog.cancelled ? 200 : 230
        radius: Style.dialog.radius
        color: Style.dialog.backgroundColor
        MouseArea { anchors.fill: parent }

        StandardText {
            id: title
            objectName: "syncErrorTitle"
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: 14 }
            horizontalAlignment: Text.AlignHCenter
            textBold: true
            font.pixelSize: Style.textStyle.sizeMedium
            text: (dialog.cancelled ? qsTr("Synchronisation abgebrochen") : qsTr("Synchronisation fehlgeschlagen"))
                  + TranslationService.updateString
        }
        Column {
            anchors { left: parent.left; right: parent.right; top: title.bottom; bottom: line.top; margins: 12 }
            spacing: 10
            StandardText {
                objectName: "syncErrorMessage"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                elide: Text.ElideNone
                font.pixelSize: Style.textStyle.sizeSmall
                textFormat: Text.PlainText
                text: (dialog.cancelled
                       ? qsTr("Der Synchronisationsvorgang wurde vor Abschluss abgebrochen. Es sind nicht alle aktuelle Dateien des Servers sichtbar.")
                       : dialog.overLimit
                         ? qsTr("Die Liste \"%1\" des Servers enthält mehr als %2 Einträge und wurde nicht verwendet.")
                           .arg(dialog.categoryName(dialog.category)).arg(dialog.limit)
                         : qsTr("Zeitüberschreitung für Synchronisationsvorgang in der Kategorie ")
                           + "\"" + dialog.categoryName(dialog.category) + "\".")
                      + TranslationService.updateString
            }
            StandardText {
                objectName: "syncErrorLastFile"
                width: parent.width
                visible: !dialog.cancelled
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WrapAnywhere
                elide: Text.ElideNone
                maximumLineCount: 3
                font.pixelSize: Style.textStyle.sizeSmall
                textFormat: Text.PlainText
                text: (dialog.overLimit ? qsTr("Nicht verwendete Liste:") : qsTr("Die letzte angeforderte Datei war:"))
                      + TranslationService.updateString + "\n"
                      + (dialog.lastFile === "" ? qsTr("Keine") : "\"" + dialog.lastFile + "\"")
            }
        }
        HorizontalLine {
            id: line
            anchors { left: parent.left; right: parent.right; bottom: ok.top }
            color: Style.dialog.lineColor
        }
        InteractiveText {
            id: ok
            objectName: "okButton"
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
            height: 44
            horizontalAlignment: Text.AlignHCenter
            text: qsTr("OK") + TranslationService.updateString
            onClicked: dialogLoader.closeDialog(true)
        }
    }
}
