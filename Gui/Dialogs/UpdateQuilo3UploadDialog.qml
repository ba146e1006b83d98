import QtQuick 2.15
import Style 1.0
import SharedObjects 1.0
import "../CustomComponents"

// After the device software has been sent: did the update work on the generator? Either
// answer goes into the history, which is shown next.
DialogBase {
    id: dialog
    closeWhenBackgroundClicked: false
    property var menubar: typeof MenubarViewController !== "undefined" ? MenubarViewController : null
    property var history: typeof UpdateHistoryViewController !== "undefined" ? UpdateHistoryViewController : null

    function answer(succeeded) {
        if (history)
            history.createUpdateLogEntry(SharedObjects.uploadingUpdateId, succeeded, true)
        dialogLoader.closeDialog(true)
    }

    DialogBox {
        objectName: "updateUploadBox"
        title: qsTr("Auf QUILO 3 Hochladen") + TranslationService.updateString
        message: qsTr("Die Software wurde vollständig hochgeladen.") + TranslationService.updateString
        contentHeight: 150
        leftText: qsTr("Nein") + TranslationService.updateString
        rightText: qsTr("Ja") + TranslationService.updateString
        onLeftClicked: dialog.answer(false)
        onRightClicked: dialog.answer(true)

        Column {
            anchors.fill: parent
            spacing: 6
            StandardText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: Style.textStyle.sizeSmall
                text: dialog.menubar ? [dialog.menubar.getQuilo3SoftwareVersion(),
                                        dialog.menubar.getQuilo3SerialNumber(),
                                        dialog.menubar.getQuilo3Name()].filter(function(part) { return part !== "" }).join(" - ")
                                     : ""
            }
            StandardText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                elide: Text.ElideNone
                textBold: true
                font.pixelSize: Style.textStyle.sizeMedium
                text: qsTr("War das Update auf dem QUILO 3 Gerät erfolgreich?") + TranslationService.updateString
            }
            StandardText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                elide: Text.ElideNone
                font.pixelSize: Style.textStyle.sizeSmall
                color: Style.textStyle.lightTextColor
                text: qsTr("Hinweis: Sie können dies auch später in der Historie korrigieren.") + TranslationService.updateString
            }
        }
    }
}
