import QtQuick 2.15
import Style 1.0
import "../CustomComponents"

// How often each error event of the selected event file occurred.
DialogBase {
    id: dialog
    property var service: typeof ChronoViewController !== "undefined" ? ChronoViewController.fileService : null

    DialogBox {
        objectName: "errorStatisticBox"
        width: 600
        title: qsTr("Fehlerstatistik") + TranslationService.updateString
        contentHeight: 320
        rightText: qsTr("OK") + TranslationService.updateString
        onRightClicked: dialogLoader.closeDialog(true)

        StandardText {
            id: heading
            anchors { left: parent.left; right: parent.right; top: parent.top }
            textBold: true
            font.pixelSize: Style.textStyle.sizeMedium
            text: qsTr("Anzahl") + "\t" + qsTr("Fehlerbeschreibung") + TranslationService.updateString
        }
        ListView {
            objectName: "errorList"
            anchors { left: parent.left; right: parent.right; top: heading.bottom; bottom: parent.bottom; topMargin: 6 }
            clip: true
            model: dialog.service ? dialog.service.errorList : []
            delegate: StandardText {
                width: ListView.view.width
                wrapMode: Text.WordWrap
                elide: Text.ElideNone
                font.pixelSize: Style.textStyle.sizeSmall
                text: modelData
            }
        }
    }
}
